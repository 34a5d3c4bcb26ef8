/*
 * Turns the loose polylines of a pattern piece into outlines and picks the one that bounds it.
 * Joining runs over one group at a time and builds polylines whose vertex kinds are all 0, so
 * curve vertices have to be marked after it. Choosing the boundary takes the pick out of its list,
 * which means that polylines collected before and after that step differ by the pick.
 */
#include "Common/Dxf/DxfImportPiece.h"

#include <algorithm>
#include <limits>

namespace Tandrel {

namespace {

// Ends nearer than this meet.
constexpr float kJoinTolerance = 0.1f;
// A vertex this near a curve point is that curve point.
constexpr float kCurvePointTolerance = 1e-5f;

// The test is strict: ends exactly 0.1 apart do not meet.
bool Near(const vec2& a, const vec2& b)
{
    return Distance(a, b) < kJoinTolerance;
}

// The copy starts afresh with all vertex kinds 0 and not chosen; only points, layer and group 250
// value carry over.
DxfPolyline CopyOf(const DxfPolyline& source, bool closed)
{
    return DxfPolyline(source.points, closed, source.layer, source.value250);
}

std::vector<vec2> Reversed(const std::vector<vec2>& points)
{
    return {points.rbegin(), points.rend()};
}

std::vector<vec2> Concatenated(const std::vector<vec2>& first, const std::vector<vec2>& second)
{
    std::vector<vec2> points = first;
    points.insert(points.end(), second.begin(), second.end());
    return points;
}

// The polyline ChooseBoundary takes, null when none: a sew line, or a closed
// cut line, the longer or the shorter of the two best as asked. For a piece
// being chosen from and for one only asked about.
template <class Piece>
auto PickBoundary(Piece& piece, bool takeLongerOutline) -> decltype(&piece.sewLines[0])
{
    if (piece.sewLines.empty() && piece.cutLines.empty())
        return nullptr;
    // Perimeters are never below 0, so a length still negative after its loop means that no
    // candidate was found.
    constexpr float kLowest = std::numeric_limits<float>::lowest();
    float sewLength = kLowest;
    std::size_t sewIndex = 0;
    for (std::size_t i = 0; i < piece.sewLines.size(); ++i) {
        const float perimeter = piece.sewLines[i].Perimeter();
        // With >=, the last of several equally long lines wins.
        if (perimeter >= sewLength) {
            sewLength = perimeter;
            sewIndex = i;
        }
    }
    float cutLength = kLowest;
    std::size_t cutIndex = 0;
    for (std::size_t i = 0; i < piece.cutLines.size(); ++i) {
        // Only cut lines have to be closed; an open sew line competes too, with its closing
        // segment counted in the perimeter.
        if (!piece.cutLines[i].IsClosed())
            continue;
        const float perimeter = piece.cutLines[i].Perimeter();
        if (perimeter >= cutLength) {
            cutLength = perimeter;
            cutIndex = i;
        }
    }
    if (sewLength > 0.0f && cutLength > 0.0f) {
        // With a cut line of 120 and a sew line of 100, true == true takes the cut line and true
        // == false the sew line. At 100 each cutIsLonger is false, so asking for the longer gives
        // the sew line.
        const bool cutIsLonger = cutLength > sewLength;
        return cutIsLonger == takeLongerOutline ? &piece.cutLines[cutIndex] : &piece.sewLines[sewIndex];
    }
    if (sewLength < 0.0f && cutLength > 0.0f)
        return &piece.cutLines[cutIndex];
    if (sewLength > 0.0f && cutLength < 0.0f)
        return &piece.sewLines[sewIndex];
    return nullptr;
}

}  // namespace

bool DxfPolyline::IsClosed() const
{
    if (points.size() < 3)
        return false;
    return closed || Near(points.front(), points.back());
}

float DxfPolyline::Perimeter() const
{
    const std::size_t n = points.size();
    if (n < 2)
        return 0.0f;
    float length = 0.0f;
    // The modulo adds the way back to the start, so two points 3 apart give 6.
    for (std::size_t i = 0; i < n; ++i)
        length += Distance(points[i], points[(i + 1) % n]);
    return length;
}

bool JoinPolylinePair(std::vector<DxfPolyline>& output, const DxfPolyline& a, DxfPolyline& b, bool& joinedBoth,
                      int32_t layer, int32_t value250)
{
    joinedBoth = false;
    if (a.points.empty() || b.points.empty())
        return false;
    const vec2 a0 = a.points.front();
    const vec2 a1 = a.points.back();
    const vec2 b0 = b.points.front();
    const vec2 b1 = b.points.back();
    // Both ends are compared before single ones, since a pair that forms a ring would also pass a
    // single-end test and be left open. The meeting points of both parts are kept: 3 and 4 points
    // make a ring of 7.
    if (Near(a1, b0) && Near(a0, b1)) {
        output.emplace_back(Concatenated(a.points, b.points), true, layer, value250);
        joinedBoth = true;
        return true;
    }
    if (Near(a0, b0) && Near(a1, b1)) {
        output.emplace_back(Concatenated(a.points, Reversed(b.points)), true, layer, value250);
        joinedBoth = true;
        return true;
    }
    // One part is reversed where needed so that the meeting ends lie side by side in the middle.
    // For a from (0,0) to (1,0) and b from (0,0) to (0,1), the result is (1,0), (0,0), (0,0),
    // (0,1).
    std::vector<vec2> joined;
    if (Near(a1, b0))
        joined = Concatenated(a.points, b.points);
    else if (Near(a0, b0))
        joined = Concatenated(Reversed(a.points), b.points);
    else if (Near(a1, b1))
        joined = Concatenated(a.points, Reversed(b.points));
    else
        return false;
    // The result replaces b, which keeps its own layer and group 250 value, so the caller can go
    // on joining from b. The old vertex kinds no longer match the points and start again at 0.
    b.points = std::move(joined);
    b.vertexKinds.assign(b.points.size(), 0);
    return true;
}

void JoinOpenPolylines(DxfImportPiece& piece, std::vector<DxfPolyline>& group)
{
    const std::size_t n = group.size();
    if (n < 2)
        return;
    // Rings take the layer and group 250 value of the first entry, whichever parts they are made
    // of.
    const int32_t layer0 = group.front().layer;
    const int32_t value250 = group.front().value250;
    std::vector<DxfPolyline> output;
    std::size_t c = 0;
    std::size_t steps = 0;
    for (;;) {
        const std::size_t d = (c + 1) % n;
        const bool cOpen = !group[c].IsClosed();
        const bool dOpen = !group[d].IsClosed();
        std::size_t next = d;
        if (cOpen && dOpen && group[c].points.size() > 1 && group[d].points.size() > 1) {
            bool joinedBoth = false;
            // After a join at one end nothing is output yet, because group[d] now holds both parts
            // and is the next c. Open parts A-B, B-C and C-A show it: round one makes group[1]
            // A-C, round two closes it with C-A into one ring, and next becomes 0.
            if (!JoinPolylinePair(output, group[c], group[d], joinedBoth, layer0, value250))
                output.push_back(CopyOf(group[c], group[c].IsClosed()));
            if (joinedBoth)
                next = (d + 1) % n;
        } else if (!cOpen) {
            // Sets the flag also for a polyline that counted as closed only because its ends are
            // near.
            output.push_back(CopyOf(group[c], true));
        } else if (!dOpen) {
            output.push_back(CopyOf(group[c], group[c].IsClosed()));
        } else {
            piece.internalLines.emplace_back(group[c].points, false, 1, value250);
        }
        // The step count bounds the walk at n rounds, since a ring made of the last and first
        // entries sets next to 1 and not 0.
        if (next == 0 || ++steps >= n)
            break;
        c = next;
    }
    group = std::move(output);
}

void MarkCurveVertices(std::vector<DxfPolyline>& group, const std::vector<vec2>& curvePoints)
{
    for (DxfPolyline& polyline : group) {
        // Kinds already set are kept and missing ones start at 0; marking never clears a kind.
        polyline.vertexKinds.resize(polyline.points.size(), 0);
        for (std::size_t j = 0; j < polyline.points.size(); ++j) {
            for (const vec2& point : curvePoints) {
                if (Distance(polyline.points[j], point) < kCurvePointTolerance) {
                    polyline.vertexKinds[j] = 2;
                    break;
                }
            }
        }
    }
}

bool DxfImportPiece::ChooseBoundary(DxfPolyline& out, bool takeLongerOutline)
{
    DxfPolyline* picked = PickBoundary(*this, takeLongerOutline);
    boundaryFound = picked != nullptr;
    if (!boundaryFound)
        return false;
    // The flag is how removeChosen finds the pick again. The copy into out has to come before the
    // removal, because picked points into the list that is erased from.
    picked->chosen = true;
    out = *picked;
    if (out.points.size() < 2)
        boundaryFound = false;
    if (!boundaryFound)
        return false;
    boundary = out;
    const auto removeChosen = [](std::vector<DxfPolyline>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const DxfPolyline& p) { return p.chosen; }),
                   list.end());
    };
    // The pick's own layer number decides which list is searched.
    if (out.layer == 14 || out.layer == 84)
        removeChosen(sewLines);
    else if (out.layer == 1)
        removeChosen(cutLines);
    return true;
}

bool DxfImportPiece::HasBoundary() const
{
    // The flag only decides between two candidates, not whether there is one, so either value
    // would do here.
    const DxfPolyline* picked = PickBoundary(*this, false);
    return picked != nullptr && picked->points.size() >= 2;
}

// Adds to target without clearing it, so a repeated call stores the polylines twice.
void DxfImportPiece::AppendPolylines(std::vector<DxfPolyline>& target) const
{
    for (const auto* list : {&sewLines, &cutLines, &internalLines, &otherPolylines})
        target.insert(target.end(), list->begin(), list->end());
}

void DxfImportPiece::CollectRemainingPolylines()
{
    AppendPolylines(remainingPolylines);
}

// Reads the same four lists as CollectRemainingPolylines; the boundary is among them only while
// ChooseBoundary has not yet removed it.
void DxfImportPiece::CollectAllPolylines()
{
    AppendPolylines(allPolylines);
}

}  // namespace Tandrel
