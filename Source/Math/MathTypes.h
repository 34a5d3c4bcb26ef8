#pragma once

// The vector, matrix and quaternion value types in one include. Each header
// checks its own size and trivial copyability.
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Math/quat.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "Math/vec4.h"
