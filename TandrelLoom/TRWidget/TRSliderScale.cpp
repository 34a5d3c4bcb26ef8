#include "TRWidget/TRSliderScale.h"

#include <array>
#include <climits>
#include <cmath>

namespace Tandrel {

namespace {

constexpr int kLastPosition = 99;

// One linear piece: values up to `upTo` start at `firstPosition` for
// `firstValue` and move one position per `valueStep`.
struct Piece {
    float upTo;
    int firstPosition;
    float firstValue;
    float valueStep;
};

// floor() taken as an int; values beyond int stay at its ends.
int FloorToInt(float x)
{
    const float floored = std::floor(x);
    if (floored >= float(INT_MAX))
        return INT_MAX;
    if (floored <= float(INT_MIN))
        return INT_MIN;
    return int(floored);
}

int Limited(int position)
{
    return position < 0 ? 0 : (position > kLastPosition ? kLastPosition : position);
}

// Values up to the first piece's start give position 0, values beyond the
// last piece position 99.
template <std::size_t N>
int PiecewisePosition(const std::array<Piece, N>& pieces, float lowest, float value)
{
    if (value <= lowest)
        return 0;
    for (const Piece& piece : pieces)
        if (value <= piece.upTo)
            return piece.firstPosition + FloorToInt((value - piece.firstValue) / piece.valueStep + 0.5f);
    return kLastPosition;
}

// Positions up to 0 give `lowest`, positions beyond the last piece `highest`.
template <std::size_t N>
float PiecewiseValue(const std::array<Piece, N>& pieces, const std::array<int, N>& lastPositions, float lowest,
                     float highest, int position)
{
    if (position <= 0)
        return lowest;
    for (std::size_t i = 0; i < N; ++i)
        if (position <= lastPositions[i])
            return pieces[i].firstValue + pieces[i].valueStep * float(position - pieces[i].firstPosition);
    return highest;
}

// Stiffness from 1000 to 10,000,000.
constexpr std::array<Piece, 5> kStiffness{{
    {10000.0f, 0, 1000.0f, 1000.0f},
    {100000.0f, 9, 10000.0f, 5000.0f},
    {400000.0f, 27, 100000.0f, 10000.0f},
    {4000000.0f, 57, 400000.0f, 100000.0f},
    {10000000.0f, 93, 4000000.0f, 1000000.0f},
}};
constexpr std::array<int, 5> kStiffnessEnds{9, 27, 57, 93, 99};

// Bending from 0 to 2,000,000.
constexpr std::array<Piece, 6> kBending{{
    {100.0f, 0, 0.0f, 10.0f},
    {1000.0f, 10, 100.0f, 50.0f},
    {3000.0f, 28, 1000.0f, 100.0f},
    {20000.0f, 48, 3000.0f, 1000.0f},
    {200000.0f, 65, 20000.0f, 10000.0f},
    {1700000.0f, 83, 200000.0f, 100000.0f},
}};
constexpr std::array<int, 6> kBendingEnds{10, 28, 48, 65, 83, 98};

constexpr float kDensityLowest = 0.00003f;
constexpr float kDensityKnee = 0.0009f;
constexpr float kDensityHighest = 0.0021f;

int DensityPosition(float value)
{
    if (value <= kDensityLowest)
        return 0;
    if (value <= kDensityKnee)
        return FloorToInt((value - kDensityLowest) * 100000.0f + 0.5f);
    if (value <= kDensityHighest)
        return 87 + FloorToInt((value - kDensityKnee) * 10000.0f + 0.5f);
    return kLastPosition;
}

float DensityValue(int position)
{
    if (position <= 0)
        return kDensityLowest;
    if (position <= 87)
        return float(position) / 100000.0f + kDensityLowest;
    if (position <= kLastPosition)
        return float(position - 87) / 10000.0f + kDensityKnee;
    return kDensityHighest;
}

}  // namespace

int TRSliderScale::ValueToPosition(int scaleIndex, float value)
{
    if (!std::isfinite(value))
        return 0;
    switch (scaleIndex) {
    case 0:
    case 1:
    case 2:
        return PiecewisePosition(kStiffness, 1000.0f, value);
    case 3:
    case 4:
        return PiecewisePosition(kBending, 0.0f, value);
    case 5:
        return Limited(FloorToInt(100.0f * value + 0.5f));
    case 6:
    case 9:
        return FloorToInt(100.0f * value + 0.5f);
    case 7:
        return Limited(FloorToInt(10000.0f * value + 0.5f));
    case 8:
        return DensityPosition(value);
    case 10:
        return FloorToInt(4.0f * value + 0.5f);
    case 11:
        return FloorToInt(5.0f * value);
    default:
        return 0;
    }
}

float TRSliderScale::PositionToValue(int scaleIndex, int position)
{
    switch (scaleIndex) {
    case 0:
    case 1:
    case 2:
        return PiecewiseValue(kStiffness, kStiffnessEnds, 1000.0f, 10000000.0f, position);
    case 3:
    case 4:
        return PiecewiseValue(kBending, kBendingEnds, 0.0f, 2000000.0f, position);
    case 5:
        return float(position) / 100.0f;
    case 6:
    case 9:
        return float(position) * 0.01f;
    case 7:
        return float(position) / 10000.0f;
    case 8:
        return DensityValue(position);
    case 10:
        return float(position) * 0.25f;
    case 11:
        return float(position) * 0.2f;
    default:
        return 0.0f;
    }
}

}  // namespace Tandrel
