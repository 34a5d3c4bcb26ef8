#pragma once

namespace Tandrel {

// Pi as the float nearest to it, and one degree in radians, the constants
// every angle of the model is turned with.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegreesToRadians = kPi / 180.0f;

}  // namespace Tandrel
