#pragma once

#include "Math/vec3.h"

#include <vector>

// Length units, direction angles and axis remapping shared by the views,
// the property pages and the importers and exporters.
namespace Tandrel {

// Length unit codes of the user interface; the model works in millimetres.
// Any code not listed (the preferences use 4) converts as millimetres.
enum LengthUnit : int {
    kUnitMetre = 0,
    kUnitFoot = 1,
    kUnitInch = 2,
    kUnitCentimetre = 3,
    kUnitMillimetre = 4,
};

// value * factor(fromUnit) / factor(toUnit) in single precision.
float ConvertLength(const float& value, int fromUnit, int toUnit);
void ConvertLengths(std::vector<float>& values, int fromUnit, int toUnit);

// Direction of (x, y) in degrees counter-clockwise from +x, in [0, 360).
// A vector of length 1e-5 or less counts as (1, 0).
float GetAngleDegrees(float x, float y);

// Removes whole turns, keeping the sign and the fraction: (-360, 360).
float WrapAngle360(float angle);

// v.x, v.y or v.z for axis 0, 1 or 2, negated on request; 0 for any other axis.
float GetAxisComponent(int axis, const vec3& v, bool negate);

// Whether taking input components axis0, axis1, axis2 (each negated when
// flagged) as output x, y, z flips handedness, so triangle winding must be
// reversed.
bool IsAxisMappingMirrored(int axis0, int axis1, int axis2, bool negate0, bool negate1, bool negate2);

}  // namespace Tandrel
