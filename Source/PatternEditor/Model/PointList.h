#pragma once

#include "Ingredient/SelectionVector.h"
#include "Math/mat3.h"
#include "Math/vec2.h"
#include "PatternEditor/Model/Point.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class LineList;

// A point handed back by a shape's outline state when the shape is rebuilt:
// its size positions and its position.
struct SizedPoint {
    std::vector<vec2> m_SizePositions;
    vec2 m_Position;
};

// A list of points. A shape's point store and a line's owned control points
// own theirs (owns-elements flag set); every other list, the collectors
// below among them, only points at points someone else owns.
class PointList : public SelectionVector<Point*> {
public:
    explicit PointList(bool ownsElements = false) : SelectionVector<Point*>(ownsElements) {}

    // m_Index of every point := its position in the list.
    void RenumberPoints();
    // The nearest point (the earlier of equally near ones); null when empty.
    Point* FindNearestPoint(const vec2& position) const;
    // False for an empty list.
    bool AreAllSelected() const;
    void SelectAll();
    void UnselectAll();
    // Points with more size positions than the index take that one as their
    // position; the others stay where they are.
    void SelectSize(int32_t sizeIndex);

    // u32 count, then each point's binary record.
    bool Write(FILE* file) const;
    // Each point's "Point" element in list order, with no enclosing element.
    void WriteXml(QXmlStreamWriter& writer) const;
    // Deletes the current points, then reads the list record of a file of
    // that version (text before 50). False, with the points read so far in
    // the list, when the record is damaged: a count the rest of the file
    // cannot hold or a record cut short.
    bool Read(FILE* file, uint32_t version);

    // Deletes the current points when this list owns them, then appends a
    // copy of every point of the other list (every member copied). The
    // copies belong to whoever owns this list.
    void CopyFrom(const PointList& other);
    // One new corner point per record (unselected, with its size positions).
    void AppendSizedPoints(std::vector<SizedPoint> records);
    // Appends the point mirrored across the axis through axisPoint along
    // axisDirection (world frame), with its size positions mirrored too, as
    // a new point of the given kind and selection in the local frame.
    void AppendMirroredPoint(const Point& point, const mat3& toLocal, const mat3& toWorld, const vec2& axisDirection,
                             const vec2& axisPoint, int32_t kind, bool selected);

    // Collectors over the lines of an outline. Each empties this list
    // without deleting anything and stops owning.
    // Both ends of every selected line and the selected ends of the others,
    // each point once.
    void CollectSelectedEndPoints(const LineList& lines);
    // Mode 0: the control point of every selected quadratic and all control
    // points of every spline, Bezier or arc line that is selected or has a
    // selected end. Mode 1: the control point of every selected quadratic and
    // all control points of every selected spline. Mode 2: the first selected
    // control point of the outline. Other modes: nothing.
    void CollectCurveControlPoints(const LineList& lines, int32_t mode);
};

}  // namespace Tandrel
