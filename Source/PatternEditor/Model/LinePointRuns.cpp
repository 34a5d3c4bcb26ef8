#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Line.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr float kRunSpacing = 0.55f;
// How far a fitted curve may leave the run's points (mm).
constexpr float kFitTolerance = 0.2f;

float DistanceToSegment(const vec2& point, const vec2& a, const vec2& b)
{
    const vec2 ab = b - a;
    const float lengthSquared = ab.LengthSquared();
    if (lengthSquared <= 1e-12f)
        return Distance(point, a);
    const vec2 ap = point - a;
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSquared, 0.0f, 1.0f);
    return Distance(point, a + ab * t);
}

// Marks the points of run[first, last] that the curve keeps.
void KeepFarPoints(const std::vector<vec2>& run, std::size_t first, std::size_t last, std::vector<bool>& keep)
{
    // An explicit stack: a long run must not recurse as deep as it is long.
    std::vector<std::pair<std::size_t, std::size_t>> spans = {{first, last}};
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        if (to <= from + 1)
            continue;
        float worst = -1.0f;
        std::size_t worstIndex = from;
        for (std::size_t i = from + 1; i < to; ++i) {
            const float d = DistanceToSegment(run[i], run[from], run[to]);
            if (d > worst) {
                worst = d;
                worstIndex = i;
            }
        }
        if (worst <= kFitTolerance)
            continue;
        keep[worstIndex] = true;
        spans.emplace_back(from, worstIndex);
        spans.emplace_back(worstIndex, to);
    }
}

}  // namespace

void Line::ThinPointRun(const std::vector<vec2>& run, std::vector<bool>& marks)
{
    marks.assign(run.size(), false);
    if (run.size() < 3)
        return;
    const vec2 last = run.back();
    vec2 kept = run.front();
    for (std::size_t i = 1; i + 1 < run.size(); ++i) {
        if (Distance(run[i], kept) < kRunSpacing || Distance(run[i], last) < kRunSpacing)
            marks[i] = true;
        else
            kept = run[i];
    }
}

void Line::FitPointRun(const std::vector<vec2>& run, std::vector<vec2>& out)
{
    out.clear();
    if (!trAssert(run.size() >= 3, kLineSource, AssertionCode::LineRunOfThree))
        return;
    std::vector<bool> keep(run.size(), false);
    keep.front() = true;
    keep.back() = true;
    // A run that comes back to its start is split at its farthest point, so
    // that the chord of the first span is not a point.
    const std::size_t last = run.size() - 1;
    if (Distance(run.front(), run.back()) <= kFitTolerance) {
        std::size_t farthest = 1;
        for (std::size_t i = 1; i < last; ++i) {
            if (Distance(run[i], run.front()) > Distance(run[farthest], run.front()))
                farthest = i;
        }
        keep[farthest] = true;
        KeepFarPoints(run, 0, farthest, keep);
        KeepFarPoints(run, farthest, last, keep);
    } else {
        KeepFarPoints(run, 0, last, keep);
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (keep[i])
            out.push_back(run[i]);
    }
}

}  // namespace Tandrel
