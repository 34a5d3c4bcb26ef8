#pragma once

#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/TransformerAnimation.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace Tandrel {

class BvhMotion;
class Transformer3D;

// Keyed transforms of a skeleton or of the nodes of an imported scene: a
// list of owned tracks, each driving one node. Applying offers every
// track's transform to its node; ResetTarget lets the nodes settle.
class ArticulatedBodyAnimation : public Animation {
public:
    explicit ArticulatedBodyAnimation(const QString& name);
    // A transition: per joint a whole-matrix track from its present local
    // matrix at 0 to its target matrix at duration. Joints without a
    // target matrix (a shorter list) get no track.
    ArticulatedBodyAnimation(const QString& name, const std::vector<Transformer3D*>& joints,
                             const std::vector<mat4>& targetMatrices, float duration);
    ~ArticulatedBodyAnimation() override;

    // Appends the targets' local matrices as keys, at increasing times only.
    void Record(float time) override;
    void Apply(float time, float timeStep, bool& applied) override;
    void ResetTarget() override;
    void ApplyFirstKey() override;
    void CollectTargets(std::set<Transformer3D*>& targets) override;
    // Inside the time range (1e-5 tolerance) and holding a track.
    bool HasData(float time) const override;
    bool DrivesAvatar() const override;
    void ShiftTime(float offset) override;
    // The articulated record of the animation file: name, track count,
    // tracks trimmed to [from, to].
    bool Save(FILE* file, float from, float to) override;
    // The animation record of the motion file: track count, the whole time
    // range, tracks trimmed to [from, to].
    bool ExportMotion(FILE* file, float from, float to) override;
    // Keeps the tracks whose joint is found; false when none is (or the
    // record is damaged: HasReadError).
    bool Load(FILE* file, uint32_t version, const AnimationJointMap& joints) override;
    // Appends the tracks of a motion file's animation record, found joint
    // or not; false when the record is damaged.
    bool LoadMotion(FILE* file, int version, const AnimationJointMap& joints);

    // Append, then recompute the time range.
    void AddTrack(std::unique_ptr<TransformerAnimation> track);
    void AddTracks(std::vector<std::unique_ptr<TransformerAnimation>> tracks);
    // Start: the earliest first key time, end: the latest last key time over
    // the tracks that have keys; FLT_MAX and -1 when none has.
    void UpdateTimeRange();
    // A still stretch from a to b in every track, later keys moved by b - a.
    void InsertHold(float from, float to);

    std::size_t GetTrackCount() const { return m_tracks.size(); }
    const TransformerAnimation& GetTrack(std::size_t index) const { return *m_tracks.at(index); }
    TransformerAnimation& GetTrack(std::size_t index) { return *m_tracks.at(index); }

    // ---- Motion capture import and resampling ----
    using JointMap = TransformerAnimation::JointMap;

    // One track per captured joint, in the motion's joint order; its range
    // runs from 0 to frame count times frame time.
    ArticulatedBodyAnimation(const QString& name, const BvhMotion& motion, float scale, int axisX, int axisY,
                             int axisZ, bool flipX, bool flipY, bool flipZ, const JointMap& jointMap);
    // Rebuilds this animation as one whole-matrix track per active avatar
    // joint, sampled from the source every 1/30 s from its start, the last
    // key exactly at its end. Load type 1 keeps every joint's bind offset
    // and moves the skeleton root's translation by -offset. False, adding
    // nothing, when the source has no time range or one too long to sample.
    bool ResampleFrom(const ArticulatedBodyAnimation& source, const vec3& offset, int loadType);

private:
    std::vector<std::unique_ptr<TransformerAnimation>> m_tracks;
};

}  // namespace Tandrel
