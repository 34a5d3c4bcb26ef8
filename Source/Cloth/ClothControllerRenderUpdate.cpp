// Keeping the render shapes in step with the patterns' 3D points after every
// step and edit, and the display mode switch that chooses how they show.
#include "Cloth/ClothController.h"

#include "Cloth/ClothRenderLayout.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Sewing/DetailedParametricLine.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include <GL/glew.h>

#include <algorithm>

namespace Tandrel {
namespace {

constexpr const char* kUpdateSource = "Source/Cloth/ClothControllerRenderUpdate";

// Gives null both for a pattern without a render shape and for one whose shape is of another type,
// so callers need only the one test.
ClothShape* RenderClothShape(const Pattern& pattern)
{
    const MatShape* shape = pattern.GetRenderShape();
    return shape != nullptr ? dynamic_cast<ClothShape*>(shape->GetShape()) : nullptr;
}

// The render shape an overlay id names when it draws as a print overlay.
ClothShape* OverlayShape(uint32_t id)
{
    // Id 0 stands for no shape and is not looked up. An id that belongs to another kind of element
    // ends as null through the cast.
    auto* renderShape = id == 0 ? nullptr : dynamic_cast<MatShape*>(ElementRegistry::Lookup(id));
    if (renderShape == nullptr || dynamic_cast<PrintOverlayMatMesh*>(renderShape->GetMatMesh(0)) == nullptr)
        return nullptr;
    return dynamic_cast<ClothShape*>(renderShape->GetShape());
}

// Each entry is dereferenced without a test, so the lists must not hold null.
void UpdateDetailedLines(const DetailedLineList& lines)
{
    for (const auto& line : lines)
        line->Update();
}

}  // namespace

// Refreshes every pattern by handing the whole list to the overload that takes a vector.
void ClothController::UpdateRenderShapes()
{
    // The list is a vector of the patterns itself: no copy per step.
    UpdateRenderShapes(static_cast<const std::vector<Pattern*>&>(m_patterns));
}

// Called only after the patterns' own shapes have their positions and normals for this update,
// because the overlay's vertices are bound to the patterns. An id that names no print overlay is
// passed over.
void ClothController::UpdateBoundShape(uint32_t shapeId, int32_t side)
{
    ClothShape* shape = OverlayShape(shapeId);
    if (shape == nullptr)
        return;
    const std::vector<float>& offsets = shape->GetNormalOffsets();
    // The offsets are handed on only when there is at least one for each vertex. With 100 vertices
    // and 80 offsets a null pointer goes on instead, so nothing is read past the end.
    const float* usable = offsets.size() >= shape->GetVertexCount() ? offsets.data() : nullptr;
    shape->UpdateBoundVertices(std::span<Pattern* const>(m_patterns.data(), m_patterns.size()), side, usable,
                               GetDisplayMode() != kModeThick);
}

// Works in passes over the list: check the layouts, compute plain positions and normals, thicken
// where wanted, then move whatever hangs on the patterns. Each pass reads results of the one
// before, so their order matters.
void ClothController::UpdateRenderShapes(const std::vector<Pattern*>& patterns)
{
    // Returning here also skips the overlays, seam strips and edge bands, and leaves the update
    // marks of the last call standing.
    if (!HasShownRenderShapes())
        return;
    // A shape built for another layout than its pattern has now (the
    // pattern changed since the last rebuild) cannot take the thick pass:
    // it is left out for every pattern of this call.
    bool mismatch = false;
    for (const Pattern* pattern : patterns) {
        const ClothShape* shape = pattern != nullptr ? RenderClothShape(*pattern) : nullptr;
        // Curved patterns and shapes without back face culling never take the thick pass, so their
        // counts cannot cause a mismatch.
        if (shape == nullptr || dynamic_cast<const CurvedPattern*>(pattern) != nullptr || !shape->IsBackFaceCulled())
            continue;
        uint32_t layer = 0;
        uint32_t strip = 0;
        ClothRenderLayout::Count(*pattern, layer, strip);
        // A thick shape holds two layers and then twice the strip. A layer of 100 and a strip of
        // 20 need exactly 240 vertices and 240 offsets; any other count is a mismatch.
        if (2 * (layer + strip) != shape->GetVertexCount() || shape->GetNormalOffsets().size() != shape->GetVertexCount())
            mismatch = true;
    }
    m_patterns.UpdateIndices();
    for (const Pattern* pattern : patterns) {
        if (ClothShape* shape = pattern != nullptr ? RenderClothShape(*pattern) : nullptr) {
            shape->ClearNormals();
            shape->CopyPositionsFromPattern(*pattern);
            shape->ComputeNormals(false, false);
        }
    }
    // Starts only when the normals of every listed shape have been computed. The thick pass relies
    // on the unit length set here when it adds two normals.
    for (const Pattern* pattern : patterns) {
        if (ClothShape* shape = pattern != nullptr ? RenderClothShape(*pattern) : nullptr)
            shape->NormalizeNormals();
    }
    for (const Pattern* pattern : patterns) {
        ClothShape* shape = pattern != nullptr ? RenderClothShape(*pattern) : nullptr;
        // After a mismatch the shapes keep the plain positions and normals of the earlier passes.
        if (mismatch || shape == nullptr || dynamic_cast<const CurvedPattern*>(pattern) != nullptr ||
            !shape->IsBackFaceCulled())
            continue;
        uint32_t layer = 0;
        uint32_t strip = 0;
        ClothRenderLayout::Count(*pattern, layer, strip);
        const uint32_t meshVertices = pattern->GetMeshVertexCount();
        const std::span<const vec3> computed = shape->GetNormals();
        const std::vector<uint32_t>& sources = shape->GetPatternVertexMap();
        // The buffer is shared by all patterns and keeps old values across a resize. That does no
        // harm because the loops below write both layers and the strip, which together make up the
        // whole vertex count.
        m_thickNormals.resize(shape->GetVertexCount());
        // Both layers start with the same normal: with a layer of 100, computed normal 5 goes to
        // entries 5 and 105.
        for (uint32_t i = 0; i < layer; ++i)
            m_thickNormals[i] = m_thickNormals[layer + i] = computed[i];
        // In the thick display the shading stays smooth across folds.
        for (uint32_t j = meshVertices; j < layer; ++j) {
            // Vertices from the mesh count up to the layer count share a place with the source
            // vertex the map names. The source must be another vertex of the first layer, or the
            // writes below would land in the wrong entries.
            const uint32_t s = sources[j];
            if (!trAssert(s != j && s < layer, kUpdateSource, __LINE__))
                continue;
            vec3 sum = computed[j] + computed[s];
            // Two normals pointing opposite ways cancel out and leave no direction to normalize,
            // so a fixed unit vector takes their place.
            if (sum.Normalize() < 1e-5f)
                sum = vec3(1.0f, 0.0f, 0.0f);
            // With a layer of 100, vertex 90 and source 12 put the shared normal into entries 90,
            // 12, 190 and 112.
            m_thickNormals[j] = m_thickNormals[s] = m_thickNormals[layer + j] = m_thickNormals[layer + s] = sum;
        }
        // The strip copies finished entries of the buffer, so it has to come after the smoothing
        // above.
        for (uint32_t k = 2 * layer; k < 2 * (layer + strip); ++k)
            m_thickNormals[k] = m_thickNormals[sources[k]];
        shape->ApplyNormalOffsets(m_thickNormals);
        shape->ComputeNormals(true, true);
    }
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        for (const PrintTexture* print : pattern->GetPrintTextures()) {
            if (print != nullptr)
                UpdateBoundShape(static_cast<uint32_t>(print->GetMatShapeId()), print->GetSide());
        }
        const auto updateStitches = [this](const OuterLineStitchShape2DList& stitches) {
            for (OuterLineStitchShape2D* stitch : stitches) {
                if (stitch == nullptr)
                    continue;
                UpdateBoundShape(stitch->GetRenderShapeId(), stitch->GetFace());
                stitch->UpdateDetailedLines();
            }
        };
        updateStitches(pattern->GetOuterLineStitches());
        for (const Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                updateStitches(shape->GetOuterLineStitches());
        }
    }
    // Marks are cleared on all patterns before the listed ones are set, so a mark left by an
    // earlier call cannot pass for one of this call. The seam loop below reads them.
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->SetRenderUpdateMark(false);
    }
    for (Pattern* pattern : patterns) {
        if (pattern != nullptr)
            pattern->SetRenderUpdateMark(true);
    }
    // The strips of all pairs are updated, even those that touch no listed pattern; only an empty
    // list leaves them alone.
    if (!patterns.empty() && m_showSeamLines) {
        for (SeamLinePair* pair : m_seamLinePairs) {
            if (pair != nullptr)
                pair->UpdateSeamStrip();
        }
    }
    for (SeamLinePair* pair : m_seamLinePairs) {
        const Pattern* one = pair != nullptr ? pair->m_SideA.GetPattern() : nullptr;
        const Pattern* two = pair != nullptr ? pair->m_SideB.GetPattern() : nullptr;
        if (one == nullptr || two == nullptr)
            continue;
        const Pattern* sides[2] = {one, two};
        for (size_t s = 0; s < 2; ++s) {
            // Stitch overlays are refreshed just for the side whose pattern is in this call.
            if (!sides[s]->IsRenderUpdateMarked())
                continue;
            for (SeamLineStitchShape2DPair* element : pair->m_StitchPairs) {
                if (element != nullptr)
                    UpdateBoundShape(element->GetSide(s).GetRenderShapeId(), element->GetFace());
            }
            // One marked side is enough to update the detailed lines of both sides.
            UpdateDetailedLines(pair->m_SideA.m_DetailedLines);
            UpdateDetailedLines(pair->m_SideB.m_DetailedLines);
        }
    }
    // The edge bands of the outlines and holes follow their pieces.
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        pattern->UpdateNormalMapStrip3D();
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr && shape->IsHole())
                shape->UpdateNormalMapStrip3D();
        }
    }
}

// Goes through the objects attached to the transformer rather than the patterns, so cloth shapes
// without a source pattern are switched as well.
void ClothController::SetShapesThick(bool thick)
{
    if (m_renderTransformer == nullptr)
        return;
    for (SceneObject* object : m_renderTransformer->GetAttachedObjects()) {
        const auto* renderShape = dynamic_cast<MatShape*>(object);
        auto* shape = renderShape != nullptr ? dynamic_cast<ClothShape*>(renderShape->GetShape()) : nullptr;
        if (shape == nullptr)
            continue;
        // A curved pattern is always one layer, seen from both sides.
        const Pattern* pattern = shape->GetSourcePattern();
        // A shape without a source pattern simply follows the thick flag.
        shape->SetSingleSided(thick && (pattern == nullptr || dynamic_cast<const CurvedPattern*>(pattern) == nullptr));
    }
    UpdateRenderShapesIfShown();
}

void ClothController::SetDisplayMode(int32_t mode)
{
    // The mode is stored first because the refresh at the end reads it back through
    // GetDisplayMode.
    ClothControllerDisplayState::SetDisplayMode(mode);
    if (m_renderTransformer == nullptr)
        return;
    if (IsMapMode(mode))
        UpdateMapDisplay();
    const bool hidden = mode == kModeStressMap || mode == kModeStrainMap;
    // The stress and strain maps set polygon mode 0 on the render shapes, wireframe draws lines,
    // and the remaining modes fill.
    const uint32_t polygonMode = hidden ? 0u : mode == kModeWireframe ? GL_LINE : GL_FILL;
    const bool textured = mode == kModeThick || mode == kModeTexture;
    for (SceneObject* object : m_renderTransformer->GetAttachedObjects()) {
        auto* renderShape = dynamic_cast<MatShape*>(object);
        if (!trAssert(renderShape != nullptr, kUpdateSource, __LINE__))
            continue;
        renderShape->SetPolygonMode(polygonMode);
        renderShape->SetUseTextures(textured);
    }
    // Comes last because it ends by refreshing the shapes, which then have their new polygon mode
    // and texture setting.
    SetShapesThick(mode == kModeThick);
}

}  // namespace Tandrel
