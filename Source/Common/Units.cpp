#include "Common/Units.h"

#include "Math/vec2.h"

#include <climits>
#include <cmath>

namespace Tandrel {

namespace {

float MillimetresPerUnit(int unit)
{
    switch (unit) {
    case kUnitMetre:
        return 1000.0f;
    case kUnitFoot:
        return 304.8f;
    case kUnitInch:
        return 25.4f;
    case kUnitCentimetre:
        return 10.0f;
    default:
        return 1.0f;
    }
}

// acos in degrees, with pi as the single-precision constant the stored
// angles were made with.
float AcosDegrees(float t)
{
    t = t < -1.0f ? -1.0f : (t > 1.0f ? 1.0f : t);
    return std::acos(t) * 180.0f / 3.1415927f;
}

}  // namespace

float ConvertLength(const float& value, int fromUnit, int toUnit)
{
    const float millimetres = value * MillimetresPerUnit(fromUnit);
    return millimetres / MillimetresPerUnit(toUnit);
}

void ConvertLengths(std::vector<float>& values, int fromUnit, int toUnit)
{
    for (float& value : values)
        value = ConvertLength(value, fromUnit, toUnit);
}

float GetAngleDegrees(float x, float y)
{
    vec2 d(x, y);
    d.Normalize();
    float angle = 0.0f;
    if (d.x > 0.0f)
        angle = d.y > 0.0f ? AcosDegrees(d.x) : 360.0f - AcosDegrees(d.x);
    else
        angle = d.y > 0.0f ? 180.0f - AcosDegrees(-d.x) : AcosDegrees(-d.x) + 180.0f;
    // (1, 0) would come out as 360.
    if (angle >= 360.0f || angle < 0.0f)
        return 0.0f;
    return angle;
}

float WrapAngle360(float angle)
{
    // Beyond the int range (or NaN) the truncating cast is undefined; fmod
    // removes the whole turns the same way.
    if (!(angle > static_cast<float>(INT_MIN) && angle < static_cast<float>(INT_MAX)))
        return std::fmod(angle, 360.0f);
    const int turns = static_cast<int>(angle) / 360;
    return angle - 360.0f * static_cast<float>(turns);
}

float GetAxisComponent(int axis, const vec3& v, bool negate)
{
    if (axis < 0 || axis > 2)
        return 0.0f;
    return negate ? -v[axis] : v[axis];
}

bool IsAxisMappingMirrored(int axis0, int axis1, int axis2, bool negate0, bool negate1, bool negate2)
{
    // Permutation parity read off the inputs the way the importers always
    // have, so that repeated axes still give a fixed answer.
    bool odd = false;
    if (axis0 == 0)
        odd = !(axis1 == 1 && axis2 == 2);
    else
        odd = axis1 == 1 || axis2 == 2;
    return odd ^ negate0 ^ negate1 ^ negate2;
}

}  // namespace Tandrel
