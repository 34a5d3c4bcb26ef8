#pragma once

#include "Ingredient/Animation.h"
#include "Ingredient/TransformerAnimation.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace Tandrel {

class BvhMotion;
class Transformer3D;

// Keyed transforms of a skeleton or of the nodes of an imported scene: a
// list of owned tracks, each driving one node.
class ArticulatedBodyAnimation : public Animation {
public:
    explicit ArticulatedBodyAnimation(const QString& name);
    ~ArticulatedBodyAnimation() override;

    bool DrivesAvatar() const override;

    // Append, then recompute the time range.
    void AddTrack(std::unique_ptr<TransformerAnimation> track);
    void AddTracks(std::vector<std::unique_ptr<TransformerAnimation>> tracks);
    // Start: the earliest first key time, end: the latest last key time over
    // the tracks that have keys; FLT_MAX and -1 when none has.
    void UpdateTimeRange();

    std::size_t GetTrackCount() const { return m_tracks.size(); }
    const TransformerAnimation& GetTrack(std::size_t index) const { return *m_tracks.at(index); }

    // ---- Transitions, motion files and motion capture import ----
    using JointMap = TransformerAnimation::JointMap;

    // Moves every joint from its present local matrix to its target matrix
    // in duration seconds: two keys per joint. Joints beyond the matrices
    // get no track.
    ArticulatedBodyAnimation(const QString& name, const std::vector<Transformer3D*>& joints,
                             const std::vector<mat4>& targets, float duration);
    // One track per captured joint, in the motion's joint order; its range
    // runs from 0 to frame count times frame time.
    ArticulatedBodyAnimation(const QString& name, const BvhMotion& motion, float scale, int axisX, int axisY,
                             int axisZ, bool flipX, bool flipY, bool flipZ, const JointMap& jointMap);
    // Every track with a target and a key offers its first key.
    void ApplyFirstKey();
    void CollectTargets(std::set<Transformer3D*>& targets) const;
    // Every key moves earlier by offset.
    void ShiftTime(float offset);
    // The motion-file record: the track count, the whole range, then the
    // tracks trimmed to [from, to].
    bool ExportMotion(FILE* file, float from, float to) const;
    // Appends the tracks of a motion-file record, those without a target
    // included. False for a damaged record; the tracks read before stay.
    bool LoadMotion(FILE* file, int version, const JointMap& jointMap);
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
