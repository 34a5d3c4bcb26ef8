/*
 * Decides whether a piece's geometry is usable and, if asked, shows a message about the first
 * problem found. Validate checks for close points and lines, then the placement of holes and print
 * textures, and last triangulates the boundary as a trial. The distance helpers compare in world
 * coordinates, so shapes with different transforms can be measured against each other.
 * CheckDuplicatedPoints shares the point search with Validate but also names the points involved.
 */
#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/BoundaryVertexRecord.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/TriangulationAdapter.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace Tandrel {
namespace {

// Geometric validity works to a tenth of a millimetre.
constexpr float kTolerance = 0.1f;

// The context is fixed, so a translation catalogue must list these texts under "Pattern".
QString TranslateText(const char* text)
{
    return QCoreApplication::translate("Pattern", text);
}

// The result is false in both cases, so a check can show its text and leave in one return
// statement.
bool Fail(bool showMessages, const char* message)
{
    if (showMessages)
        ShowInformationMessage(TranslateText(message));
    return false;
}

mat3 WorldOf(const Shape2D& shape)
{
    mat3 world;
    shape.GetWorldMatrix(world);
    return world;
}

// The shape's points in chain order (every line's start and control
// points, then the last end point), in the pattern plane's world frame.
std::vector<vec2> CollectChain(const Shape2D& shape)
{
    const mat3 world = WorldOf(shape);
    std::vector<vec2> chain;
    const LineList& lines = shape.GetLines();
    for (const Line* line : lines) {
        if (line == nullptr || line->m_pStartPoint == nullptr)
            continue;
        chain.push_back(world.TransformPoint2D(line->m_pStartPoint->m_Position));
        for (const Point* control : line->m_ControlPointList) {
            if (control != nullptr)
                chain.push_back(world.TransformPoint2D(control->m_Position));
        }
    }
    if (!lines.empty() && lines.back() != nullptr && lines.back()->m_pEndPoint != nullptr)
        chain.push_back(world.TransformPoint2D(lines.back()->m_pEndPoint->m_Position));
    return chain;
}

bool HasCloseChainPoints(const Shape2D& shape)
{
    const std::vector<vec2> chain = CollectChain(shape);
    // Writing i + 2 avoids the unsigned wrap of size() - 2. Chains of fewer than three points skip
    // the loop and give false.
    for (size_t i = 0; i + 2 < chain.size(); ++i) {
        const vec2& a = chain[i];
        const vec2& b = chain[i + 1];
        const vec2& c = chain[i + 2];
        // The first two arguments are the segment and the third is the point. This finds a chain
        // that doubles back: for (0, 0), (10, 0) and (5, 0.05) the last point lies 0.05 from the
        // first segment.
        if (DistancePointToSegment2D(a, b, c) < kTolerance || DistancePointToSegment2D(b, c, a) < kTolerance)
            return true;
    }
    return false;
}

// The straight lines of a shape as world segments.
std::vector<std::pair<vec2, vec2>> CollectStraightLines(const Shape2D& shape)
{
    const mat3 world = WorldOf(shape);
    std::vector<std::pair<vec2, vec2>> out;
    for (const Line* line : shape.GetLines()) {
        // Curves are left out, so IsTooCloseTo does not see a shape that comes near a curved line.
        if (line == nullptr || line->IsCurve() || line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
            continue;
        out.emplace_back(world.TransformPoint2D(line->m_pStartPoint->m_Position),
                         world.TransformPoint2D(line->m_pEndPoint->m_Position));
    }
    return out;
}

// An end point of a straight line of either shape lies near a straight line of the other.
bool IsTooCloseTo(const Shape2D& a, const Shape2D& b)
{
    const auto linesA = CollectStraightLines(a);
    const auto linesB = CollectStraightLines(b);
    const auto endsNear = [](const std::vector<std::pair<vec2, vec2>>& ends,
                             const std::vector<std::pair<vec2, vec2>>& lines) {
        for (const auto& e : ends) {
            for (const auto& l : lines) {
                if (DistancePointToSegment2D(l.first, l.second, e.first) < kTolerance
                    || DistancePointToSegment2D(l.first, l.second, e.second) < kTolerance)
                    return true;
            }
        }
        return false;
    };
    // Both directions are needed: a corner of b can touch the middle of a long line of a while the
    // ends of a's lines are far from b. Lines that cross far from their ends pass this test and
    // are left to CheckBoundaryIntersections.
    return endsNear(linesA, linesB) || endsNear(linesB, linesA);
}

}  // namespace

// For pattern 3 with points 4 and 5, the untranslated text ends in "(Pattern: 3, Points: 4 and
// 5)".
QString FormatDuplicatedPointsMessage(int32_t patternNumber, int32_t firstPoint, int32_t secondPoint)
{
    return TranslateText("Two successive points are duplicated. Please remove a point. ")
           + QStringLiteral("(%1 %2, %3 %4 and %5)")
                 .arg(TranslateText("Pattern:"))
                 .arg(patternNumber)
                 .arg(TranslateText("Points:"))
                 .arg(firstPoint)
                 .arg(secondPoint);
}

void ShowDuplicatedPointsMessage(int32_t patternNumber, int32_t firstPoint, int32_t secondPoint)
{
    ShowInformationMessage(FormatDuplicatedPointsMessage(patternNumber, firstPoint, secondPoint));
}

// Returns at the first failed check, so one call shows at most one of these messages, and the
// triangulation runs only on a piece that passed the rest.
bool Pattern::Validate(bool showMessages) const
{
    uint32_t lineIndex = 0;
    if (FindCloseSuccessivePointsLine(lineIndex) != nullptr)
        return Fail(showMessages, "Two close successive points. Please remove or move a point.");
    if (HasTooCloseParts())
        return Fail(showMessages, "Too close lines or points. Please move them apart.");

    std::vector<const Shape2D*> holes;
    for (const Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr && inner->IsHole())
            holes.push_back(inner);
    }
    for (size_t j = 0; j < holes.size(); ++j) {
        for (size_t k = j + 1; k < holes.size(); ++k) {
            // Each pair is visited once, and a "not outside" answer from either side is enough to
            // reject it.
            if (!holes[j]->IsShapeOutside(*holes[k]) || !holes[k]->IsShapeOutside(*holes[j]))
                return Fail(showMessages, "Hole shapes should not be overlapped");
        }
    }
    for (const Shape2D* hole : holes) {
        if (IsShapeOutside(*hole))
            return Fail(showMessages, "Hole shape should be inside of pattern.");
    }
    for (const Shape2D* texture : m_PrintTextures) {
        // Looser than the test between holes: a texture is rejected only when both calls answer
        // outside.
        if (texture != nullptr && IsShapeOutside(*texture) && texture->IsShapeOutside(*this))
            return Fail(showMessages, "Print texture should be inside of pattern");
    }
    return CheckBoundaryIntersections(showMessages);
}

// lineIndex counts within the lines of the returned shape, which may be an internal one, so the
// two must be used together. With a null result the index has no meaning.
const Shape2D* Pattern::FindCloseSuccessivePointsLine(uint32_t& lineIndex) const
{
    if (GetLines().FindShortLine(lineIndex))
        return this;
    for (const Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr && inner->GetLines().FindShortLine(lineIndex))
            return inner;
    }
    return nullptr;
}

// Each internal shape gets the chain test, but only holes are also tested in full and against the
// outline. The distance between two holes is not measured here.
bool Pattern::HasTooCloseParts() const
{
    if (HasTooCloseLinesOrPoints())
        return true;
    for (const Shape2D* inner : m_InternalShapes) {
        if (inner != nullptr && HasCloseChainPoints(*inner))
            return true;
    }
    for (const Shape2D* hole : m_InternalShapes) {
        if (hole == nullptr || !hole->IsHole())
            continue;
        if (hole->HasTooCloseLinesOrPoints() || IsTooCloseTo(*this, *hole))
            return true;
    }
    return false;
}

bool Pattern::CheckBoundaryIntersections(bool showMessages) const
{
    uint32_t pointCount = 0;
    uint32_t segmentCount = 0;
    CountBoundaryVerticesAndEdges(pointCount, segmentCount, true);
    TriangulationInput input;
    std::vector<BoundaryVertexRecord> records;
    int32_t boundaryIndex = -1;
    AppendTriangulationInput(input.points, input.segments, records, boundaryIndex, true);
    // A point takes two numbers and a segment two indices, so a plain square gives 8 of each. Both
    // ways of counting have to agree because KeptInputAsGiven below relies on pointCount. A
    // mismatch fails the check without a message to the user.
    if (!trAssert(input.points.size() == 2 * static_cast<size_t>(pointCount)
                      && input.segments.size() == 2 * static_cast<size_t>(segmentCount),
                  "Source/PatternEditor/Pattern", __LINE__))
        return false;

    for (const Shape2D* hole : m_InternalShapes) {
        vec2 inside;
        // Each hole adds one x, y pair that lies inside it. If no such point can be found, the
        // hole adds none.
        if (hole != nullptr && hole->IsHole() && hole->ComputeInsidePointFromOutline(inside)) {
            input.holes.push_back(inside.x);
            input.holes.push_back(inside.y);
        }
    }
    // Crossing lines make the triangulation add points; coincident ones
    // make it merge them.
    TriangulationOutput output;
    // A triangulation that fails outright is reported with the same message as crossing lines.
    const bool clean = Triangulate("pzYY", input, output) && output.KeptInputAsGiven(pointCount);
    if (!clean && showMessages)
        ShowInformationMessage(TranslateText("Boundary lines or hole shapes are intersected each other."));
    return clean;
}

// True means a problem was found, the reverse of Validate. showMessages affects only the message
// and not the result.
bool Pattern::CheckDuplicatedPoints(bool showMessages) const
{
    uint32_t lineIndex = 0;
    const Shape2D* shape = FindCloseSuccessivePointsLine(lineIndex);
    if (shape == nullptr)
        return false;
    if (showMessages) {
        // The index is looked up in the shape that was found, while the pattern number in the
        // message is the piece's own even for an internal shape.
        const Line* line = shape->GetLines()[lineIndex];
        const auto indexOf = [](const Point* point) { return point != nullptr ? static_cast<int32_t>(point->m_Index) : -1; };
        ShowDuplicatedPointsMessage(GetIndex(), indexOf(line->m_pStartPoint), indexOf(line->m_pEndPoint));
    }
    return true;
}

}  // namespace Tandrel
