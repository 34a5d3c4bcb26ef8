// The cloth's render shapes: one per pattern (one layer, or thick with a
// back layer and a side strip), and the overlays bound to the patterns'
// triangles (print textures, outline and seam topstitches).
#include "Cloth/ClothController.h"

#include "Cloth/ClothRenderLayout.h"
#include "Common/Utility.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Tandrel {
namespace {

// Builds and maintains the drawable shapes of the cloth. RebuildRenderTransformer makes a shape
// for each usable pattern, adds print and stitch overlays bound to the pattern's triangles, then
// detaches and deletes the shapes of the previous build. Layers are created on top of each other;
// UpdateRenderThickness later moves them apart with offsets along the normals and also sets the
// seam spring lengths. ApplyFoldRendering rewrites triangle corners to use duplicate vertices
// along folded internal lines. The vertex order set by ClothRenderLayout is shared by building,
// offsets and folds, so these must change together.
bool IsCurved(const Pattern& pattern)
{
    return dynamic_cast<const CurvedPattern*>(&pattern) != nullptr;
}

// Gives null for a missing shape as well as for geometry of another kind, so callers need a single
// check.
ClothShape* ClothShapeOf(const MatShape* shape)
{
    return shape != nullptr ? dynamic_cast<ClothShape*>(shape->GetShape()) : nullptr;
}

// Id 0 stands for no render shape. An id that leads to another kind of element also gives null.
MatShape* FindMatShape(uint32_t id)
{
    return id == 0 ? nullptr : dynamic_cast<MatShape*>(ElementRegistry::Lookup(id));
}

// Every outline topstitch of the pattern, then those of its internal shapes.
template <class Visit>
void ForEachOutlineStitch(Pattern& pattern, Visit&& visit)
{
    for (OuterLineStitchShape2D* stitch : pattern.GetOuterLineStitches()) {
        if (stitch != nullptr)
            visit(*stitch);
    }
    for (Shape2D* shape : pattern.GetInternalShapes()) {
        if (shape == nullptr)
            continue;
        for (OuterLineStitchShape2D* stitch : shape->GetOuterLineStitches()) {
            if (stitch != nullptr)
                visit(*stitch);
        }
    }
}

// Every stitch side of the seam's topstitch elements with the element.
template <class Visit>
void ForEachSeamStitchSide(SeamLinePair& pair, Visit&& visit)
{
    for (SeamLineStitchShape2DPair* element : pair.m_StitchPairs) {
        if (element == nullptr)
            continue;
        for (size_t s = 0; s < 2; ++s)
            visit(*element, s, element->GetSide(s));
    }
}

}  // namespace

// Can be called again and again: the transformer is created once and reused, so pointers to it
// remain good while its shapes are exchanged.
Transformer3D* ClothController::RebuildRenderTransformer(bool withFolds)
{
    if (m_renderTransformer == nullptr) {
        m_renderTransformer = new Transformer3D();
        m_renderTransformer->SetName(QStringLiteral("Render Transformer"));
    }
    // A copy is needed because attaching and detaching below change the transformer's own list.
    const std::vector<SceneObject*> oldShapes(m_renderTransformer->GetAttachedObjects().begin(),
                                              m_renderTransformer->GetAttachedObjects().end());
    // The indices are brought up to date first, because the shapes built below store the index of
    // their pattern.
    m_patterns.UpdateIndices();
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            BuildPatternRenderShape(*pattern);
    }
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair != nullptr)
            BuildSeamStitchRenderShapes(pair->m_StitchPairs);
    }
    Library& library = Library::Instance();
    if (ClothController* current = library.GetClothController();
        current != nullptr && library.GetSceneShader() != nullptr) {
        // This works on the library's current controller, which need not be this one.
        for (SeamLinePair* pair : current->GetSeamLinePairs()) {
            if (pair != nullptr)
                pair->ReplaceDetailedSeamLines();
        }
    }
    // The new shapes are attached already, so the shared materials and
    // textures never lose their last holder in between.
    for (SceneObject* old : oldShapes)
        m_renderTransformer->DetachObject(old);
    // Must follow the detaching, since shapes that still have a parent are passed over.
    PurgeDetachedRenderShapes();
    // Fold corners are written into the new shapes' index lists, so this can run only after they
    // are built.
    if (withFolds)
        ApplyFoldRendering();
    UpdateRenderThickness();
    SetDisplayMode(GetDisplayMode());
    return m_renderTransformer;
}

// Does nothing until a first build has created the transformer.
void ClothController::RefreshRenderTransformer()
{
    if (m_renderTransformer != nullptr)
        RebuildRenderTransformer(true);
}

void ClothController::PurgeDetachedRenderShapes()
{
    // A detached render shape is held by nothing: without this every
    // rebuild (thick switch, fabric change, synchronisation) would leave its
    // shapes in the document's lists for good.
    Library& library = Library::Instance();
    std::vector<Shape*> freedGeometry;
    auto& renderShapes = library.GetRenderShapes();
    for (size_t i = 0; i < renderShapes.size();) {
        MatShape* shape = renderShapes[i];
        Shape* geometry = shape != nullptr ? shape->GetShape() : nullptr;
        // Only shapes without references and parent, and whose geometry is bound to this
        // controller, are deleted. Those of another controller in the same library stay.
        if (shape == nullptr || shape->GetReferCount() > 0 || shape->GetParent() != nullptr || geometry == nullptr ||
            geometry->GetBoundController() != this) {
            ++i;
            continue;
        }
        // The index is not advanced after an erase, because the next element has moved into this
        // place.
        renderShapes.erase(renderShapes.begin() + static_cast<std::ptrdiff_t>(i));
        freedGeometry.push_back(geometry);
        delete shape;
    }
    auto& shapes = library.GetShapes();
    for (Shape* geometry : freedGeometry) {
        // The geometry is looked at after its render shape is gone. If something else still refers
        // to it, it stays alive and listed.
        if (geometry->GetReferCount() > 0)
            continue;
        const auto it = std::find(shapes.begin(), shapes.end(), geometry);
        if (it != shapes.end())
            shapes.erase(it);
        delete geometry;
    }
}

// Returns null, with the pattern's shape id set to 0, when there is no fabric or the mesh cannot
// be used. On success the geometry and the render shape are entered in the library's lists, which
// is where PurgeDetachedRenderShapes later looks for them.
MatShape* ClothController::BuildPatternRenderShape(Pattern& pattern)
{
    if (m_renderTransformer == nullptr)
        return nullptr;  // built only under the render transformer
    Fabric* fabric = pattern.GetFabric();
    if (fabric == nullptr) {
        // A piece from a damaged file; it is simply not drawn.
        std::fprintf(stderr, "Pattern \"%s\" has no fabric; it gets no render shape.\n",
                     qPrintable(pattern.GetName()));
        pattern.SetMatShapeId(0);
        return nullptr;
    }
    const uint32_t meshVertices = pattern.GetMeshVertexCount();
    const std::vector<uint32_t>& triangles = pattern.GetTriangleIndices();
    // The loops below index positions and triangles without further checks, so a short position
    // array or an index past the mesh must be caught here.
    if (meshVertices == 0 || pattern.GetPositions3D().size() < meshVertices ||
        std::any_of(triangles.begin(), triangles.end(), [meshVertices](uint32_t v) { return v >= meshVertices; })) {
        std::fprintf(stderr, "Pattern \"%s\" has no usable mesh; it gets no render shape.\n",
                     qPrintable(pattern.GetName()));
        pattern.SetMatShapeId(0);
        return nullptr;
    }
    const ClothRenderLayout layout(pattern, GetDisplayMode() == kModeThick);
    const uint32_t layer = layout.GetLayerVertexCount();
    const uint32_t strip = layout.GetStripVertexCount();
    const uint32_t count = layout.GetVertexCount();
    const int32_t index = FindPatternIndex(&pattern);
    // Without a full set of texture coordinates every vertex gets (0, 0).
    const bool withUv = pattern.m_TextureCoordinates.size() >= meshVertices;

    std::vector<vec3> positions(count);
    std::vector<float> texCoords(2 * static_cast<size_t>(count));
    std::vector<uint32_t> sources(count);
    std::vector<std::pair<int32_t, int32_t>> pairs(count, {-1, -1});
    for (uint32_t i = 0; i < count; ++i) {
        // Front, back and strip vertices that come from the same mesh vertex start at the same
        // point. A thick piece is therefore flat until UpdateRenderThickness sets its normal
        // offsets.
        const uint32_t s = layout.GetSourceVertex(i);
        positions[i] = pattern.GetPositions3D()[s];
        const vec2 uv = withUv ? pattern.GetVertexUv(s) : vec2(0.0f, 0.0f);
        texCoords[2 * i] = uv.x;
        texCoords[2 * i + 1] = uv.y;
        sources[i] = s;
        pairs[i] = {index, static_cast<int32_t>(s)};
    }

    ClothShape::Geometry geometry;
    geometry.m_positions = positions;
    geometry.m_texCoords = texCoords;
    geometry.m_lists.push_back(triangles);
    geometry.m_secondListCounts = {static_cast<int32_t>(triangles.size())};
    if (layout.IsThick()) {
        std::vector<uint32_t> back(triangles.size());
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // The back layer uses the vertices after the front layer and swaps the last two
            // corners so that it faces the other way. With a layer of 100 vertices, triangle (0,
            // 1, 2) becomes (100, 102, 101). ApplyFoldRendering relies on this order.
            back[t] = triangles[t] + layer;
            back[t + 1] = triangles[t + 2] + layer;
            back[t + 2] = triangles[t + 1] + layer;
        }
        std::vector<uint32_t> side;
        side.reserve(layout.GetStripIndexCount());
        for (const ClothRenderLayout::StripLine& line : layout.GetStripLines()) {
            // For a hole the cloth lies outside the outline, so the answer is inverted.
            const bool right = IsInteriorRightOfLine(*line.m_shape, line.m_line) != line.m_hole;
            for (uint32_t l = 0; l + 1 < line.m_count; ++l) {
                // The strip's vertices follow both layers: first the row on the front edge, then
                // the row on the back edge. With layer 100, strip 40, offset 10 and l 0, f is 210
                // and g is 250. With the interior on the right, the quad becomes (250, 210, 211)
                // and (250, 211, 251).
                const uint32_t f = 2 * layer + line.m_offset + l;
                const uint32_t g = f + strip;
                if (right)
                    side.insert(side.end(), {g, f, f + 1, g, f + 1, g + 1});
                else
                    side.insert(side.end(), {f, g, g + 1, f, g + 1, f + 1});
            }
        }
        geometry.m_lists.push_back(std::move(back));
        geometry.m_lists.push_back(std::move(side));
    }
    auto* shape = new ClothShape(geometry, {}, sources, pairs, &pattern);
    // The binding is how PurgeDetachedRenderShapes recognises this geometry as its own.
    shape->SetBoundController(this);
    Library& library = Library::Instance();
    library.GetShapes().push_back(shape);

    std::vector<Material*> materials;
    // There is one material for each index list, in the same order: front, back, side.
    for (uint32_t side = 0; side < (layout.IsThick() ? 3u : 1u); ++side)
        materials.push_back(fabric->GetFaceMaterial(side));
    auto* renderShape = new MatShape(true, false, *shape, &materials);
    pattern.SetMatShapeId(static_cast<int32_t>(renderShape->GetId()));
    pattern.UpdateRenderDrawMode();
    pattern.UpdateRenderDrawOption();
    renderShape->SetVisible(pattern.IsShownIn3D());
    renderShape->SetName(pattern.GetName());
    for (size_t m = 0; m < renderShape->GetMeshCount(); ++m)
        renderShape->GetMeshAt(m)->ResetTextureChannels();
    library.GetRenderShapes().push_back(renderShape);
    m_renderTransformer->AttachObject(renderShape);
    BuildPrintTextureRenderShapes(pattern);
    BuildStitchRenderShapes(pattern);
    return renderShape;
}

// Finds a point just inside the shape next to the line, then asks on which side of the line's
// direction it lies. A missing line or end point gives false, the same as interior on the left.
bool ClothController::IsInteriorRightOfLine(const Shape2D& shape, uint32_t lineIndex)
{
    const LineList& lines = shape.GetLines();
    const Line* line = lineIndex < lines.size() ? lines[lineIndex] : nullptr;
    if (line == nullptr || line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
        return false;
    // On a curve the straight connection between the end points may run far from the line, so the
    // first two samples stand for its direction.
    const bool sampled = line->m_CurveType != kCurveStraight && line->m_Samples.size() >= 2;
    const vec2 p0 = sampled ? line->m_Samples[0].m_Position : line->m_pStartPoint->m_Position;
    const vec2 p1 = sampled ? line->m_Samples[1].m_Position : line->m_pEndPoint->m_Position;
    vec2 n(-(p1.y - p0.y), p1.x - p0.x);
    n.Normalize();
    const vec2 m = (p0 + p1) * 0.5f;
    bool found = false;
    vec2 q;
    // The probe distance grows tenfold from 0.00001 to 0.1 until exactly one of the two points is
    // inside. When both give the same answer, the distance tells nothing and the next one is
    // tried.
    for (float g = 1e-5f; g < 0.2f && !found; g *= 10.0f) {
        const bool plus = shape.IsPointInside(m + n * g);
        const bool minus = shape.IsPointInside(m - n * g);
        if (plus != minus) {
            q = plus ? m + n * g : m - n * g;
            found = true;
        }
    }
    if (!found) {
        // A zero-length or sub-0.1 mm line from an import: the side strip
        // then takes the one winding rather than ending the program.
        std::fprintf(stderr, "Line %u of \"%s\" is too short to tell its inside; its side strip is wound left.\n",
                     lineIndex, qPrintable(shape.GetName()));
        return false;
    }
    // A positive c puts q to the left of p0 to p1. For a line from (0, 0) to (1, 0) and q at (0.5,
    // 0.01), c is 0.01.
    const float c = (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    mat3 world;
    shape.GetWorldMatrix(world);
    // Mirroring exchanges left and right. With c positive and 1 and 1 on the matrix diagonal the
    // result is false; with -1 and 1 it is true.
    return (c > 0.0f) != (world(0, 0) * world(1, 1) > 0.0f);
}

// Builds the geometry of a print or stitch from the pattern triangles its vertices are bound to.
// Returns null when the pattern is missing, the mesh is empty, or a binding or index is out of
// range.
ClothShape* ClothController::BuildOverlayShape(Mesh2D& mesh, int32_t side, int32_t patternIndex)
{
    const Pattern* pattern = PatternAt(patternIndex);
    const uint32_t n = mesh.GetVertexCount();
    const uint32_t t = mesh.GetTriangleCount();
    if (pattern == nullptr || n == 0 || mesh.m_Bindings.size() < n || mesh.m_Indices.size() < 3 * size_t{t})
        return nullptr;
    const std::vector<vec3>& points = pattern->GetPositions3D();
    const auto hostCount = static_cast<uint32_t>(points.size());
    for (uint32_t i = 0; i < n; ++i) {
        // Each binding names three pattern vertices that are read from points below, so one bad
        // corner rejects the whole overlay.
        if (!mesh.m_Bindings[i].HasCornersBelow(hostCount))
            return nullptr;
    }
    for (size_t k = 0; k < 3 * size_t{t}; ++k) {
        if (mesh.m_Indices[k] >= n)
            return nullptr;
    }
    const int drawMode = MapSideToDrawMode(GetDisplayMode() != kModeThick, side);
    // Draw mode 3 makes two layers, which doubles the vertices; in other modes there is one.
    const uint32_t count = drawMode == 3 ? 2 * n : n;
    std::vector<vec3> positions(count);
    std::vector<float> texCoords(2 * static_cast<size_t>(count));
    std::vector<ShapeBoundRecord> records(count);
    std::vector<uint32_t> pieces(count, static_cast<uint32_t>(patternIndex));
    for (uint32_t i = 0; i < count; ++i) {
        // The second layer repeats the bindings of the first: with n 4, vertex 5 uses binding 1.
        const MeshVertexBinding& b = mesh.m_Bindings[i % n];
        // The position is the weighted sum of the three corners. Corners (0, 0, 0), (4, 0, 0) and
        // (0, 8, 0) with weights 0.5, 0.25 and 0.25 give (1, 2, 0).
        positions[i] = points[b.m_A] * b.m_WA + points[b.m_B] * b.m_WB + points[b.m_C] * b.m_WC;
        const vec2 uv = mesh.m_TextureCoordinates.size() >= n ? mesh.m_TextureCoordinates[i % n] : vec2(0.0f, 0.0f);
        texCoords[2 * i] = uv.x;
        texCoords[2 * i + 1] = uv.y;
        ShapeBoundRecord& record = records[i];
        record.m_first = b.m_HostVertex;
        record.m_vertices[0] = b.m_A;
        record.m_vertices[1] = b.m_B;
        record.m_vertices[2] = b.m_C;
        record.m_weights[0] = b.m_WA;
        record.m_weights[1] = b.m_WB;
        record.m_weights[2] = b.m_WC;
        record.m_last = b.m_Reserved;
    }
    std::vector<uint32_t> indices(mesh.m_Indices.begin(), mesh.m_Indices.begin() + 3 * static_cast<std::ptrdiff_t>(t));
    if (drawMode == 3) {
        // The second layer is turned over as in BuildPatternRenderShape: with n 4, triangle (0, 1,
        // 2) adds (4, 6, 5).
        for (uint32_t k = 0; k < t; ++k)
            indices.insert(indices.end(), {mesh.m_Indices[3 * k] + n, mesh.m_Indices[3 * k + 2] + n,
                                           mesh.m_Indices[3 * k + 1] + n});
    } else if (drawMode == 5) {
        // A single layer in mode 5 faces the other way, so (0, 1, 2) becomes (0, 2, 1) on the same
        // vertices.
        for (uint32_t k = 0; k < t; ++k)
            std::swap(indices[3 * k + 1], indices[3 * k + 2]);
    }
    ClothShape::Geometry geometry;
    geometry.m_positions = positions;
    geometry.m_texCoords = texCoords;
    geometry.m_secondListCounts = {static_cast<int32_t>(3 * t)};
    geometry.m_lists.push_back(std::move(indices));
    auto* shape = new ClothShape(geometry, records, pieces, &mesh);
    shape->SetBoundController(this);
    Library::Instance().GetShapes().push_back(shape);
    return shape;
}

// Accepts a null shape and returns null, so callers can pass on the result of BuildOverlayShape
// unchecked. The one material is repeated for each mesh of the shape.
MatShape* ClothController::CreateOverlayMatShape(ClothShape* shape, int32_t, Material* material, int32_t)
{
    if (shape == nullptr || m_renderTransformer == nullptr)
        return nullptr;
    const std::vector<Material*> materials(shape->GetMeshCount(), material);
    auto* renderShape = new MatShape(true, true, *shape, &materials);
    for (size_t m = 0; m < renderShape->GetMeshCount(); ++m)
        renderShape->GetMeshAt(m)->ResetTextureChannels();
    Library::Instance().GetRenderShapes().push_back(renderShape);
    m_renderTransformer->AttachObject(renderShape);
    return renderShape;
}

void ClothController::BuildPrintTextureRenderShapes(Pattern& pattern)
{
    const int32_t index = FindPatternIndex(&pattern);
    for (PrintTexture* print : pattern.GetPrintTextures()) {
        if (print == nullptr || print->GetMeshVertexCount() == 0 || print->GetVertexCount() == 0)
            continue;
        ClothShape* shape = BuildOverlayShape(*print, print->GetSide(), index);
        const Fabric* fabric = print->GetFabric();
        Material* material = fabric != nullptr ? fabric->GetFaceMaterial(0) : nullptr;
        const MatShape* renderShape = CreateOverlayMatShape(shape, print->GetSide(), material, index);
        // Writing 0 after a failed build keeps the print from pointing at the render shape of an
        // earlier build.
        print->SetMatShapeId(renderShape != nullptr ? static_cast<int32_t>(renderShape->GetId()) : 0);
    }
}

void ClothController::BuildStitchRenderShapes(Pattern& pattern)
{
    const int32_t index = FindPatternIndex(&pattern);
    ForEachOutlineStitch(pattern, [&](OuterLineStitchShape2D& stitch) {
        if (stitch.GetVertexCount() == 0)
            return;
        ClothShape* shape = BuildOverlayShape(stitch, stitch.GetFace(), index);
        const MatShape* renderShape = CreateOverlayMatShape(shape, stitch.GetFace(), stitch.GetFaceMaterial(0), index);
        stitch.SetRenderShapeId(renderShape != nullptr ? renderShape->GetId() : 0);
    });
}

void ClothController::BuildSeamStitchRenderShapes(SeamLineStitchShape2DPairList& elements)
{
    for (SeamLineStitchShape2DPair* element : elements) {
        if (element == nullptr)
            continue;
        for (size_t s = 0; s < 2; ++s) {
            SeamStitchSide& side = element->GetSide(s);
            if (side.GetVertexCount() == 0)
                continue;
            // The two sides of a seam may lie on different patterns, so each side looks up its own
            // index.
            const int32_t index = FindPatternIndex(side.GetPattern());
            ClothShape* shape = BuildOverlayShape(side, element->GetFace(), index);
            const MatShape* renderShape =
                CreateOverlayMatShape(shape, element->GetFace(), element->GetFaceMaterial(0), index);
            side.SetRenderShapeId(renderShape != nullptr ? renderShape->GetId() : 0);
        }
    }
}

// ---- Thickness ---------------------------------------------------------------------------

void ClothController::ComputeThickOffsets(const Pattern& pattern, std::vector<float>& offsets) const
{
    const ClothRenderLayout layout(pattern, true);
    const float half = 0.5f * pattern.GetVisualThickness();
    const uint32_t layer = layout.GetLayerVertexCount();
    const uint32_t strip = layout.GetStripVertexCount();
    offsets.assign(layout.GetVertexCount(), half);
    // If the layout has no back layer even when asked for a thick one, all offsets keep the
    // positive half.
    if (!layout.IsThick())
        return;
    std::fill(offsets.begin() + layer, offsets.begin() + 2 * layer, -half);
    std::fill(offsets.begin() + 2 * layer + strip, offsets.end(), -half);
}

void ClothController::ApplyOverlayOffsets(uint32_t shapeId, float thickness) const
{
    ClothShape* shape = ClothShapeOf(FindMatShape(shapeId));
    const auto* mesh = shape != nullptr ? shape->GetSourceMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const uint32_t n = mesh->GetVertexCount();
    // The first n offsets belong to the front layer and the next n to the back. With n 4 and
    // thickness 0.5 these are four times 0.25 and four times -0.25.
    std::vector<float> offsets(2 * static_cast<size_t>(n), 0.5f * thickness);
    std::fill(offsets.begin() + n, offsets.end(), -0.5f * thickness);
    shape->SetNormalOffsets(offsets);
}

void ClothController::UpdateRenderThickness()
{
    if (m_renderTransformer == nullptr)
        return;
    // Offsets are set in thick mode alone, whereas the two calls at the end run in each display
    // mode once a transformer exists.
    if (GetDisplayMode() == kModeThick) {
        std::vector<float> offsets;
        for (Pattern* pattern : m_patterns) {
            ClothShape* shape = pattern != nullptr ? ClothShapeOf(pattern->GetRenderShape()) : nullptr;
            if (shape == nullptr)
                continue;  // no fabric or mesh: never built
            ComputeThickOffsets(*pattern, offsets);
            shape->SetNormalOffsets(offsets);
            const float thickness = pattern->GetVisualThickness();
            for (PrintTexture* print : pattern->GetPrintTextures()) {
                if (print != nullptr)
                    ApplyOverlayOffsets(static_cast<uint32_t>(print->GetMatShapeId()), thickness);
            }
            ForEachOutlineStitch(*pattern, [&](OuterLineStitchShape2D& stitch) {
                ApplyOverlayOffsets(stitch.GetRenderShapeId(), thickness);
            });
        }
        for (SeamLinePair* pair : m_seamLinePairs) {
            if (pair == nullptr)
                continue;
            ForEachSeamStitchSide(*pair, [&](SeamLineStitchShape2DPair&, size_t, SeamStitchSide& side) {
                const Pattern* pattern = side.GetPattern();
                // An overlay must sit on the surface of its own piece, so each seam side takes the
                // thickness of its own pattern.
                if (pattern != nullptr)
                    ApplyOverlayOffsets(side.GetRenderShapeId(), pattern->GetVisualThickness());
            });
        }
    }
    UpdateRenderShapesIfShown();
    UpdateSeamThicknessSprings();
}

void ClothController::UpdateSeamThicknessSprings()
{
    // The gap the solver keeps between the two layers of an unwelded seam
    // is the mean of its two pieces' rendering thicknesses.
    const std::span<const vec3> positions = GetPositions();
    if (!IsClothBuilt() || positions.empty())
        return;
    // Thickness is gathered per solver vertex. Vertices that no pattern maps to keep 0, and where
    // several patterns share a solver vertex the last one in the list decides.
    std::vector<float> thickness(positions.size(), 0.0f);
    for (size_t g = 0; g < m_patterns.size(); ++g) {
        const Pattern* pattern = m_patterns[g];
        if (pattern == nullptr)
            continue;
        for (uint32_t h = 0; h < pattern->GetMeshVertexCount(); ++h) {
            const int32_t s = GetSolverVertex({static_cast<int32_t>(g), static_cast<int32_t>(h)});
            if (s >= 0 && static_cast<size_t>(s) < thickness.size())
                thickness[static_cast<size_t>(s)] = pattern->GetVisualThickness();
        }
    }
    for (DeforTandrelSpring& spring : GetSprings()) {
        if (spring.m_Type != DeforTandrelSpring::kSeamSecond || spring.m_VertexA >= thickness.size() ||
            spring.m_VertexB >= thickness.size())
            continue;
        // Pieces with thicknesses 1 and 0.5 give a rest length of 0.75.
        spring.m_RestLength = 0.5f * (thickness[spring.m_VertexA] + thickness[spring.m_VertexB]);
    }
}

// ---- Fold rendering ----------------------------------------------------------------------

void ClothController::UpdateFoldRendering()
{
    if (HasShownRenderShapes())
        ApplyFoldRendering();
}

// Along folded lines the triangles on one side are switched to duplicate vertices, so the two
// sides no longer share vertices there. Curved patterns and patterns without a render shape are
// skipped.
void ClothController::ApplyFoldRendering()
{
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr || IsCurved(*pattern))
            continue;
        ClothShape* shape = ClothShapeOf(pattern->GetRenderShape());
        if (shape == nullptr)
            continue;  // no fabric or mesh: never built
        const uint32_t meshVertices = pattern->GetMeshVertexCount();
        const std::vector<uint32_t>& triangles = pattern->GetTriangleIndices();
        const ClothRenderLayout layout(*pattern, false);
        const uint32_t layer = layout.GetLayerVertexCount();
        // The table gives, for a mesh vertex, the layer vertex that duplicates it, or a negative
        // number when there is none.
        const std::vector<int32_t> duplicate = layout.BuildDuplicateTable();
        std::vector<std::vector<uint32_t>> trianglesAt(meshVertices);
        for (uint32_t t = 0; 3 * t + 2 < triangles.size(); ++t) {
            for (uint32_t k = 0; k < 3; ++k)
                trianglesAt[triangles[3 * t + k]].push_back(t);
        }
        const std::vector<vec2>& flat = pattern->m_Positions;
        const auto pos = [&flat](uint32_t v) { return v < flat.size() ? flat[v] : vec2(0.0f, 0.0f); };
        // Group 0 is the front layer and group 1 the back; the side strip is not touched.
        for (size_t group = 0; group < std::min<size_t>(2, shape->GetMeshCount()); ++group) {
            IndexedMesh* mesh = shape->GetMesh(group);
            std::vector<uint32_t> corners(mesh->GetPositionIndexes().begin(), mesh->GetPositionIndexes().end());
            if (corners.size() < triangles.size())
                continue;
            // The corner of triangle t at mesh vertex x takes the target.
            const auto setCorner = [&](uint32_t t, uint32_t x, uint32_t target) {
                for (uint32_t k = 0; k < 3; ++k) {
                    if (triangles[3 * t + k] != x)
                        continue;
                    if (group == 0)
                        corners[3 * t + k] = target;
                    else
                        corners[3 * t + (k == 0 ? 0 : 3 - k)] = target + layer;
                }
            };
            for (Shape2D* q : pattern->GetInternalShapes()) {
                if (q == nullptr || q->IsHole())
                    continue;
                const auto target = [&](uint32_t x) {
                    // When the shape's fold rendering is off, the target is the vertex itself. The
                    // same pass then puts back the shared corners that an earlier pass had
                    // replaced.
                    return q->IsFoldRendering() && x < duplicate.size() && duplicate[x] >= 0
                               ? static_cast<uint32_t>(duplicate[x])
                               : x;
                };
                bool previousFold = false;
                uint32_t p = 0;
                const LineList& lines = q->GetLines();
                for (size_t w = 0; w < lines.size(); ++w) {
                    const Line& line = *lines[w];
                    for (size_t s = 0; s + 1 < line.m_MeshVertexIndices.size(); ++s) {
                        // The flag of a segment is kept at its end vertex, so the segment from s
                        // to s + 1 reads flag s + 1.
                        const bool folded = s + 1 < line.m_MeshVertexFlags.size() && line.m_MeshVertexFlags[s + 1];
                        if (!folded) {
                            previousFold = false;
                            continue;
                        }
                        const uint32_t a = line.m_MeshVertexIndices[s];
                        const uint32_t b = line.m_MeshVertexIndices[s + 1];
                        if (a >= meshVertices || b >= meshVertices)
                            continue;
                        // A set is used because a triangle that touches both a and b would
                        // otherwise be visited twice.
                        std::set<uint32_t> around(trianglesAt[a].begin(), trianglesAt[a].end());
                        around.insert(trianglesAt[b].begin(), trianglesAt[b].end());
                        const vec2 dOut = pos(b) - pos(a);
                        // dIn points from a back to the vertex before it. At the start of an open
                        // line there is none, so the first segment is extended straight backwards.
                        const vec2 dIn = lines.IsClosed() || w > 0 || s > 0 ? pos(p) - pos(a) : pos(a) - pos(b);
                        for (const uint32_t t : around) {
                            const uint32_t* c = &triangles[3 * t];
                            const bool holdsA = c[0] == a || c[1] == a || c[2] == a;
                            // A triangle containing the edge in the direction a to b lies on the
                            // side that gets the duplicates, so both corners move. The neighbour
                            // across the fold runs from b to a and keeps its vertices.
                            if (pattern->TriangleHasDirectedEdge(t, a, b)) {
                                setCorner(t, a, target(a));
                                setCorner(t, b, target(b));
                                continue;
                            }
                            const bool holdsB = c[0] == b || c[1] == b || c[2] == b;
                            const bool holdsP = previousFold && (c[0] == p || c[1] == p || c[2] == p);
                            // What remains are triangles that touch the fold at a alone. Those
                            // containing p were dealt with on the segment before.
                            if (!holdsA || holdsB || holdsP)
                                continue;
                            const uint32_t k = c[0] == a ? 0 : c[1] == a ? 1 : 2;
                            const uint32_t after = c[(k + 1) % 3];
                            // The triangle belongs to the duplicate side when its edge leaving a
                            // comes before dIn, measured from dOut. If dIn is at 180 degrees, an
                            // edge at 90 moves the corner and one at 270 leaves it.
                            if (ComputeAngleBetween(dOut, dIn) > ComputeAngleBetween(dOut, pos(after) - pos(a)))
                                setCorner(t, a, target(a));
                        }
                        p = a;
                        previousFold = true;
                    }
                }
            }
            // The list is replaced once, after all internal shapes have worked on the copy, so
            // several folds in a piece add up.
            mesh->ReplacePositionIndexes(std::move(corners));
        }
    }
}

}  // namespace Tandrel
