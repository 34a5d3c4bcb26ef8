#pragma once

#include <cstdint>

// The program-wide last GID of the PACX exchange format. Its writers of
// shapes, patterns, lines and print textures share it: an element written
// without a GID takes the next value. Loading raises it to the largest GID
// loaded, so new ids never repeat stored ones.
namespace Tandrel {

uint32_t GetLastPacxGid();
void SetLastPacxGid(uint32_t gid);
// Increments the counter and returns its new value.
uint32_t TakeNextPacxGid();
// The counter becomes at least gid.
void RaiseLastPacxGid(uint32_t gid);

}  // namespace Tandrel
