// The solver block of garment files before version 200 (text and binary)
// and the body-size block that follows it in the cloth controller's section.
#include "Cloth/ClothController.h"
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <cstdlib>
#include <vector>

using namespace Tandrel;

namespace {

// A refused block leaves nothing behind; an accepted one names only records
// that exist.
void CheckCloth(const DeforTandrel& cloth, bool loaded)
{
    const uint32_t n = cloth.GetMeshVertexCount();
    if (!loaded) {
        if (n != 0 || !cloth.GetSprings().empty() || !cloth.GetHinges().empty()
            || !cloth.GetSolverTriangles().empty())
            std::abort();
        return;
    }
    const size_t springs = cloth.GetSprings().size();
    const size_t triangles = cloth.GetSolverTriangles().size();
    if (cloth.GetConstraintKinds().size() != n || triangles != cloth.GetTriangleCount())
        std::abort();
    for (const uint32_t corner : cloth.GetTriangleIndices())
        if (corner >= n)
            std::abort();
    for (const DeforTandrelTriangle& t : cloth.GetSolverTriangles())
        for (const uint32_t s : t.m_Springs)
            if (s >= springs)
                std::abort();
    for (const BendingWing& h : cloth.GetHinges()) {
        if (h.m_Tip1 >= n || h.m_Tip2 >= n || h.m_Hinge1 >= n || h.m_Hinge2 >= n || h.m_Triangle1 >= triangles
            || h.m_Triangle2 >= triangles || h.m_TipLink >= springs)
            std::abort();
        for (const uint32_t s : h.m_Springs)
            if (s >= springs)
                std::abort();
    }
    for (const DeforTandrelSpring& s : cloth.GetSprings())
        if (s.m_VertexA >= n || s.m_VertexB >= n)
            std::abort();
    for (const int32_t kind : cloth.GetConstraintKinds())
        if (kind != DeforTandrel::kFree && kind != DeforTandrel::kFixed)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 2;
    const uint8_t versionByte = input.TakeByte();
    BinaryReader block(input.RestData(), input.RestSize());
    if (reader == 0) {
        // Every version that stored the block.
        const uint32_t version = 1 + versionByte % 199;
        DeforTandrel cloth;
        CheckCloth(cloth, cloth.Load(block, version, {}, DeforTandrelProperties()));
    } else {
        // Around the first block (65), the centimetre switch (92) and beyond.
        const int32_t version = 60 + versionByte;
        std::vector<float> sizes;
        if (ClothController::ReadBodySizes(block, version, sizes) && sizes.size() * 4 > input.RestSize())
            std::abort();
    }
    return 0;
}
