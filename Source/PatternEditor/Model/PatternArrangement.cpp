/*
 * Turns the arrangement stored in a piece into the 3D points of its mesh. The arrangement names a
 * board and gives a point on it, an offset, an orientation and mirror flags. The single-value
 * setters change m_Arrangement and then call Replace, which recomputes the points through
 * ApplyArrangement and ArrangedPoints. m_PlacementMatrix is a further transform on top of the
 * board's frame, so it must be set before the points are recomputed. The list methods work out new
 * values for a group of pieces and give them to each piece through SetArrangement, so they follow
 * the same path.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AmxRecords.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tandrel {
namespace {

// The arrangement's board as a detached copy whose cross-section is enlarged
// by the offset: the piece lies that far outside the board's surface.
struct WorkingPan {
    Pan pan;
    vec2 origin;  // the arrangement point in board coordinates (mm)

    WorkingPan(const Pan& source, const Arrangement& arrangement) : pan(source)
    {
        pan.SetRadiusX(source.GetRadiusX() + arrangement.GetOffset());
        pan.SetRadiusY(source.GetRadiusY() + arrangement.GetOffset());
        // The position is converted on the enlarged copy, so the origin is in the same coordinates
        // that FrameAt and WrapPoint later work in.
        origin = pan.ToBoardCoordinates(arrangement.GetPositionX(), arrangement.GetPositionY());
    }
};

// The arrangement refers to its board by name, so the board is looked up anew on each call.
// Callers take null to mean that the piece has no board.
Pan* FindArrangementPan(const Arrangement& arrangement)
{
    return Library::Instance().FindPanByName(arrangement.GetPanName());
}

// A board of no height would divide by zero: its height fraction stays 0.
float HeightFraction(const Pan& pan, float height)
{
    return pan.GetHeight() != 0.0f ? pan.ToHeightFraction(height) : 0.0f;
}

}  // namespace

// ---- Pattern ------------------------------------------------------------------------


std::vector<vec3> Pattern::ArrangedPoints(const std::vector<vec2>& points2D, bool placeFlat)
{
    const Pan* pan = FindArrangementPan(m_Arrangement);
    // The centre comes from the piece and not from points2D. The mesh transfer relies on this: it
    // passes old and new vertices in one call and needs both placed alike.
    const vec2 centre = GetBoundingBoxCenter();
    std::vector<vec3> points(points2D.size());

    // Without a board, or on request, the points lie in a plane around the centre and only the
    // placement matrix moves them. Offset, orientation and mirroring have no effect here.
    if (placeFlat || pan == nullptr) {
        for (size_t v = 0; v < points2D.size(); ++v)
            points[v] = m_PlacementMatrix.TransformPoint(
                vec3(points2D[v].x - centre.x, points2D[v].y - centre.y, 0.0f));
        return points;
    }
    const WorkingPan working(*pan, m_Arrangement);
    const mat4 frame = working.pan.FrameAt(working.origin);
    // A positive orientation turns the piece clockwise seen from outside.
    const float angle = m_Arrangement.GetOrientation() / -180.0f * std::numbers::pi_v<float>;
    // For an orientation of 90 the angle is -pi/2, so c is 0 and s is -1, and the local point (1,
    // 0) goes to (0, -1), a clockwise quarter turn.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const bool curved = m_Arrangement.GetArrangementType() == 1;
    // Flat points are still local to the frame, while wrapped points have already been laid around
    // the board. The wrapped ones are therefore taken back into the frame, moved by the placement
    // matrix and brought out again. With an identity placement the curved transform cancels out.
    const mat4 vertexTransform =
        curved ? frame * m_PlacementMatrix * frame.InverseRigid() : frame * m_PlacementMatrix;
    const float mirrorX = m_Arrangement.IsLeftRightReversed() ? -1.0f : 1.0f;
    const float mirrorY = m_Arrangement.IsUpDownReversed() ? -1.0f : 1.0f;

    std::vector<vec2> local(points2D.size());
    for (size_t v = 0; v < points2D.size(); ++v) {
        // Mirroring comes before the rotation, so the flips follow the piece's own axes and not
        // the turned ones.
        const float x = (points2D[v].x - centre.x) * mirrorX;
        const float y = (points2D[v].y - centre.y) * mirrorY;
        local[v] = vec2(c * x - s * y, s * x + c * y);
    }

    if (curved) {
        // The extent along the board is measured after mirroring and turning, over all the points
        // passed in. The spiral reference thus depends on the whole set and not on a single point.
        float lowest = std::numeric_limits<float>::max();
        float highest = std::numeric_limits<float>::lowest();
        for (const vec2& p : local) {
            lowest = std::min(lowest, working.origin.x + p.x);
            highest = std::max(highest, working.origin.x + p.x);
        }
        const int32_t spiral = m_Arrangement.GetSpiralType();
        // With the origin at x = 100 and local x from -30 to 40, the spiral-down type gets 70 as
        // its reference and every other type gets 140.
        const float reference = spiral == Arrangement::kSpiralDown ? lowest : highest;
        for (size_t v = 0; v < local.size(); ++v) {
            const vec3 wrapped = working.pan.WrapPoint(working.origin + local[v], spiral, reference);
            points[v] = vertexTransform.TransformPoint(wrapped);
        }
    } else {
        for (size_t v = 0; v < local.size(); ++v)
            points[v] = vertexTransform.TransformPoint(vec3(local[v].x, local[v].y, 0.0f));
    }
    return points;
}

// Tests the same two conditions under which ArrangedPoints wraps, so the mesh transfer can tell
// whether offsets from a curved surface are needed.
bool Pattern::IsWrappedByArrangement() const
{
    return m_Arrangement.GetArrangementType() == 1 && FindArrangementPan(m_Arrangement) != nullptr;
}

void Pattern::ApplyArrangement(bool placeFlat)
{
    // Overwrites all 3D points, one for each mesh vertex, so any draped shape is lost.
    GetPositions3D() = ArrangedPoints(m_Positions, placeFlat);
    if (IsInClothController())
        m_pClothController->PushPatternPositions(m_pClothController->FindPatternIndex(this), true, true);
}

// Outside the cloth controller the changed arrangement stays stored but the 3D points do not move.
void Pattern::Replace()
{
    if (!IsInClothController())
        return;
    m_Draped = false;
    ApplyArrangement(false);
    if (IsInClothController())
        m_pClothController->UpdateRenderShapesIfShown();
    // A gizmo on the piece goes with it to its new place.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->RefreshPickedPoint3D();
}

// Drops any earlier placement matrix, unlike SetPlacement, which brings its own. Both values have
// to be in place before Replace reads them.
void Pattern::SetArrangement(Arrangement arrangement)
{
    m_PlacementMatrix = mat4();
    m_Arrangement.CopyPlacement(arrangement);
    Replace();
}

void Pattern::SetPlacement(Arrangement arrangement, const mat4& placement)
{
    m_PlacementMatrix = placement;
    m_Arrangement.CopyPlacement(arrangement);
    Replace();
}

// Lays the piece flat again. The matrix is reset first because the flat placement still applies
// it. Outside the cloth controller nothing changes, not even the stored arrangement.
void Pattern::ResetArrangement()
{
    if (!IsInClothController())
        return;
    m_Draped = false;
    ResetPlacementMatrix();
    m_Arrangement.Reset();
    ApplyArrangement(true);
}

// Changes the stored values only; the 3D points stay as they are until the arrangement is next
// applied.
void Pattern::ResetPlacement()
{
    ResetPlacementMatrix();
    m_Arrangement.Reset();
}

void Pattern::ReapplyArrangement()
{
    if (!IsInClothController())
        return;
    m_Draped = false;
    ApplyArrangement(false);
}

// Uses the board enlarged by the offset, just as ArrangedPoints does, but leaves out
// m_PlacementMatrix. Without a board it returns a default matrix.
mat4 Pattern::GetArrangementFrame() const
{
    const Pan* pan = FindArrangementPan(m_Arrangement);
    if (pan == nullptr)
        return mat4();
    const WorkingPan working(*pan, m_Arrangement);
    return working.pan.FrameAt(working.origin);
}

int32_t Pattern::GetArrangementOrientationIndex() const
{
    // Shifts the degrees so that -180 gives 0 and 0 gives 180. The fraction is cut off: 90.7 gives
    // 270.
    return static_cast<int32_t>(m_Arrangement.GetOrientation() + 180.0f);
}

void Pattern::SetArrangementType(int32_t type)
{
    m_Arrangement.SetArrangementType(type);
    Replace();
}

void Pattern::SetArrangementOrientation(float degrees)
{
    m_Arrangement.SetOrientation(degrees);
    Replace();
}

void Pattern::SetArrangementSpiralType(int32_t type)
{
    m_Arrangement.SetSpiralType(type);
    Replace();
}

void Pattern::SetArrangementUpDownReverse(bool reversed)
{
    m_Arrangement.SetUpDownReversed(reversed);
    Replace();
}

void Pattern::SetArrangementLeftRightReverse(bool reversed)
{
    m_Arrangement.SetLeftRightReversed(reversed);
    Replace();
}

void Pattern::SetArrangementOffset(float mm)
{
    m_Arrangement.SetOffset(mm);
    Replace();
}

int32_t Pattern::GetArrangementPointIndex() const
{
    const ElementVector<Arrangement*>& points = Library::Instance().GetArrangements();
    for (size_t i = 0; i < points.size(); ++i) {
        // Points are matched by name, so of two points with the same name the first one is
        // reported.
        if (points[i] != nullptr && points[i]->GetName() == m_Arrangement.GetName())
            return static_cast<int32_t>(i);
    }
    return -1;
}

void Pattern::SetArrangementPointIndex(int32_t index)
{
    const ElementVector<Arrangement*>& points = Library::Instance().GetArrangements();
    // An index out of range or an empty slot selects the default arrangement, so the -1 from
    // GetArrangementPointIndex can be passed in.
    if (index >= 0 && static_cast<size_t>(index) < points.size() && points[index] != nullptr)
        SetArrangement(*points[index]);
    else
        SetArrangement(Arrangement());
}

// ---- PatternList ----------------------------------------------------------------------

Pan* PatternList::FindCommonPan() const
{
    // Null covers an empty list, a first piece without a board and pieces on different boards.
    if (empty())
        return nullptr;
    Pan* common = FindArrangementPan(front()->GetArrangement());
    if (common == nullptr)
        return nullptr;
    for (const Pattern* pattern : *this) {
        if (FindArrangementPan(pattern->GetArrangement()) != common)
            return nullptr;
    }
    return common;
}

// Moves the group so that its mean lies on the target point while the distances between the pieces
// stay as they are.
void PatternList::PlaceOnArrangementPoint(Arrangement target)
{
    if (empty())
        return;
    const Pan* targetPan = FindArrangementPan(target);
    if (targetPan == nullptr)
        return;
    const vec2 targetOrigin = targetPan->ToBoardCoordinates(target.GetPositionX(), target.GetPositionY());
    const float count = static_cast<float>(size());

    // Every new value is worked out before the first piece moves.
    std::vector<vec3> placements;  // (position x, position y, offset) per piece
    placements.reserve(size());
    if (const Pan* common = FindCommonPan()) {
        float lowestOffset = std::numeric_limits<float>::max();
        vec2 mean;
        std::vector<vec2> boardPoints;
        for (const Pattern* pattern : *this) {
            const Arrangement& own = pattern->GetArrangement();
            lowestOffset = std::min(lowestOffset, own.GetOffset());
            boardPoints.push_back(common->ToBoardCoordinates(own.GetPositionX(), own.GetPositionY()));
            mean += boardPoints.back();
        }
        mean /= count;
        for (size_t j = 0; j < size(); ++j) {
            // Distances are kept in board coordinates, not as fractions, so they survive a change
            // to a board of another size. Pieces at x = 100 and 300 have the mean 200; with the
            // target at 500 they go to 400 and 600.
            const vec2 board = boardPoints[j] + targetOrigin - mean;
            placements.emplace_back(targetPan->ToPerimeterFraction(board.x), HeightFraction(*targetPan, board.y),
                                    (*this)[j]->GetArrangement().GetOffset() - lowestOffset + target.GetOffset());
        }
    } else {
        // Without a shared board, the pieces' present 3D centres give the layout: x and y become
        // distances on the board and depth becomes offset. Centres at z = 10 and 40 with a target
        // offset of 3 get the offsets 3 and 33.
        float lowestZ = std::numeric_limits<float>::max();
        vec2 mean;
        std::vector<vec3> centres;
        for (const Pattern* pattern : *this) {
            centres.push_back(pattern->GetBoundingBoxCenter3D());
            mean += vec2(centres.back().x, centres.back().y);
            lowestZ = std::min(lowestZ, centres.back().z);
        }
        mean /= count;
        for (const vec3& centre : centres) {
            placements.emplace_back(targetPan->ToPerimeterFraction(targetOrigin.x + centre.x - mean.x),
                                    HeightFraction(*targetPan, targetOrigin.y + centre.y - mean.y),
                                    centre.z - lowestZ + target.GetOffset());
        }
    }

    for (size_t j = 0; j < size(); ++j) {
        // Everything but position and offset comes from the target, so the pieces also take over
        // its other settings.
        Arrangement placed = target;
        placed.SetPositionX(placements[j].x);
        placed.SetPositionY(placements[j].y);
        placed.SetOffset(placements[j].z);
        (*this)[j]->SetArrangement(placed);
    }
}

namespace {

// The pieces keep their relative values and their mean becomes value.
template <class Get, class Set>
void MoveArrangementValue(PatternList& patterns, float value, Get&& get, Set&& set)
{
    if (patterns.empty())
        return;
    float sum = 0.0f;
    for (const Pattern* pattern : patterns)
        sum += get(pattern->GetArrangement());
    // The mean is fixed before any piece changes. Values of 0.2 and 0.4 moved to 0.5 become 0.4
    // and 0.6. The check for an empty list above keeps the divisor from being zero.
    const float mean = sum / static_cast<float>(patterns.size());
    for (Pattern* pattern : patterns) {
        Arrangement moved = pattern->GetArrangement();
        set(moved, get(moved) - mean + value);
        // SetArrangement also resets the piece's placement matrix, so a separate placement does
        // not outlast such a move.
        pattern->SetArrangement(moved);
    }
}

}  // namespace

void PatternList::MoveArrangementPositionX(float x)
{
    MoveArrangementValue(
        *this, x, [](const Arrangement& a) { return a.GetPositionX(); },
        [](Arrangement& a, float v) { a.SetPositionX(v); });
}

void PatternList::MoveArrangementPositionY(float y)
{
    MoveArrangementValue(
        *this, y, [](const Arrangement& a) { return a.GetPositionY(); },
        [](Arrangement& a, float v) { a.SetPositionY(v); });
}

void PatternList::MoveArrangementOffset(float offset)
{
    MoveArrangementValue(
        *this, offset, [](const Arrangement& a) { return a.GetOffset(); },
        [](Arrangement& a, float v) { a.SetOffset(v); });
}

void PatternList::ApplyImportedArrangements(const std::vector<AmxArrangement>& records) const
{
    // A record that names no known point, or a piece that is not in the list, is skipped without a
    // message.
    for (const Arrangement* point : Library::Instance().GetArrangements()) {
        if (point == nullptr)
            continue;
        for (const AmxArrangement& record : records) {
            if (record.m_Placement != point->GetName())
                continue;
            Pattern* pattern = FindByGid(static_cast<uint32_t>(record.m_GID));
            if (pattern == nullptr)
                continue;
            // The point has to be set first, since it brings its own offset and orientation, which
            // the record's values then replace.
            pattern->SetArrangement(*point);
            // The stored offset is centred on 50 in steps of 2: 50 gives 0, 60 gives 20 and 40
            // gives -20.
            pattern->SetArrangementOffset(static_cast<float>((record.m_Offset - 50) * 2));
            pattern->SetArrangementOrientation(record.m_Orientation);
        }
    }
}

}  // namespace Tandrel
