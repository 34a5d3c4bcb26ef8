/*
 * Swaps the recorded texture offsets, angles and sizes with the live ones, so that running the
 * same code again reverses it. The entry vectors run in parallel: one index names a shape, its
 * handle, its face side and its values. Offsets and angles belong to a shape, sizes to a side of a
 * fabric, hence two passes with different rules for duplicates. During a run a handle is asked
 * before its stored pointer is followed, because shapes and fabrics can die while the record
 * waits.
 */
#include "PatternEditor/Undo/UnReTransformTexture.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Tandrel {
namespace {

Fabric* FabricOf(const FabricShape2D& shape)
{
    return shape.HasFabric() ? shape.GetFabric() : nullptr;
}

}  // namespace

UnReTransformTexture::UnReTransformTexture(Editor2D* editor, const std::vector<FabricShape2D*>& shapes,
                                           const std::vector<vec2>& offsets, const std::vector<vec2>& sizes,
                                           const std::vector<float>& angles, const std::vector<uint32_t>& faces)
    : UnReFunctionCloth(editor)
{
    const size_t count = shapes.size();
    // Entries whose values do not pair up would put back values of other
    // shapes; such a record changes nothing.
    if (!trAssert(faces.size() == count, kUndoFunctionsSource, __LINE__) ||
        !trAssert(offsets.size() == count && sizes.size() == count && angles.size() == count, kUndoFunctionsSource,
                  __LINE__))
        return;
    m_shapes = shapes;
    for (FabricShape2D* shape : m_shapes)
        m_handles.emplace_back(shape);
    m_faces = faces;
    m_offsets = offsets;
    m_sizes = sizes;
    m_angles = angles;
    Library::CollectFabricsOfShapes(m_shapes, m_fabrics);
    // The count is taken only for a fabric that no listed shape owns. One owning shape is enough
    // to leave it uncounted, even if other listed shapes merely use it.
    for (Fabric* fabric : m_fabrics) {
        const bool ownedByShape = std::any_of(m_shapes.begin(), m_shapes.end(), [fabric](const FabricShape2D* shape) {
            return shape->OwnsFabric() && shape->HasFabric() && shape->GetFabric() == fabric;
        });
        if (!ownedByShape)
            fabric->PlusRefer();
        m_fabricHandles.emplace_back(fabric);
        m_fabricCounted.push_back(!ownedByShape);
    }
    SelectInSceneTree(m_shapes.empty() ? nullptr : m_shapes.front());
}

// The fabrics stay in the document's lists; a later purge takes those
// nobody holds any more.
UnReTransformTexture::~UnReTransformTexture()
{
    for (size_t i = 0; i < m_fabrics.size(); ++i) {
        // Only a count taken by the constructor is given back, and only to a fabric that still
        // lives; its pointer would dangle otherwise.
        if (m_fabricCounted[i] && m_fabricHandles[i].Get() != nullptr)
            m_fabrics[i]->MinusRefer();
    }
}

FabricShape2D* UnReTransformTexture::LiveShape(size_t entry) const
{
    return m_handles[entry].Get() != nullptr ? m_shapes[entry] : nullptr;
}

void UnReTransformTexture::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ExchangeOffsetsAndAngles();
    ExchangeSizes();
    SelectInSceneTree(m_shapes.empty() ? nullptr : LiveShape(0));
}

void UnReTransformTexture::ExchangeOffsetsAndAngles()
{
    // A shape listed for several faces has one offset and one angle: it is
    // exchanged once, and every entry of the shape keeps the value read, or
    // the second entry would write back what the first just put in place.
    std::set<const FabricShape2D*> exchanged;
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        FabricShape2D* shape = LiveShape(i);
        if (shape == nullptr || exchanged.contains(shape))
            continue;
        Fabric* fabric = FabricOf(*shape);
        if (!trAssert(fabric != nullptr, kUndoFunctionsSource, __LINE__))
            continue;
        // The shape is not yet marked as exchanged here, so a later entry with a textured face can
        // still do the exchange.
        if (fabric->GetFaceTexture(m_faces[i]) == nullptr)
            continue;
        exchanged.insert(shape);
        const vec2 offset = shape->GetTextureOffset();
        const float angle = shape->GetTextureAngle();
        shape->SetTextureOffset(m_offsets[i]);
        shape->SetTextureAngle(m_angles[i]);
        // With entries 0 and 1 on one shape, a stored angle of 10 and a live one of 30, the shape
        // gets 10 and both entries hold 30 for the next run.
        for (size_t j = i; j < m_shapes.size(); ++j) {
            if (m_shapes[j] == shape) {
                m_offsets[j] = offset;
                m_angles[j] = angle;
            }
        }
    }
}

void UnReTransformTexture::ExchangeSizes()
{
    for (size_t f = 0; f < m_fabrics.size(); ++f) {
        if (m_fabricHandles[f].Get() == nullptr)
            continue;
        Fabric* fabric = m_fabrics[f];
        std::set<uint32_t> sides;
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            const FabricShape2D* shape = LiveShape(i);
            const uint32_t side = m_faces[i];
            // Shapes that share a fabric also share its face sizes, so each side is exchanged once
            // per fabric. A second exchange would put the old size back, since the loop below has
            // already stored it in the matching entries.
            if (shape == nullptr || FabricOf(*shape) != fabric || sides.contains(side))
                continue;
            sides.insert(side);
            const vec2 size = fabric->GetTextureSize(side);
            fabric->SetTextureSize(side, m_sizes[i]);
            for (size_t j = i; j < m_shapes.size(); ++j) {
                const FabricShape2D* other = LiveShape(j);
                if (other != nullptr && FabricOf(*other) == fabric && m_faces[j] == side)
                    m_sizes[j] = size;
            }
        }
        // Runs after the fabric's last side, so that its users are updated with all the new sizes
        // in place.
        fabric->UpdateUsers(false);
    }
}

}  // namespace Tandrel
