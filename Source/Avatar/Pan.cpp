/*
 * Models an elliptic board whose polygonal cross-section is tabulated whenever a radius changes,
 * then used for drawing and for mapping flat board points onto the curved surface. The local
 * matrix is the product of an anchor frame, derived from two joints, and an offset. Attaching
 * recomputes the local matrix from these two, while moving or turning the board recomputes the
 * offset instead. Loading reads the fields first, then rebuilds the table and attaches, because
 * both steps depend on what was read.
 */
#include <GL/glew.h>

#include "Avatar/Pan.h"

#include "Avatar/Avatar.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library/Library.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

constexpr int kBandQuadCount = Pan::kCrossSectionPointCount - 1;

bool WriteMatrix(FILE* file, const mat4& matrix)
{
    for (float value : matrix.m) {
        if (!WriteF32(file, value))
            return false;
    }
    return true;
}

// Fills a temporary first, so that a record ending midway leaves the caller's matrix as it was.
bool ReadMatrix(FILE* file, mat4& matrix)
{
    mat4 read;
    for (float& value : read.m) {
        if (!ReadF32(file, value))
            return false;
    }
    matrix = read;
    return true;
}

bool ScanMatrix(FILE* file, mat4& matrix)
{
    mat4 read;
    for (float& value : read.m) {
        // The trailing space in the format also skips the white space after each number, which
        // leaves the file at the next value.
        if (std::fscanf(file, "%f ", &value) != 1)
            return false;
    }
    matrix = read;
    return true;
}

// The cross-section polygon starts at the top of the ellipse and turns by
// 2 pi / 50 per point, the angle summed in single precision.
constexpr float kFirstAngle = 1.5707964f;
constexpr float kAngleStep = 0.12566371f;
constexpr float kTuckPerPerimeter = 10.0f;
constexpr float kShortestAxis = 1e-5f;

// Vectors shorter than kShortestAxis give the fallback, which avoids dividing by a length near
// zero.
vec3 NormalizedOr(const vec3& v, const vec3& fallback)
{
    const float length = v.Length();
    return length >= kShortestAxis ? v / length : fallback;
}

}  // namespace

Pan::Pan()
{
    SetTypeAndName(kElementTypePan, QStringLiteral("Pan"));
    BuildEllipse();
}

// The base part is default-built rather than copied, so type, name and local matrix are carried
// over by hand below. The joint pointers are shared with the source, and the copied tables already
// match the copied radii, so no rebuild is needed.
Pan::Pan(const Pan& source)
    : Transformer3D(),
      m_shown(source.m_shown),
      m_offset(source.m_offset),
      m_anchor(source.m_anchor),
      m_height(source.m_height),
      m_radiusX(source.m_radiusX),
      m_radiusY(source.m_radiusY),
      m_crossSection(source.m_crossSection),
      m_arcLengths(source.m_arcLengths)
{
    SetTypeAndName(kElementTypePan, source.GetName());
    m_jointNames[0] = source.m_jointNames[0];
    m_jointNames[1] = source.m_jointNames[1];
    m_joints[0] = source.m_joints[0];
    m_joints[1] = source.m_joints[1];
    SetLocalMatrix(source.GetLocalMatrix());
}

void Pan::SetRadiusX(float radius)
{
    m_radiusX = radius;
    BuildEllipse();
}

void Pan::SetRadiusY(float radius)
{
    m_radiusY = radius;
    BuildEllipse();
}

void Pan::BuildEllipse()
{
    m_crossSection.clear();
    m_arcLengths.clear();
    float angle = kFirstAngle;
    for (int i = 0; i + 1 < kCrossSectionPointCount; ++i) {
        m_crossSection.emplace_back(std::cos(angle) * m_radiusX, std::sin(angle) * m_radiusY);
        angle += kAngleStep;
    }
    // The closing point is set directly, since the rounded angle sum need not land exactly on the
    // top after a full turn.
    m_crossSection.emplace_back(0.0f, m_radiusY);
    // Entry i is the length from the start to point i, so both tables have equal size and the last
    // entry is the perimeter.
    m_arcLengths.push_back(0.0f);
    for (int i = 0; i + 1 < kCrossSectionPointCount; ++i)
        m_arcLengths.push_back(m_arcLengths.back() + Distance(m_crossSection[i], m_crossSection[i + 1]));
}

vec2 Pan::ToBoardCoordinates(float positionX, float positionY) const
{
    return {positionX * GetPerimeter(), positionY * m_height};
}

float Pan::ToPerimeterFraction(float u) const
{
    const float perimeter = GetPerimeter();
    if (!(perimeter > 0.0f))
        return 0.0f;
    // Truncation keeps the sign of u: with a perimeter of 300, 750 gives 150 and so 0.5, while -75
    // gives -0.25.
    const float reduced = u - std::trunc(u / perimeter) * perimeter;
    return reduced > perimeter ? 1.0f : reduced / perimeter;
}

float Pan::ToHeightFraction(float y) const
{
    return y / m_height;
}

bool Pan::LookUpArc(float u, vec2& point) const
{
    const float perimeter = GetPerimeter();
    if (m_arcLengths.size() != static_cast<size_t>(kCrossSectionPointCount) || !(perimeter > 0.0f) ||
        !std::isfinite(u))
        return false;
    const float magnitude = std::fabs(u);
    // With a perimeter of 300, u = 320 reduces to 20 and is read at 280, while u = -20 is read at
    // 20.
    float s = magnitude - std::trunc(magnitude / perimeter) * perimeter;
    // Positive arc positions run against the polygon's direction.
    if (u > 0.0f)
        s = perimeter - s;
    s = std::clamp(s, 0.0f, perimeter);
    for (int i = 0; i + 1 < kCrossSectionPointCount; ++i) {
        const float start = m_arcLengths[i];
        const float end = m_arcLengths[i + 1];
        if (start <= s && s <= end) {
            // Coinciding neighbours form a segment without length; t = 0 then takes its start
            // instead of dividing by zero.
            const float t = end > start ? (s - start) / (end - start) : 0.0f;
            point = m_crossSection[i] * (1.0f - t) + m_crossSection[i + 1] * t;
            return true;
        }
    }
    return false;
}

vec3 Pan::WrapPoint(const vec2& boardPoint, int32_t tuckMode, float referenceU) const
{
    vec2 p;
    if (!LookUpArc(boardPoint.x, p))
        return {};
    if (tuckMode != 0) {
        // Zero or negative, so p moves inwards: perimeter 300, x = 60 and referenceU = 30 give -10
        // * 30 / 300 = -1.
        const float tuck = -kTuckPerPerimeter * std::fabs(boardPoint.x - referenceU) / GetPerimeter();
        vec2 n = p;
        if (n.Length() < kShortestAxis)
            n = vec2(1.0f, 0.0f);
        else
            n.Normalize();
        p = p + n * tuck;
    }
    return GetLocalMatrix().TransformPoint(vec3(p.x, boardPoint.y, p.y));
}

mat4 Pan::FrameAt(const vec2& boardPoint) const
{
    const mat4& local = GetLocalMatrix();
    vec2 p;
    // A failed lookup falls back to the board's own origin, not the world's as in WrapPoint;
    // radial is then zero and outward takes its fallback.
    const vec3 surface = LookUpArc(boardPoint.x, p) ? vec3(p.x, boardPoint.y, p.y) : vec3();
    const vec3 origin = local.TransformPoint(surface);
    const vec3 axis = NormalizedOr(vec3(local.m[4], local.m[5], local.m[6]), vec3(1.0f, 0.0f, 0.0f));
    const vec3 radial = origin - local.GetTranslation();
    // Removing the part along the axis leaves the direction straight out from it, whatever the
    // point's height.
    const vec3 outward = NormalizedOr(radial - axis * Dot(radial, axis), vec3(1.0f, 0.0f, 0.0f));
    const vec3 side = NormalizedOr(Cross(axis, outward), vec3(1.0f, 0.0f, 0.0f));
    mat4 frame;
    const vec3 columns[4] = {side, axis, outward, origin};
    for (int c = 0; c < 4; ++c) {
        frame.m[c * 4 + 0] = columns[c].x;
        frame.m[c * 4 + 1] = columns[c].y;
        frame.m[c * 4 + 2] = columns[c].z;
    }
    return frame;
}

bool Pan::Write(FILE* file) const
{
    // The field order has to match ReadBinary. The anchor isn't stored, because Read derives it
    // from the joints again; the constants 0 and 1.0 fill two slots whose values ReadBinary drops.
    return WriteString(file, GetName()) && WriteString(file, m_jointNames[0]) &&
           WriteString(file, m_jointNames[1]) && WriteMatrix(file, m_offset) &&
           WriteMatrix(file, GetLocalMatrix()) && WriteI32(file, 0) && WriteF32(file, m_height) &&
           WriteF32(file, m_radiusX) && WriteF32(file, m_radiusY) && WriteF32(file, 1.0f);
}

bool Pan::Read(FILE* file, int32_t version, const NodeMap& nodes)
{
    const bool complete = version >= 3 ? ReadBinary(file) : ReadText(file, version);
    // Runs after a failed read too, since ReadBinary stores each radius as it goes and the table
    // has to follow.
    BuildEllipse();
    // With resetOffset false the stored offset survives. If a joint is missing, the local matrix
    // from the record stays in place.
    AttachToJoints(false, nodes);
    return complete;
}

bool Pan::ReadBinary(FILE* file)
{
    QString name;
    if (!ReadString(file, name))
        return false;
    SetName(name);
    if (!ReadString(file, m_jointNames[0]) || !ReadString(file, m_jointNames[1]))
        return false;
    if (!ReadMatrix(file, m_offset))
        return false;
    mat4 local;
    if (!ReadMatrix(file, local))
        return false;
    SetLocalMatrix(local);
    int32_t reserved = 0;
    float reservedFloat = 0.0f;
    return ReadI32(file, reserved) && ReadF32(file, m_height) && ReadF32(file, m_radiusX) &&
           ReadF32(file, m_radiusY) && ReadF32(file, reservedFloat);
}

bool Pan::ReadText(FILE* file, int32_t version)
{
    // fscanf expects the decimal separator of the current locale; the C locale makes it a point,
    // as in 1.5.
    const ScopedCNumericLocale cLocale;
    QString name;
    ReadQuotedString(file, name);
    SetName(name);
    ReadQuotedString(file, m_jointNames[0]);
    ReadQuotedString(file, m_jointNames[1]);
    if (!ScanMatrix(file, m_offset))
        return false;
    mat4 local;
    if (!ScanMatrix(file, local))
        return false;
    SetLocalMatrix(local);
    int reserved = 0;
    float height = 0.0f;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    float reservedFloat = 0.0f;
    // Scanned into temporaries, so a short record leaves height and radii untouched, unlike in
    // ReadBinary.
    if (std::fscanf(file, "%d %f %f %f %f", &reserved, &height, &radiusX, &radiusY, &reservedFloat) != 5)
        return false;
    m_height = height;
    m_radiusX = radiusX;
    m_radiusY = radiusY;
    return SkipTextSeparator(file, version);
}

bool Pan::SkipTextSeparator(FILE* file, int32_t version)
{
    int c = 0;
    do {
        c = std::fgetc(file);
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    // The loop has already taken the first byte of the next value, so it is put back; at end of
    // file there is nothing to return and the call still succeeds.
    if (version == 1) {
        if (c != EOF)
            std::ungetc(c, file);
        return true;
    }
    static constexpr char kToken[] = "|^^|";
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            c = std::fgetc(file);
        if (c != kToken[i])
            return false;
    }
    return true;
}

void Pan::AttachToJoints(bool resetOffset, const NodeMap& nodes)
{
    // Two empty names are equal and leave here, so the next branch is reached with exactly one
    // empty name.
    if (m_jointNames[0] == m_jointNames[1])
        return;
    if (m_jointNames[0].isEmpty() || m_jointNames[1].isEmpty()) {
        m_joints[0] = m_joints[1] = nullptr;
        m_anchor = mat4();
        return;
    }
    // Both joints are collected before a member changes, so a missing second joint leaves the old
    // attachment whole.
    Transformer* found[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const auto it = nodes.find(std::string(m_jointNames[i].toLocal8Bit().constData()));
        if (it == nodes.end() || it->second == nullptr)
            return;
        found[i] = it->second;
    }
    m_joints[0] = found[0];
    m_joints[1] = found[1];
    const vec3 p0 = found[0]->GetPosition();
    const vec3 p1 = found[1]->GetPosition();
    const mat4 jointWorld = found[0]->GetWorldMatrix();
    // The first joint's y axis settles the turn about the line between the joints, which two
    // positions alone leave open.
    SetAnchorFrame(p0, p1, NormalizedOr(vec3(jointWorld.m[4], jointWorld.m[5], jointWorld.m[6]), vec3(0.0f, 1.0f, 0.0f)));
    if (resetOffset) {
        m_offset = mat4();
        m_height = Distance(p0, p1);
    }
    ApplyAnchorAndOffset();
}

void Pan::Draw()
{
    if (!m_shown || m_crossSection.size() != static_cast<size_t>(kCrossSectionPointCount))
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    glMultMatrixf(GetLocalMatrix().m);
    glDisable(GL_LIGHTING);
    glLoadName(GetId());
    if (IsSelected())
        glColor4f(1.0f, 1.0f, 0.0f, 0.4f);
    else
        glColor4f(0.3f, 0.8f, 0.35f, 0.4f);
    const float half = m_height * 0.5f;
    glBegin(GL_QUADS);
    for (int i = 0; i < kBandQuadCount; ++i) {
        const vec2& a = m_crossSection[i];
        const vec2& b = m_crossSection[i + 1];
        glVertex3f(b.x, -half, b.y);
        glVertex3f(a.x, -half, a.y);
        glVertex3f(a.x, half, a.y);
        glVertex3f(b.x, half, b.y);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

// ---- Placement ----------------------------------------------------------------------

void Pan::SetAnchorFrame(const vec3& p0, const vec3& p1, const vec3& referenceAxis)
{
    const vec3 fallback(1.0f, 0.0f, 0.0f);
    const vec3 d = NormalizedOr(p1 - p0, fallback);
    // For p0 = (0, 0, 0), p1 = (0, 100, 0) and reference (0, 0, 1), d is (0, 1, 0), x is (1, 0,
    // 0), z is (0, 0, 1) and the origin (0, 50, 0).
    const vec3 x = NormalizedOr(Cross(d, referenceAxis), fallback);
    const vec3 z = NormalizedOr(Cross(x, d), fallback);
    m_anchor = mat4();
    const vec3 columns[4] = {x, d, z, (p0 + p1) * 0.5f};
    for (int c = 0; c < 4; ++c) {
        m_anchor.m[c * 4 + 0] = columns[c].x;
        m_anchor.m[c * 4 + 1] = columns[c].y;
        m_anchor.m[c * 4 + 2] = columns[c].z;
    }
}

void Pan::ApplyAnchorAndOffset()
{
    SetLocalMatrix(m_anchor * m_offset);
    UpdateWorldMatrix();
}

void Pan::ApplyLocalKeepingAnchor(const mat4& local)
{
    SetLocalMatrix(local);
    UpdateWorldMatrix();
    // Solves anchor * offset = local, so a later ApplyAnchorAndOffset under the same anchor gives
    // this placement again. InverseRigid relies on the anchor being a rotation plus a translation.
    // An unrotated anchor at height 50 and a board at 60 give an offset of 10.
    m_offset = m_anchor.InverseRigid() * local;
}

void Pan::Translate(const vec3& delta)
{
    mat4 local = GetLocalMatrix();
    local.SetTranslation(local.GetTranslation() + delta);
    ApplyLocalKeepingAnchor(local);
}

void Pan::Rotate(const vec3& axis, float angle, const vec3& /*pivot*/)
{
    if (axis.Length() < kShortestAxis)
        return;
    const vec3 unitAxis = axis.Normalized();
    mat4 turn;
    turn.SetRotation(angle, unitAxis);
    mat4 local = GetLocalMatrix();
    const vec3 origin = local.GetTranslation();
    // The translation is taken out for the turn and put back after it; otherwise the board would
    // swing around the origin of the space it sits in.
    local.SetTranslation(vec3());
    local = turn * local;
    local.SetTranslation(origin);
    ApplyLocalKeepingAnchor(local);
}

vec3 Pan::GetPosition() const
{
    return GetLocalMatrix().GetTranslation();
}

float Pan::GetBoundingRadius() const
{
    return std::max({m_radiusX, m_radiusY, m_height * 0.5f});
}

void Pan::CollectSelectedForRemoval(std::vector<Element*>& out)
{
    out.clear();
    // The board the call is made on gets no special treatment: it is listed if it is selected and
    // in the library.
    for (Pan* pan : Library::Instance().GetPans()) {
        if (pan != nullptr && pan->IsSelected())
            out.push_back(pan);
    }
}

// ---- Property page ------------------------------------------------------------------

void Pan::AttachToAvatarJoints()
{
    NodeMap nodes;
    Library::Instance().GetAvatar().CollectNodesByName(nodes);
    AttachToJoints(true, nodes);
}

void Pan::SetJointName0(const QString& name)
{
    m_jointNames[0] = name;
    AttachToAvatarJoints();
}

void Pan::SetJointName1(const QString& name)
{
    m_jointNames[1] = name;
    AttachToAvatarJoints();
}

QStringList Pan::ListJointNames()
{
    NodeMap nodes;
    Library::Instance().GetAvatar().CollectNodesByName(nodes);
    QStringList names;
    for (const auto& [name, node] : nodes) {
        // Other node types are filtered out. Names return from the local 8-bit form that
        // AttachToJoints uses for its lookup.
        if (node != nullptr && node->GetType() == kElementTypeJoint)
            names.push_back(QString::fromLocal8Bit(name.c_str()));
    }
    return names;
}

float Pan::GetHeightInDisplayUnit() const
{
    return Library::Instance().ToDisplayUnit(m_height);
}

void Pan::SetHeightInDisplayUnit(float value)
{
    // The cross-section doesn't depend on the height, so nothing is rebuilt here, unlike for the
    // radii.
    m_height = Library::Instance().FromDisplayUnit(value);
}

float Pan::GetRadiusXInDisplayUnit() const
{
    return Library::Instance().ToDisplayUnit(m_radiusX);
}

void Pan::SetRadiusXInDisplayUnit(float value)
{
    SetRadiusX(Library::Instance().FromDisplayUnit(value));
}

float Pan::GetRadiusYInDisplayUnit() const
{
    return Library::Instance().ToDisplayUnit(m_radiusY);
}

void Pan::SetRadiusYInDisplayUnit(float value)
{
    SetRadiusY(Library::Instance().FromDisplayUnit(value));
}

}  // namespace Tandrel
