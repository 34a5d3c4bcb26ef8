#pragma once

#include "Ingredient/SelectionVector.h"
#include "Math/mat3.h"
#include "Math/vec2.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/PointList.h"

#include <QPointF>
#include <cstdint>
#include <cstdio>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

struct PacxLineRecord;

// The lines of one outline in outline order: line i ends where line i + 1
// starts, and the outline is closed when the last line ends at the first
// line's start point. A shape's outline store owns its lines; other lists
// only point at them.
//
// The list parametrises the outline: UpdateOutlineParameters gives every
// line a range of the outline parameter x in [0, 1] proportional to its
// length, contiguous and rising, the last ending at exactly 1, so that one
// number addresses a place anywhere along the outline.
class LineList : public SelectionVector<Line*> {
public:
    LineList() = default;
    explicit LineList(PointList* points) : m_pPointList(points) {}

    PointList* GetPointList() const { return m_pPointList; }
    void SetPointList(PointList* points) { m_pPointList = points; }

    // Drops this list's lines (deleting them when owning), then appends a
    // copy of every line of the other list bound to points: each copy's end
    // points are points[m_Index] of the source's end points, which must be
    // current.
    void CopyFrom(const LineList& other, PointList* points);
    // The selected lines of the other list; this list stops owning.
    void CollectSelected(const LineList& other);
    // The lines of an imported outline whose shape points (one per entry of
    // every run, in order) are already in shapePoints. False when a run does
    // not fit the points.
    bool BuildFromOutlineRecords(const std::vector<PacxLineRecord>& records, const PointList& shapePoints,
                                 bool closed, uint32_t ownerId);

    // ---- Outline shape ---------------------------------------------------------

    // The list must not be empty.
    bool IsClosed() const;
    void RenumberLines();
    bool AreAllSelected() const;
    void SelectAll();
    void UnselectAll();
    bool HasSelectedLine() const;
    uint32_t CountSelected() const;
    void UpdateAllSamples();
    // The first line whose ends lie closer than 0.1 (a closed outline of one
    // curve excepted).
    bool FindShortLine(uint32_t& index) const;

    // ---- Parametrisation ----------------------------------------------------------

    float GetTotalLength(const mat3& transform) const;
    // Outline ranges proportional to the line lengths under the transform;
    // an outline of no length gets equal ranges.
    void UpdateOutlineParameters(const mat3& transform);
    // The first line whose range ends at or after x, and x's local parameter
    // on it. x must not lie past the last range.
    Line* FindLineAtParameter(float x, float& t) const;
    void EvaluateAtOutlineParameter(vec2& out, float x) const;
    float GetTotalLength() const { return m_TotalLength; }
    float GetSegmentLength() const { return m_SegmentLength; }
    void SetSegmentLength(float length) { m_SegmentLength = length; }

    // ---- Distances along the outline ---------------------------------------------

    // b - a, the shorter way round on a closed outline.
    float GetParameterDelta(float a, float b) const;
    float GetSignedOutlineDistance(float a, float b) const;
    float GetDistanceBetween(const Line& lineA, float tA, const Line& lineB, float tB) const;
    float GetOutlineDistance(float a, float b, bool bySegments) const;
    // Travelling from a to b in one direction; -1 when an open outline does
    // not lead that way.
    float GetDirectedDistance(float a, float b, bool forward, bool bySegments) const;

    // Snaps t on line to a line end or to a snap position on the same line
    // that lies (along the outline) closer than the tolerance; t is left
    // alone otherwise. The snap lines and parameters are parallel lists.
    void SnapLineParameter(const std::vector<Line*>& snapLines, const std::vector<float>& snapParameters,
                           const Line& line, float& t, float tolerance, bool endsFirst) const;

    // ---- Navigation ------------------------------------------------------------

    Line* GetPreviousLine(uint32_t index) const;
    Line* GetNextLine(uint32_t index) const;
    Line* FindLineStartingAt(const Point* point) const;
    Line* FindLineEndingAt(const Point* point) const;

    // ---- Nearest searches (pattern-plane coordinates) ------------------------------

    Line* FindNearestLine(const vec2& p, vec2& nearest, float& t) const;
    // Clears every curve line's control-point pick first.
    Line* FindNearestControlPointLine(const vec2& p) const;

    // ---- Painting support ------------------------------------------------------------

    uint32_t CountPolygonPoints() const;
    void FillPolygon(std::vector<QPointF>& out) const;

    // ---- Per-line seam and mesh data ------------------------------------------------

    void ClearSeamData();
    // The 2D positions of the outline's mesh vertex chain, each shared
    // vertex once.
    void CollectMeshVertexPositions(const std::vector<vec2>& meshPositions, std::vector<vec2>& out) const;
    // Whether the mesh vertex that follows position a of line i's chain
    // along the outline is free.
    bool IsMeshVertexFree(uint32_t lineIndex, uint32_t a) const;
    void CollectNotchPositions(std::vector<vec2>& out) const;
    // The "Point" element of every control point of every line.
    void WriteControlPointsXml(QXmlStreamWriter& writer) const;
    // The miter at the corner after (atEnd) or before line index.
    bool GetCornerMiter(uint32_t index, bool flag, bool atEnd, const std::vector<vec2>& meshPositions, vec2& miter,
                        vec2& along) const;

    // ---- Binary and text records ------------------------------------------------------

    // u32 count, then each line's record.
    bool Write(FILE* file) const;
    // Deletes the current lines, then reads the list record (text before
    // version 50). A damaged line is not appended and the read stops false.
    bool Read(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId, uint32_t& pinIdCounter);
    // Every line's "Line" element in order, with no enclosing element.
    void WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, uint32_t& runningIndex);

    // Some line runs from a to b (in that direction).
    bool HasLineBetween(const Point* a, const Point* b) const;

private:
    PointList* m_pPointList = nullptr;
    float m_TotalLength = 0.0f;
    float m_SegmentLength = 0.0f;
};

}  // namespace Tandrel
