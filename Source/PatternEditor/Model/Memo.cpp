/*
 * Ties a memo to the first mesh triangle under its position, and stores memo lists in a binary
 * record. Locate turns the position into a triangle index and two corner weights kept on the memo;
 * the record functions save and restore these, so reading does not search the mesh. Writer and
 * reader must keep the same field order.
 */
#include "PatternEditor/Model/Memo.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Math/Geometry.h"
#include "PatternEditor/Fabric/FabricShape2D.h"

#include <memory>

namespace Tandrel {

void Memo::Locate(const Shape2D& shape)
{
    // Cleared before any return, so a miss or a missing owner leaves -1; m_U and m_V then keep
    // their former values.
    m_TriangleIndex = -1;
    if (m_pOwner == nullptr)
        return;
    mat3 world;
    shape.GetWorldMatrix(world);
    const vec2 p = world.TransformPoint2D(m_Position);
    const Mesh2D& mesh = *m_pOwner;
    for (uint32_t t = 0; t < mesh.m_TriangleCount && size_t(t) * 3 + 2 < mesh.m_Indices.size(); ++t) {
        const uint32_t a = mesh.m_Indices[size_t(t) * 3];
        const uint32_t b = mesh.m_Indices[size_t(t) * 3 + 1];
        const uint32_t c = mesh.m_Indices[size_t(t) * 3 + 2];
        if (a >= mesh.m_Positions.size() || b >= mesh.m_Positions.size() || c >= mesh.m_Positions.size())
            continue;
        vec3 w;
        if (!Barycentric2D(mesh.m_Positions[a], mesh.m_Positions[b], mesh.m_Positions[c], p, w))
            continue;
        // The small slack keeps a point on a shared edge from missing both triangles by rounding;
        // the lower triangle index wins there.
        if (w.x >= -1e-5f && w.y >= -1e-5f && w.z >= -1e-5f && w.x + w.y + w.z <= 1.00001f) {
            m_TriangleIndex = static_cast<int32_t>(t);
            m_U = w.y;
            m_V = w.z;
            return;
        }
    }
}

bool WriteMemoList(FILE* file, const MemoList& memos)
{
    bool ok = WriteU32(file, static_cast<uint32_t>(memos.size()));
    for (const Memo* memo : memos) {
        ok = ok && WriteString(file, memo->m_Text) && WriteF32(file, memo->m_Position.x) &&
             WriteF32(file, memo->m_Position.y) && WriteF32(file, memo->m_U) && WriteF32(file, memo->m_V) &&
             WriteI32(file, memo->m_TriangleIndex);
    }
    return ok;
}

bool ReadMemoList(FILE* file, uint32_t version, FabricShape2D* owner, MemoList& memos)
{
    if (version <= 52)
        return true;
    uint32_t count = 0;
    // A memo is at least 24 bytes: an empty text and five numbers.
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, 24)) {
        std::fprintf(stderr, "Memo record: the memo count exceeds the file; the record is damaged.\n");
        return false;
    }
    // Without an owner the count is 0, so each index read becomes -1. With 10 triangles, 9 is kept
    // while 10 and -5 become -1.
    const int64_t triangleCount = owner != nullptr ? int64_t(owner->m_TriangleCount) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Held here until it is read whole: a failed read frees this memo, while those already
        // appended stay in the list.
        auto memo = std::make_unique<Memo>();
        memo->m_pOwner = owner;
        int32_t triangle = -1;
        if (!ReadString(file, memo->m_Text) || !ReadF32(file, memo->m_Position.x) ||
            !ReadF32(file, memo->m_Position.y) || !ReadF32(file, memo->m_U) || !ReadF32(file, memo->m_V) ||
            !ReadI32(file, triangle)) {
            std::fprintf(stderr, "Memo record: a memo is cut short; the record is damaged.\n");
            return false;
        }
        // Only an index of the owner's mesh anchors the memo.
        memo->m_TriangleIndex = triangle >= -1 && int64_t(triangle) < triangleCount ? triangle : -1;
        memos.push_back(memo.release());
    }
    return true;
}

}  // namespace Tandrel
