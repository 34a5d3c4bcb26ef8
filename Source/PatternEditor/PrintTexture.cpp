/*
 * Lays a rectangular printed image over a pattern and cuts the pattern's triangles to it, so that
 * the print can follow the cloth. MapToMesh picks nearby triangles from a grid, clips each against
 * the print's four world corners and binds each resulting vertex to its pattern triangle by
 * barycentric weights. UpdateTextureCoordinates then maps those positions to the image, and
 * BuildRenderMeshes hands the result to the render mesh. The flat drawing in DrawImage uses only
 * the corners and their texture coordinates, so it does not need the mapping, but
 * UpdateTextureCoordinates must have run.
 */
#include <GL/glew.h>

#include "PatternEditor/PrintTexture.h"

#include "Cloth/ClothController.h"
#include "Cloth/Solver/Voxel.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Geometry.h"
#include "Ingredient/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric.h"
#include "PatternEditor/PacxGid.h"
#include "PatternEditor/Pattern.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Tandrel {
namespace {

constexpr const char* kSource = "Source/PatternEditor/PrintTexture";
const vec3 kPrintTextureColour(0.31f, 0.59f, 0.44f);
// Pattern triangles whose box corner lies farther than the print's box
// diagonal plus this from the print's centre are not clipped.
constexpr float kCandidateMargin = 10.0f;
constexpr float kOnEdgeTolerance = 0.001f;

// Whether the point lies in the convex polygon or within 0.001 of one of its
// edges. A polygon with fewer than three non-collinear points, or one that is
// not convex, contains nothing.
bool IsPointInConvexPolygon2D(const std::vector<vec2>& polygon, const vec2& point)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    // The turns at the corners tell the shape: all one way means convex in either winding, both
    // ways means not convex, and none at all means the points lie on a line. The last two cases
    // leave the flags equal.
    bool positive = false;
    bool negative = false;
    for (size_t i = 0; i < n; ++i) {
        const vec2& a = polygon[i];
        const vec2& b = polygon[(i + 1) % n];
        const vec2& c = polygon[(i + 2) % n];
        const float turn = Cross(b - a, c - b);
        positive = positive || turn > 0.0f;
        negative = negative || turn < 0.0f;
    }
    if (positive == negative)
        return false;
    // Edges are tested before the sides, so that a point just outside, by up to the tolerance,
    // still counts as inside.
    for (size_t i = 0; i < n; ++i) {
        if (DistancePointToSegment2D(polygon[i], polygon[(i + 1) % n], point) <= kOnEdgeTolerance)
            return true;
    }
    bool left = false;
    bool right = false;
    for (size_t i = 0; i < n; ++i) {
        const vec2& a = polygon[i];
        const float side = Cross(polygon[(i + 1) % n] - a, point - a);
        left = left || side > 0.0f;
        right = right || side < 0.0f;
    }
    // A point inside lies on the same side of all edges, whichever way the polygon winds.
    return left != right;
}

// The box records (by index) of the pattern triangles near the print, each
// once, in the order the grid cells give them. The records' last word marks
// a taken record during the scan and is 0 again afterwards.
std::vector<uint32_t> CollectCandidateTriangles(const vec2 (&corners)[4], std::vector<TriangleBox2D>& boxes,
                                                const Voxel& voxel)
{
    std::vector<uint32_t> candidates;
    vec2 min = corners[0];
    vec2 max = corners[0];
    for (const vec2& c : corners) {
        min = vec2(std::min(min.x, c.x), std::min(min.y, c.y));
        max = vec2(std::max(max.x, c.x), std::max(max.y, c.y));
    }
    const float cell = voxel.GetCellSize();
    // A grid without a cell size has no cells to scan.
    if (!(cell > 0.0f) || !std::isfinite(cell) || !std::isfinite(min.x) || !std::isfinite(min.y) ||
        !std::isfinite(max.x) || !std::isfinite(max.y))
        return candidates;
    const vec2 centre = (min + max) * 0.5f;
    // For a print box of 30 by 40 the diagonal is 50, so a triangle is kept if its box's minimum
    // corner is less than 60 from the centre.
    const float reach = (max - min).Length();
    const auto first = voxel.GetCell2D(min);
    const auto last = voxel.GetCell2D(max);
    for (int64_t x = first[0]; x <= last[0]; ++x) {
        for (int64_t y = first[1]; y <= last[1]; ++y) {
            for (uint32_t k : voxel.GetCellBucket2D(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                // The grid's indices are checked against the box list before use.
                if (k >= boxes.size())
                    continue;
                TriangleBox2D& box = boxes[k];
                // A triangle can stand in several cells; the mark keeps it from being taken twice,
                // which would clip it twice.
                if (Distance(vec2(box.m_MinX, box.m_MinY), centre) - reach < kCandidateMargin &&
                    box.m_Extra == 0.0f) {
                    candidates.push_back(k);
                    box.m_Extra = 1.0f;
                }
            }
        }
    }
    // Clears the marks, since a record still marked would be passed over by the next scan of the
    // same boxes.
    for (TriangleBox2D& box : boxes)
        box.m_Extra = 0.0f;
    return candidates;
}

MeshVertexBinding MakeBinding(uint32_t host, const uint32_t (&abc)[3], const vec3& weights)
{
    MeshVertexBinding b;
    b.m_HostVertex = host;
    b.m_A = abc[0];
    b.m_B = abc[1];
    b.m_C = abc[2];
    b.m_WA = weights.x;
    b.m_WB = weights.y;
    b.m_WC = weights.z;
    return b;
}

// Appends the part of pattern triangle abc inside the print's quad as fan
// triangles, each vertex bound to the triangle.
void ClipTriangle(const std::vector<vec2>& quad, const std::vector<vec2>& positions, const uint32_t (&abc)[3],
                  std::vector<vec2>& output, std::vector<MeshVertexBinding>& bindings)
{
    const std::vector<vec2> triangle = {positions[abc[0]], positions[abc[1]], positions[abc[2]]};
    std::vector<vec2> clip;
    for (const vec2& p : triangle) {
        if (IsPointInConvexPolygon2D(quad, p))
            clip.push_back(p);
    }
    // All three corners lie in the convex quad, so the triangle lies inside too and is taken
    // whole. Each vertex gets weight 1 on its own corner and 0 on the others.
    if (clip.size() == 3) {
        for (uint32_t k = 0; k < 3; ++k) {
            output.push_back(triangle[k]);
            bindings.push_back(MakeBinding(abc[k], abc, vec3(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f,
                                                             k == 2 ? 1.0f : 0.0f)));
        }
        return;
    }
    // A partial overlap is a convex polygon whose corners are of three kinds: triangle corners
    // inside the quad, quad corners inside the triangle, and crossings of their edges. They are
    // gathered in no useful order here.
    for (const vec2& c : quad) {
        if (IsPointInConvexPolygon2D(triangle, c))
            clip.push_back(c);
    }
    for (size_t e = 0; e < 3; ++e) {
        for (size_t q = 0; q < 4; ++q) {
            vec2 hit;
            if (IntersectSegments2D(triangle[e], triangle[(e + 1) % 3], quad[q], quad[(q + 1) % 4], hit))
                clip.push_back(hit);
        }
    }
    // Fewer than three points enclose no area, as when the two only touch at a corner.
    if (clip.size() < 3)
        return;
    // The mean of the points lies inside the convex overlap, so sorting by the angle around it
    // puts the corners in outline order.
    vec2 g;
    for (const vec2& p : clip)
        g = g + p;
    g = vec2(g.x / static_cast<float>(clip.size()), g.y / static_cast<float>(clip.size()));
    struct Corner {
        float angle;
        vec2 point;
    };
    std::vector<Corner> ring;
    for (const vec2& p : clip)
        ring.push_back({std::atan2(p.y - g.y, p.x - g.x), p});
    std::stable_sort(ring.begin(), ring.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // The same point can be gathered twice, for instance as a corner and as a crossing. Exact
    // copies have equal angles and stand side by side after the sort, so one is dropped.
    ring.erase(std::unique(ring.begin(), ring.end(),
                           [](const Corner& a, const Corner& b) { return a.angle == b.angle; }),
               ring.end());
    // A ring of 5 corners gives 3 triangles: 0-1-2, 0-2-3 and 0-3-4. A ring left with fewer than 3
    // gives none.
    for (size_t k = 1; k + 1 < ring.size(); ++k) {
        const vec2 fan[3] = {ring[0].point, ring[k].point, ring[k + 1].point};
        for (size_t j = 0; j < 3; ++j) {
            vec3 weights;
            // The weights refer to the whole pattern triangle, not to the fan piece, so they place
            // the point again after the three pattern vertices have moved.
            Barycentric2D(triangle[0], triangle[1], triangle[2], fan[j], weights);
            output.push_back(fan[j]);
            bindings.push_back(MakeBinding(abc[j], abc, weights));
        }
    }
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------

PrintTexture::PrintTexture() : FabricShape2D(true, false) { InitDefaults(); }

// Sets the corners around the centre, starting at the smallest x and y. A print of 100 by 60
// around (10, 20) runs from (-40, -10) over (60, -10) and (60, 50) to (-40, 50). The image is
// sized to fill it.
PrintTexture::PrintTexture(Pattern* parent, float width, float height, const vec2& centre)
    : FabricShape2D(true, false)
{
    const double w = width;
    const double h = height;
    const double cx = centre.x;
    const double cy = centre.y;
    const std::vector<vec2> corners = {
        vec2(static_cast<float>(cx - w / 2.0), static_cast<float>(cy - h / 2.0)),
        vec2(static_cast<float>(cx + w / 2.0), static_cast<float>(cy - h / 2.0)),
        vec2(static_cast<float>(cx + w / 2.0), static_cast<float>(cy + h / 2.0)),
        vec2(static_cast<float>(cx - w / 2.0), static_cast<float>(cy + h / 2.0)),
    };
    InitFromPositions(corners, parent, true, false);
    InitDefaults();
    SetTextureSize(0, vec2(width, height));
}

// Takes over the source's outline and fabric but places the image anew: the fitting resets the
// copied angle and offset, while a copied size that is not zero stays.
PrintTexture::PrintTexture(FabricShape2D& source, const vec2& offset, Transformer2D* newParent)
    : FabricShape2D(true, false)
{
    InitFromShape(source, false, offset, newParent, false);
    InitDefaults();
    CopyTextureFrom(source);
    if (Texture* texture = GetFrontTexture())
        FitTextureToImage(0, texture);
    UpdateTextureCoordinates(0);
}

// Unlike the constructor above, this one keeps the copied texture offset and angle as they are.
PrintTexture::PrintTexture(FabricShape2D& source, bool mirror, const vec2& offset) : FabricShape2D(true, false)
{
    InitFromShape(source, mirror, offset, nullptr, false);
    InitDefaults();
    CopyTextureFrom(source);
    if (GetFrontTexture() != nullptr) {
        UpdateTextureCoordinates(0);
        BuildRenderMeshes(0);
    }
}

PrintTexture::~PrintTexture() = default;

// Runs in each constructor after the base is set up. The GID is drawn fresh even for a copy, so a
// copy does not share its source's number.
void PrintTexture::InitDefaults()
{
    SetType(kElementTypePrintTexture);
    SetName(QStringLiteral("PrintTexture"));
    SetPointsHidden(true);
    m_VertexCount = 0;
    m_TriangleCount = 0;
    m_Positions.clear();
    m_Positions.shrink_to_fit();
    m_Bindings.clear();
    SetGID(TakeNextPacxGid());
    m_Side = 1;
    SetColor(kPrintTextureColour);
}

// Copies the fabric's content into this print's own fabric instead of pointing to the source's,
// then takes the placement for face 0.
void PrintTexture::CopyTextureFrom(FabricShape2D& source)
{
    if (source.HasFabric())
        GetFabric()->Assign(source.GetFabric());
    SetTextureSize(0, source.GetTextureSize(0));
    SetTextureOffset(source.GetTextureOffset());
    SetTextureAngle(source.GetTextureAngle());
}

Texture* PrintTexture::GetFrontTexture() const
{
    return HasFabric() ? GetFabric()->GetFaceTexture(0) : nullptr;
}

// ---- Editing ----------------------------------------------------------------------------------

void PrintTexture::MoveSelection(const vec2& /*offset*/, int32_t /*mode*/, bool /*full*/) {}

void PrintTexture::Scale2D(const vec2& factors, const vec2& centre, bool full)
{
    Shape2D::Scale2D(factors, centre, full);
    // The outline is scaled first; the image follows only if there is one.
    if (GetFrontTexture() != nullptr)
        ScaleTextureSize(factors, 0);
}

void PrintTexture::FitTextureToImage(uint32_t /*faceSide*/, Texture* texture)
{
    SetTextureAngle(0.0f);
    const vec2 size = GetTextureSize(0);
    // Only a size of exactly zero both ways is replaced by the image's own size, so a size chosen
    // before survives a new image.
    if (texture != nullptr && size.x == 0.0f && size.y == 0.0f)
        SetTextureSize(0, texture->GetSizeMm());
    const vec2 half = GetTextureSize(0) * 0.5f;
    // The box centre is taken back through the inverse world transform, and half the size is
    // subtracted so that the image is centred there: size 40 by 20 around (100, 50) gives the
    // offset (80, 40).
    const vec2 centre = GetInverseWorld2D().TransformPoint2D(GetBoundingBoxCenter());
    SetTextureOffset(centre - half);
}

void PrintTexture::UpdateTextureCoordinates(uint32_t /*faceSide*/)
{
    // Sized before the tests below, so there is one entry per vertex even without an image; they
    // are then all zero, and the corner coordinates keep their former values.
    m_TextureCoordinates.assign(m_VertexCount, vec2());
    mat3 t;
    if (GetFrontTexture() == nullptr || !GetTextureMatrix(t, 0))
        return;
    // Guards against a vertex count larger than the stored positions.
    const size_t n = std::min<size_t>(m_VertexCount, m_Positions.size());
    for (size_t i = 0; i < n; ++i)
        m_TextureCoordinates[i] = t.TransformPoint2D(m_Positions[i]);
    vec2 corners[4];
    if (!GetWorldCorners(corners))
        return;
    for (size_t k = 0; k < 4; ++k)
        m_CornerTextureCoordinates[k] = t.TransformPoint2D(corners[k]);
}

MatMesh* PrintTexture::GetMatMesh(uint32_t faceSide)
{
    // The shape is looked up by id on each call instead of being kept as a pointer; an id that
    // finds nothing, or an element of another type, gives null.
    auto* shape = dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(GetMatShapeId())));
    return shape != nullptr ? shape->GetMatMesh(faceSide) : nullptr;
}

void PrintTexture::BuildRenderMeshes(uint32_t faceSide)
{
    MatMesh* mesh = GetMatMesh(faceSide);
    if (mesh == nullptr)
        return;
    mesh->ResetTextureChannels();
    const ClothController* cloth = Library::Instance().GetClothController();
    if (!trAssert(cloth != nullptr, kSource, __LINE__))
        return;
    // The thick display draws a back layer of its own.
    const int mode = MapSideToDrawMode(cloth->GetDisplayMode() != ClothControllerDisplayState::kModeThick, m_Side);
    // Three indices per triangle; MapToMesh keeps the triangle count and the index list in step.
    mesh->UpdateVertices(3u * m_TriangleCount, m_TextureCoordinates, m_Indices, faceSide, mode);
}

bool PrintTexture::GetWorldCorners(vec2 (&corners)[4]) const
{
    const PointList& points = GetPoints();
    // The first four points serve as the print's corners; with fewer, the caller's array stays
    // untouched.
    if (points.size() < 4)
        return false;
    const mat3 world = GetWorld2D();
    for (size_t k = 0; k < 4; ++k)
        corners[k] = world.TransformPoint2D(points[k]->m_Position);
    return true;
}

void PrintTexture::DrawImage(bool draw)
{
    Texture* texture = GetFrontTexture();
    vec2 corners[4];
    // These tests come before the attributes are pushed, so an early return leaves the attribute
    // stack balanced.
    if (!draw || texture == nullptr || !GetWorldCorners(corners))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    // White leaves the image's colours unchanged under OpenGL's default modulating texture mode.
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT, GL_FILL);
    texture->Bind(0, nullptr);
    glBegin(GL_QUADS);
    for (size_t k = 0; k < 4; ++k) {
        glTexCoord2f(m_CornerTextureCoordinates[k].x, m_CornerTextureCoordinates[k].y);
        glVertex2f(corners[k].x, corners[k].y);
    }
    glEnd();
    glPopAttrib();
}

// ---- Mapping onto the pattern mesh ---------------------------------------------------------

void PrintTexture::MapToMesh(const std::vector<vec2>& patternPositions, uint32_t /*patternVertexCount*/,
                             uint32_t patternTriangleCount, const std::vector<uint32_t>& /*patternIndices*/,
                             std::vector<TriangleBox2D>& boxes, const Voxel& voxel)
{
    // Returns before the clearing below, so a call without triangles keeps the previous mapping.
    if (patternTriangleCount == 0)
        return;
    // The old mapping is dropped first; if the corners are missing or no triangle overlaps, the
    // print ends up with no vertices.
    m_VertexCount = 0;
    m_TriangleCount = 0;
    m_Positions.clear();
    m_Positions.shrink_to_fit();
    m_Bindings.clear();

    vec2 corners[4];
    const bool haveCorners = GetWorldCorners(corners);
    UpdateBoundingRectangle(true);
    std::vector<vec2> output;
    std::vector<MeshVertexBinding> bindings;
    if (haveCorners) {
        const std::vector<uint32_t> candidates = CollectCandidateTriangles(corners, boxes, voxel);
        const std::vector<vec2> quad(std::begin(corners), std::end(corners));
        for (uint32_t k : candidates) {
            const TriangleBox2D& box = boxes[k];
            // A box that names a vertex beyond the position list is skipped, since the clipping
            // reads the positions unchecked.
            if (box.m_Corners[0] >= patternPositions.size() || box.m_Corners[1] >= patternPositions.size() ||
                box.m_Corners[2] >= patternPositions.size())
                continue;
            ClipTriangle(quad, patternPositions, box.m_Corners, output, bindings);
        }
    }
    // The clipping put out three separate vertices per triangle, so the indices simply count up:
    // two triangles give 6 vertices and the indices 0 to 5.
    const auto n = static_cast<uint32_t>(output.size());
    m_Positions = std::move(output);
    m_Indices.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        m_Indices[i] = i;
    m_VertexCount = n;
    m_TriangleCount = n / 3;
    m_Bindings = std::move(bindings);

    // Needs the new positions and the vertex count set above. Welding comes last, when positions,
    // bindings and texture coordinates all describe the same vertices.
    UpdateTextureCoordinates(0);
    WeldVertices(nullptr);
}

}  // namespace Tandrel
