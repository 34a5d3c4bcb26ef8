// The tracks of a motion capture.
#include "Ingredient/Animation/TransformerAnimation.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Animation/BvhMotion.h"
#include "Ingredient/Transformer3D.h"

#include <cfloat>
#include <cstring>

namespace Tandrel {

namespace {

// Passes an axis of 0, 1 or 2 through and falls back to the caller's own axis for other values, so
// the result can index the three source columns. With self 1, axis 2 gives 2 and axis -1 gives 1.
int AxisOrSelf(int axis, int self)
{
    return axis >= 0 && axis <= 2 ? axis : self;
}

}  // namespace

TransformerAnimation::TransformerAnimation(const BvhMotion& motion, const BvhJoint& joint, float scale, int axisX,
                                           int axisY, int axisZ, bool flipX, bool flipY, bool flipZ,
                                           const JointMap& jointMap)
    : m_kind(kWholeMatrix)
{
    const auto found = jointMap.find(FromLocal8Bit(QByteArray::fromStdString(joint.name)));
    // A joint that is not in the map still gets its keys; m_target just keeps its initial value.
    if (found != jointMap.end())
        m_target = found->second;
    const int axes[3] = {AxisOrSelf(axisX, 0), AxisOrSelf(axisY, 1), AxisOrSelf(axisZ, 2)};
    const bool flips[3] = {flipX, flipY, flipZ};
    const int32_t frames = motion.GetFrameCount();
    m_keys.reserve(static_cast<std::size_t>(frames));
    for (int32_t frame = 0; frame < frames; ++frame) {
        mat4 source;
        float translation[3] = {0.0f, 0.0f, 0.0f};
        if (joint.IsMatrixJoint()) {
            for (const BvhChannel* channel : joint.channels) {
                const int element = channel->type - BvhChannel::kFirstMatrixElement;
                // Matrix channel types count on from kFirstMatrixElement, four to a row: element 7
                // lands in row 1, column 3.
                source(element / 4, element % 4) = static_cast<float>(motion.GetValue(frame, channel->index));
            }
            for (int k = 0; k < 3; ++k)
                translation[k] = source[12 + k];
        } else {
            double offset[3] = {joint.offset[0], joint.offset[1], joint.offset[2]};
            for (const BvhChannel* channel : joint.channels) {
                const double value = motion.GetValue(frame, channel->index);
                if (channel->type <= BvhChannel::kZRotation) {
                    vec3 axis(0.0f, 0.0f, 0.0f);
                    axis[channel->type] = 1.0f;
                    mat4 rotation;
                    rotation.SetRotation(static_cast<float>(value) * 3.1415927f / 180.0f, axis);
                    // Rotations are multiplied in the order of the joint's channels; another order
                    // would give another pose.
                    source = source.Multiply(rotation);
                } else if (channel->type <= BvhChannel::kZPosition) {
                    // Position channels add to the joint's fixed offset instead of replacing it:
                    // offset 10 and value 2 give 12.
                    offset[channel->type - BvhChannel::kXPosition] += value;
                }
            }
            for (int k = 0; k < 3; ++k)
                translation[k] = static_cast<float>(offset[k]);
        }
        mat4 matrix = mat4::Zero();
        for (int column = 0; column < 3; ++column) {
            // With axisX 2 and flipX set, column 0 becomes minus source column 2, and the x
            // translation becomes minus the source z times scale. The scale is kept out of the 3x3
            // part.
            const float sign = flips[column] ? -1.0f : 1.0f;
            for (int row = 0; row < 3; ++row)
                matrix(row, column) = sign * source(row, axes[column]);
            matrix[12 + column] = sign * translation[axes[column]] * scale;
        }
        matrix[15] = source[15];
        // Derived from the frame number in double rather than summed up, so rounding errors do not
        // build up over a long capture.
        const double time = static_cast<double>(frame) * motion.GetFrameTime();
        m_keys.emplace_back(static_cast<float>(time), matrix);
    }
}

}  // namespace Tandrel
