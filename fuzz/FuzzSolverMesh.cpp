// The solver's geometry blocks of old garment files: text and binary mesh
// blocks and the interactive-mesh block.
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/Mesh.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <cstdlib>

using namespace Tandrel;

namespace {

// A mesh either holds whole triangles over its own vertices or nothing.
void CheckMesh(const Mesh& mesh, bool read)
{
    if (!read && (mesh.GetMeshVertexCount() != 0 || mesh.GetTriangleCount() != 0))
        std::abort();
    for (const std::uint32_t corner : mesh.GetTriangleIndices())
        if (corner >= mesh.GetMeshVertexCount())
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 2;
    // Versions around the text/binary switch (50) and the thickness block (23 to 25).
    const std::uint32_t version = 20 + input.TakeByte() % 40;
    BinaryReader block(input.RestData(), input.RestSize());
    if (reader == 0) {
        Mesh mesh;
        const bool read = mesh.Read(block, version);
        CheckMesh(mesh, read);
    } else {
        InteractiveMesh mesh;
        mesh.LoadText(block, version);
        CheckMesh(mesh, true);
    }
    return 0;
}
