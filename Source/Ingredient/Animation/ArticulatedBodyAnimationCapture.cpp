// Resampling onto the avatar's joints and motion capture import of an
// articulated animation.
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"

#include "Avatar/Avatar.h"
#include "Common/RecordIO.h"
#include "Ingredient/Animation/BvhMotion.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Tandrel {

namespace {

// Resampled motions are 30 keys a second.
constexpr double kResampleStep = 0.03333333333333333;
// Half a resampling step: a sample falling closer than this to the end is moved onto the end.
constexpr double kResampleEndMargin = 1.0 / 60.0;
// At most this many keys over all joints (about 320 MB): a longer time
// range is a damaged file rather than a motion to play.
constexpr double kMaxResampledKeys = 4.0e6;

}  // namespace

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name, const BvhMotion& motion, float scale,
                                                   int axisX, int axisY, int axisZ, bool flipX, bool flipY,
                                                   bool flipZ, const JointMap& jointMap)
{
    SetName(name);
    for (std::size_t j = 0; j < motion.GetJointCount(); ++j) {
        m_tracks.push_back(std::make_unique<TransformerAnimation>(motion, motion.GetJoint(j), scale, axisX, axisY,
                                                                  axisZ, flipX, flipY, flipZ, jointMap));
    }
    // The range comes from the frame count, not from the keys: 120 frames of 0.025 s give 0 to 3
    // s. A later UpdateTimeRange, as in ShiftTime, replaces it with the key times.
    const double end = static_cast<double>(motion.GetFrameCount()) * motion.GetFrameTime();
    SetTimeRange(0.0f, static_cast<float>(end));
}

// Samples by using the target nodes themselves: at each time the source's tracks are evaluated on
// them and the resulting local matrices are read back. The nodes are therefore changed by the
// call, and the new keys are collected apart until the last sample is done.
bool ArticulatedBodyAnimation::ResampleFrom(const ArticulatedBodyAnimation& source, const vec3& offset, int loadType)
{
    const double start = source.GetStartTime();
    const double end = source.GetEndTime();
    Avatar& avatar = Library::Instance().GetAvatar();
    Transformer3D* root = avatar.GetRoot();
    // A source without keys has a range from FLT_MAX to -1 and is caught by the last test.
    if (root == nullptr || !std::isfinite(start) || !std::isfinite(end) || end < start)
        return false;
    std::vector<Transformer3D*> joints;
    root->CollectActiveNodes(joints);
    // An upper bound, with two extra samples for the start and the end. A range of 10.01 s gives
    // 300 + 2 = 302 samples, or 18120 keys for 60 joints. Counting at least one joint below keeps
    // the limit on the loop's length even when no joint is active.
    const double samples = std::floor((end - start) / kResampleStep) + 2.0;
    if (samples * static_cast<double>(std::max<std::size_t>(joints.size(), 1)) > kMaxResampledKeys)
        return false;

    // The bind skeleton has its own nodes, so joints are matched to them by name. If a name occurs
    // twice, the later node wins.
    std::map<QString, Transformer3D*> bindNodes;
    if (Transformer3D* bind = avatar.GetBindSkeleton()) {
        std::vector<Transformer*> nodes;
        bind->CollectSubtree(nodes);
        for (Transformer* node : nodes) {
            if (auto* node3D = dynamic_cast<Transformer3D*>(node))
                bindNodes[node3D->GetName()] = node3D;
        }
    }
    // A set, so that a node driven by several tracks is read back once per sample.
    std::set<Transformer3D*> targets;
    for (std::size_t i = 0; i < source.GetTrackCount(); ++i) {
        if (Transformer3D* target = source.GetTrack(i).GetTarget())
            targets.insert(target);
    }

    for (std::size_t i = 0; i < joints.size(); ++i)
        ReportProgress("ArticulatedBodyAnimation", "Loding Transformer Animation",
                       static_cast<int>(static_cast<double>(i) / static_cast<double>(joints.size()) * 30.0 + 50.0));

    std::vector<std::vector<KeyPose>> keys(joints.size());
    std::map<Transformer3D*, mat4> kept;
    for (double t = start;;) {
        // Steps until the end is near, then lands on it exactly. For 0 to 0.11 s the samples are
        // 0, 0.033, 0.067 and then 0.11, because 0.1 lies within 1/60 s of the end.
        if (t != start && t > end - kResampleEndMargin)
            t = end;
        // All tracks are evaluated before a matrix is read, since several tracks may drive the
        // same node.
        for (const auto& track : source.m_tracks)
            track->Evaluate(static_cast<float>(t));
        for (Transformer3D* target : targets)
            kept[target] = target->ComputeLocalMatrix();
        for (std::size_t i = 0; i < joints.size(); ++i) {
            const auto found = kept.find(joints[i]);
            // A joint that the source does not drive gets no keys, yet still receives an empty
            // track at the end.
            if (found == kept.end())
                continue;
            mat4 matrix = found->second;
            if (loadType == 1) {
                // The skeleton root keeps its sampled travel, less the offset. The other joints
                // keep only the sampled rotation and scale and take the bind translation, so the
                // avatar's own bone lengths hold; a joint without a bind node of its name keeps
                // the sampled translation.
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
        // A range from well before 0 to just after it puts the share far
        // outside any int; the bar shows 0 to 100 whatever the file says.
        const double percent = end > 0.0 ? std::clamp(t / end * 20.0 + 80.0, 0.0, 100.0) : 100.0;
        ReportProgress("ArticulatedBodyAnimation", "Loding Transformer Animation", static_cast<int>(percent));
        // The exact comparison ends the loop because the last pass assigns end itself. A range of
        // zero length stops here after one key.
        if (t == end)
            break;
        t += kResampleStep;
    }
    for (std::size_t i = 0; i < joints.size(); ++i) {
        auto track = std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix, keys[i]);
        track->SetTarget(joints[i]);
        m_tracks.push_back(std::move(track));
    }
    UpdateTimeRange();
    // The source's range, whatever the joints' keys give.
    SetTimeRange(static_cast<float>(start), static_cast<float>(end));
    return true;
}

}  // namespace Tandrel
