#pragma once

// The vector, matrix and quaternion value types in one include. Each header
// checks its own size and trivial copyability.
#include "Ingredient/mat3.h"
#include "Ingredient/mat4.h"
#include "Ingredient/quat.h"
#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"
#include "Ingredient/vec4.h"
