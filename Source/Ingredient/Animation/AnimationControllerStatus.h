#pragma once

#include <cstdint>

namespace Tandrel {

// The play settings of an animation controller, copied as a whole.
struct AnimationControllerStatus {
    // At the end of the range playback jumps back to the start.
    bool m_repeat = false;
    // Playback follows the wall clock instead of a fixed step per tick.
    bool m_realTime = false;
    float m_speed = 1.0f;
    // Frame grid of the time line and frame rate of exports.
    int32_t m_framesPerSecond = 30;
};

}  // namespace Tandrel
