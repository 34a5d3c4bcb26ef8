// Playing recorded cloth frames back into the patterns and the solver.
#include "Cloth/ClothController.h"

#include "PatternEditor/Model/Pattern.h"

#include <algorithm>

namespace Tandrel {

namespace {

vec3 Blend(const vec3& a, const vec3& b, float u)
{
    return vec3(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
}

}  // namespace

void ClothController::SetAnimatedPositions(bool perPatternLayout, uint32_t vertexCount, const vec3* a,
                                           const vec3* b, float u)
{
    if (a == nullptr || b == nullptr)
        return;
    // A frame holds vertexCount entries; the garment may have grown since it
    // was recorded, so nothing past them is read.
    uint64_t offset = 0;
    for (size_t p = 0; p < m_patterns.size(); ++p) {
        Pattern* pattern = m_patterns[p];
        if (pattern == nullptr)
            continue;
        std::vector<vec3>& points = pattern->GetPositions3D();
        const uint32_t count = pattern->GetMeshVertexCount();
        const size_t writable = std::min<size_t>(count, points.size());
        for (size_t v = 0; v < writable; ++v) {
            uint64_t source = offset + v;
            if (!perPatternLayout) {
                const int32_t welded = GetSolverVertex({static_cast<int32_t>(p), static_cast<int32_t>(v)});
                if (welded < 0)
                    continue;
                source = static_cast<uint64_t>(welded);
            }
            if (source < vertexCount)
                points[v] = Blend(a[source], b[source], u);
        }
        offset += count;
    }
    if (!IsClothBuilt())
        return;
    for (size_t p = 0; p < m_patterns.size(); ++p)
        PushPatternPositions(static_cast<int32_t>(p), false, false);
    ResetMotion();
}

uint32_t ClothController::GetWeldedVertexCount() const
{
    int32_t largest = -1;
    for (const auto& [key, index] : m_patterns.GetSolverVertexMap())
        largest = std::max(largest, index);
    return static_cast<uint32_t>(largest + 1);
}

void ClothController::EndSetVertices()
{
    ResetMotion();
    UpdateRenderShapesIfShown();
}

}  // namespace Tandrel
