// Mesh text files: OBJ with its MTL library, MTL alone, ASCII STL.
// OBJ inputs hold the model, then "\n====\n", then the library "a.mtl".
#include "Common/MtlLoader.h"
#include "Common/ObjLoader.h"
#include "Common/StlLoader.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <QFile>
#include <cmath>
#include <cstdlib>

using namespace Tandrel;

namespace {

// An index equal to size already fails, and with a size of 0 so does any index, while an empty
// index list passes.
template <typename Index>
void RequireInside(const std::vector<Index>& indices, std::size_t size)
{
    for (const Index index : indices) {
        if (index >= size)
            std::abort();  // an index past its list reached the caller
    }
}

// Checks the loader's lists twice: as read, when faces may have any number of corners, and again
// after triangulation. A refused model ends the run early, with nothing further required of it.
void FuzzObj(Fuzz::FuzzEnvironment& environment, const QByteArray& rest, int axisChoice)
{
    // The separator is 6 bytes long and belongs to neither part: found at 20, it leaves bytes 0 to
    // 19 as the model and starts the library at 26. Without one, the whole input is the model.
    const qsizetype split = rest.indexOf("\n====\n");
    const QByteArray model = split < 0 ? rest : rest.left(split);
    const QString path = environment.WriteInput(QStringLiteral("input.obj"), model);
    if (split >= 0) {
        // The file closes at the end of this block, so the library is complete on disk before the
        // loader below runs.
        QFile library(environment.GetWorkFolder() + QStringLiteral("/a.mtl"));
        if (!library.open(QIODevice::WriteOnly))
            std::abort();
        library.write(rest.mid(split + 6));
    }
    // Bit 0 swaps the last two axes, bits 1 and 2 each set a flag. Selector 15 arrives here as 5,
    // which swaps the axes and sets the last flag only.
    const bool swap = (axisChoice & 1) != 0;
    ObjLoader loader(path, 1.0f, true, (axisChoice & 2) != 0, 0, swap ? 2 : 1, swap ? 1 : 2, false, false,
                     (axisChoice & 4) != 0);
    if (!loader.m_loaded)
        return;
    for (ObjMesh& mesh : loader.m_meshes) {
        if (mesh.m_positionIndices.empty())
            std::abort();
        const std::size_t corners = mesh.m_positionIndices.size();
        // Texture coordinates and normals may be missing altogether, but a list that is present
        // needs one entry per corner.
        if ((!mesh.m_texCoordIndices.empty() && mesh.m_texCoordIndices.size() != corners) ||
            (!mesh.m_normalIndices.empty() && mesh.m_normalIndices.size() != corners))
            std::abort();  // per-corner lists that do not line up
        RequireInside(mesh.m_positionIndices, loader.m_positions.size());
        RequireInside(mesh.m_texCoordIndices, loader.m_texCoords.size());
        RequireInside(mesh.m_normalIndices, loader.m_normals.size());
        // The cast keeps the comparison signed, so a negative index passes; compared as unsigned
        // it would look huge and abort.
        if (mesh.m_materialIndex >= static_cast<int32_t>(loader.m_mtlLoader.m_materials.size()))
            std::abort();
    }
    if (!loader.TriangulateMeshes())
        std::abort();
    for (const ObjMesh& mesh : loader.m_meshes) {
        // Two triangles, for example, must have 6 position indices and 2 face counts.
        if (mesh.m_positionIndices.size() != 3 * mesh.m_faceCornerCounts.size())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // The remainder picks the reader and the other bits its options. Empty input reads as 0, so it
    // goes to the OBJ reader as an empty model.
    const uint8_t selector = input.TakeByte();
    switch (selector % 3) {
    case 0:
        FuzzObj(environment, input.Rest(), selector / 3);
        break;
    case 1: {
        // No result is checked here; the library only has to be read without crashing.
        MtlLoader loader;
        loader.Load(environment.WriteInput(QStringLiteral("input.mtl"), input.Rest()));
        break;
    }
    default: {
        // The flags come from the undivided selector, so it must also leave remainder 2: 8 sets
        // the first flag only, 26 sets both.
        const StlLoader loader(environment.WriteInput(QStringLiteral("input.stl"), input.Rest()), 2.0f,
                               (selector & 8) != 0, 0, 1, 2, false, false, (selector & 16) != 0);
        // This target expects text only, so a file taken as binary STL counts as a failure, as
        // does more than one mesh.
        if (loader.m_meshes.size() > 1 || (loader.m_loaded && loader.m_binary))
            std::abort();
        if (!loader.m_meshes.empty()) {
            RequireInside(loader.m_meshes[0].m_vertexIndices, loader.m_positions.size());
            // The facet counts may cover fewer corners than the index list holds only if the file
            // was refused: 3 + 3 against 7 indices is a facet left open.
            std::size_t corners = 0;
            for (const uint32_t count : loader.m_meshes[0].m_facetCornerCounts)
                corners += count;
            if (corners > loader.m_meshes[0].m_vertexIndices.size())
                std::abort();
            // A model taken has facets, each closed by its end of loop, at
            // positions a shape can hold.
            const bool allClosed = corners == loader.m_meshes[0].m_vertexIndices.size();
            if (loader.m_loaded && (loader.m_positions.empty() || !allClosed))
                std::abort();
            for (const vec3& p : loader.m_positions) {
                if (loader.m_loaded && (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)))
                    std::abort();
            }
        }
        break;
    }
    }
    return 0;
}
