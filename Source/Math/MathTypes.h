#pragma once

// The vector, matrix and quaternion value types in one include. Each header
// checks its own size and trivial copyability.
#include "mat3.h"
#include "mat4.h"
#include "quat.h"
#include "vec2.h"
#include "vec3.h"
#include "vec4.h"
