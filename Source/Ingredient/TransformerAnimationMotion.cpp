// Playing a track, its record in the motion file, and the tracks of a
// motion capture.
#include "Ingredient/TransformerAnimation.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/BvhMotion.h"
#include "Ingredient/Transformer3D.h"

#include <cfloat>
#include <cstring>

namespace Tandrel {

namespace {

// The name a track without a target is written under.
constexpr const char* kNoTargetName = "TLM_asdfoij02342";
// A key this close to a trim bound counts as lying on it, so no interpolated key is added beside
// it.
constexpr float kTrimEpsilon = 1e-5f;
// A key of the binary record: its time and sixteen floats.
constexpr uint64_t kMotionKeyBytes = 68;
// A text key: seventeen numbers of at least one digit and a blank.
constexpr uint64_t kMotionTextKeyBytes = 34;

// Motion files store matrices row by row.
bool WriteRowMajor(FILE* file, const mat4& matrix)
{
    // In memory a matrix runs column by column with the translation in elements 12 to 14, so
    // writing it as one block would transpose it. Here the translation comes out as the 4th, 8th
    // and 12th number.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!WriteF32(file, matrix(row, column)))
                return false;
        }
    }
    return true;
}

bool ReadRowMajor(FILE* file, mat4& matrix)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!ReadF32(file, matrix(row, column)))
                return false;
        }
    }
    return true;
}

// The %f conversion skips leading blanks and line ends, so the layout of the sixteen numbers does
// not matter.
bool ScanRowMajor(FILE* file, mat4& matrix)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (std::fscanf(file, "%f", &matrix(row, column)) != 1)
                return false;
        }
    }
    return true;
}

// The end marker of a text record: a line end in version 1, "|^^|" after.
bool ScanEndMarker(FILE* file, int version)
{
    if (version <= 1) {
        std::fscanf(file, " ");
        return true;
    }
    // The %n is reached only after the whole marker has matched, and it does not add to the result
    // of fscanf. A value still at -1 is therefore the sign of a mismatch.
    int matched = -1;
    std::fscanf(file, " |^^|%n", &matched);
    return matched >= 0;
}

bool WriteMotionKey(FILE* file, float time, const mat4& matrix)
{
    return WriteF32(file, time) && WriteRowMajor(file, matrix);
}

// An axis choice outside 0 to 2 falls back to the axis itself: -1 given for Y yields 1.
int AxisOrSelf(int axis, int self)
{
    return axis >= 0 && axis <= 2 ? axis : self;
}

}  // namespace

// Makes one whole-matrix key per captured frame, taking the joint's channels, then the axis
// choice, the flips and the scale. A joint whose name is not in the map still gets its keys.
TransformerAnimation::TransformerAnimation(const BvhMotion& motion, const BvhJoint& joint, float scale, int axisX,
                                           int axisY, int axisZ, bool flipX, bool flipY, bool flipZ,
                                           const JointMap& jointMap)
    : m_kind(kWholeMatrix)
{
    const auto found = jointMap.find(FromLocal8Bit(QByteArray::fromStdString(joint.name)));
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
                // Matrix channels are numbered row by row: element 7 is row 1, column 3, the y
                // translation, which memory holds at index 13.
                const int element = channel->type - BvhChannel::kFirstMatrixElement;
                source(element / 4, element % 4) = static_cast<float>(motion.GetValue(frame, channel->index));
            }
            for (int k = 0; k < 3; ++k)
                translation[k] = source[12 + k];
        } else {
            // Position channels add to the joint's fixed offset; without any, the offset alone is
            // the translation.
            double offset[3] = {joint.offset[0], joint.offset[1], joint.offset[2]};
            for (const BvhChannel* channel : joint.channels) {
                const double value = motion.GetValue(frame, channel->index);
                if (channel->type <= BvhChannel::kZRotation) {
                    vec3 axis(0.0f, 0.0f, 0.0f);
                    axis[channel->type] = 1.0f;
                    mat4 rotation;
                    rotation.SetRotation(static_cast<float>(value) * 3.1415927f / 180.0f, axis);
                    // Rotations do not commute, so the channels must be multiplied in the order
                    // the joint lists them.
                    source = source.Multiply(rotation);
                } else if (channel->type <= BvhChannel::kZPosition) {
                    offset[channel->type - BvhChannel::kXPosition] += value;
                }
            }
            for (int k = 0; k < 3; ++k)
                translation[k] = static_cast<float>(offset[k]);
        }
        mat4 matrix = mat4::Zero();
        // Each result column is a source column chosen by axes and signed by flips, and the
        // translation follows the same choice. With axisX 2 and flipX set, column 0 is minus
        // source column 2, and x is minus the source z times scale.
        for (int column = 0; column < 3; ++column) {
            const float sign = flips[column] ? -1.0f : 1.0f;
            for (int row = 0; row < 3; ++row)
                matrix(row, column) = sign * source(row, axes[column]);
            matrix[12 + column] = sign * translation[axes[column]] * scale;
        }
        matrix[15] = source[15];
        // Multiplying the frame number, rather than adding up frame times, keeps rounding errors
        // from growing along the track.
        const double time = static_cast<double>(frame) * motion.GetFrameTime();
        m_keys.emplace_back(static_cast<float>(time), matrix);
    }
}

// Finds the two keys around the time, blends them as the kind demands and hands the matrix to the
// target's stack element. Without a target or with fewer than two keys it does nothing.
void TransformerAnimation::Evaluate(float time)
{
    if (m_target == nullptr || m_keys.size() < 2)
        return;
    const float first = m_keys.front().GetTime();
    const float last = m_keys.back().GetTime();
    // Mode 1 means before the first key, 2 after the last, 3 within the track. Outside, the time
    // is clamped and overshoot keeps the distance: with keys from 1 to 3, time 3.5 gives mode 2,
    // overshoot 0.5 and the pose at 3.
    uint32_t mode = 3;
    float overshoot = FLT_MAX;
    if (time < first) {
        mode = 1;
        overshoot = first - time;
        time = first;
    } else if (time > last) {
        mode = 2;
        overshoot = time - last;
        time = last;
    }
    // The key count stands for "no segment found". The search expects ascending times and takes
    // the first match, so a time on an inner key belongs to the segment ending there. A NaN time
    // matches nothing and leaves the target alone.
    std::size_t segment = m_keys.size();
    for (std::size_t i = 0; i + 1 < m_keys.size(); ++i) {
        if (m_keys[i].GetTime() <= time && time <= m_keys[i + 1].GetTime()) {
            segment = i;
            break;
        }
    }
    if (segment == m_keys.size())
        return;
    const KeyPose& a = m_keys[segment];
    const KeyPose& b = m_keys[segment + 1];
    const float span = b.GetTime() - a.GetTime();
    // Two keys at one time: the later one holds from there.
    const float u = span > 0.0f ? (time - a.GetTime()) / span : 1.0f;
    // Blends one raw element: 10 and 20 at u = 0.25 give 12.5.
    const auto lerp = [&](int element) { return (1.0f - u) * a.GetMatrix()[element] + u * b.GetMatrix()[element]; };
    mat4 m;
    switch (m_kind) {
    case kRotate:
        if (m_component == kAngle)
            m.SetRotation(lerp(12) * 3.1415927f / 180.0f, m_vector);
        break;
    case kTranslate:
    case kScale: {
        // A track on one component takes the other two from m_vector; a track on all three reads
        // elements 12 to 14, where SetKeyPose puts a vec3.
        vec3 v = m_vector;
        if (m_component >= kX && m_component <= kZ)
            v[m_component] = lerp(12);
        else if (m_component == kAllComponents)
            v = vec3(lerp(12), lerp(13), lerp(14));
        if (m_kind == kTranslate)
            m.SetTranslation(v);
        else
            m.SetDiagonal(v);
        break;
    }
    case kMatrix:
        // The range check guards the index below, as row and column can come from a file. Row 1,
        // column 3 replaces element 13, and the other fifteen elements come from m_baseMatrix.
        if (m_component == kMatrixEntry && m_row >= 0 && m_row < 4 && m_column >= 0 && m_column < 4) {
            m = m_baseMatrix;
            m[m_row + 4 * m_column] = lerp(12);
        } else {
            m = a.GetMatrix().Interpolate(b.GetMatrix(), u);
        }
        break;
    case kWholeMatrix: m = a.GetMatrix().Interpolate(b.GetMatrix(), u); break;
    default: return;
    }
    m_target->SetTransformElement(static_cast<uint32_t>(m_stackIndex), m, m_kind == kWholeMatrix, mode, overshoot);
}

// The offset is subtracted: with an offset of 2, a key at 5 moves to 3.
void TransformerAnimation::ShiftTime(float offset)
{
    for (KeyPose& key : m_keys)
        key.SetTime(key.GetTime() - offset);
}

// Writes the record that LoadMotion reads from version 4 on, cut to the range. Where a bound falls
// between two keys, an interpolated key is added: keys at 0, 1 and 2 cut to 0.5 to 1.5 are written
// at 0.5, 1 and 1.5.
bool TransformerAnimation::ExportMotion(FILE* file, float from, float to) const
{
    const auto inside = [&](float t) { return from - kTrimEpsilon <= t && t <= to + kTrimEpsilon; };
    const auto between = [](float bound, float a, float b) {
        return a + kTrimEpsilon < bound && bound < b - kTrimEpsilon;
    };
    // The count precedes the keys in the file, so this pass must apply exactly the tests of the
    // writing loop below; a difference would make the reader lose its place.
    int32_t count = 0;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        count += inside(m_keys[i].GetTime()) ? 1 : 0;
        if (i + 1 < m_keys.size()) {
            count += between(from, m_keys[i].GetTime(), m_keys[i + 1].GetTime()) ? 1 : 0;
            count += between(to, m_keys[i].GetTime(), m_keys[i + 1].GetTime()) ? 1 : 0;
        }
    }
    const QString name = m_target != nullptr ? m_target->GetName() : QString::fromLatin1(kNoTargetName);
    // The field order must match the binary branch of LoadMotion. The chain stops at the first
    // failed write, and ok then skips the keys too.
    bool ok = WriteString(file, name) && WriteI32(file, m_stackIndex) && WriteI32(file, m_kind) &&
        WriteI32(file, m_component) && WriteI32(file, m_interpolation) && WriteI32(file, m_row) &&
        WriteI32(file, m_column) && WriteI32(file, m_reserved) && WriteF32(file, m_vector.x) &&
        WriteF32(file, m_vector.y) && WriteF32(file, m_vector.z) && WriteRowMajor(file, m_baseMatrix) &&
        WriteI32(file, count);
    for (std::size_t i = 0; ok && i < m_keys.size(); ++i) {
        const KeyPose& key = m_keys[i];
        if (inside(key.GetTime()))
            ok = WriteMotionKey(file, key.GetTime(), key.GetMatrix());
        if (i + 1 >= m_keys.size())
            continue;
        const KeyPose& next = m_keys[i + 1];
        // Taking from before to keeps the times ascending when both bounds fall in the same gap.
        for (const float bound : {from, to}) {
            if (ok && between(bound, key.GetTime(), next.GetTime())) {
                // The between test guarantees a gap wider than two epsilons, so the divisor cannot
                // be zero.
                const float u = (bound - key.GetTime()) / (next.GetTime() - key.GetTime());
                ok = WriteMotionKey(file, bound, key.GetMatrix().Interpolate(next.GetMatrix(), u));
            }
        }
    }
    return ok;
}

// Replaces the track by a record: binary from version 4 on, text before that. The old keys go
// first, so a failure leaves the track partly overwritten, while m_target changes only on success.
bool TransformerAnimation::LoadMotion(FILE* file, int version, const JointMap& jointMap)
{
    QString name;
    int32_t count = 0;
    m_keys.clear();
    if (version >= 4) {
        // The count is checked before the reserve, because a negative one would turn into a huge
        // unsigned size.
        if (!ReadString(file, name) || !ReadI32(file, m_stackIndex) || !ReadI32(file, m_kind) ||
            !ReadI32(file, m_component) || !ReadI32(file, m_interpolation) || !ReadI32(file, m_row) ||
            !ReadI32(file, m_column) || !ReadI32(file, m_reserved) || !ReadF32(file, m_vector.x) ||
            !ReadF32(file, m_vector.y) || !ReadF32(file, m_vector.z) || !ReadRowMajor(file, m_baseMatrix) ||
            !ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMotionKeyBytes))
            return false;
        m_keys.reserve(static_cast<std::size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            float time = 0.0f;
            mat4 matrix;
            if (!ReadF32(file, time) || !ReadRowMajor(file, matrix))
                return false;
            m_keys.emplace_back(time, matrix);
        }
    } else {
        ReadQuotedString(file, name);
        float reserved = 0.0f;
        if (std::fscanf(file, "%d %d %d %d %d %d ", &m_stackIndex, &m_kind, &m_component, &m_interpolation,
                        &m_row, &m_column) != 6 ||
            std::fscanf(file, "%f %f %f %f", &reserved, &m_vector.x, &m_vector.y, &m_vector.z) != 4 ||
            !ScanRowMajor(file, m_baseMatrix) || !ScanEndMarker(file, version))
            return false;
        // The reserved word travels as a float whose bits are kept.
        std::memcpy(&m_reserved, &reserved, sizeof m_reserved);
        if (std::fscanf(file, "KeyPoseCount: %d", &count) != 1 || !ScanEndMarker(file, version) || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), kMotionTextKeyBytes))
            return false;
        m_keys.reserve(static_cast<std::size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            float time = 0.0f;
            mat4 matrix;
            // Each key has its own end marker, so a record that is out of step fails here instead
            // of shifting later numbers.
            if (std::fscanf(file, "%f", &time) != 1 || !ScanRowMajor(file, matrix) || !ScanEndMarker(file, version))
                return false;
            m_keys.emplace_back(time, matrix);
        }
    }
    // The name is looked up only after everything has been read; a name not in the map gives a
    // track without a target, which Evaluate skips.
    const auto found = jointMap.find(name);
    m_target = found != jointMap.end() ? found->second : nullptr;
    return true;
}

}  // namespace Tandrel
