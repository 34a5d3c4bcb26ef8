/*
 * Trades the stored texture offsets, angles and face sizes of some shapes with the live ones
 * whenever fabrics are applied. The per-shape arrays run parallel, while face sizes are kept
 * apart, keyed by fabric index and side. Each apply leaves the replaced values in the capture, so
 * applying again with the other fabrics leads back.
 */
#include "PatternEditor/UndoScene/FabricPlacementCapture.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"

#include <utility>

namespace Tandrel {

namespace {

constexpr uint32_t kPlacementFaceCount = 3;

}  // namespace

FabricPlacementCapture::FabricPlacementCapture(const std::vector<FabricShape2D*>& shapes) : m_shapes(shapes)
{
    for (FabricShape2D* shape : m_shapes) {
        // Null shapes get entries too, so index i means the same shape here and in the fabric list
        // given to ApplyFabrics.
        m_handles.emplace_back(shape);
        m_offsets.push_back(shape != nullptr ? shape->GetTextureOffset() : vec2());
        m_angles.push_back(shape != nullptr ? shape->GetTextureAngle() : 0.0f);
    }
    std::vector<FabricShape2D*> present;
    for (FabricShape2D* shape : m_shapes) {
        if (shape != nullptr && shape->HasFabric())
            present.push_back(shape);
    }
    // Has to come before the face sizes are captured, since that walk goes over m_fabrics.
    Library::CollectFabricsOfShapes(present, m_fabrics);
    CaptureFaceSizes(m_faceSizes, m_faceEntries);
}

FabricShape2D* FabricPlacementCapture::LiveShape(size_t i) const
{
    // The raw pointer cannot tell that its shape was deleted, so it is handed out only while the
    // handle still yields the same element.
    FabricShape2D* shape = m_shapes[i];
    return shape != nullptr && m_handles[i].Get() == static_cast<Element*>(shape) ? shape : nullptr;
}

void FabricPlacementCapture::CaptureFaceSizes(std::vector<vec2>& sizes, std::vector<FaceEntry>& entries) const
{
    for (uint32_t f = 0; f < m_fabrics.size(); ++f) {
        for (uint32_t side = 0; side < kPlacementFaceCount; ++side) {
            if (!m_fabrics[f]->IsFaceUsed(side))
                continue;
            // If fabric 0 uses sides 0 and 2 and fabric 1 uses side 0, the entries are {0,0},
            // {0,2}, {1,0}, with each size at the same index.
            sizes.push_back(m_fabrics[f]->GetTextureSize(side));
            entries.push_back({f, side});
        }
    }
}

void FabricPlacementCapture::ApplyFabrics(const std::vector<Fabric*>& fabrics)
{
    // Read before anything below changes a size; these become the stored side at the end.
    std::vector<vec2> currentSizes;
    std::vector<FaceEntry> currentEntries;
    CaptureFaceSizes(currentSizes, currentEntries);

    for (size_t i = 0; i < m_shapes.size() && i < fabrics.size(); ++i) {
        FabricShape2D* shape = LiveShape(i);
        if (shape == nullptr || fabrics[i] == nullptr)
            continue;
        const vec2 offset = shape->GetTextureOffset();
        const float angle = shape->GetTextureAngle();
        shape->SetFabric(fabrics[i]);
        // Written after the fabric, so the stored offset and angle stand whatever the change of
        // fabric does to them.
        shape->SetTextureOffset(m_offsets[i]);
        shape->SetTextureAngle(m_angles[i]);
        m_offsets[i] = offset;
        m_angles[i] = angle;
        for (uint32_t side = 0; side < kPlacementFaceCount; ++side)
            RefreshShapeFace(*shape, side);
    }
    // Sizes belong to the fabrics, not the shapes: a fabric shared by two shapes is written once
    // per face.
    for (size_t k = 0; k < m_faceEntries.size(); ++k) {
        const FaceEntry& entry = m_faceEntries[k];
        // A face switched off meanwhile has no size to take.
        if (m_fabrics[entry.fabric]->IsFaceUsed(entry.side))
            m_fabrics[entry.fabric]->SetTextureSize(entry.side, m_faceSizes[k]);
    }
    // Sizes and entries are replaced together, because the set of used faces may differ from the
    // one captured earlier.
    m_faceSizes = std::move(currentSizes);
    m_faceEntries = std::move(currentEntries);
}

void FabricPlacementCapture::RebuildFaces() const
{
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        // Shapes without a fabric are passed over.
        if (FabricShape2D* shape = LiveShape(i); shape != nullptr && shape->HasFabric()) {
            for (uint32_t side = 0; side < kPlacementFaceCount; ++side)
                RefreshShapeFace(*shape, side);
        }
    }
}

}  // namespace Tandrel
