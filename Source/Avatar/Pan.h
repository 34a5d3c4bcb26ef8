#pragma once

#include "Ingredient/Transformer3D.h"
#include "Ingredient/mat4.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace Tandrel {

class Transformer;

// An arrangement board around a body part (element type 37): an elliptic
// cylinder placed relative to the frame of two avatar joints.
class Pan : public Transformer3D {
public:
    using NodeMap = std::map<std::string, Transformer*>;

    static constexpr float kDefaultHeight = 1000.0f;
    static constexpr float kDefaultRadius = 50.0f;

    Pan() { SetTypeAndName(kElementTypePan, QStringLiteral("Pan")); }

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

    const QString& GetJointName(int index) const { return m_jointNames[index == 0 ? 0 : 1]; }
    void SetJointName(int index, const QString& name) { m_jointNames[index == 0 ? 0 : 1] = name; }
    const mat4& GetOffsetMatrix() const { return m_offset; }
    void SetOffsetMatrix(const mat4& offset) { m_offset = offset; }
    float GetHeight() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    float GetRadiusX() const { return m_radiusX; }
    void SetRadiusX(float radius) { m_radiusX = radius; }
    float GetRadiusY() const { return m_radiusY; }
    void SetRadiusY(float radius) { m_radiusY = radius; }
    // The joints the board is attached to; null when not found.
    Transformer* GetJoint(int index) const { return m_joints[index == 0 ? 0 : 1]; }

    // One binary record (boards files of version 3 and above).
    bool Write(FILE* file) const;
    // The record of that file version (text for versions 1 and 2), then
    // attaches to the joints keeping the offset. False when the record
    // ends early; the fields read until then keep their values.
    bool Read(FILE* file, int32_t version, const NodeMap& nodes);
    // Finds the two joints by name; nothing when both names are equal.
    // resetOffset makes the offset the identity.
    void AttachToJoints(bool resetOffset, const NodeMap& nodes);
    // The separator of the old text boards files: white space up to the next
    // value for version 1, the token "|^^|" (after white space) otherwise.
    // False when the token is not there.
    static bool SkipTextSeparator(FILE* file, int32_t version);

    using Transformer3D::Draw;
    // The band of the board's ellipse; nothing when hidden. Loads the
    // element id as the GL selection name.
    void Draw();

private:
    bool ReadBinary(FILE* file);
    bool ReadText(FILE* file, int32_t version);

    bool m_shown = true;
    QString m_jointNames[2];
    mat4 m_offset;
    float m_height = kDefaultHeight;
    float m_radiusX = kDefaultRadius;
    float m_radiusY = kDefaultRadius;
    Transformer* m_joints[2] = {nullptr, nullptr};
};

}  // namespace Tandrel
