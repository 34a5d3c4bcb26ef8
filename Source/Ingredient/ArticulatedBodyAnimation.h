#pragma once

#include "Ingredient/Animation.h"
#include "Ingredient/TransformerAnimation.h"

#include <QString>
#include <memory>
#include <vector>

namespace Tandrel {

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

private:
    std::vector<std::unique_ptr<TransformerAnimation>> m_tracks;
};

}  // namespace Tandrel
