#pragma once
// A colour channel in [0, 1] as a byte. Colours come from files, where a
// channel can hold any float: out-of-range values and NaN clamp instead of
// overflowing the conversion.
namespace Tandrel {

inline int ColorByte(float channel)
{
    if (!(channel > 0.0f))
        return 0;
    return channel >= 1.0f ? 255 : static_cast<int>(channel * 255.0f);
}

}  // namespace Tandrel
