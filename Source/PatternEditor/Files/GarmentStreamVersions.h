#pragma once

#include <cstdint>

namespace Tandrel {

// Layout changes the garment stream's pattern and seam records share, by
// stream version.
// Records are binary from this version on; older streams store them as text.
inline constexpr uint32_t kFirstBinaryRecordsVersion = 50;
// Records carry their exchange id (gid) from this version on.
inline constexpr uint32_t kFirstGidVersion = 64;

}  // namespace Tandrel
