#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/NotchPoint.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/PointList.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class SeamLine;
class Segment;
class Transformer2D;
class VirtualSeamPointPair;
struct DeforTandrelSpring;
struct PacxLineRecord;

// The curve type codes of a line (stored in files).
enum CurveType : int32_t {
    kCurveStraight = 0,
    kCurveQuadratic = 1,  // quadratic Bezier, one control point off the curve
    kCurveSpline = 2,     // interpolating spline through every control point
    kCurveBezier = 3,     // piecewise cubic Bezier, 3k + 2 control points
    kCurveArc = 4,        // circular arc through its one control point
};

// One piece of a shape outline between two outline points. The end points
// belong to the shape's point list and are shared with the neighbouring
// lines; the line owns its control points (m_OwnedControlPointList) and its
// pins (m_OwnedPinList), while m_ControlPointList and m_PinList are the
// working lists that edits change. A control point an edit drops from the
// working list stays alive until the line is destroyed, so undo records may
// keep referring to it.
//
// Curves are measured, evaluated and intersected through their samples, a
// polyline from the start point to the end point whose cumulative
// arc-length fractions are m_SampleParameters. After any change of the end
// or control points UpdateSamples runs, and after any change of the outline
// the owning LineList's UpdateOutlineParameters, before the line is asked
// anything by parameter. A curve without samples (a degenerate arc or
// spline) stands for its chord.
//
// The line's outline range [m_OutlineStart, m_OutlineEnd] is the part of the
// whole outline parameter (LineList) it covers; the local parameter t runs
// from 0 at the start point to 1 at the end point.
class Line {
public:
    // Empty lists and the defaults; the caller sets the end points.
    Line();
    // A straight line; it is found by its link id.
    Line(Point* start, Point* end, bool selected, uint32_t gid, uint32_t linkId);
    // A curve through new control points at the positions (a straight line
    // when there are none); see InitFromPositions.
    Line(Point* start, Point* end, const std::vector<vec2>& controlPositions, int32_t curveType, bool selected,
         uint32_t gid, uint32_t linkId, uint32_t ownerId);
    // The line of a run of outline points: from points[first] to
    // points[last]; a curve takes copies of the points strictly between as
    // control points, and a curve whose last index is 0 or below first runs
    // to the end of the list and closes at points[0].
    Line(const PointList& points, uint32_t first, uint32_t last, int32_t curveType, bool selected, uint32_t gid,
         uint32_t linkId, uint32_t ownerId);
    // The mirror image of source across the axis through the two axis points
    // (world frame of the shape), between the new end points. The control
    // points of a spline, Bezier or arc run in reverse order; the copy's gid
    // is the source's link id.
    Line(const Transformer2D& shape, const Line& source, Point* newStart, Point* newEnd, const vec2& axisPoint,
         const vec2& secondAxisPoint, uint32_t linkId);
    Line(const Line&) = delete;
    // Copies the geometry and values and deep-copies control points, pins and
    // notches (the notches then point at this line). Mesh, seam and
    // bookkeeping data and the ids that tie the line to its shape stay.
    Line& operator=(const Line& other);
    virtual ~Line();

    // ---- Construction -------------------------------------------------------

    // Resets the values and working lists (not the end points, the outline
    // range, the index, the owned lists, the mesh flags and springs, the
    // notches or the seam bookkeeping).
    void InitDefaults();
    // Defaults, the values given, then one new control point per position
    // (kind = the curve type; with one size-position list per position also
    // those), then UpdateSamples. No positions give a straight line.
    void InitFromPositions(Point* start, Point* end, const std::vector<vec2>& positions, int32_t curveType,
                           bool selected, uint32_t gid, uint32_t linkId, uint32_t ownerId,
                           const std::vector<std::vector<vec2>>& sizePositions);
    // The line of one run of an imported outline, between the shape points
    // at the two indices (an end index past the list closes at point 0).
    // Marks the shape points the run covers with the kinds the shape uses to
    // drop curve points afterwards. False, with the line left straight and
    // unbound, when the start index or a covered point lies outside the list.
    bool InitFromOutlineRecord(const PacxLineRecord& record, uint32_t startIndex, uint32_t endIndex,
                               const PointList& shapePoints, bool closed, bool last, uint32_t ownerId);
    // Straight again; the control points stay owned by the line.
    void ClearCurve();
    // A quadratic through the point, which the line does not take over.
    void MakeQuadratic(Point* control);
    void ClearMeshIndices();
    // Deletes the owned control points and pins and forgets the working
    // lists and the seam points.
    void ReleaseContents();
    // 0 the start point, 1 to n the control points, n + 1 the end point;
    // null otherwise.
    Point* GetPointAt(uint32_t index) const;
    uint32_t GetCurvePointCount() const { return static_cast<uint32_t>(m_ControlPointList.size()) + 2; }
    bool IsCurve() const { return m_CurveType != kCurveStraight; }

    // ---- Sampling -------------------------------------------------------------

    // Re-samples the curve by its type. Sample parameters are not refreshed
    // here (UpdateSampleParameters, through the owning LineList).
    void UpdateSamples();
    // Samples (both ends included) for one span given by four points: 2 for
    // short spans, by length for nearly straight ones, else the fewest
    // chords that keep within 0.1 square millimetres of the arc; 2 to 30.
    static uint32_t GetSampleCount(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3);
    // The chord-length C2 spline through the knots (at least 3): chords,
    // tangents at the knots and end tangents of every span.
    static void ComputeSplineTangents(const std::vector<vec2>& knots, std::vector<vec2>& chords,
                                      std::vector<vec2>& tangents, std::vector<vec2>& endTangents);
    // Replaces samples by the spline's samples through the knots.
    static void SampleSpline(const std::vector<vec2>& knots, std::vector<Point>& samples);
    // Cumulative length fractions of the samples under the transform: first
    // exactly 0, last exactly 1; evenly spaced when the curve has no length.
    void UpdateSampleParameters(const mat3& transform);
    // Cumulative 3D length fractions along the mesh vertex chain; evenly
    // spaced when the chain has no length.
    void UpdateMeshVertexParameters(const std::vector<vec3>& positions);

    // ---- Evaluation -----------------------------------------------------------

    // Outline parameter of a local parameter; 0 and 1 give the range ends exactly.
    float ToOutlineParameter(float t) const;
    // Local parameter of an outline parameter inside the range; 0 on a
    // range of no length.
    float ToLocalParameter(float x) const;
    void EvaluateAtOutlineParameter(vec2& out, float x) const;
    // The point at local parameter t; outside [0, 1] extrapolated along the
    // first or last sample segment.
    void Evaluate(vec2& out, float t) const;
    // Index of the sample that starts the segment holding t (the last
    // sample's index for t >= 1).
    uint32_t FindSampleSegment(float t) const;
    void EvaluateOnMesh(vec2& out, float t, const std::vector<vec2>& meshPositions) const;
    uint32_t FindMeshSegment(float t) const;
    void GetMeshEdgeVertices(uint32_t i, uint32_t& a, uint32_t& b) const;
    // Whether the mesh chain has two vertices or more and every one of them
    // has a position among the mesh's.
    bool MeshChainFits(const std::vector<vec2>& meshPositions) const;

    // ---- Geometric queries ------------------------------------------------------

    // Nearest point of the line and its local parameter. False, with both
    // outputs untouched, for a curve of a single sample.
    bool FindNearestPoint(const vec2& p, vec2& nearest, float& t) const;
    float GetControlPointParameter(uint32_t i) const;
    // Position in the mesh vertex chain of the vertex nearest to the sample
    // that starts the segment holding t.
    uint32_t FindNearestMeshVertex(float t, const std::vector<vec2>& meshPositions, const mat3& transform) const;
    bool IsNearEndPoint(const mat3& transform, float t) const;
    // Whether the line, mapped by the transform, runs through the box
    // (borders included) or has a piece inside it.
    bool MeetsBox(const vec2& min, const vec2& max, const mat3& transform) const;
    bool IsNearAnyPoint(const mat3& transform, float t) const;
    // A second point of the line from which the direction at t is taken.
    void GetReferencePoint(float t, vec2& out) const;
    // For a spline: the knot interval (0 before the first control point)
    // that holds the point of the line nearest to p.
    void FindSplineInsertIndex(const vec2& p, uint32_t& index) const;
    void CollectHandlePoints(std::vector<vec2>& out) const;
    void CollectNotchPositions(std::vector<vec2>& out) const;
    float GetLength(const mat3& transform) const;
    bool IsNearlyStraight() const;
    // Box of the transformed end and control points, or of the two given
    // points when useGivenPoints is set.
    void GetBounds(vec2& min, vec2& max, const mat3& transform, const vec2& a, const vec2& b, bool useGivenPoints,
                   bool swap) const;
    uint32_t CountRayCrossings(const vec2& p) const;
    bool SharesEndPointWith(const Line& other) const;
    // Whether the lines cross or touch anywhere except at an end point they share.
    bool IntersectsLine(const Line& other, const mat3& transform, const mat3& otherTransform) const;
    void GetFirstMeshEdgeNormal(vec2& out, const std::vector<vec2>& meshPositions) const;
    void GetLastMeshEdgeNormal(vec2& out, const std::vector<vec2>& meshPositions) const;
    // The miter of direction s against the edge direction d, at most 2 long,
    // and its part along d. True when the corner opens wider than 180 degrees.
    static bool ComputeMiter(vec2 d, vec2 s, bool flag, vec2& miter, vec2& along);

    // ---- Selection --------------------------------------------------------------

    void Select() { m_Selected = true; }
    // Also leaves control-point mode and unselects the control points; the
    // end points keep their state.
    void Unselect();
    bool IsSelectedOrEndSelected() const;
    bool HasSelection() const;
    bool HasSelectedControlPoint() const;
    void MoveSelectionToControlPoint();
    // Drops the first selected control point from the working list (the line
    // keeps owning it); the last one gone makes the line straight.
    void RemoveSelectedControlPoint();

    // ---- Elastic properties -----------------------------------------------------

    // The solver springs of the line are those of m_SpringIndices; spring i
    // lies on the mesh edge between mesh vertices i and i + 1.
    bool IsElastic() const { return m_Elastic; }
    float GetElasticRatio() const { return m_ElasticRatio; }
    float GetElasticStrength() const { return m_ElasticStrength; }
    float GetElasticLength(const mat3& transform) const { return GetLength(transform) * m_ElasticRatio; }
    void SetElastic(bool elastic, std::vector<DeforTandrelSpring>* springs);
    // A spring shared by two elastic lines keeps the shorter target length
    // (rest length times ratio).
    void SetElasticRatio(const std::vector<vec2>& meshPositions, float ratio,
                         std::vector<DeforTandrelSpring>* springs);
    void SetElasticStrength(const std::vector<vec2>& meshPositions, float strength,
                            std::vector<DeforTandrelSpring>* springs);
    // Opens the springs of an elastic line to the next ratio of any line.
    void ResetElasticSprings(std::vector<DeforTandrelSpring>& springs) const;

    // ---- Binary and text records ------------------------------------------------------

    // The newest binary record. The end points' m_Index must be current.
    bool Write(FILE* file) const;
    // Fills a default-constructed line from a record of a file of that
    // version (text before 50), resolving the end point indices in the
    // owning shape's points. Pins read here take ownerId as their owner
    // pattern and their ids through pinIdCounter. False, with a diagnostic
    // line, for a damaged record: cut short, a count the file cannot hold,
    // an end point index outside the points, a curve type outside 0 to 4 or
    // an unknown keyword.
    bool Read(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId, uint32_t& pinIdCounter);
    // The PACX "Line" element; a line without GID takes the next PACX GID.
    // The GID is appended to gids; control points are numbered from
    // runningIndex on, which advances past them.
    void WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, uint32_t& runningIndex);
    // Deletes the pins whose vertex index names no vertex of a pattern mesh
    // of that many vertices (a damaged file); returns how many went.
    size_t DropPinsOutside(uint32_t vertexCount);


    Point* m_pStartPoint = nullptr;
    Point* m_pEndPoint = nullptr;
    PointList m_ControlPointList;
    PointList m_OwnedControlPointList{true};
    std::vector<float> m_SampleParameters;
    std::vector<Point> m_Samples;
    float m_OutlineStart = 0.0f;
    float m_OutlineEnd = 1.0f;
    bool m_HasLinkId = false;
    uint32_t m_GID = 0;
    uint32_t m_LinkId = 0;
    uint32_t m_OwnerId = 0;
    int32_t m_CurveType = kCurveStraight;
    bool m_Selected = false;
    bool m_ControlPointMode = false;
    bool m_ControlPointPicked = false;
    bool m_ControlPointHighlighted = false;
    PinList m_PinList;
    PinList m_OwnedPinList{true};
    uint32_t m_Index = 0;
    std::vector<uint32_t> m_MeshVertexIndices;
    std::vector<bool> m_MeshVertexFlags;
    std::vector<uint32_t> m_SpringIndices;
    bool m_Highlighted = false;
    std::vector<uint64_t> m_AuxiliaryList;
    std::vector<float> m_MeshVertexParameters;
    std::vector<float> m_SeamPointParameters;
    std::vector<VirtualSeamPointPair*> m_SeamPointPairs;
    std::vector<Segment*> m_Segments;
    std::vector<SeamLine*> m_SeamBookkeepingList;
    PointList m_CrossingPoints;
    std::vector<NotchPoint> m_NotchPoints;
    bool m_Elastic = false;
    float m_ElasticRatio = 0.8f;
    float m_ElasticStrength = 1.0e6f;
    float m_SegmentRangeStart = 0.0f;
    float m_SegmentRangeEnd = 0.0f;

private:
    // The owned control points become the working list; points owned before
    // that the working list no longer holds stay owned (undo records may
    // still refer to them).
    void AdoptControlPoints();
    // Likewise for the pins.
    void AdoptPins();
    // The polyline that stands for the line: the chord, or the samples.
    bool UsesChord() const { return m_CurveType == kCurveStraight || m_Samples.empty(); }
    bool HasSampleParameters() const { return m_SampleParameters.size() == m_Samples.size(); }
    void CollectPolyline(std::vector<vec2>& out, const mat3& transform) const;
    void SampleQuadratic();
    void SampleBezier();
    void SampleSplineCurve();
    void SampleArc();
    // Record readers (binary and old text form).
    bool ReadBinary(FILE* file, uint32_t version, const PointList& shapePoints, int32_t ownerId,
                    uint32_t& pinIdCounter);
    bool ReadText(FILE* file, uint32_t version, const PointList& shapePoints);
    bool ReadMeshAndSprings(FILE* file, uint32_t version, bool text);
    // The mesh vertex positions of the line's springs' edges; false when an
    // index lies outside the arrays.
    bool GetSpringEdgeLength(size_t i, const std::vector<vec2>& meshPositions, size_t springCount, float& length,
                             uint32_t& spring) const;
    // Visits the springs of an elastic line whose present target is at least
    // the line's target for its edge: a change never lengthens a spring that
    // another elastic line already made shorter.
    template <typename Visit>
    void ForEachShorterTargetSpring(const std::vector<vec2>& meshPositions, std::vector<DeforTandrelSpring>* springs,
                                    Visit visit) const;

    // --- seam pairs from seam points ---
public:
    // Pairs the seam point pairs recorded on this line whose other ends lie
    // on one other line and enclose stretches of equal length side by side
    // (midpoints within 0.5): each such couple becomes a seam pair appended
    // to out (owned by the caller). Pairs used are marked and never reused.
    void BuildSeamPairsFromVirtualPoints(std::vector<class SeamLinePair*>& out);
    // Whether a seam point pair recorded on this line already marks one of
    // the places the given pair joins: an entry whose ends lie on the pair's
    // two lines (in either order) matches when its end on the pair's first
    // line sits at exactly the same parameter, or its end on the second line
    // does. Entries joining other lines are skipped.
    bool HasMatchingSeamPointPair(const VirtualSeamPointPair& pair) const;
    // --- end seam pairs from seam points ---

    // --- span drawing ---
public:
    // Vertex pairs of the part between local parameters a and b (walking
    // backward when b < a) for a GL_LINES batch the caller opens and closes.
    void DrawSpan(float a, float b) const;
    // The line in the 2D window in the shape's frame, in the colour and
    // width of its state, with its control points as the mode asks.
    void Draw2D(const struct DisplayStatePointLine& style) const;
    // The same line and control points added to a batch the caller draws.
    void AddTo2D(class LineBatch2D& batch, const struct DisplayStatePointLine& style) const;
    // The line on the cloth: a strip through vertices[offset + m] for each of
    // its mesh vertices m, pink when highlighted, yellow when selected, else
    // khaki. towardViewer lifts the strip one unit toward the scene camera
    // so the surface does not hide it; drawEnds marks both chain ends with
    // spheres. Nothing without mesh vertices or with one out of range.
    void Draw3D(std::span<const vec3> vertices, uint32_t offset, bool drawEnds, bool towardViewer,
                bool highlight) const;
    // The world length in the display unit at the middle of the chain on
    // the cloth; nothing for a chain shorter than two vertices.
    void DrawLengthLabel3D(std::span<const vec3> vertices, uint32_t offset, const mat3& transform) const;
    // --- end span drawing ---

    // --- seam queries ---
public:
    // Compares every two seam sides listed on this line (m_SeamBookkeepingList)
    // and adds those whose spans overlap to the list: two valid spans on one
    // shape overlap when the start, end or middle of one lies strictly inside
    // the other. Spans that only meet at an end do not overlap.
    void FindOverlappingSeams(class SeamOverlapList& overlaps) const;
    // The length in 3D along the mesh vertex chain (the sum of the distances
    // between consecutive chain vertices among positions, the pattern's 3D
    // points) into m_Length3D, and the chain's 3D length fractions
    // (UpdateMeshVertexParameters). False, with length 0 and no fractions,
    // when a chain index names no point.
    bool UpdateLength3D(const std::vector<vec3>& positions);

    // Derived from the mesh: neither copied nor stored.
    float m_Length3D = 0.0f;
    // --- end seam queries ---

    // --- imported point runs ---
    // Bodies in PatternEditor/LinePointRuns.cpp.
public:
    // One mark per point of the run, set on the points to drop so that the
    // kept ones lie at least 0.55 apart along it (MarkPolylineVerticesToDrop).
    static void ThinPointRun(const std::vector<vec2>& run, std::vector<bool>& marks);
    // The points of a curve through the run (at least 3 points): the run
    // without the points ThinPointRun marks (ThinPolyline); its first and
    // last points are the run's ends.
    static void FitPointRun(const std::vector<vec2>& run, std::vector<vec2>& out);
    // --- end imported point runs ---
};

// Drop flags of a polyline thinned to a vertex spacing of 0.55: true for
// the vertices that ThinPolyline leaves out. The first and the last vertex
// are always kept.
void MarkPolylineVerticesToDrop(const std::vector<vec2>& points, std::vector<bool>& flags);
// The polyline (at least 3 points) without the vertices marked to drop.
void ThinPolyline(const std::vector<vec2>& points, std::vector<vec2>& out);

}  // namespace Tandrel
