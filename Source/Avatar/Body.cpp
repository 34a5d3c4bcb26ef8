/*
 * Keeps one body shape, saves and loads it as a binary record, and moves its joints to match its
 * lengths. Write and Read go through the same fields in the same order, each list led by its
 * count. FitJoints takes the lengths as targets, finds for each range how far the target lies
 * between sample bodies, and blends the joint matrices of those samples by that amount. Ranges are
 * applied in turn to the same joint list, so a later range builds on or replaces what an earlier
 * one placed.
 */
#include "Avatar/Body.h"

#include "Avatar/BodyLengthRange.h"
#include "Avatar/BodyRecords.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/Transformer3D.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

// An empty string and a matrix.
constexpr uint64_t kJointBytes = 4 + 64;

// Once a write fails, ok stays false and the short circuit skips the remaining values.
bool WriteFloats(FILE* file, const std::vector<float>& values)
{
    bool ok = WriteI32(file, static_cast<int32_t>(values.size()));
    for (const float value : values)
        ok = ok && WriteF32(file, value);
    return ok;
}

bool ReadFloats(FILE* file, std::vector<float>& values)
{
    int32_t count = 0;
    // Four bytes is the size of one stored float; the check comes before resize so that a damaged
    // count cannot ask for a huge allocation.
    if (!BodyRecords::ReadCount(file, count, 4))
        return false;
    values.resize(static_cast<std::size_t>(count));
    for (float& value : values) {
        if (!ReadF32(file, value))
            return false;
    }
    return true;
}

void ShowBodyMessage(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Body", text));
}

// The matrix of joint j in the frame of joint p of the body.
mat4 Relative(const Body& body, uint32_t p, uint32_t j)
{
    // For world matrices P and J this is inverse(P) * J. Multiplying another pivot matrix by it
    // puts the joint in the same place relative to that pivot, which is how FitJoints carries
    // joints along.
    return body.joints[p].matrix.Inverse().Multiply(body.joints[j].matrix);
}

}  // namespace

Body::~Body() = default;

float Body::GetJointDistance(int32_t i0, int32_t i1) const
{
    trAssert(i0 >= 0, __FILE__, __LINE__);
    // A negative second index selects the neck height, so the lengths must be filled by then.
    if (i1 < 0)
        return lengths[2];
    const auto count = static_cast<int32_t>(joints.size());
    // The result of trAssert is used as a run-time test too, so a bad index gives 0 rather than a
    // read past the list.
    if (!trAssert(i0 >= 0 && i0 < count && i1 < count, __FILE__, __LINE__))
        return 0.0f;
    return (joints[static_cast<std::size_t>(i0)].matrix.GetTranslation() -
            joints[static_cast<std::size_t>(i1)].matrix.GetTranslation())
        .Length();
}

void Body::SetJointFrames(uint32_t count, Transformer3D* const* nodes)
{
    joints.clear();
    for (uint32_t i = 0; i < count; ++i) {
        // Null nodes leave no gap: nodes {A, null, C} give C joint index 1, not 2.
        if (nodes[i] != nullptr)
            joints.push_back({nodes[i]->GetName(), nodes[i]->GetWorldMatrix()});
    }
}

void Body::SetPoints(uint32_t count, const vec3* values)
{
    points.assign(values, values + count);
}

bool Body::Write(FILE* file) const
{
    bool ok = WriteString(file, name) && WriteI32(file, static_cast<int32_t>(joints.size()));
    for (const Joint& joint : joints)
        ok = ok && WriteString(file, joint.name) && BodyRecords::WriteMatrix(file, joint.matrix);
    ok = ok && WriteFloats(file, lengths) && WriteFloats(file, widths);
    ok = ok && WriteI32(file, static_cast<int32_t>(points.size()));
    for (const vec3& p : points)
        ok = ok && WriteF32(file, p.x) && WriteF32(file, p.y) && WriteF32(file, p.z);
    return ok;
}

bool Body::Read(FILE* file)
{
    // Everything is read into a local body and moved over at the end, which keeps this body intact
    // on failure; the file position has moved on all the same.
    Body read;
    int32_t count = 0;
    if (!ReadString(file, read.name) || !BodyRecords::ReadCount(file, count, kJointBytes))
        return false;
    read.joints.resize(static_cast<std::size_t>(count));
    for (Joint& joint : read.joints) {
        if (!ReadString(file, joint.name) || !BodyRecords::ReadMatrix(file, joint.matrix))
            return false;
    }
    // A point takes twelve bytes, three floats of four.
    if (!ReadFloats(file, read.lengths) || !ReadFloats(file, read.widths) || !BodyRecords::ReadCount(file, count, 12))
        return false;
    read.points.resize(static_cast<std::size_t>(count));
    for (vec3& p : read.points) {
        if (!ReadF32(file, p.x) || !ReadF32(file, p.y) || !ReadF32(file, p.z))
            return false;
    }
    *this = std::move(read);
    return true;
}

void Body::FitJoints(float t, float s, const Body* b00, const Body* b01, const Body* b10, const Body* b11,
                     const std::vector<BodyLengthRange>& ranges)
{
    // Each range uses the length of the same index. The corner samples must have at least as many
    // lengths as there are ranges.
    if (!trAssert(ranges.size() == lengths.size(), __FILE__, __LINE__))
        return;
    const std::size_t cornerJoints =
        std::min({b00->joints.size(), b01->joints.size(), b10->joints.size(), b11->joints.size()});
    // Indices past this body's own joints are refused like those past the
    // corners': writing them would run off the list.
    const std::size_t limit = std::min(cornerJoints, joints.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const BodyLengthRange& range = ranges[i];
        const std::vector<uint32_t>& indices = range.jointIndices;
        // The label text selects the two-way blend, so renaming this range would change how its
        // joints are fitted.
        const bool shoulder = range.label == QStringLiteral("Shoulder Width");
        if (shoulder || range.pivotRelative) {
            if (indices.empty() || indices[0] >= limit) {
                ShowBodyMessage("Invalid pivot joint index.");
                continue;
            }
        }
        if (shoulder) {
            // The pivot is used where it stands now, so ranges that move it must come earlier in
            // the list.
            const uint32_t p = indices[0];
            for (std::size_t k = 1; k < indices.size(); ++k) {
                const uint32_t j = indices[k];
                if (j >= limit)
                    continue;
                // The blend runs along t first, once on each s side, and then along s between the
                // two results.
                const mat4 a = Relative(*b00, p, j).Interpolate(Relative(*b10, p, j), t);
                const mat4 b = Relative(*b01, p, j).Interpolate(Relative(*b11, p, j), t);
                joints[j].matrix = joints[p].matrix.Multiply(a.Interpolate(b, s));
            }
            continue;
        }
        const float span = b10->lengths[i] - b00->lengths[i];
        // With sample lengths 800 and 900 and a target of 850, r is 0.5. Samples of practically
        // equal length would divide by almost zero, so r becomes 0 and the b00 pose is taken.
        float r = std::fabs(span) < 1e-6f ? 0.0f : (lengths[i] - b00->lengths[i]) / span;
        // Targets outside the samples extrapolate, but by at most five spans either way.
        r = std::clamp(r, -5.0f, 5.0f);
        if (range.pivotRelative) {
            const uint32_t p = indices[0];
            for (std::size_t k = 1; k < indices.size(); ++k) {
                const uint32_t j = indices[k];
                if (j >= limit)
                    continue;
                joints[j].matrix = joints[p].matrix.Multiply(Relative(*b00, p, j).Interpolate(Relative(*b10, p, j), r));
            }
            continue;
        }
        for (const uint32_t e : indices) {
            if (e >= limit) {
                ShowBodyMessage("Invalid joint index.");
                continue;
            }
            // Both matrices come from the samples and not from this body, so repeating the fit
            // does not add up.
            joints[e].matrix = b00->joints[e].matrix.Interpolate(b10->joints[e].matrix, r);
        }
    }
}

}  // namespace Tandrel
