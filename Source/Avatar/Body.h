#pragma once

#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class BodyLengthRange;
class Transformer3D;

// One measurable avatar shape: its skeleton as named joint matrices (world
// matrices of the bind pose, mm), eleven lengths, seventeen widths and the
// positions of its skin vertices. The avatar keeps its own body and a grid
// of sample bodies from which every size is blended.
class Body {
public:
    static constexpr std::size_t kLengthCount = 11;
    static constexpr std::size_t kWidthCount = 17;

    struct Joint {
        QString name;
        mat4 matrix;
        bool operator==(const Joint&) const = default;
    };

    Body() = default;
    Body(const Body&) = default;
    Body& operator=(const Body&) = default;
    virtual ~Body();

    bool operator==(const Body&) const = default;

    // Length accessors (mm).
    float GetHeightToHip() const { return lengths[0]; }
    void SetHeightToHip(float value) { lengths[0] = value; }
    float GetHeightToWaist() const { return lengths[1]; }
    void SetHeightToWaist(float value) { lengths[1] = value; }
    float GetHeightToNeck() const { return lengths[2]; }
    void SetHeightToNeck(float value) { lengths[2] = value; }
    float GetKneeHeight() const { return lengths[3]; }
    void SetKneeHeight(float value) { lengths[3] = value; }
    float GetNeckLength() const { return lengths[4]; }
    void SetNeckLength(float value) { lengths[4] = value; }
    float GetHeadLength() const { return lengths[5]; }
    void SetHeadLength(float value) { lengths[5] = value; }
    float GetShoulderLength() const { return lengths[6]; }
    void SetShoulderLength(float value) { lengths[6] = value; }
    // Both arms take the value; the left one answers.
    float GetArmLength() const { return lengths[7]; }
    void SetArmLength(float value) { lengths[7] = lengths[8] = value; }
    float GetUpperArmLength() const { return lengths[9]; }
    void SetUpperArmLength(float value) { lengths[9] = lengths[10] = value; }
    float GetNeckToWaist() const { return lengths[2] - lengths[1]; }
    // Width i of the seventeen, from the head (0) to the foot (16).
    float GetWidth(std::size_t index) const { return widths[index]; }
    void SetWidth(std::size_t index, float value) { widths[index] = value; }

    // Head length + neck height + neck length.
    float GetHeight() const { return lengths[5] + lengths[2] + lengths[4]; }
    // The distance between two joints' translations; the neck height when
    // the second index is negative. Indices must lie in the joint list.
    float GetJointDistance(int32_t i0, int32_t i1) const;

    // Name and world matrix of each node, in order.
    void SetJointFrames(uint32_t count, Transformer3D* const* nodes);
    void SetPoints(uint32_t count, const vec3* points);

    // The body record. Read refuses (false, body unchanged) a record that
    // the rest of the file cannot hold.
    bool Write(FILE* file) const;
    bool Read(FILE* file);

    // Moves the joints to fit the lengths, blending the four corner samples
    // of the body-space cell at (t, s). Ranges and lengths pair by index.
    void FitJoints(float t, float s, const Body* b00, const Body* b01, const Body* b10, const Body* b11,
                   const std::vector<BodyLengthRange>& ranges);

    QString name = QStringLiteral("Unnamed");
    std::vector<Joint> joints;
    std::vector<float> lengths;
    std::vector<float> widths;
    std::vector<vec3> points;
};

}  // namespace Tandrel
