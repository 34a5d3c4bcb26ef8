/*
 * Holds the tracks of an articulated animation and derives its time range from their keys. Both
 * ways of adding tracks take ownership, drop null tracks and finish with UpdateTimeRange, so the
 * range follows the list.
 */
#include "Ingredient/ArticulatedBodyAnimation.h"

#include <algorithm>
#include <limits>

namespace Tandrel {

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name)
{
    SetName(name);
}

ArticulatedBodyAnimation::~ArticulatedBodyAnimation() = default;

bool ArticulatedBodyAnimation::DrivesAvatar() const
{
    return true;
}

void ArticulatedBodyAnimation::AddTrack(std::unique_ptr<TransformerAnimation> track)
{
    if (track != nullptr)
        m_tracks.push_back(std::move(track));
    UpdateTimeRange();
}

void ArticulatedBodyAnimation::AddTracks(std::vector<std::unique_ptr<TransformerAnimation>> tracks)
{
    for (auto& track : tracks) {
        if (track != nullptr)
            m_tracks.push_back(std::move(track));
    }
    // Runs once after the loop, since it walks the whole track list.
    UpdateTimeRange();
}

void ArticulatedBodyAnimation::UpdateTimeRange()
{
    float start = std::numeric_limits<float>::max();
    float end = -1.0f;
    for (const auto& track : m_tracks) {
        const std::vector<KeyPose>& keys = track->GetKeys();
        if (keys.empty())
            continue;
        // Reading just the first and last key relies on the keys being in time order.
        start = std::min(start, keys.front().GetTime());
        end = std::max(end, keys.back().GetTime());
    }
    SetTimeRange(start, end);
}

}  // namespace Tandrel
