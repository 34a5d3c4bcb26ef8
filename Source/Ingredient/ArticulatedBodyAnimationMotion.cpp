// Transitions, the motion-file record, resampling onto the avatar's joints
// and motion capture import of an articulated animation.
#include "Ingredient/ArticulatedBodyAnimation.h"

#include "Avatar/Avatar.h"
#include "Common/RecordIO.h"
#include "Ingredient/BvhMotion.h"
#include "Ingredient/Library.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Tandrel {

namespace {

// The shortest track records: an empty name, the fields and no keys; a text
// record holds at least a quoted name and 26 numbers.
constexpr uint64_t kMinMotionTrackBytes = 4 + 7 * 4 + 12 + 64 + 4;
// Two quotes, then at least one digit and a separator for each of the 26 numbers: 54 bytes,
// against 112 for the binary record.
constexpr uint64_t kMinMotionTextTrackBytes = 2 + 26 * 2;
// Resampled motions are 30 keys a second.
constexpr double kResampleStep = 0.03333333333333333;
// Half a resample step, used to keep the last two keys from falling almost together.
constexpr double kResampleEndMargin = 1.0 / 60.0;
// At most this many keys over all joints (about 320 MB): a longer time
// range is a damaged file rather than a motion to play.
constexpr double kMaxResampledKeys = 4.0e6;

}  // namespace

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name, const std::vector<Transformer3D*>& joints,
                                                   const std::vector<mat4>& targets, float duration)
{
    SetName(name);
    const std::size_t count = std::min(joints.size(), targets.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The index still advances past a null joint, so later joints stay paired with their own
        // matrices.
        if (joints[i] == nullptr)
            continue;
        // The first key captures the joint's local matrix at construction, so the animation should
        // be built when the transition begins, with the joints still in their old pose.
        auto track = std::make_unique<TransformerAnimation>(
            TransformerAnimation::kWholeMatrix,
            std::vector<KeyPose>{KeyPose(0.0f, joints[i]->GetLocalMatrix()), KeyPose(duration, targets[i])});
        track->SetTarget(joints[i]);
        m_tracks.push_back(std::move(track));
    }
    UpdateTimeRange();
}

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name, const BvhMotion& motion, float scale,
                                                   int axisX, int axisY, int axisZ, bool flipX, bool flipY,
                                                   bool flipZ, const JointMap& jointMap)
{
    SetName(name);
    for (std::size_t j = 0; j < motion.GetJointCount(); ++j) {
        m_tracks.push_back(std::make_unique<TransformerAnimation>(motion, motion.GetJoint(j), scale, axisX, axisY,
                                                                  axisZ, flipX, flipY, flipZ, jointMap));
    }
    // Counts the last frame's duration too: 30 frames of 0.1 s have their last key at 2.9 but a
    // range ending at 3.0. A later UpdateTimeRange, such as the one in ShiftTime, goes back to the
    // key times.
    const double end = static_cast<double>(motion.GetFrameCount()) * motion.GetFrameTime();
    SetTimeRange(0.0f, static_cast<float>(end));
}

void ArticulatedBodyAnimation::ApplyFirstKey()
{
    for (const auto& track : m_tracks) {
        // Uses the track's own first key time, so tracks that begin at different times all show
        // their first pose.
        if (track->GetTarget() != nullptr && !track->GetKeys().empty())
            track->Evaluate(track->GetKeys().front().GetTime());
    }
}

void ArticulatedBodyAnimation::CollectTargets(std::set<Transformer3D*>& targets) const
{
    for (const auto& track : m_tracks) {
        if (track->GetTarget() != nullptr)
            targets.insert(track->GetTarget());
    }
}

void ArticulatedBodyAnimation::ShiftTime(float offset)
{
    for (auto& track : m_tracks)
        track->ShiftTime(offset);
    UpdateTimeRange();
}

bool ArticulatedBodyAnimation::ExportMotion(FILE* file, float from, float to) const
{
    // The count covers the whole list, and LoadMotion reads exactly that many records, so a track
    // must write its record even when the window leaves it without keys.
    bool ok = WriteI32(file, static_cast<int32_t>(m_tracks.size())) && WriteF32(file, GetStartTime()) &&
        WriteF32(file, GetEndTime());
    for (std::size_t i = 0; ok && i < m_tracks.size(); ++i)
        ok = m_tracks[i]->ExportMotion(file, from, to);
    return ok;
}

bool ArticulatedBodyAnimation::LoadMotion(FILE* file, int version, const JointMap& jointMap)
{
    int32_t count = 0;
    float start = 0.0f;
    float end = 0.0f;
    if (version >= 4) {
        if (!ReadI32(file, count) || !ReadF32(file, start) || !ReadF32(file, end))
            return false;
    } else {
        if (std::fscanf(file, " Animation: %d %f %f", &count, &start, &end) != 3)
            return false;
        if (version <= 1) {
            std::fscanf(file, " ");
        } else {
            // The scan has no converted values to count, so its return value cannot tell a match
            // from a mismatch. %n is reached only after the whole literal matched; otherwise
            // matched stays -1.
            int matched = -1;
            std::fscanf(file, " |^^|%n", &matched);
            if (matched < 0)
                return false;
        }
    }
    const uint64_t minimum = version >= 4 ? kMinMotionTrackBytes : kMinMotionTextTrackBytes;
    // The sign is tested before the cast, which would turn -1 into an enormous count. The size
    // test then rejects a damaged count before the loop starts.
    if (count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), minimum))
        return false;
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        auto track = std::make_unique<TransformerAnimation>();
        ok = track->LoadMotion(file, version, jointMap);
        if (ok)
            m_tracks.push_back(std::move(track));
    }
    // The range comes from the keys that were loaded; the start and end read from the record only
    // move the file position on.
    UpdateTimeRange();
    return ok;
}

bool ArticulatedBodyAnimation::ResampleFrom(const ArticulatedBodyAnimation& source, const vec3& offset, int loadType)
{
    const double start = source.GetStartTime();
    const double end = source.GetEndTime();
    Avatar& avatar = Library::Instance().GetAvatar();
    Transformer3D* root = avatar.GetRoot();
    // A source without keys has the range FLT_MAX to -1. Both values are finite, so it is the end
    // < start test that rejects it.
    if (root == nullptr || !std::isfinite(start) || !std::isfinite(end) || end < start)
        return false;
    std::vector<Transformer3D*> joints;
    root->CollectActiveNodes(joints);
    // An upper bound on the keys per joint: a range of 1 s gives 30 + 2 = 32, while the loop below
    // makes 31. With 100 joints the limit allows 40000 samples, about 22 minutes.
    const double samples = std::floor((end - start) / kResampleStep) + 2.0;
    if (samples * static_cast<double>(std::max<std::size_t>(joints.size(), 1)) > kMaxResampledKeys)
        return false;

    std::map<QString, Transformer3D*> bindNodes;
    if (Transformer3D* bind = avatar.GetBindSkeleton()) {
        std::vector<Transformer*> nodes;
        bind->CollectSubtree(nodes);
        for (Transformer* node : nodes) {
            // Bind nodes are matched to joints by name; of several nodes with one name, the last
            // one visited is kept.
            if (auto* node3D = dynamic_cast<Transformer3D*>(node))
                bindNodes[node3D->GetName()] = node3D;
        }
    }
    std::set<Transformer3D*> targets;
    source.CollectTargets(targets);

    std::vector<std::vector<KeyPose>> keys(joints.size());
    std::map<Transformer3D*, mat4> kept;
    for (double t = start;;) {
        // Snaps to the end once less than half a step remains. For 0 to 1 s, the key at 0.967 is
        // kept and the next falls exactly on 1.0. The start is exempt so that a very short range
        // still gets its first key, and a range of zero length gets just that one.
        if (t != start && t > end - kResampleEndMargin)
            t = end;
        // The tracks are evaluated before the targets are read, so a target shared by several
        // tracks is read after the last of them has run.
        for (const auto& track : source.m_tracks)
            track->Evaluate(static_cast<float>(t));
        for (Transformer3D* target : targets)
            kept[target] = target->ComputeLocalMatrix();
        for (std::size_t i = 0; i < joints.size(); ++i) {
            const auto found = kept.find(joints[i]);
            // A joint that the source does not drive gets no keys, though it still receives a
            // track below.
            if (found == kept.end())
                continue;
            mat4 matrix = found->second;
            if (loadType == 1) {
                // The root's translation (0, 900, 50) with offset (0, 0, 50) becomes (0, 900, 0).
                // Other joints keep the animated rotation but take the bind skeleton's
                // translation, which preserves the avatar's own bone lengths; a joint without a
                // bind node of its name keeps the source's translation.
                if (joints[i] == avatar.GetSkeletonRoot()) {
                    matrix.SetTranslation(matrix.GetTranslation() - offset);
                } else {
                    const auto bind = bindNodes.find(joints[i]->GetName());
                    if (bind != bindNodes.end())
                        matrix.SetTranslation(bind->second->GetLocalMatrix().GetTranslation());
                }
            }
            keys[i].emplace_back(static_cast<float>(t), matrix);
        }
        // The exact comparison ends the loop because t was assigned from end above, not reached by
        // adding steps.
        if (t == end)
            break;
        t += kResampleStep;
    }
    for (std::size_t i = 0; i < joints.size(); ++i) {
        auto track = std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix, keys[i]);
        track->SetTarget(joints[i]);
        // Tracks are appended in joint order after those the animation already holds.
        m_tracks.push_back(std::move(track));
    }
    UpdateTimeRange();
    // The source's range, whatever the joints' keys give.
    SetTimeRange(static_cast<float>(start), static_cast<float>(end));
    return true;
}

}  // namespace Tandrel
