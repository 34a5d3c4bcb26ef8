#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"
#include "PatternEditor/Model/Edge.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Line;
class LineList;
class Point;
class Shape2D;

// A straight piece of an outline line: the whole line when it is straight,
// or one piece of a curve's sampled polyline. The cloth preparation and the
// snapping test these pieces against each other and repair the outline
// through them (shared points, crossing points, seam point parameters).
//
// The two points are not owned: they are the line's end points, or samples
// of the curve, which stay valid until the line is re-sampled. Positions
// given to the tests below are in the shape's local frame unless a test says
// world; the world ends were taken when the edge was built and are not
// recomputed when points are replaced.
class LineEdge : public Edge {
public:
    LineEdge(Shape2D* shape, Point* start, Point* end, float t0, float t1, bool startFlag, bool endFlag,
             LineList* lines, uint32_t lineIndex, int32_t edgeIndex, const mat3& world, bool onPatternOrHole);

    // Stores the points, parameters, flags, list, index and matrix; the line
    // becomes the list's entry at the index (null when the index is outside).
    void Init(Shape2D* shape, Point* start, Point* end, float t0, float t1, bool startFlag, bool endFlag,
              LineList* lines, uint32_t lineIndex, const mat3& world);

    // The two lines share an end point.
    bool IsAdjacentTo(const LineEdge& other) const;
    // This line starts or ends at a far end of the other's junction.
    bool TouchesLineEnd(const LineEdge& other, bool atStart) const;
    bool ShareFarEnds(bool atStart, const LineEdge& other, bool otherAtStart) const;
    // The first and second far end of the chosen junction (world frame);
    // found false and (0, 0) without the neighbouring line.
    vec2 GetFarEndBefore(bool atStart, bool& found) const;
    vec2 GetFarEndAfter(bool atStart, bool& found) const;
    // Whether candidate q lies nearer p than the junction's far ends do
    // (world frame).
    bool IsCloserThanFarEnds(bool atStart, const vec2& p, const vec2& q) const;
    bool IsNearLineEnd(bool atStart, float t, float tolerance) const;
    bool IsJointAtLineStart(const LineEdge& other, float x) const;
    // World position of the point where this line meets the other.
    void GetJointPoint(vec2& out, const LineEdge& other, float x) const;
    // Distances along the outline from the line's ends and seam points.
    bool IsNearLineVertex(float t, float tolerance) const;
    bool FindNearestLineVertex(float t, float tolerance, float& parameter) const;
    // The point of the edge or line (then of its crossing points) strictly
    // within the tolerance, nearest first; null when none.
    Point* FindNearbyPoint(const vec2& point, float tolerance) const;
    // Every edge of the list that uses the old point (by its edge indices,
    // and this edge) and its line take the new point instead.
    void ReplacePoint(std::vector<LineEdge>& edges, Point* newPoint, Point* oldPoint) const;
    // Records a point where another outline crosses the line, in order along it.
    void AddCrossingPoint(Point* point, float tolerance);
    void AddSeamPointParameter(float t);

    Point* m_pStartPoint = nullptr;
    Point* m_pEndPoint = nullptr;
    Line* m_pLine = nullptr;
    LineList* m_pLineList = nullptr;
    Shape2D* m_pShape = nullptr;
    uint32_t m_LineIndex = 0;
    float m_T0 = 0.0f;
    float m_T1 = 1.0f;
    mat3 m_WorldMatrix;
    bool m_StartFlag = false;
    bool m_EndFlag = false;
    // 4 when built; set from the selection when a shape collects all its edges.
    int32_t m_Kind = 4;

private:
    // The far ends of the junction at the line's start (the previous line's
    // start and this line's end) or end (this line's start and the next
    // line's end); both null without the neighbouring line.
    void GetFarEnds(bool atStart, const Point*& first, const Point*& second) const;
    float GetOutlineDistanceTo(float fromParameter, float x) const;
};

// Updates every edge's bounds with the margin and returns (also in out) the
// mean of their extents; 0 for no edges.
float ComputeAverageEdgeExtent(std::vector<LineEdge>& edges, float& out, float margin);

// --- contiguous edges ---
// The start of edge index (previous false), or of the edge before it when
// that edge ends where this one starts; found false otherwise and for the
// first edge.
vec2 GetLineEdgeStart(const std::vector<LineEdge>& edges, size_t index, bool previous, bool& found);
// The end of edge index (own true), or of the edge after it when that edge
// starts where this one ends; found false otherwise and for the last edge.
vec2 GetLineEdgeEnd(const std::vector<LineEdge>& edges, size_t index, bool own, bool& found);
// --- end contiguous edges ---

}  // namespace Tandrel
