#pragma once

#include "Math/mat4.h"

#include <cstdint>
#include <cstdio>

namespace Tandrel {

// Helpers shared by the body and range records of the avatar size file.
namespace BodyRecords {

// A count field that the rest of the file can hold at minBytes per entry.
bool ReadCount(FILE* file, int32_t& count, uint64_t minBytes);
bool WriteMatrix(FILE* file, const mat4& matrix);
bool ReadMatrix(FILE* file, mat4& matrix);

}  // namespace BodyRecords

}  // namespace Tandrel
