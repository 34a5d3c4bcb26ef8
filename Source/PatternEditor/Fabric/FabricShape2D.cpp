/*
 * Links a shape to a fabric, places the fabric's texture on the shape's mesh, carries points and
 * rays between the flat pattern and its draped 3D form, and reads and writes the shape's record.
 * The interactive texture edits work on an offset stored in the shape's own coordinates: they take
 * it to world terms, change it, bring it back and then refresh the texture coordinates. Triangle
 * queries in 3D go through GetCorner3D, which reads a shape's own positions or interpolates on the
 * owning pattern through vertex bindings. Reading follows the file version through several layouts
 * and checks the pins once the mesh is in.
 */
#include "PatternEditor/Fabric/FabricShape2D.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "Math/Angles.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pin.h"

#include <cfloat>
#include <cmath>

namespace Tandrel {
namespace {

// The largest 32-bit value, so no real triangle index can be mistaken for it.
constexpr uint32_t kNoTriangle = static_cast<uint32_t>(-1);
// Greatest distance from the ray, in the units of the 3D positions, at which a pin or a mesh
// corner still counts as picked.
constexpr float kPinPickDistance = 7.0f;
// Head start of a pin over the surface around it: with a pin at 100 along the ray, a triangle hit
// at 96 loses to it and one at 94 wins.
constexpr float kPinPreference = 5.0f;

// The false result lets a reader or writer report and fail in a single return statement.
bool RefuseRecord(const char* what)
{
    std::fprintf(stderr, "Fabric shape record: %s.\n", what);
    return false;
}

mat3 WithoutTranslation(mat3 m)
{
    // Matrices are stored by columns, so entries 6 and 7 hold the x and y translation. What
    // remains turns and scales without moving.
    m.m[6] = 0.0f;
    m.m[7] = 0.0f;
    return m;
}

// Counter-clockwise for a positive angle: (1, 0) goes to (cos, sin). The entries not set here rely
// on a default mat3 being the identity, as they do in ScaleMatrix2D.
mat3 Rotation2D(float radians)
{
    mat3 r;
    r.m[0] = std::cos(radians);
    r.m[1] = std::sin(radians);
    r.m[3] = -std::sin(radians);
    r.m[4] = std::cos(radians);
    return r;
}

mat3 ScaleMatrix2D(float sx, float sy)
{
    mat3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    return s;
}

}  // namespace

FabricShape2D::FabricShape2D() { InitMembers(false, false); }

FabricShape2D::FabricShape2D(bool ownsFabric, bool keepTextureSize) { InitMembers(ownsFabric, keepTextureSize); }

FabricShape2D::~FabricShape2D()
{
    // Mirrors how the pointer was acquired: an owned fabric was never counted, while a shared one
    // gives back the reference that SetFabric took.
    if (m_OwnsFabric) {
        delete m_pFabric;
    } else if (m_pFabric != nullptr) {
        m_pFabric->MinusRefer();
    }
    m_pFabric = nullptr;
    m_MatShapeId = 0;
}

void FabricShape2D::InitMembers(bool ownsFabric, bool keepTextureSize)
{
    m_OwnsFabric = ownsFabric;
    m_KeepTextureSize = keepTextureSize;
    if (ownsFabric) {
        m_pFabric = new Fabric(QStringLiteral("PT_FABRIC"), false, false, true);
        return;
    }
    // Going through SetFabric takes the reference that the destructor gives back. As this runs
    // during construction, TakeFabricPhysicalValues resolves to this class's empty version, not to
    // an override in a derived class. With an empty list the shape stays without a fabric.
    FabricLibrary& fabrics = Library::Instance().GetFabricList();
    if (!fabrics.empty() && fabrics[0] != nullptr)
        SetFabric(fabrics[0]);
}

// ---- Fabric link -------------------------------------------------------------------------

Fabric* FabricShape2D::GetFabric() const
{
    trAssert(m_pFabric != nullptr, "Source/PatternEditor/FabricShape2D", __LINE__);
    return m_pFabric;
}

Material* FabricShape2D::GetMaterial(uint32_t faceSide)
{
    // HasFabric is tested first because GetFabric asserts on a missing fabric.
    return HasFabric() ? GetFabric()->GetMaterial(faceSide) : nullptr;
}

// An owning shape takes over the pointer and counts no reference on it, so the fabric passed in is
// deleted with the shape. A sharing shape swaps its reference. Null is refused in both cases and
// leaves the current fabric in place.
void FabricShape2D::SetFabric(Fabric* fabric)
{
    if (!trAssert(fabric != nullptr, "Source/PatternEditor/FabricShape2D", __LINE__))
        return;
    if (m_OwnsFabric) {
        // The owned fabric is nobody else's: dropping the pointer would leak it.
        if (fabric != m_pFabric)
            delete m_pFabric;
        m_pFabric = fabric;
        return;
    }
    // Setting the same fabric again must not touch the count: releasing first could drop the last
    // reference to the fabric about to be kept.
    if (fabric == m_pFabric)
        return;
    if (m_pFabric != nullptr)
        m_pFabric->MinusRefer();
    m_pFabric = fabric;
    // Called after the pointer is replaced, so that an override reading the shape's fabric finds
    // the new one.
    TakeFabricPhysicalValues();
    m_pFabric->PlusRefer();
}

int32_t FabricShape2D::GetFabricIndex() const
{
    const FabricLibrary& fabrics = Library::Instance().GetFabricList();
    // The match is by address, so an equal copy of the fabric is not found.
    for (size_t i = 0; i < fabrics.size(); ++i) {
        if (fabrics[i] == m_pFabric)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Texture mapping -----------------------------------------------------------------------

FaceMaterial* FabricShape2D::GetTexturedFace(uint32_t faceSide) const
{
    // Null covers a missing fabric as well as a face without a picture; the texture edits use it
    // as their signal to do nothing.
    if (m_pFabric == nullptr || m_pFabric->GetFaceTexture(faceSide) == nullptr)
        return nullptr;
    return m_pFabric->GetFaceMaterial(faceSide);
}

vec2 FabricShape2D::GetTextureSize(uint32_t faceSide) const
{
    // Without a face the size is 1 by 1, not zero, so a caller can still divide by it.
    const FaceMaterial* face = m_pFabric != nullptr ? m_pFabric->GetFaceMaterial(faceSide) : nullptr;
    return face != nullptr ? face->GetTextureSize() : vec2(1.0f, 1.0f);
}

void FabricShape2D::SetTextureSize(uint32_t faceSide, const vec2& size)
{
    // The size lives in the fabric's face, unlike the offset and angle, so a change shows on every
    // shape that shares the fabric.
    if (FaceMaterial* face = m_pFabric != nullptr ? m_pFabric->GetFaceMaterial(faceSide) : nullptr)
        face->SetTextureSize(size);
}

void FabricShape2D::SetTextureAngle(float degrees) { m_TextureAngle = WrapAngle360(degrees); }

// Builds the matrix that takes texture coordinates to the world and inverts it. With no rotation,
// a size of 200 by 100 and a world offset of (10, 20), the world point (110, 70) gives u = (110 -
// 10) / 200 = 0.5 and v = (70 - 20) / 100 = 0.5.
bool FabricShape2D::GetTextureMatrix(mat3& out, uint32_t faceSide) const
{
    const FaceMaterial* face = GetTexturedFace(faceSide);
    if (!trAssert(face != nullptr, "Source/PatternEditor/FabricShape2D", __LINE__))
        return false;
    const mat3 world = GetWorld2D();
    // The shape's turn in the world is measured by carrying the up direction through its matrix.
    // If up lands at 60 degrees instead of 90, b is -30 and becomes 330.
    const vec2 up = WithoutTranslation(world).TransformDirection2D(vec2(0.0f, 1.0f));
    float b = GetAngleDegrees(up.x, up.y) - GetAngleDegrees(0.0f, 1.0f);
    if (b < 0.0f)
        b += 360.0f;
    const float theta = (WrapAngle360(face->GetTextureAngle() + m_TextureAngle) + b) * kPi / 180.0f;
    const vec2 size = face->GetTextureSize();
    // The offset is kept in the shape's coordinates, so the texture follows the shape when it
    // moves.
    const vec2 origin = world.TransformPoint2D(m_TextureOffset);
    mat3 m;
    // The first column is the u axis, as long as the texture is wide; the second is the v axis, as
    // long as it is high. Both sizes must be non-zero for the inverse to exist.
    m.m[0] = size.x * std::cos(theta);
    m.m[1] = size.x * std::sin(theta);
    m.m[3] = -size.y * std::sin(theta);
    m.m[4] = size.y * std::cos(theta);
    m.m[6] = origin.x;
    m.m[7] = origin.y;
    out = m.Inverse();
    return true;
}

void FabricShape2D::TranslateTexture(const vec2& delta, uint32_t faceSide)
{
    if (GetTexturedFace(faceSide) == nullptr)
        return;
    // The displacement is a direction, so the translation can be left out; it would cancel between
    // the matrix and its inverse. In a shape turned by 90 degrees counter-clockwise, a world delta
    // of (10, 0) changes the stored offset by (0, -10).
    const mat3 r = WithoutTranslation(GetWorld2D());
    const vec2 moved = r.TransformPoint2D(m_TextureOffset);
    m_TextureOffset = r.Inverse().TransformPoint2D(vec2(moved.x + delta.x, moved.y + delta.y));
    UpdateTextureCoordinates(faceSide);
}

void FabricShape2D::RotateTexture(float degrees, const vec2& centre, uint32_t faceSide)
{
    if (GetTexturedFace(faceSide) == nullptr)
        return;
    m_TextureAngle = WrapAngle360(m_TextureAngle + degrees);
    // Changing the angle alone would spin the texture about its own origin. The origin has to
    // circle the centre as well: with centre (0, 0) and 90 degrees, a world offset of (10, 0) goes
    // to (0, 10).
    const vec2 w = GetWorld2D().TransformPoint2D(m_TextureOffset);
    const float a = degrees * kPi / 180.0f;
    const float x = w.x - centre.x;
    const float y = w.y - centre.y;
    const vec2 turned(centre.x + x * std::cos(a) - y * std::sin(a), centre.y + x * std::sin(a) + y * std::cos(a));
    m_TextureOffset = GetInverseWorld2D().TransformPoint2D(turned);
    UpdateTextureCoordinates(faceSide);
}

void FabricShape2D::ScaleTexture(const vec2& sizeDelta, const vec2& fixedPoint, uint32_t faceSide)
{
    FaceMaterial* face = GetTexturedFace(faceSide);
    if (face == nullptr)
        return;
    // The old size is kept because the ratio of new to old drives the move of the offset below.
    const vec2 old = face->GetTextureSize();
    const vec2 grown(old.x + sizeDelta.x, old.y + sizeDelta.y);
    face->SetTextureSize(grown);
    const float theta = (GetWorldAngle() + m_TextureAngle) * kPi / 180.0f;
    // Read from right to left: bring the fixed point to the origin, undo the rotation, scale,
    // rotate back, return. Without rotation, with the fixed point at 0, a width going from 100 to
    // 150 moves an offset of 20 to 30, and the fixed point keeps u = -0.2. An old size of zero has
    // no ratio and leaves that direction unscaled.
    const mat3 s = mat3::Translation2D(fixedPoint.x, fixedPoint.y) * Rotation2D(theta) *
                   ScaleMatrix2D(old.x != 0.0f ? grown.x / old.x : 1.0f, old.y != 0.0f ? grown.y / old.y : 1.0f) *
                   Rotation2D(-theta) * mat3::Translation2D(-fixedPoint.x, -fixedPoint.y);
    const vec2 w = GetWorld2D().TransformPoint2D(m_TextureOffset);
    m_TextureOffset = GetInverseWorld2D().TransformPoint2D(s.TransformPoint2D(w));
    UpdateTextureCoordinates(faceSide);
}

void FabricShape2D::ScaleTextureSize(const vec2& scale, uint32_t faceSide)
{
    FaceMaterial* face = GetTexturedFace(faceSide);
    // Changes the size alone; the offset and the texture coordinates stay as they are.
    if (m_KeepTextureSize || face == nullptr)
        return;
    const vec2 size = face->GetTextureSize();
    face->SetTextureSize(vec2(size.x * scale.x, size.y * scale.y));
}

void FabricShape2D::ConvertOldTextureOffset()
{
    if (GetTexturedFace(0) == nullptr)
        return;
    // The rectangle must be current, since its lower corner is the origin of the old offset. An
    // offset of (5, 5) with the corner at (100, 50) means the world point (105, 55), which is then
    // stored in the shape's coordinates. Running this twice would add the corner twice.
    UpdateBoundingRectangle(true);
    const vec2 min = GetBoundingRectangle().m_Min;
    m_TextureOffset =
        GetInverseWorld2D().TransformPoint2D(vec2(m_TextureOffset.x + min.x, m_TextureOffset.y + min.y));
}

void FabricShape2D::ConvertOldTextureAngle()
{
    if (GetTexturedFace(0) == nullptr)
        return;
    // GetTextureMatrix adds the shape's own turn again, so it is taken out here: a world angle of
    // 90 on a shape turned by 30 is stored as 60.
    m_TextureAngle = WrapAngle360(m_TextureAngle - GetWorldAngle());
}

// ---- Mesh and 3D ---------------------------------------------------------------------------

void FabricShape2D::MirrorMesh(const vec2& centre, const vec2& offset)
{
    if (m_VertexCount != 0) {
        // x is reflected and shifted, y just shifted: with centre x 50 and offset x 10, a point at
        // x 30 goes to 50 + 10 + 20 = 80.
        for (vec3& p : m_Positions3D)
            p = vec3(centre.x + offset.x - (p.x - centre.x), centre.y + offset.y + (p.y - centre.y), p.z);
    }
    if (m_TriangleCount != 0) {
        // A reflection reverses the sense of every triangle; swapping two corners restores it, so
        // the front of the cloth stays the front.
        for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
            std::swap(m_Indices[t + 1], m_Indices[t + 2]);
    }
    if (m_VertexCount != 0) {
        for (vec2& p : m_Positions)
            p = vec2(centre.x + offset.x - (p.x - centre.x), centre.y + offset.y + (p.y - centre.y));
    }
    UpdateTextureCoordinates(0);
}

// The fabric is taken over first, then the mesh, then the 3D positions. Without copyMesh just the
// fabric changes and the texture coordinates are refreshed. alongNormals wins over mirror when
// both are set, and the positions then ignore offset.
void FabricShape2D::CopyMeshFrom(const FabricShape2D& source, bool mirror, const vec2& offset, bool copyMesh,
                                 bool alongNormals, float distance)
{
    if (source.m_pFabric != nullptr)
        SetFabric(source.m_pFabric);
    if (copyMesh)
        CopyFrom(source, offset, mirror);
    UpdateTextureCoordinates(0);
    if (!copyMesh || m_VertexCount == 0 || source.m_Positions3D.empty())
        return;
    const std::vector<vec3>& from = source.m_Positions3D;
    // The source must be another shape: from refers to its positions, and clearing them here would
    // leave nothing to copy.
    m_Positions3D.clear();
    if (alongNormals) {
        std::vector<vec3> normals;
        // One normal is read per 3D position, so the source's mesh vertex count must not be below
        // its number of positions.
        source.ComputeVertexNormals(normals);
        for (size_t i = 0; i < from.size(); ++i)
            m_Positions3D.push_back(from[i] + distance * normals[i]);
    } else if (!mirror) {
        for (const vec3& p : from)
            m_Positions3D.push_back(p + vec3(offset.x, offset.y, 0.0f));
    } else {
        // The 3D shape is mirrored about its own mean point, which need not match the centre of
        // the flat mesh. For x values 0 and 10 and an offset of 20, the mean is 5 and the results
        // are 30 and 20. The list is not empty here, so the division is by at least one.
        vec3 c;
        for (const vec3& p : from)
            c += p;
        c /= static_cast<float>(from.size());
        for (const vec3& p : from)
            m_Positions3D.push_back(vec3(c.x + offset.x - (p.x - c.x), c.y + offset.y + (p.y - c.y), p.z));
    }
}

void FabricShape2D::ComputeVertexNormals(std::vector<vec3>& out) const
{
    out.assign(GetMeshVertexCount(), vec3());
    // Vertices and positions may differ in number; triangles that reach past the smaller count are
    // skipped.
    const size_t n = std::min<size_t>(m_Positions3D.size(), out.size());
    const std::vector<uint32_t>& corners = GetTriangleIndices();
    for (size_t t = 0; t + 2 < corners.size() && t / 3 < m_TriangleCount; t += 3) {
        const uint32_t a = corners[t];
        const uint32_t b = corners[t + 1];
        const uint32_t c = corners[t + 2];
        if (a >= n || b >= n || c >= n)
            continue;
        // Left unnormalized on purpose of the weighting: its length is twice the triangle's area,
        // so a triangle with legs 2 and 1 adds a vector of length 2 and large triangles count for
        // more.
        const vec3 normal = Cross(m_Positions3D[b] - m_Positions3D[a], m_Positions3D[c] - m_Positions3D[a]);
        out[a] += normal;
        out[b] += normal;
        out[c] += normal;
    }
    for (vec3& normal : out)
        normal.Normalize();
}

// The search starts at the shape itself and stops at the first pattern above it. The result is
// also null when that element is not a fabric shape.
const FabricShape2D* FabricShape2D::FindOwningFabricPattern() const
{
    const Transformer* node = this;
    while (node != nullptr) {
        if (node->GetType() == kElementTypePattern)
            return dynamic_cast<const FabricShape2D*>(node);
        // The owner is followed just where there is no parent, which lets the climb go on from an
        // element outside the child tree.
        node = node->GetParent() != nullptr ? node->GetParent() : node->GetOwner();
    }
    return nullptr;
}

bool FabricShape2D::GetCorner3D(uint32_t t, int k, const FabricShape2D& pattern, vec3& out) const
{
    const size_t entry = size_t(t) * 3 + size_t(k);
    const std::vector<vec3>& p = pattern.m_Positions3D;
    // A shape with its own positions looks its corners up directly, using the cloth triangles that
    // a derived class may replace. Otherwise each flat vertex is bound to three vertices of the
    // pattern.
    if (&pattern == this) {
        const std::vector<uint32_t>& corners = GetTriangleIndices();
        if (entry >= corners.size() || corners[entry] >= p.size())
            return false;
        out = p[corners[entry]];
        return true;
    }
    if (entry >= m_Indices.size())
        return false;
    const uint32_t v = m_Indices[entry];
    if (v >= m_Bindings.size())
        return false;
    const MeshVertexBinding& b = m_Bindings[v];
    if (!b.HasCornersBelow(static_cast<uint32_t>(p.size())))
        return false;
    // Weighted mean of the three bound vertices: weights 0.5, 0.25 and 0.25 on heights 0, 4 and 8
    // give 3. The check above keeps all three indices inside the pattern's positions.
    out = b.m_WA * p[b.m_A] + b.m_WB * p[b.m_B] + b.m_WC * p[b.m_C];
    return true;
}

// The hit is written when a triangle is returned and left alone otherwise. The direction should
// have unit length, because the pattern's pin and corner tests use dot products with it as
// distances.
uint32_t FabricShape2D::IntersectRay(const vec3& origin, const vec3& direction, TriangleHit& hit) const
{
    const FabricShape2D* pattern = FindOwningFabricPattern();
    if (!trAssert(pattern != nullptr, "Source/PatternEditor/FabricShape2D", __LINE__))
        return kNoTriangle;
    if (GetType() == kElementTypePattern)
        return IntersectRayOnPattern(origin, direction, hit);

    uint32_t best = kNoTriangle;
    float bestT = FLT_MAX;
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        vec3 c[3];
        if (!GetCorner3D(t, 0, *pattern, c[0]) || !GetCorner3D(t, 1, *pattern, c[1]) ||
            !GetCorner3D(t, 2, *pattern, c[2]))
            continue;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float d = 0.0f;
        // Triangles may overlap along the ray in a draped shape, so the whole list is searched for
        // the smallest ray parameter.
        if (IntersectRayTriangle(c[0], c[1], c[2], origin, direction, b1, b2, d) && d < bestT) {
            bestT = d;
            best = t;
            hit = {b1, b2, d};
        }
    }
    return best;
}

// Works in stages: a pin near the ray, then triangles the ray crosses, then corners near the ray,
// then the closest edge. The last two run when the first two found nothing.
uint32_t FabricShape2D::IntersectRayOnPattern(const vec3& origin, const vec3& direction, TriangleHit& hit) const
{
    std::vector<const Pin*> pins;
    CollectInnerPins(pins);
    for (const Line* line : GetLines()) {
        for (const Pin* pin : line->m_PinList)
            pins.push_back(pin);
    }
    float best = FLT_MAX;
    bool pinHit = false;
    uint32_t pinVertex = 0;
    for (const Pin* pin : pins) {
        if (pin == nullptr || pin->m_VertexIndex < 0 || size_t(pin->m_VertexIndex) >= m_Positions3D.size())
            continue;
        const vec3 rel = m_Positions3D[size_t(pin->m_VertexIndex)] - origin;
        const float t = Dot(rel, direction);
        // Among the pins within reach, the first along the ray wins, not the one closest to it: a
        // pin at 50 that lies 6 off the ray beats one at 60 exactly on it.
        if (t < best && (rel - t * direction).Length() < kPinPickDistance) {
            best = t;
            pinHit = true;
            pinVertex = static_cast<uint32_t>(pin->m_VertexIndex);
        }
    }

    uint32_t result = kNoTriangle;
    if (pinHit) {
        // The result has to be a triangle, so the pin's vertex is expressed as a corner of the
        // first triangle that uses it. The first corner's weight is what the other two leave, so
        // corner 0 is (0, 0), corner 1 is (1, 0) and corner 2 is (0, 1).
        const std::vector<uint32_t>& corners = GetTriangleIndices();
        for (uint32_t t = 0; t < m_TriangleCount && result == kNoTriangle && size_t(t) * 3 + 2 < corners.size();
             ++t) {
            for (int k = 0; k < 3; ++k) {
                if (corners[size_t(t) * 3 + size_t(k)] == pinVertex) {
                    result = t;
                    hit = {k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f, best};
                    break;
                }
            }
        }
    }

    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        vec3 c[3];
        if (!GetCorner3D(t, 0, *this, c[0]) || !GetCorner3D(t, 1, *this, c[1]) || !GetCorner3D(t, 2, *this, c[2]))
            continue;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float d = 0.0f;
        if (!IntersectRayTriangle(c[0], c[1], c[2], origin, direction, b1, b2, d))
            continue;
        const float limit = pinHit ? best - kPinPreference : best;
        if (d < limit) {
            best = d;
            result = t;
            hit = {b1, b2, d};
        }
    }
    // A pin whose vertex belongs to no triangle also ends the search here, with no triangle as the
    // result.
    if (result != kNoTriangle || pinHit)
        return result;

    float cornerBest = FLT_MAX;
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        for (int k = 0; k < 3; ++k) {
            vec3 p;
            if (!GetCorner3D(t, k, *this, p))
                continue;
            const vec3 rel = p - origin;
            const float d = Dot(rel, direction);
            if (d < cornerBest && (rel - d * direction).Length() < kPinPickDistance) {
                cornerBest = d;
                result = t;
                hit = {k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f, d};
            }
        }
    }
    if (result != kNoTriangle)
        return result;

    // This stage has no distance limit, so a ray that passes far from the mesh still picks the
    // triangle with the nearest edge.
    float nearest = FLT_MAX;
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        vec3 c[3];
        if (!GetCorner3D(t, 0, *this, c[0]) || !GetCorner3D(t, 1, *this, c[1]) || !GetCorner3D(t, 2, *this, c[2]))
            continue;
        for (int e = 0; e < 3; ++e) {
            float rayT = 0.0f;
            float s = 0.0f;
            const float d = DistanceLineToSegment3D(origin, direction, c[e], c[(e + 1) % 3], rayT, s);
            if (d < nearest) {
                nearest = d;
                result = t;
                // s runs from corner e to the next one and is turned into the weights of corners 1
                // and 2. On the third edge, from corner 2 to corner 0, s = 0.25 gives (0, 0.75),
                // which leaves 0.25 for corner 0.
                if (e == 0)
                    hit = {s, 0.0f, rayT};
                else if (e == 1)
                    hit = {1.0f - s, s, rayT};
                else
                    hit = {0.0f, 1.0f - s, rayT};
            }
        }
    }
    return result;
}

bool FabricShape2D::GetTriangleCorners(int32_t triangle, vec3 (&p)[3], vec2 (&q)[3]) const
{
    if (triangle < 0 || static_cast<uint32_t>(triangle) >= m_TriangleCount)
        return false;
    const auto t = static_cast<uint32_t>(triangle);
    // A shape without 3D positions of its own is read through the pattern it lies on.
    const FabricShape2D* pattern = m_Positions3D.empty() ? FindOwningFabricPattern() : this;
    if (!trAssert(pattern != nullptr, "Source/PatternEditor/FabricShape2D", __LINE__))
        return false;
    for (int k = 0; k < 3; ++k) {
        if (!GetCorner3D(t, k, *pattern, p[k]))
            return false;
        const uint32_t v = m_Indices[size_t(t) * 3 + size_t(k)];
        if (pattern == this) {
            if (v >= m_Positions.size())
                return false;
            q[k] = m_Positions[v];
        } else {
            // GetCorner3D has already refused a vertex without a binding, so v can be used
            // directly. The pattern's flat positions are a separate list and need their own bound
            // check.
            const MeshVertexBinding& b = m_Bindings[v];
            const std::vector<vec2>& p2 = pattern->m_Positions;
            if (!b.HasCornersBelow(static_cast<uint32_t>(p2.size())))
                return false;
            q[k] = vec2(b.m_WA * p2[b.m_A].x + b.m_WB * p2[b.m_B].x + b.m_WC * p2[b.m_C].x,
                        b.m_WA * p2[b.m_A].y + b.m_WB * p2[b.m_B].y + b.m_WC * p2[b.m_C].y);
        }
    }
    return true;
}

// The weights come from x and y alone, so the point's z has no effect. With draped corners (0, 0),
// (10, 0), (0, 10), the point (5, 5) weighs 0, 0.5, 0.5; on pattern corners (100, 0), (120, 0),
// (100, 20) that is (110, 10).
bool FabricShape2D::MapPointOfTriangle(const vec3& point, int32_t triangle, vec2& out) const
{
    vec3 p[3];
    vec2 q[3];
    vec3 weights;
    if (!GetTriangleCorners(triangle, p, q) ||
        !Barycentric2D(vec2(p[0].x, p[0].y), vec2(p[1].x, p[1].y), vec2(p[2].x, p[2].y), vec2(point.x, point.y),
                       weights))
        return false;
    out = vec2(weights.x * q[0].x + weights.y * q[1].x + weights.z * q[2].x,
               weights.x * q[0].y + weights.y * q[1].y + weights.z * q[2].y);
    return true;
}

bool FabricShape2D::MapPatternPointTo3D(const vec2& point, int32_t& triangle, vec3& out) const
{
    // Points on a shared edge belong to either triangle: both give the same
    // draped point.
    constexpr float kOnEdge = -1e-5f;
    const auto weightsOn = [&](int32_t t, vec3 (&p)[3], vec3& w) {
        vec2 q[3];
        return GetTriangleCorners(t, p, q) && Barycentric2D(q[0], q[1], q[2], point, w);
    };
    vec3 p[3];
    vec3 w;
    // The first triangle in index order that holds the point wins. The small negative tolerance
    // keeps rounding from losing a point that lies on an edge.
    for (uint32_t t = 0; t < m_TriangleCount; ++t) {
        if (weightsOn(static_cast<int32_t>(t), p, w) && w.x >= kOnEdge && w.y >= kOnEdge && w.z >= kOnEdge) {
            triangle = static_cast<int32_t>(t);
            out = w.x * p[0] + w.y * p[1] + w.z * p[2];
            return true;
        }
    }
    // p still holds the last triangle tried, so the given one is loaded again. Its weights may be
    // negative here, which extends the triangle's plane beyond its edges.
    if (!weightsOn(triangle, p, w))
        return false;
    out = w.x * p[0] + w.y * p[1] + w.z * p[2];
    return true;
}

bool FabricShape2D::GetTextureAxes3D(vec3& uAxis, vec3& vAxis, int32_t triangle) const
{
    vec3 p[3];
    vec2 q[3];
    if (!GetTriangleCorners(triangle, p, q))
        return false;
    // Turning the pattern edges back by this angle expresses them along the texture's u and v
    // directions.
    const float phi = m_TextureAngle * kPi / 180.0f + GetWorldAngle() * kPi / 180.0f;
    auto rotate = [phi](vec2 e) {
        vec2 r(e.x * std::cos(phi) + e.y * std::sin(phi), e.y * std::cos(phi) - e.x * std::sin(phi));
        r.Normalize();
        return r;
    };
    const vec2 e1 = rotate(vec2(q[1].x - q[0].x, q[1].y - q[0].y));
    const vec2 e2 = rotate(vec2(q[2].x - q[0].x, q[2].y - q[0].y));
    // Both edges have unit length, so this is the sine of the angle between them; the limit
    // rejects slivers whatever their size.
    const float det = e1.x * e2.y - e2.x * e1.y;
    if (std::fabs(det) <= 1e-5f)
        return false;
    vec3 d1 = p[1] - p[0];
    vec3 d2 = p[2] - p[0];
    d1.Normalize();
    d2.Normalize();
    // Each draped edge is taken as the same mix of u and v as its flat edge, and the two equations
    // are solved for the axes. With flat edges (1, 0) and (0, 1) the axes are simply d1 and d2.
    // The results are not normalized.
    uAxis = (e2.y * d1 - e1.y * d2) / det;
    vAxis = (e1.x * d2 - e2.x * d1) / det;
    return true;
}

void FabricShape2D::CollectSelectedSiblings(std::vector<FabricShape2D*>& out) const
{
    out.clear();
    // A shape without a parent gives an empty list, even when it is selected itself.
    const Transformer* parent = GetParent();
    if (parent == nullptr)
        return;
    for (Transformer* child : parent->GetChildren()) {
        auto* shape = dynamic_cast<FabricShape2D*>(child);
        if (shape != nullptr && shape->IsSelected())
            out.push_back(shape);
    }
}

// ---- Records -------------------------------------------------------------------------------

bool FabricShape2D::Write(FILE* file) const
{
    // Checked before the first write, so a refused shape leaves nothing in the file.
    if (m_OwnsFabric && m_pFabric == nullptr)
        return RefuseRecord("the shape has no fabric to embed");
    bool ok = true;
    // A garment names its fabric by place in the fabric block written just
    // before its pieces (the fabrics in use), not in the whole fabric list:
    // an unused fabric ahead of it would shift the index. An embedded
    // fabric (a print's) is in neither list and is named by no index.
    if (!m_OwnsFabric) {
        const FabricLibrary& written = Library::Instance().GetSavedFabricList();
        ok = WriteI32(file, written.empty() ? GetFabricIndex() : written.IndexOf(m_pFabric));
    }
    // The order must match what Read expects of the newest version; the first failed write stops
    // the rest.
    ok = ok && WriteF32(file, m_TextureOffset.x) && WriteF32(file, m_TextureOffset.y) &&
         WriteF32(file, m_TextureAngle) && Mesh2D::Write(file);
    return ok && (!m_OwnsFabric || m_pFabric->WriteBody(file));
}

bool FabricShape2D::ReadOldFrontFace(FILE* file, uint32_t version, const QString& folder)
{
    FaceMaterial* front = m_pFabric != nullptr ? m_pFabric->GetFaceMaterialOrNull(0) : nullptr;
    if (front == nullptr)
        return RefuseRecord("the shape has no fabric face to read the old material into");
    m_pFabric->ReadFrontMaterial(file, folder, static_cast<int>(version));
    // The material reader reports nothing itself; a short read shows as the
    // end of the file.
    if (std::feof(file) || std::ferror(file))
        return RefuseRecord("the old front material is cut short");
    return true;
}

bool FabricShape2D::ReadOldFrontLock(FILE* file)
{
    // Needs a fabric: ReadOldFrontFace has to succeed first, as it does in ReadBefore202. The flag
    // is consumed from the file even when there is no front face to take it.
    bool locked = false;
    if (!ReadBool(file, locked))
        return RefuseRecord("the aspect-ratio flag is cut short");
    if (FaceMaterial* front = m_pFabric->GetFaceMaterialOrNull(0))
        front->SetAspectRatioLocked(locked);
    return true;
}

bool FabricShape2D::ReadBefore202(FILE* file, uint32_t version, const QString& folder)
{
    if (!ReadOldFrontFace(file, version, folder))
        return false;
    if (version >= 82)
        return ReadOldFrontLock(file) && Mesh2D::Read(file, version);
    // The oldest layout keeps the face's flag between the mesh's triangles
    // and its vertices.
    if (!ReadTriangles(file, version))
        return false;
    // The triangles have been read by now but their vertices have not, so the failure resets
    // instead of keeping half a mesh.
    if (!ReadOldFrontLock(file)) {
        Reset();
        return false;
    }
    return ReadVertices(file);
}

bool FabricShape2D::Read(FILE* file, uint32_t version, const QString& folder, int32_t& fabricIndex,
                         bool readFabricIndex)
{
    // These records hold no fabric index, so fabricIndex keeps the caller's value whatever
    // readFabricIndex says.
    if (version < 202) {
        if (!ReadBefore202(file, version, folder))
            return false;
        DropInvalidPins();
        return true;
    }
    // The flag must match the record: Write stores no index for an owning shape, and a wrong
    // choice would shift every later field by four bytes.
    if (readFabricIndex && !ReadI32(file, fabricIndex))
        return RefuseRecord("the fabric index is cut short");
    // Read into locals first, so a record cut short here leaves the shape's placement unchanged.
    vec2 offset;
    float angle = 0.0f;
    if (!ReadF32(file, offset.x) || !ReadF32(file, offset.y) || !ReadF32(file, angle))
        return RefuseRecord("the texture placement is cut short");
    // Versions 202 to 209 store the size with the shape. It is read even when there is no face to
    // take it, because the mesh follows it in the file.
    if (version < 210) {
        vec2 size;
        if (!ReadF32(file, size.x) || !ReadF32(file, size.y))
            return RefuseRecord("the texture size is cut short");
        SetTextureSize(0, size);
    }
    m_TextureOffset = offset;
    // Before version 206 the angle is kept as stored: 400 stays 400, while a later record gives
    // 40.
    m_TextureAngle = version < 206 ? angle : WrapAngle360(angle);
    if (!Mesh2D::Read(file, version))
        return false;
    DropInvalidPins();
    if (version >= 211 && m_OwnsFabric) {
        if (m_pFabric == nullptr)
            return RefuseRecord("the shape has no fabric to read the embedded one into");
        // The body read starts from a plain fabric; the shape's own fabric
        // stays a print-texture fabric.
        const bool printTexture = m_pFabric->IsPrintTexture();
        if (!m_pFabric->ReadFromGarment(file, folder, version))
            return RefuseRecord("the embedded fabric is damaged");
        m_pFabric->SetPrintTexture(printTexture);
    }
    return true;
}

size_t FabricShape2D::DropInvalidPins()
{
    size_t dropped = 0;
    for (Line* line : GetLineStore())
        dropped += line->DropPinsOutside(m_VertexCount);
    // A record with valid pins prints nothing.
    if (dropped != 0)
        std::fprintf(stderr, "Fabric shape record: %zu pins named no mesh vertex and were dropped.\n", dropped);
    return dropped;
}

bool FabricShape2D::HasTexturedFront(const Shape2D* shape)
{
    const auto* fabricShape = dynamic_cast<const FabricShape2D*>(shape);
    // Null and shapes of other kinds fail the cast and give false; HasFabric comes before
    // GetFabric, which asserts.
    Fabric* fabric = fabricShape != nullptr && fabricShape->HasFabric() ? fabricShape->GetFabric() : nullptr;
    return fabric != nullptr && fabric->GetFaceTexture(0) != nullptr;
}

}  // namespace Tandrel
