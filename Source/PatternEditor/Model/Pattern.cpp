/*
 * Builds a cloth piece from points, an outline or another shape and manages its inner shapes,
 * pins, texture mapping and mesh queries. Construction runs in a fixed order: the outline first,
 * then Initialize for the defaults, then whatever is copied from a source. Inner shapes and pins
 * appear in a working list, which editing changes, and in a matching m_All store, which owns them
 * and is emptied by the destructor. Questions about the simulated cloth go through
 * IsInClothController before m_pClothController is used. The mesh queries check their indices and
 * return a default value for ones out of range.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Avatar/Avatar.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Fabric/TextureShape.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tandrel {
namespace {

// A piece shown thick has its textures updated on all three faces, otherwise just on face 0.
constexpr uint32_t kFaceCount = 3;

// The lines' own pins, which the outline copy brought along.
template <class Visit>
void ForEachLinePin(Shape2D& shape, Visit&& visit)
{
    for (Line* line : shape.GetLines()) {
        if (line == nullptr)
            continue;
        for (Pin* pin : line->m_PinList) {
            if (pin != nullptr)
                visit(*pin);
        }
    }
}

// A store that owns its shapes takes them out of the piece's child list
// before they go, so the node never lists a dead child.
template <class List>
void DetachOwnedChildren(Transformer& node, const List& store)
{
    if (!store.OwnsElements())
        return;
    // Walks the store rather than the node's child list, so removing children does not disturb the
    // loop.
    for (auto* shape : store) {
        if (shape != nullptr)
            node.RemoveChild(shape);
    }
}

// The store holds what the working list holds, and owns it.
template <class List>
void OwnAsStore(const List& working, List& store)
{
    // Ownership is given to the store alone. A shape erased from the working list later, as in
    // RemoveConsumedDummyShapes, is still held by the store.
    store.assign(working.begin(), working.end());
    store.SetOwnsElements(true);
}

}  // namespace

// ---- Construction ------------------------------------------------------------------

Pattern::Pattern()
{
    Initialize();
    UpdateFaceTextures();
}

Pattern::Pattern(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes)
{
    // The outline has to exist before Initialize, which sizes m_LinkedVertices by the mesh vertex
    // count, and the textures come last because they need the finished piece.
    InitFromPoints(positions, pointTypes, nullptr, true, false);
    Initialize();
    UpdateFaceTextures();
}

Pattern::Pattern(const std::vector<vec2>& positions)
{
    InitFromPositions(positions, nullptr, true, false);
    Initialize();
    UpdateFaceTextures();
}

Pattern::Pattern(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes,
                 const std::vector<uint32_t>& lineGids, const std::vector<uint32_t>& lineLinkIds, bool closed)
{
    InitFromOutline(positions, pointTypes, nullptr, closed, false, lineGids, lineLinkIds, false);
    Initialize();
}

Pattern::Pattern(Shape2D& source, bool mirror, const vec2& offset, bool skipOuterLineStitches)
{
    InitFromShape(source, mirror, offset, nullptr, skipOuterLineStitches);
    Initialize();
    UpdateFaceTextures();
}

Pattern::Pattern(Pattern& source, bool mirror, const vec2& offset, bool copyMesh, bool alongNormals,
                 bool skipOuterLineStitches, bool keepTextureSize)
    : FabricShape2D(false, keepTextureSize)
{
    InitFromShape(source, mirror, offset, nullptr, skipOuterLineStitches);
    // Everything taken from the source below must come after this call: it sets a generated name,
    // a visual thickness of 1 and the default particle distance, which would overwrite the copied
    // values.
    Initialize();
    SetName(source.GetName());

    static_cast<PatternDynamicsProperties&>(*this) = source.GetDynamicsProperties();
    m_VisualThickness = source.m_VisualThickness;
    m_MeshResolution = source.m_MeshResolution;

    CopyMeshFrom(source, mirror, offset, copyMesh, alongNormals, source.m_SimulationThickness);
    if (source.HasFabric()) {
        const Fabric* fabric = source.GetFabric();
        for (uint32_t face = 0; face < kFaceCount; ++face) {
            // Sizes are copied for the faces the fabric uses; offset and angle below are copied
            // with or without a fabric.
            if (fabric->IsFaceUsed(face))
                SetTextureSize(face, source.GetTextureSize(face));
        }
    }
    SetTextureOffset(source.GetTextureOffset());
    SetTextureAngle(source.GetTextureAngle());

    CopyChildrenAndPins(source);
    m_GrainLine = source.m_GrainLine;
}

void Pattern::CopyChildrenAndPins(Pattern& source)
{
    // Dummy shapes are not children: they only link to the piece.
    for (DummyShape2D* dummy : source.m_DummyShapes) {
        if (dummy != nullptr)
            m_DummyShapes.push_back(new DummyShape2D(*dummy, this, false, vec2()));
    }
    OwnAsStore(m_DummyShapes, m_AllDummyShapes);

    // Goes through the node's children rather than the source's lists, and copies three kinds; a
    // child of another type is passed over. The type tag selects the branch and the cast confirms
    // it. Each copy enters a working list and the child list, which is why the destructor has to
    // detach it.
    for (Transformer* child : source.GetChildren()) {
        if (child == nullptr)
            continue;
        if (child->GetType() == kElementTypeShape2D) {
            if (auto* inner = dynamic_cast<Shape2D*>(child)) {
                auto* copy = new Shape2D(*inner, false, vec2(), nullptr, false);
                m_InternalShapes.push_back(copy);
                AddChild(copy);
            }
        } else if (child->GetType() == kElementTypeTextureShape) {
            if (auto* textureShape = dynamic_cast<TextureShape*>(child)) {
                auto* copy = new TextureShape(*textureShape, false, vec2());
                m_TextureShapes.push_back(copy);
                AddChild(copy);
            }
        } else if (child->GetType() == kElementTypePrintTexture) {
            if (auto* print = dynamic_cast<PrintTexture*>(child)) {
                auto* copy = new PrintTexture(*print, false, vec2());
                m_PrintTextures.push_back(copy);
                AddChild(copy);
            }
        }
    }
    OwnAsStore(m_InternalShapes, m_AllInternalShapes);
    OwnAsStore(m_TextureShapes, m_AllTextureShapes);
    OwnAsStore(m_PrintTextures, m_AllPrintTextures);

    // Copies get groups of their own above every group in use, keeping the
    // source's spacing, so that pins made together still go together.
    // Unsigned arithmetic throughout: a source without pins advances the
    // counter by three.
    uint32_t smallest = std::numeric_limits<uint32_t>::max();
    uint32_t largest = 0;
    m_Pins.clear();
    for (const Pin* pin : source.m_Pins) {
        if (pin == nullptr)
            continue;
        auto* copy = new Pin(*pin);
        // A copied pin still names the source piece as its owner until this is set.
        copy->m_OwnerPatternId = static_cast<int32_t>(GetId());
        m_Pins.push_back(copy);
        smallest = std::min(smallest, static_cast<uint32_t>(pin->m_PinId));
        largest = std::max(largest, static_cast<uint32_t>(pin->m_PinId));
    }
    // The line pins came with the outline instead of through m_Pins, so they need the owner id
    // too.
    ForEachLinePin(*this, [this](Pin& pin) { pin.m_OwnerPatternId = static_cast<int32_t>(GetId()); });

    Library& library = Library::Instance();
    const uint32_t counter = static_cast<uint32_t>(library.GetPinIdCounter());
    // With the counter at 10 and pins in groups 4 and 6, base is 6: the copies get 11 and 13, and
    // the counter moves to 14. Without pins smallest is the largest 32-bit value, so base wraps to
    // 11 and the counter becomes 13.
    const uint32_t base = counter - smallest;
    const auto renumber = [base](Pin& pin) { pin.m_PinId = static_cast<int32_t>(base + static_cast<uint32_t>(pin.m_PinId) + 1u); };
    for (Pin* pin : m_Pins)
        renumber(*pin);
    ForEachLinePin(*this, renumber);
    library.SetPinIdCounter(static_cast<int32_t>(base + largest + 2u));

    m_AllPins.assign(m_Pins.begin(), m_Pins.end());
    m_AllPins.SetOwnsElements(true);
}

Pattern::~Pattern()
{
    // Owned children leave the node's child list before they go.
    DetachOwnedChildren(*this, m_AllInternalShapes);
    DetachOwnedChildren(*this, m_AllPrintTextures);
    DetachOwnedChildren(*this, m_AllTextureShapes);
    m_AllInternalShapes.Clear(false);
    m_AllPrintTextures.Clear(false);
    m_AllDummyShapes.Clear(false);
    m_AllTextureShapes.Clear(false);
    m_AllPins.Clear(false);
    m_LinkedVertices.clear();
    ClearVirtualSeamPointPairs();
}

void Pattern::ClearVirtualSeamPointPairs() { m_VirtualSeamPointPairs.Clear(true); }

// Sets the state that does not come from the outline. It runs after the outline is built and
// before source values are copied in; calling it on a finished piece would drop its name, particle
// distance, placement and 3D selection.
void Pattern::Initialize()
{
    SetType(kElementTypePattern);
    SetName(QStringLiteral("Pattern2D_%1").arg(GetId()));
    m_VisualThickness = 1.0f;
    m_MeshResolution = GetDefaultMeshResolution();
    // No cloth is attached at first; code that follows this pointer asks IsInClothController
    // beforehand.
    m_pClothController = nullptr;
    m_OldVertexIndices.clear();
    m_Draped = false;
    m_NeedsInitialPlacement = true;
    m_ShownIn3D = true;
    m_PlacementMatrix = mat4::Identity();
    // -1 stands for no triangle, as it does for the picked 3D vertex below.
    m_PickedTriangle = -1;
    ResetColor();
    m_BoundaryPoints.SetOwnsElements(true);
    // One empty link list per mesh vertex, so the size depends on the mesh present at this moment.
    m_LinkedVertices.assign(GetMeshVertexCount(), {});
    m_VertexTriangles.clear();
    m_RenderUpdateMark = false;
    m_TemporarilyFixedVertices.clear();
    m_VertexFlags.clear();
    m_PinnedVertices.clear();
    m_Selected3DVertices.clear();
    m_Strengthened = false;
    m_Picked3DVertex = -1;
    m_VertexPickingOn = false;
    m_TriangleGridRecords.clear();
}

// ---- Fabric, textures and placement -------------------------------------------------

Fabric* Pattern::GetFabric() const
{
    // Null when the piece has no fabric, so callers have to test the result.
    return HasFabric() ? FabricShape2D::GetFabric() : nullptr;
}

bool Pattern::IsThickDisplayed() const
{
    return HasThickRenderShape();
}

void Pattern::UpdateFaceTextures()
{
    Fabric* fabric = GetFabric();
    if (fabric == nullptr)
        return;
    const uint32_t faces = IsThickDisplayed() ? kFaceCount : 1;
    for (uint32_t face = 0; face < faces; ++face) {
        if (fabric->GetFaceTexture(face) == nullptr)
            continue;
        // m_TextureCoordinates is rewritten for each face, so the render meshes are built inside
        // the loop while this face's coordinates are in place.
        UpdateTextureCoordinates(face);
        BuildRenderMeshes(face);
    }
}

// Besides returning the matrix it stores it in m_TextureMatrix, which therefore holds the face
// asked for last.
mat3 Pattern::GetTextureMatrix(uint32_t faceSide)
{
    mat3 m;
    Fabric* fabric = GetFabric();
    // The order matters: the base class is asked for a matrix once a fabric and a face texture are
    // known to exist.
    if (fabric == nullptr || fabric->GetFaceTexture(faceSide) == nullptr
        || !FabricShape2D::GetTextureMatrix(m, faceSide)) {
        // The fallback maps the box's lower corner to (0, 0) and its shorter side to length 1. A
        // box of 400 by 200 gets scale 1/200, so its upper corner lands on (2, 1) and the
        // proportions are kept.
        const BoundingRectangle& box = GetBoundingRectangle();
        const float side = std::min(box.m_Max.x - box.m_Min.x, box.m_Max.y - box.m_Min.y);
        // A flat rectangle has no shorter side to span; keep millimetres then.
        const float scale = side > 0.0f && std::isfinite(side) ? 1.0f / side : 1.0f;
        mat3 s;
        s[0] = scale;
        s[4] = scale;
        m = s * mat3::Translation2D(-box.m_Min.x, -box.m_Min.y);
    }
    m_TextureMatrix = m;
    return m;
}

void Pattern::UpdateTextureCoordinates(uint32_t faceSide)
{
    const mat3 m = GetTextureMatrix(faceSide);
    // With a mesh there is one coordinate per flat vertex, in the order of m_Positions. Without
    // one, the four box corners are mapped instead, going round from the lower left.
    if (m_VertexCount > 0 && m_TriangleCount > 0) {
        std::vector<vec2> uvs;
        uvs.reserve(m_Positions.size());
        for (const vec2& p : m_Positions)
            uvs.push_back(m.TransformPoint2D(p));
        m_TextureCoordinates = std::move(uvs);
    } else {
        const BoundingRectangle& box = GetBoundingRectangle();
        m_CornerTextureCoordinates[0] = m.TransformPoint2D(vec2(box.m_Min.x, box.m_Min.y));
        m_CornerTextureCoordinates[1] = m.TransformPoint2D(vec2(box.m_Max.x, box.m_Min.y));
        m_CornerTextureCoordinates[2] = m.TransformPoint2D(vec2(box.m_Max.x, box.m_Max.y));
        m_CornerTextureCoordinates[3] = m.TransformPoint2D(vec2(box.m_Min.x, box.m_Max.y));
    }
    // The edge bands carry the fabric too: a moved or turned texture must
    // show on them as on the cloth they lie on.
    UpdateNormalMapStripCoordinates(faceSide);
    for (Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr && inner->IsHole())
            inner->UpdateNormalMapStripCoordinates(faceSide);
    }
}

void Pattern::FitTextureToImage(uint32_t faceSide, uint32_t widthPixels, uint32_t heightPixels,
                                double dotsPerMetreX, double dotsPerMetreY)
{
    // Written as a negation so that a NaN resolution is refused together with zero and negative
    // ones, before anything is changed.
    if (!(dotsPerMetreX > 0.0) || !(dotsPerMetreY > 0.0))
        return;
    SetTextureAngle(0.0f);
    // Pixels divided by dots per metre give metres, times 1000 millimetres: 2000 pixels at 10000
    // dots per metre are 200 mm.
    const vec2 size(static_cast<float>(widthPixels * 1000.0 / dotsPerMetreX),
                    static_cast<float>(heightPixels * 1000.0 / dotsPerMetreY));
    SetTextureSize(faceSide, size);
    // Centres the image on the piece. The image's corner lies half its size from the box centre;
    // that offset is turned by the piece's world angle, and the resulting point is brought into
    // local coordinates for the texture offset. A 200 by 100 image at angle 0 has its corner at
    // the centre minus (100, 50).
    const float radians = GetWorldAngle() * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const vec2 corner(-size.x / 2.0f, -size.y / 2.0f);
    const vec2 centre = GetBoundingRectangle().GetCenter();
    const vec2 world(centre.x + c * corner.x - s * corner.y, centre.y + s * corner.x + c * corner.y);
    mat3 inverse;
    GetInverseWorldMatrix(inverse);
    SetTextureOffset(inverse.TransformPoint2D(world));
}

void Pattern::ResetPlacementMatrix()
{
    // The flat piece stands 200 mm in front of the avatar's centre.
    vec3 avatarCentre;
    Library::Instance().GetAvatar().GetBoundingBoxCenter(avatarCentre);
    const vec2 centre = GetBoundingRectangle().GetCenter();
    // The avatar contributes x and z; the height is the piece's own centre y.
    m_PlacementMatrix = mat4::Translation(vec3(centre.x + avatarCentre.x, centre.y, avatarCentre.z + 200.0f));
}

// Membership is decided by searching the cloth's list, not by the stored pointer, which is then
// checked to name the same cloth. A true result is what lets other methods here follow
// m_pClothController.
bool Pattern::IsInClothController() const
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr)
        return false;
    const PatternList& patterns = cloth->GetPatterns();
    if (std::find(patterns.begin(), patterns.end(), this) == patterns.end())
        return false;
    trAssert(m_pClothController == cloth, kPatternSource, __LINE__);
    return true;
}

void Pattern::SetActive(bool active)
{
    m_Active = active;
    // The render shape's draw mode lives on the front face material. A piece
    // can come without a fabric from a file, so this is no consistency
    // failure: the flag stands, only the render side cannot follow.
    Fabric* fabric = GetFabric();
    if (fabric == nullptr || fabric->GetMaterial(0) == nullptr) {
        std::fprintf(stderr, "Pattern \"%s\" has no front face material; its render shape keeps its look.\n",
                     qPrintable(GetName()));
        return;
    }
    UpdateRenderDrawMode();
}

// Freezing also deactivates the piece, but unfreezing does not activate it again. The flag is set
// first so that the draw mode update sees the new value.
void Pattern::SetFrozen(bool frozen)
{
    m_Frozen = frozen;
    if (frozen)
        SetActive(false);
    else
        UpdateRenderDrawMode();
}

int32_t Pattern::GetMeshDrawMode() const
{
    // Active takes precedence: a frozen piece that is activated afterwards gives 0, not 3.
    if (m_Active)
        return 0;
    return m_Frozen ? 3 : 1;
}

// ---- Particle distance ---------------------------------------------------------------

bool Pattern::IsValidMeshResolution(float distance)
{
    // The finite test rejects NaN and infinity, which a plain comparison with 0 would not both
    // catch.
    return std::isfinite(distance) && distance > 0.0f;
}

float Pattern::GetDefaultMeshResolution()
{
    const float distance = Library::Instance().GetParticleDistance();
    // The library's setting goes through the same check as a value set by hand, so an unusable one
    // is replaced by the fallback.
    return IsValidMeshResolution(distance) ? distance : kFallbackParticleDistance;
}

bool Pattern::SetMeshResolution(float distance)
{
    // A refused value leaves the former distance in force.
    if (!IsValidMeshResolution(distance)) {
        std::fprintf(stderr, "Particle distance %g refused: it must be a positive number.\n",
                     static_cast<double>(distance));
        return false;
    }
    m_MeshResolution = distance;
    return true;
}

// ---- Small queries -----------------------------------------------------------------------

QString Pattern::GetTriangleCountText() const
{
    return QString::number(m_TriangleCount);
}

QString Pattern::GetVertexCountText() const
{
    return QString::number(GetMeshVertexCount());
}

vec2 Pattern::GetVertexUv(uint32_t vertex) const
{
    if (!trAssert(vertex < m_TextureCoordinates.size(), kPatternSource, __LINE__))
        return vec2();
    return m_TextureCoordinates[vertex];
}

// Reads the index list that goes with GetPositions3D; FlatCorner reads the one that goes with
// m_Positions, so the two should not be mixed. Out of range gives 0, which is also a real vertex,
// so this result alone does not reveal a bad triangle.
uint32_t Pattern::Corner(uint32_t triangle, int k) const
{
    const std::vector<uint32_t>& corners = GetTriangleIndices();
    // Widened before the multiplication so that a large triangle number cannot overflow 32 bits.
    const size_t i = static_cast<size_t>(triangle) * 3 + static_cast<size_t>(k);
    return i < corners.size() ? corners[i] : 0;
}

uint32_t Pattern::FlatCorner(uint32_t triangle, int k) const
{
    const size_t i = static_cast<size_t>(triangle) * 3 + static_cast<size_t>(k);
    return i < m_Indices.size() ? m_Indices[i] : 0;
}

vec2 Pattern::GetPointInTriangle(uint32_t triangle, float s, float t) const
{
    const uint32_t a = FlatCorner(triangle, 0);
    const uint32_t b = FlatCorner(triangle, 1);
    const uint32_t c = FlatCorner(triangle, 2);
    if (a >= m_Positions.size() || b >= m_Positions.size() || c >= m_Positions.size())
        return vec2();
    const vec2& p0 = m_Positions[a];
    // s and t are weights along the two edges from the first corner: (0, 0) is that corner, (1, 0)
    // the second, and 1/3 for both the centroid. The point lies in the triangle while s and t are
    // not negative and sum to at most 1, which is not checked here.
    return p0 + s * (m_Positions[b] - p0) + t * (m_Positions[c] - p0);
}

vec3 Pattern::GetTriangleNormal(uint32_t triangle) const
{
    const std::vector<vec3>& p = GetPositions3D();
    const uint32_t a = Corner(triangle, 0);
    const uint32_t b = Corner(triangle, 1);
    const uint32_t c = Corner(triangle, 2);
    if (a >= p.size() || b >= p.size() || c >= p.size())
        return vec3();
    // The corner order decides which side the normal points to; swapping two corners flips it.
    return Cross(p[b] - p[a], p[c] - p[a]).Normalized();
}

// Direction counts: triangle (4, 7, 9) has 4 to 7, 7 to 9 and 9 to 4, but not 7 to 4. Two
// neighbours with the same winding run along their shared edge in opposite directions, so this
// tells them apart.
bool Pattern::TriangleHasDirectedEdge(uint32_t triangle, uint32_t a, uint32_t b) const
{
    for (int i = 0; i < 3; ++i) {
        if (Corner(triangle, i) == a && Corner(triangle, (i + 1) % 3) == b)
            return true;
    }
    return false;
}

void Pattern::TransformVertex(uint32_t vertex, const mat3& m, const vec3& pivot)
{
    std::vector<vec3>& p = GetPositions3D();
    // The pivot itself stays in place, since its offset is zero. A vertex out of range is ignored.
    if (vertex < p.size())
        p[vertex] = pivot + m * (p[vertex] - pivot);
}

vec3 Pattern::GetBoundingBoxCenter3D() const
{
    const std::vector<vec3>& p = GetPositions3D();
    if (!IsInClothController() || p.empty())
        return vec3();
    // Starting from a real vertex keeps the origin out of the box. This is the middle of the
    // extents, unlike GetPosition, which averages the vertices.
    vec3 lo = p.front();
    vec3 hi = p.front();
    for (const vec3& q : p) {
        lo = vec3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = vec3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    return 0.5f * (lo + hi);
}

void Pattern::SetGrainAngle(float degrees)
{
    // Changes the grain line alone; SetGrainDirection is the one that also passes the change on to
    // the solver.
    m_GrainLine.SetAngle(GetWorldAngle(), degrees);
}

void Pattern::RotateGrainLine(float delta)
{
    m_GrainLine.SetAngle(GetWorldAngle(), m_GrainLine.GetAngle() + delta);
}

void Pattern::SetGrainDirection(float angle)
{
    SetGrainAngle(angle);
    UpdateSolverGrainDirection();
}

// Counts the vertices of the pieces listed before this one. Each adds its mesh and the boundary
// vertices of its inner shapes that are not holes. If the first has 100 vertices and an inner
// shape with 12, and the second has 50, the third starts at 162. Outside the cloth the result is
// 0, the same as for the first piece.
uint32_t Pattern::GetClothVertexOffset() const
{
    if (!IsInClothController())
        return 0;
    uint32_t offset = 0;
    for (const Pattern* before : m_pClothController->GetPatterns()) {
        if (before == this)
            break;
        if (before == nullptr)
            continue;
        offset += before->GetMeshVertexCount();
        for (const Shape2D* inner : before->m_InternalShapes) {
            if (inner != nullptr && !inner->IsHole())
                offset += static_cast<uint32_t>(std::max(0, inner->CountBoundaryMeshVertices()));
        }
    }
    return offset;
}

void Pattern::UpdatePinnedVertices()
{
    const uint32_t count = GetMeshVertexCount();
    // Rebuilt from nothing and sized to the current mesh, so it has to be called again after the
    // mesh or the pins change.
    m_PinnedVertices.assign(count, 0);
    const auto mark = [this, count](const Pin& pin) {
        // A pin with a negative index, or one beyond the present mesh, marks nothing.
        if (pin.m_VertexIndex >= 0 && static_cast<uint32_t>(pin.m_VertexIndex) < count)
            m_PinnedVertices[static_cast<size_t>(pin.m_VertexIndex)] = 1;
    };
    for (const Pin* pin : m_Pins) {
        if (pin != nullptr)
            mark(*pin);
    }
    ForEachLinePin(*this, mark);
}

bool Pattern::AreSegmentsOrdered() const
{
    // The piece's own outline is checked first; an empty slot in the inner list counts as ordered.
    if (!Shape2D::AreSegmentsOrdered())
        return false;
    return std::all_of(m_InternalShapes.begin(), m_InternalShapes.end(),
                       [](const Shape2D* inner) { return inner == nullptr || inner->AreSegmentsOrdered(); });
}

void Pattern::ResetRestBending()
{
    if (!IsInClothController())
        return;
    auto* solver = dynamic_cast<DeforTandrel*>(m_pClothController->GetSolverMesh());
    const int32_t position = m_pClothController->FindPatternIndex(this);
    // The call does nothing with another kind of solver or when the piece has no place in the
    // cloth's list.
    if (solver == nullptr || position < 0)
        return;
    // The solver numbers the triangles of all active pieces first, so this
    // piece's triangles are found through the triangle map only.
    const std::vector<uint32_t> triangles = CollectSolverTriangles(*m_pClothController, position);
    const auto count = static_cast<uint32_t>(solver->GetSolverTriangles().size());
    std::vector<uint32_t> present;
    for (const uint32_t t : triangles) {
        // The solver is handed just those indices that exist in its present triangle list.
        if (t < count)
            present.push_back(t);
    }
    solver->SetFoldTargetsFromShape(present);
}

void Pattern::UpdateGeometryWithInternalShapes(bool full)
{
    UpdateGeometry(full);
}

// Call it after the local matrix has changed, with the matrix from before. Each point goes back to
// local coordinates by the old inverse and out again by the new matrix: a move from (10, 0) to
// (15, 0) shifts the points by 5 in x.
void Pattern::RemapMeshPoints(const mat3& localBefore)
{
    const mat3 m = GetLocalMatrix() * localBefore.Inverse();
    for (vec2& p : m_Positions)
        p = m.TransformPoint2D(p);
}

void Pattern::RemoveConsumedDummyShapes()
{
    // Takes out shapes whose lines are all selected, or whose selection would leave too few points
    // for an outline. Just the pointer leaves the working list.
    std::erase_if(m_DummyShapes, [](DummyShape2D* shape) {
        return shape != nullptr &&
               (shape->GetLines().AreAllSelected() || (shape->HasSelection() && shape->SelectionLeavesTooFewPoints()));
    });
}

void Pattern::RemoveConsumedInternalShapes()
{
    m_InternalShapes.RemoveConsumedShapes();
}

void Pattern::RemoveConsumedPrintTextures()
{
    RemoveConsumedShapesFrom(m_PrintTextures);
}

// ---- Element overrides ----------------------------------------------------------------------

bool Pattern::IsSelected() const
{
    // Selected 3D vertices are enough to make the piece count as selected.
    return Shape2D::IsSelected() || !m_Selected3DVertices.empty();
}

void Pattern::Select()
{
    Shape2D::Select();
    SelectRenderShape();
}

// The mean of the vertices, so densely meshed areas pull it towards them.
vec3 Pattern::GetPosition() const
{
    const std::vector<vec3>& p = GetPositions3D();
    if (p.empty())
        return vec3();
    vec3 sum;
    for (const vec3& q : p)
        sum += q;
    return sum / static_cast<float>(p.size());
}

float Pattern::GetBoundingRadius() const
{
    // Measured from the vertex mean, so the sphere around it reaches the farthest vertex; without
    // vertices the radius is 0.
    const vec3 centre = GetPosition();
    float radius = 0.0f;
    for (const vec3& q : GetPositions3D())
        radius = std::max(radius, Distance(q, centre));
    return radius;
}

vec3 Pattern::GetNormal() const
{
    vec3 sum;
    for (uint32_t t = 0; t < m_TriangleCount; ++t)
        sum += GetTriangleNormal(t);
    return sum.Normalized();
}

void SetSeamPairsActiveForPattern(const Pattern* pattern, bool active, SeamLinePairList& pairs)
{
    for (SeamLinePair* pair : pairs) {
        // One matching side is enough, so a seam to another piece is switched as well. A null
        // pattern would match pairs with a side that has no shape.
        if (pair != nullptr && (pair->m_SideA.GetPattern() == pattern || pair->m_SideB.GetPattern() == pattern))
            pair->SetActive(active);
    }
}

void Pattern::RotateAboutOrigin(float degrees)
{
    mat3 world;
    GetWorldMatrix(world);
    // Elements 6 and 7 hold the translation, so the pivot is where the piece's own origin lies in
    // the world.
    const float cx = world[6];
    const float cy = world[7];
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    mat3 rotation = mat3::Identity();
    rotation[0] = std::cos(radians);
    rotation[1] = std::sin(radians);
    rotation[3] = -rotation[1];
    rotation[4] = rotation[0];
    // The turn is built in world terms; a 2D parent's placement is taken back
    // out so the result is again a local matrix.
    mat3 parentInverse = mat3::Identity();
    if (const auto* parent = dynamic_cast<const Transformer2D*>(GetParent()))
        parent->GetInverseWorldMatrix(parentInverse);
    // Read from right to left: into the world, pivot to zero, turn, pivot back, then out of the
    // parent's placement. With the pivot at (30, 40) and 90 degrees, a point at (40, 40) becomes
    // (10, 0), then (0, 10), and ends at (30, 50).
    SetLocalMatrix(parentInverse * mat3::Translation2D(cx, cy) * rotation * mat3::Translation2D(-cx, -cy) * world);
}

}  // namespace Tandrel
