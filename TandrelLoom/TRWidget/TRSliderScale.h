#pragma once

namespace Tandrel {

// The twelve fixed maps between a real value and a slider position of the
// real-number spin slider; most are piecewise linear so that the hundred
// positions cover several decades. All arithmetic is in single precision.
class TRSliderScale {
public:
    static constexpr int kScaleCount = 12;

    // A value that is not a number or infinite, or an index outside the
    // table, gives position 0.
    static int ValueToPosition(int scaleIndex, float value);
    // An index outside the table gives 0.
    static float PositionToValue(int scaleIndex, int position);
};

}  // namespace Tandrel
