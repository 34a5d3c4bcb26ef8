/*
 * Keeps a rectangular picture on a pattern piece and turns it into a mesh, texture coordinates and
 * a drawable quad. MapToMesh clips the pattern's triangles against the four world corners, takes
 * over the pieces, computes their texture coordinates and welds the vertices; BuildRenderMeshes
 * then hands indices and coordinates to the render mesh. The picture's size, offset and angle
 * reach the mesh through one texture matrix, which UpdateTextureCoordinates applies to vertices
 * and corners alike. DrawImage uses the corner coordinates cached there, so it shows the state of
 * the last update.
 */
#include <GL/glew.h>

#include "PatternEditor/Fabric/PrintTexture.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/Voxel.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/PatternMeshClipper.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Tandrel {
namespace {

constexpr const char* kPrintTextureSource = "Source/PatternEditor/PrintTexture";
const vec3 kPrintTextureColour(0.31f, 0.59f, 0.44f);
// Pattern triangles whose box corner lies farther than the print's box
// diagonal plus this from the print's centre are not clipped.
constexpr float kCandidateMargin = 10.0f;

}  // namespace

// ---- Construction -------------------------------------------------------------------------

PrintTexture::PrintTexture() : FabricShape2D(true, false) { InitDefaults(); }

PrintTexture::PrintTexture(Pattern* parent, float width, float height, const vec2& centre)
    : FabricShape2D(true, false)
{
    // The corners are worked out in double and narrowed once each. Width 40, height 20 and centre
    // (100, 50) give (80, 40), (120, 40), (120, 60) and (80, 60).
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
    // Runs after the outline is made, because the shape initialisers stamp their own type and this
    // call replaces it.
    InitDefaults();
    SetTextureSize(0, vec2(width, height));
}

PrintTexture::PrintTexture(FabricShape2D& source, const vec2& offset, Transformer2D* newParent)
    : FabricShape2D(true, false)
{
    InitFromShape(source, false, offset, newParent, false);
    InitDefaults();
    CopyTextureFrom(source);
    // Fitting zeroes the copied angle and replaces the copied offset, while a copied size other
    // than (0, 0) survives.
    if (Texture* texture = GetFrontTexture())
        FitTextureToImage(0, texture);
    UpdateTextureCoordinates(0);
}

PrintTexture::PrintTexture(FabricShape2D& source, bool mirror, const vec2& offset) : FabricShape2D(true, false)
{
    InitFromShape(source, mirror, offset, nullptr, false);
    InitDefaults();
    CopyTextureFrom(source);
    // The copied size, offset and angle stay as they are, unlike in the paste copy. InitDefaults
    // has set the vertex count to zero, so this update fills only the corner coordinates; the mesh
    // coordinates come with the next MapToMesh.
    if (GetFrontTexture() != nullptr) {
        UpdateTextureCoordinates(0);
        BuildRenderMeshes(0);
    }
}

PrintTexture::~PrintTexture() = default;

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

void PrintTexture::CopyTextureFrom(FabricShape2D& source)
{
    if (source.HasFabric())
        GetFabric()->Assign(source.GetFabric());
    // The placement is copied even when the source has no fabric.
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
    if (GetFrontTexture() != nullptr)
        ScaleTextureSize(factors, 0);
}

void PrintTexture::FitTextureToImage(uint32_t /*faceSide*/, Texture* texture)
{
    SetTextureAngle(0.0f);
    const vec2 size = GetTextureSize(0);
    // Both components must be zero for the size to count as unset.
    if (texture != nullptr && size.x == 0.0f && size.y == 0.0f)
        SetTextureSize(0, texture->GetSizeMm());
    const vec2 half = GetTextureSize(0) * 0.5f;
    // The offset is the picture's minimum corner in the shape's own frame, so the box centre goes
    // back through the inverse world matrix first. A local centre of (50, 30) and a size of (40,
    // 20) give the offset (30, 20).
    const vec2 centre = GetInverseWorld2D().TransformPoint2D(GetBoundingBoxCenter());
    SetTextureOffset(centre - half);
}

void PrintTexture::UpdateTextureCoordinates(uint32_t /*faceSide*/)
{
    // Sized before the early return, so the array has one entry per vertex even without a picture.
    m_TextureCoordinates.assign(m_VertexCount, vec2());
    mat3 t;
    if (GetFrontTexture() == nullptr || !GetTextureMatrix(t, 0))
        return;
    // Bounded by both lengths, so a vertex count ahead of the stored positions leaves default
    // coordinates instead of reading past the end.
    const size_t n = std::min<size_t>(m_VertexCount, m_Positions.size());
    for (size_t i = 0; i < n; ++i)
        m_TextureCoordinates[i] = t.TransformPoint2D(m_Positions[i]);
    vec2 corners[4];
    // With fewer than four points the corner coordinates keep their earlier values; DrawImage
    // makes the same test and draws nothing.
    if (!GetWorldCorners(corners))
        return;
    for (size_t k = 0; k < 4; ++k)
        m_CornerTextureCoordinates[k] = t.TransformPoint2D(corners[k]);
}

MatMesh* PrintTexture::GetMatMesh(uint32_t faceSide)
{
    // An id that names an element of another kind gives null through the cast.
    auto* shape = dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(GetMatShapeId())));
    return shape != nullptr ? shape->GetMatMesh(faceSide) : nullptr;
}

Material* PrintTexture::GetMaterial(uint32_t faceSide)
{
    Fabric* fabric = HasFabric() ? GetFabric() : nullptr;
    return fabric != nullptr ? fabric->GetMaterial(faceSide) : nullptr;
}

void PrintTexture::BuildRenderMeshes(uint32_t faceSide)
{
    MatMesh* mesh = GetMatMesh(faceSide);
    if (mesh == nullptr)
        return;
    mesh->ResetTextureChannels();
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (!trAssert(cloth != nullptr, kPrintTextureSource, __LINE__))
        return;
    // The thick display draws a back layer of its own.
    const int mode = MapSideToDrawMode(cloth->GetDisplayMode() != ClothControllerDisplayState::kModeThick, m_Side);
    // Three indices per triangle, so 12 triangles send 36. faceSide picks the mesh, while m_Side
    // has picked the draw mode.
    mesh->UpdateVertices(3u * m_TriangleCount, m_TextureCoordinates, m_Indices, faceSide, mode);
}

bool PrintTexture::GetWorldCorners(vec2 (&corners)[4]) const
{
    const PointList& points = GetPoints();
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
    if (!draw || texture == nullptr || !GetWorldCorners(corners))
        return;
    // Saves the enables, polygon mode and current colour changed below. Every path from here must
    // reach glPopAttrib, or the attribute stack grows with each draw.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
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
    // Returns before anything is cleared, so the previous mesh stays.
    if (patternTriangleCount == 0)
        return;
    m_VertexCount = 0;
    m_TriangleCount = 0;
    m_Positions.clear();
    m_Positions.shrink_to_fit();
    m_Bindings.clear();

    vec2 corners[4];
    // Without four corners no triangle is clipped, but MoveInto still runs and the print ends with
    // an empty mesh.
    const bool haveCorners = GetWorldCorners(corners);
    UpdateBoundingRectangle(true);
    PatternMeshClipper clipper(patternPositions, boxes, voxel, PatternMeshClipper::HostWord::kCornerVertex);
    if (haveCorners) {
        vec2 min = corners[0];
        vec2 max = corners[0];
        for (const vec2& c : corners) {
            min = vec2(std::min(min.x, c.x), std::min(min.y, c.y));
            max = vec2(std::max(max.x, c.x), std::max(max.y, c.y));
        }
        const vec2 centre = (min + max) * 0.5f;
        // The reach is the whole diagonal, not half of it. A print box from (0, 0) to (30, 40) has
        // centre (15, 20) and reach 50, so a triangle qualifies when the minimum corner of its box
        // is less than 60 from the centre.
        const float reach = (max - min).Length();
        const auto near = [&](const TriangleBox2D& box) {
            return Distance(vec2(box.m_MinX, box.m_MinY), centre) - reach < kCandidateMargin;
        };
        for (const uint32_t k : clipper.CollectCandidates(corners, near))
            clipper.ClipTriangle(corners, boxes[k], 0);
    }
    clipper.MoveInto(*this);

    // Reads the positions and counts that MoveInto has just filled, so it cannot run earlier.
    UpdateTextureCoordinates(0);
    WeldVertices(nullptr);
}

}  // namespace Tandrel
