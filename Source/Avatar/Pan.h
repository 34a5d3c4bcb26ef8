#pragma once

#include "Ingredient/Transformer3D.h"
#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Tandrel {

class Transformer;

// An arrangement board around a body part (element type 37): an elliptic
// cylinder placed relative to the frame of two avatar joints.
class Pan : public Transformer3D {
public:
    using NodeMap = std::map<std::string, Transformer*>;

    static constexpr float kDefaultHeight = 1000.0f;
    static constexpr float kDefaultRadius = 50.0f;

    // Points of the cross-section polygon (the last one closes it).
    static constexpr int kCrossSectionPointCount = 51;

    Pan();
    // A detached working copy: same name, joints, matrices, height and
    // radii. Changing it leaves the source alone.
    Pan(const Pan& source);
    Pan& operator=(const Pan&) = delete;

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

    const QString& GetJointName(int index) const { return m_jointNames[index == 0 ? 0 : 1]; }
    void SetJointName(int index, const QString& name) { m_jointNames[index == 0 ? 0 : 1] = name; }
    const mat4& GetOffsetMatrix() const { return m_offset; }
    void SetOffsetMatrix(const mat4& offset) { m_offset = offset; }
    float GetHeight() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    float GetRadiusX() const { return m_radiusX; }
    // Each radius setter rebuilds the cross-section.
    void SetRadiusX(float radius);
    float GetRadiusY() const { return m_radiusY; }
    void SetRadiusY(float radius);
    // The joints the board is attached to; null when not found.
    Transformer* GetJoint(int index) const { return m_joints[index == 0 ? 0 : 1]; }

    // One binary record (boards files of version 3 and above).
    bool Write(FILE* file) const;
    // The record of that file version (text for versions 1 and 2), then
    // attaches to the joints keeping the offset. False when the record
    // ends early; the fields read until then keep their values.
    bool Read(FILE* file, int32_t version, const NodeMap& nodes);
    // Hangs the board on its two joints: the anchor frame follows them and
    // the local matrix becomes anchor frame x offset. Nothing when both
    // names are equal or a joint is missing from nodes; an empty name gives
    // the identity anchor and leaves the rest. resetOffset makes the offset
    // the identity and the height the distance between the joints.
    void AttachToJoints(bool resetOffset, const NodeMap& nodes);
    // The separator of the old text boards files: white space up to the next
    // value for version 1, the token "|^^|" (after white space) otherwise.
    // False when the token is not there.
    static bool SkipTextSeparator(FILE* file, int32_t version);

    // ---- Surface ---------------------------------------------------------------

    // The cross-section polygon in the board's x-z plane, starting at
    // (0, RadiusY) and turning counter-clockwise, and its cumulative arc
    // lengths; run after every change of a radius.
    void BuildEllipse();
    const std::vector<vec2>& GetCrossSection() const { return m_crossSection; }
    // The length of the cross-section polygon (mm).
    float GetPerimeter() const { return m_arcLengths.empty() ? 0.0f : m_arcLengths.back(); }

    // Board coordinates (arc position, height) in mm of an arrangement
    // point's fractions.
    vec2 ToBoardCoordinates(float positionX, float positionY) const;
    // The fraction of the perimeter of an arc position, taken modulo the
    // perimeter (0 for a board without perimeter).
    float ToPerimeterFraction(float u) const;
    // The fraction of the height of a height coordinate.
    float ToHeightFraction(float y) const;

    // The world point on the surface at board point (u, y). With a tuck mode
    // other than 0 the point sinks towards the axis by 10 mm per perimeter
    // of distance between u and referenceU. A board without perimeter gives
    // the origin.
    vec3 WrapPoint(const vec2& boardPoint, int32_t tuckMode, float referenceU) const;
    // The world frame at board point (u, y): x axis = y axis x outward
    // normal, y axis along the board's axis, z axis the outward normal,
    // translation the surface point.
    mat4 FrameAt(const vec2& boardPoint) const;

    using Transformer3D::Draw;
    // The band of the board's ellipse; nothing when hidden. Loads the
    // element id as the GL selection name.
    void Draw();

    // ---- Placement --------------------------------------------------------------

    // The frame of two joint positions: y along p0 -> p1, x = y x reference
    // axis, z = x x y, origin at the midpoint. A degenerate axis falls back
    // to (1, 0, 0).
    void SetAnchorFrame(const vec3& p0, const vec3& p1, const vec3& referenceAxis);
    const mat4& GetAnchorFrame() const { return m_anchor; }

    // Moves the board in world space; the offset follows so that the board
    // keeps its place relative to its joints.
    void Translate(const vec3& delta) override;
    // Turns the board about its own origin (the pivot is not used).
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;
    vec3 GetPosition() const override;
    float GetBoundingRadius() const override;
    // Every selected board of the document, so that acting on one selected
    // board acts on all of them.
    void CollectSelectedForRemoval(std::vector<Element*>& out) override;

    // ---- Property page ------------------------------------------------------------

    const QString& GetJointName0() const { return m_jointNames[0]; }
    const QString& GetJointName1() const { return m_jointNames[1]; }
    // Store the name and hang the board on the avatar's joints afresh
    // (offset reset, height from the joints).
    void SetJointName0(const QString& name);
    void SetJointName1(const QString& name);
    // The names of the avatar's joints, in name order.
    static QStringList ListJointNames();
    // Height and radii in the display unit.
    float GetHeightInDisplayUnit() const;
    void SetHeightInDisplayUnit(float value);
    float GetRadiusXInDisplayUnit() const;
    void SetRadiusXInDisplayUnit(float value);
    float GetRadiusYInDisplayUnit() const;
    void SetRadiusYInDisplayUnit(float value);

private:
    // Local matrix = anchor frame x offset.
    void ApplyAnchorAndOffset();
    // The offset that keeps the current local matrix under the anchor frame.
    void ApplyLocalKeepingAnchor(const mat4& local);
    void AttachToAvatarJoints();
    bool ReadBinary(FILE* file);
    bool ReadText(FILE* file, int32_t version);
    // The cross-section point at board arc position u; false when no
    // segment of the arc-length table holds it (a board without perimeter).
    bool LookUpArc(float u, vec2& point) const;

    bool m_shown = true;
    QString m_jointNames[2];
    mat4 m_offset;
    mat4 m_anchor;
    float m_height = kDefaultHeight;
    float m_radiusX = kDefaultRadius;
    float m_radiusY = kDefaultRadius;
    Transformer* m_joints[2] = {nullptr, nullptr};
    std::vector<vec2> m_crossSection;
    std::vector<float> m_arcLengths;
};

}  // namespace Tandrel
