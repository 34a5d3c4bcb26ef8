/*
 * Cleans an imported polyline in two separate passes over parallel point and type vectors. One
 * drops near-duplicate points with the help of a hash grid; the other thins plain stretches,
 * classifies the remaining points as corner or curve, and swaps each curve run for the points of a
 * fit. Both passes rewrite their input vectors in place, and point i and type i must stay together
 * through each removal. The angle helpers serve the classification.
 */
#include "PatternEditor/Files/ImportedRun.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace Tandrel {

namespace {

constexpr float kPlainSpacing = 0.55f;
constexpr float kCurveSpacing = 0.1f;
// A curve candidate: short segments, a gentle and steady turn.
constexpr float kCurveSegmentLength = 20.0f;
constexpr float kCurveTurnDegrees = 30.0f;
constexpr int32_t kPlain = 0;
constexpr int32_t kCurve = 2;

float WrapDegrees(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

// Points in square cells of the larger spacing: a point's near neighbours lie
// in its own cell or the eight around it.
class PointGrid {
public:
    explicit PointGrid(float cell) : m_cell(cell) {}

    void Add(const vec2& point, std::size_t index) { m_cells[Key(CellOf(point.x), CellOf(point.y))].push_back(index); }

    template <typename Visit>
    bool AnyNear(const vec2& point, Visit&& visit) const
    {
        const int64_t cx = CellOf(point.x);
        const int64_t cy = CellOf(point.y);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = m_cells.find(Key(cx + dx, cy + dy));
                if (found == m_cells.end())
                    continue;
                for (const std::size_t index : found->second) {
                    if (visit(index))
                        return true;
                }
            }
        }
        return false;
    }

private:
    int64_t CellOf(float value) const
    {
        const double cell = std::floor(static_cast<double>(value) / m_cell);
        // Casting a double outside the int64_t range is undefined, so the cell number is clamped
        // first, and infinities and NaN go to cell 0.
        return std::isfinite(cell) ? static_cast<int64_t>(std::clamp(cell, -1e15, 1e15)) : 0;
    }
    static uint64_t Key(int64_t x, int64_t y)
    {
        // Two cells may share a key and then a bucket. That only adds candidates, so a visitor has
        // to check the real distance itself.
        return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(y);
    }

    float m_cell;
    std::unordered_map<uint64_t, std::vector<std::size_t>> m_cells;
};

template <typename T>
void EraseMarked(std::vector<T>& values, const std::vector<bool>& marks)
{
    // Survivors move forward in order: A B C D with only B marked gives A C D. marks needs an
    // entry for each value.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!marks[i])
            values[kept++] = values[i];
    }
    values.resize(kept);
}

}  // namespace

float AngleBetweenDirections(vec2 a, vec2 b)
{
    a.Normalize();
    b.Normalize();
    const float d = std::fabs(GetAngleDegrees(a.x, a.y) - GetAngleDegrees(b.x, b.y));
    return d > 180.0f ? 360.0f - d : d;
}

float AngleDifference(float a, float b)
{
    a = WrapDegrees(a);
    b = WrapDegrees(b);
    // After wrapping, d lies between -360 and 360. For 350 and 10 it is 340 and gives 20; for 10
    // and 350 it is -340 and the last return gives 20 as well.
    const float d = a - b;
    if (d > 180.0f)
        return 360.0f - d;
    if (d >= 0.0f)
        return d;
    if (d >= -180.0f)
        return b - a;
    return d + 360.0f;
}

void ImportedRun::RemoveDuplicatePoints(std::vector<vec2>& points, std::vector<int32_t>& types)
{
    const std::size_t n = points.size();
    std::vector<bool> marks(n, false);
    if (n >= 3 && types.size() == n) {
        PointGrid grid(kPlainSpacing);
        for (std::size_t j = 1; j + 1 < n; ++j)
            grid.Add(points[j], j);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const bool near = grid.AnyNear(points[i], [&](std::size_t j) {
                // Looking only at later points keeps the last of a cluster: of three plain points
                // in a row 0.3 apart, the first two go and the third stays. A later point counts
                // even if it is removed in its turn, so a long dense chain collapses to its last
                // point.
                if (j <= i)
                    return false;
                const float tolerance = types[i] == kPlain && types[j] == kPlain ? kPlainSpacing : kCurveSpacing;
                return Distance(points[i], points[j]) < tolerance;
            });
            if (!near)
                continue;
            marks[i] = true;
            if (types[i] == kPlain)
                types[i - 1] = kPlain;
        }
    }
    if (!trAssert(marks.size() == n && types.size() == n, kPatternSource, AssertionCode::ImportedRunMarksAndTypes))
        return;
    EraseMarked(points, marks);
    EraseMarked(types, marks);
}

bool ImportedRun::ConvertToCurves(std::vector<vec2>& points, std::vector<int32_t>& types, std::vector<vec2>& outPoints,
                                  std::vector<int32_t>& outTypes, bool closed)
{
    outPoints.clear();
    outTypes.clear();
    if (types.size() != points.size())
        return false;

    // 1. Thinning of every stretch of plain points; the last stretch runs on
    // to the first point.
    {
        const std::size_t n = points.size();
        std::vector<bool> marks(n, false);
        std::size_t start = 0;
        while (start < n) {
            if (types[start] != kPlain) {
                ++start;
                continue;
            }
            std::size_t end = start;
            while (end < n && types[end] == kPlain)
                ++end;
            std::vector<vec2> stretch(points.begin() + static_cast<std::ptrdiff_t>(start),
                                      points.begin() + static_cast<std::ptrdiff_t>(end));
            const bool reachesEnd = end == n;
            // The copy of the first point lets the thinning judge the last points against it. Its
            // own mark is never read, since the loop below stops at end.
            if (reachesEnd && n > 0)
                stretch.push_back(points.front());
            std::vector<bool> stretchMarks;
            Line::ThinPointRun(stretch, stretchMarks);
            for (std::size_t i = start; i < end; ++i)
                marks[i] = stretchMarks[i - start] && i != 0;
            start = end;
        }
        if (!trAssert(marks.size() == n, kPatternSource, AssertionCode::ImportedRunMarks))
            return false;
        EraseMarked(points, marks);
        EraseMarked(types, marks);
    }

    // 2. Too short.
    const std::size_t n = points.size();
    const auto plainCount = std::count(types.begin(), types.end(), kPlain);
    if (plainCount == 0 || n < (closed ? 3u : 2u))
        return false;

    // 3. Classification: short segments turning gently and steadily are curve.
    std::vector<int32_t> classified(n, kPlain);
    bool steady = false;
    float previousTurn = 0.0f;
    // Point 0 is left out and stays plain, which gives the assembly a corner to start its first
    // run from. Neighbours wrap around the end: with n = 5 and k = 4, e is 0 and f is 1.
    for (std::size_t k = 1; k < n; ++k) {
        if (types[k] == kCurve) {
            classified[k] = kCurve;
            steady = false;
            continue;
        }
        const std::size_t d = k - 1;
        const std::size_t e = (k + 1) % n;
        const std::size_t f = (k + 2) % n;
        const vec2 in = points[k] - points[d];
        const vec2 out = points[e] - points[k];
        // The tests use the incoming types, not the new ones, so a plain point beside a point
        // marked in the file stays a corner.
        bool curve = types[k] == kPlain && types[d] == kPlain && types[e] == kPlain &&
                     in.Length() < kCurveSegmentLength && out.Length() < kCurveSegmentLength &&
                     AngleBetweenDirections(in, out) < kCurveTurnDegrees;
        const float turn = ComputeAngleBetween(in, out);
        if (curve) {
            // Inside a run the turn is compared with the one before. The first point of a run has
            // none, so it looks ahead: turns of 10 and 25 degrees differ by 15 and start a curve,
            // 10 and 45 do not.
            if (steady) {
                curve = AngleDifference(turn, previousTurn) < kCurveTurnDegrees;
            } else {
                const float nextTurn = ComputeAngleBetween(out, points[f] - points[e]);
                curve = k != n - 1 && types[f] == kPlain && AngleDifference(nextTurn, turn) < kCurveTurnDegrees;
            }
        }
        classified[k] = curve ? kCurve : kPlain;
        steady = curve;
        previousTurn = turn;
    }
    types = classified;

    // 4. Assembly: each curve run is replaced by the points of its fit.
    std::vector<vec2> run;
    std::vector<vec2> fitted;
    const auto emitFit = [&](bool includeLast) {
        Line::FitPointRun(run, fitted);
        if (fitted.size() < 2)
            return;
        // The first fitted point is left out because the corner before the run is already in the
        // output; the last is the caller's corner unless includeLast asks for it.
        for (std::size_t i = 1; i + 1 < fitted.size(); ++i) {
            outPoints.push_back(fitted[i]);
            outTypes.push_back(kCurve);
        }
        if (includeLast) {
            outPoints.push_back(fitted.back());
            outTypes.push_back(kCurve);
        }
    };
    for (std::size_t k = 0; k < n; ++k) {
        if (types[k] == kCurve) {
            run.push_back(points[k]);
            continue;
        }
        // A run starts with the last corner, so two entries mean at least one curve point behind
        // it. Types 0 2 2 0 give a run of four points here, and the fit fills the gap between the
        // two corners.
        if (run.size() >= 2) {
            run.push_back(points[k]);
            if (!trAssert(run.size() >= 3, kPatternSource, AssertionCode::ImportedRunOfThree))
                return false;
            emitFit(false);
        }
        outPoints.push_back(points[k]);
        outTypes.push_back(kPlain);
        run.assign(1, points[k]);
    }
    if (run.size() >= 2) {
        if (closed) {
            // The outline closes through its start.
            run.push_back(points.front());
            emitFit(false);
        } else if (run.size() >= 3) {
            // An open line ends where its points end.
            emitFit(true);
        } else {
            outPoints.push_back(run.back());
            outTypes.push_back(kCurve);
        }
    }

    // 5. The first point, and the end of an open line away from its start, are corners.
    if (outPoints.size() > 1) {
        outTypes.front() = kPlain;
        // An open line that returns to within 0.1 of its start keeps the type its last point
        // already has.
        if (!closed && Distance(outPoints.front(), outPoints.back()) >= kCurveSpacing)
            outTypes.back() = kPlain;
    }
    return true;
}

}  // namespace Tandrel
