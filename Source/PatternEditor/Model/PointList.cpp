/*
 * Stores, loads, selects, copies and mirrors lists of points, and gathers points from the lines of
 * an outline. Ownership decides who deletes a point: Read, CopyFrom and the two public Append
 * methods add new heap points, while the collectors add pointers to points that the lines use and
 * turn ownership off first. A list that is the sole owner of its points should therefore not be
 * reused as a collector, which empties it without deleting them.
 */
#include "PatternEditor/Model/PointList.h"

#include "Common/RecordIO.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"

#include <QXmlStreamWriter>
#include <cfloat>
#include <unordered_set>
#include <utility>

namespace Tandrel {
namespace {

// Appends the point unless it was appended before.
void AppendOnce(PointList& list, std::unordered_set<const Point*>& seen, Point* point)
{
    // The insert reports true just the first time, so an end shared by two lines goes in once. The
    // set serves for the test alone; the list keeps the order of arrival.
    if (point != nullptr && seen.insert(point).second)
        list.push_back(point);
}

void AppendAll(PointList& list, const PointList& points)
{
    list.insert(list.end(), points.begin(), points.end());
}

}  // namespace

// No other method here updates m_Index, and copied points bring their old one along, so renumber
// after changing the list and before relying on it.
void PointList::RenumberPoints()
{
    for (size_t i = 0; i < size(); ++i)
        (*this)[i]->m_Index = static_cast<uint32_t>(i);
}

Point* PointList::FindNearestPoint(const vec2& position) const
{
    Point* best = nullptr;
    float bestDistance = FLT_MAX;
    for (Point* point : *this) {
        const float distance = Distance(point->m_Position, position);
        // The strict comparison keeps the earlier of two equal points. A NaN distance never passes
        // it, so a list whose distances are all NaN gives null.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    }
    return best;
}

bool PointList::AreAllSelected() const
{
    if (empty())
        return false;
    for (const Point* point : *this) {
        if (!point->m_Selected)
            return false;
    }
    return true;
}

void PointList::SelectAll()
{
    for (Point* point : *this)
        point->m_Selected = true;
}

void PointList::UnselectAll()
{
    for (Point* point : *this)
        point->m_Selected = false;
}

void PointList::SelectSize(int32_t sizeIndex)
{
    if (sizeIndex < 0)
        return;
    const auto index = static_cast<size_t>(sizeIndex);
    for (Point* point : *this) {
        // With index 1, a point with two size positions moves to its second one and a point with
        // one stays put. The size positions are kept, so another size can be chosen later.
        if (point->m_SizePositions.size() > index)
            point->m_Position = point->m_SizePositions[index];
    }
}

bool PointList::Write(FILE* file) const
{
    bool ok = WriteU32(file, static_cast<uint32_t>(size()));
    // The point is written before ok is looked at, so the remaining points are still written after
    // a failure, and the result stays false.
    for (const Point* point : *this)
        ok = point->Write(file) && ok;
    return ok;
}

void PointList::WriteXml(QXmlStreamWriter& writer) const
{
    for (const Point* point : *this)
        point->WriteXml(writer);
}

bool PointList::Read(FILE* file, uint32_t version)
{
    Clear(true);
    uint32_t count = 0;
    if (version < 50) {
        int textCount = -1;
        {
            ScopedCNumericLocale cLocale;
            if (std::fscanf(file, "PointCount: %d\n", &textCount) != 1)
                return false;
        }
        // The shortest text record is "0 0".
        if (textCount < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(textCount), 3))
            return false;
        count = static_cast<uint32_t>(textCount);
    } else {
        // The least a record can take: 8 bytes for the position and, from 91 on, 4 more for the
        // size-position count.
        const uint64_t recordBytes = version >= 91 ? 12 : 8;
        if (!ReadU32(file, count) || !IsPlausibleCount(file, count, recordBytes))
            return false;
        reserve(count);
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto* point = new Point();
        const bool ok = point->Read(file, version);
        // Added before the test of ok, so that a partly read point is still held by the list and
        // not leaked.
        push_back(point);
        if (!ok)
            return false;
    }
    if (version < 50) {
        ScopedCNumericLocale cLocale;
        (void)std::fscanf(file, "\n");
    }
    return true;
}

void PointList::CopyFrom(const PointList& other)
{
    Clear(false);
    reserve(other.size());
    for (const Point* source : other)
        push_back(new Point(*source));
}

void PointList::AppendSizedPoints(std::vector<SizedPoint> records)
{
    for (SizedPoint& record : records)
        push_back(new Point(record.m_Position, false, std::move(record.m_SizePositions)));
}

void PointList::AppendMirroredPoint(const Point& point, const mat3& toLocal, const mat3& toWorld,
                                    const vec2& axisDirection, const vec2& axisPoint, int32_t kind, bool selected)
{
    // The mirror image is twice the foot of the perpendicular minus the point, all in the world
    // frame. For a vertical axis through (10, 0), the point (4, 3) has its foot at (10, 3) and
    // lands on (16, 3).
    const vec2 direction = axisDirection.Normalized();
    const auto mirror = [&](const vec2& local) {
        const vec2 world = toWorld.TransformPoint2D(local);
        const vec2 foot = ProjectPointOnLine2D(axisPoint, direction, world);
        return foot * 2.0f - world;
    };
    std::vector<vec2> sizePositions;
    sizePositions.reserve(point.m_SizePositions.size());
    for (const vec2& size : point.m_SizePositions)
        sizePositions.push_back(toLocal.TransformPoint2D(mirror(size)));
    push_back(new Point(toLocal.TransformPoint2D(mirror(point.m_Position)), selected, kind, std::move(sizePositions)));
}

void PointList::CollectSelectedEndPoints(const LineList& lines)
{
    clear();
    SetOwnsElements(false);
    // Lines that meet share their Point: for selected lines A-B and B-C the list becomes A, B, C.
    std::unordered_set<const Point*> seen;
    for (const Line* line : lines) {
        const bool whole = line->m_Selected;
        if (whole || (line->m_pStartPoint != nullptr && line->m_pStartPoint->m_Selected))
            AppendOnce(*this, seen, line->m_pStartPoint);
        if (whole || (line->m_pEndPoint != nullptr && line->m_pEndPoint->m_Selected))
            AppendOnce(*this, seen, line->m_pEndPoint);
    }
}

void PointList::CollectCurveControlPoints(const LineList& lines, int32_t mode)
{
    clear();
    SetOwnsElements(false);
    if (mode < 0 || mode > 2)
        return;
    for (const Line* line : lines) {
        const PointList& controls = line->m_ControlPointList;
        // The search ends at the first selected control point, whatever the curve type of its
        // line.
        if (mode == 2) {
            for (Point* point : controls) {
                if (point->m_Selected) {
                    push_back(point);
                    return;
                }
            }
            continue;
        }
        // Taken alike in modes 0 and 1, and only when the line itself is selected; a selected end
        // is not enough, unlike for the other curves in mode 0. The range test that follows relies
        // on the numeric order of the curve types.
        if (line->m_CurveType == kCurveQuadratic) {
            if (line->m_Selected && !controls.empty())
                push_back(controls.front());
        } else if (mode == 0 && line->m_CurveType >= kCurveSpline && line->m_CurveType <= kCurveArc) {
            if (line->IsSelectedOrEndSelected())
                AppendAll(*this, controls);
        } else if (mode == 1 && line->m_CurveType == kCurveSpline) {
            if (line->m_Selected)
                AppendAll(*this, controls);
        }
    }
}

}  // namespace Tandrel
