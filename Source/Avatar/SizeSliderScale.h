#pragma once

#include <algorithm>
#include <cmath>

namespace Tandrel {

// The 0-99 sliders of the avatar's size controls against a measurement
// range. A range that is empty or reversed (possible in hand-made or
// damaged size data) puts every value at the bottom, and values outside the
// range stay on the slider's ends.
class SizeSliderScale {
public:
    static constexpr int kTop = 99;

    // (value - minimum) / (maximum - minimum) within [0, 1]; 0 for an empty,
    // reversed or non-finite range or value.
    static double Ratio(double value, double minimum, double maximum)
    {
        const double span = maximum - minimum;
        if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(value))
            return 0.0;
        return std::clamp((value - minimum) / span, 0.0, 1.0);
    }

    // The integer part of kTop times the ratio.
    static int PositionOf(double value, double minimum, double maximum)
    {
        return static_cast<int>(kTop * Ratio(value, minimum, maximum));
    }

    // The value a slider position stands for: exactly maximum at the top,
    // otherwise minimum + (maximum - minimum) * position / kTop in double,
    // then rounded to float.
    static float ValueAt(int position, double minimum, double maximum)
    {
        if (position >= kTop)
            return static_cast<float>(maximum);
        return static_cast<float>(minimum + (maximum - minimum) * position / kTop);
    }
};

}  // namespace Tandrel
