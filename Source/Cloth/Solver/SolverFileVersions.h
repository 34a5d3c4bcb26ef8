#pragma once

#include <cstdint>

namespace Tandrel {

// The versions of the stored solver blocks (garment files, the solver
// block) at which a form or a field first appeared; a reader older than
// one reads the older form. The readers of each block share them.
inline constexpr std::uint32_t kFirstBinaryVersion = 50;
inline constexpr std::uint32_t kFirstTextSpringsVersion = 24;
inline constexpr std::uint32_t kFirstFoldStrengthVersion = 67;
inline constexpr std::uint32_t kFirstBlendVersion = 68;
inline constexpr std::uint32_t kFirstTrailingByteVersion = 75;

}  // namespace Tandrel
