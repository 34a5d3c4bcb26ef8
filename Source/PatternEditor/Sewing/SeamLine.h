#pragma once

#include "PatternEditor/Sewing/DetailedLineList.h"
#include "PatternEditor/Model/ParametricLine.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace Tandrel {

class Camera;
class Line;
class PatternList;
class Segment;
class Shape2DList;
class Transformer;

// One side of a seam: a span of an outline with what sewing needs of it.
class SeamLine : public ParametricLine {
public:
    // Colour of the marks at a seam's ends, in the 2D and the 3D views.
    static constexpr vec3 kEndMarkerColor{0.1f, 0.5f, 0.7f};

    SeamLine() = default;
    SeamLine(const SeamLine&) = default;
    SeamLine& operator=(const SeamLine&) = default;
    ~SeamLine() override;

    // The span reset, then the picked, invalid and generated flags.
    void Reset();
    // Reset, the span (canonical ends), then the colour.
    void Set(Shape2D* shape, float r, float g, float b, Line* startLine, Line* endLine, float startT, float endT,
             bool direction);
    // The outline segments the span covers, in seam order (possibly none).
    // False when no segment starts where the span starts.
    bool UpdateSegments(bool useStored);
    // The mesh vertex at position j of covered segment k in seam order
    // (against the outline counted from the segment's far end); -1 when k
    // or j names no entry.
    int32_t GetSegmentVertexIndex(size_t k, size_t j) const;

    // The span on the copied pattern (or internal shape) at the source's
    // place in the parallel list, with the source's colour. False (reset)
    // when the place has no counterpart.
    bool CopyRemapped(const PatternList& oldPatterns, const SeamLine& source, const PatternList& newPatterns);
    // The same for one flat list of shapes; both lists must be non-empty and
    // of one length.
    bool CopyRemappedByShape(const Shape2DList& oldShapes, const SeamLine& source, const Shape2DList& newShapes);

    // Valid, on the shape, and the line's outline start, end or middle lies
    // strictly inside the span.
    bool CoversLine(const Shape2D* shape, const Line* line) const;
    // This span's start, end and their mean lie inside the other's, ends
    // included.
    bool LiesWithin(const ParametricLine* other) const;
    // Every outline line whose start (or else end) lies in the span lists
    // this seam line.
    void RegisterWithLines();

    // The span record, then the mesh point indices.
    bool Write(FILE* file) const;
    // Reset, the span record (shapes among the container's children from
    // indexOffset on), then the stream's mesh point indices appended. False
    // for a damaged record.
    bool Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset);

    // ---- Side matching for the sewing preparation ----
    // A broken precondition that a drawing can reach (no segment at the
    // span's start, lists of unequal length, points out of order) makes
    // these return false with a line on stderr.

    // The covered segment just before the given one in seam order; null for
    // the first or an uncovered one.
    Segment* GetPreviousSegment(const Segment* segment) const;
    // Some segment's boundary-point start equals the stored start (along)
    // or end (against).
    bool HasSegmentAtStart() const;
    // The stored ends move onto the outer boundary points of the covered
    // segments; false without covered segments or when no segment then
    // starts at the seam's start.
    bool SnapStoredEndsToSegments();
    // The outline line of each covered segment, in seam order (a line once
    // per segment on it).
    bool CollectCoveredLines(std::vector<Line*>& out, bool useStored) const;
    // The span fraction at which each covered segment begins, appended.
    bool CollectSegmentStartFractions(std::vector<float>& out, bool useStored) const;
    // With seam parameters the stored one of each segment's first point in
    // seam order, else the span fractions with recomputed parameters.
    bool CollectSegmentStartParameters(std::vector<float>& out, bool useSeamParameters) const;
    // Each covered segment's first point in seam order: its group's joint
    // flag and its own flag.
    bool CollectSegmentStartFlags(std::vector<bool>& jointFlags, std::vector<bool>& ownFlags, bool useStored) const;
    // Every boundary point (joints only when asked) gets its position along
    // the span, 0 to 1; the wrapped end of a whole closed run gets 1.
    bool AssignSeamParameters(bool includeJoints);
    // The other side's points take this side's seam parameters, point k for
    // point k (joints and segment ends left out).
    bool TransferSeamParameters(SeamLine& other) const;
    // Joint points take the value between their non-joint neighbours in
    // proportion to the arc length.
    bool InterpolateJointParameters();
    // Merges the k-th boundary point groups of both sides; true when the
    // first and last pairs both merged. Every pair is merged either way.
    bool MergeBoundaryPoints(SeamLine& other);
    // The seam coordinate of every boundary point group of the covered
    // segments becomes unset (-1).
    void ClearSeamCoordinates();
    // For a generated seam whose sides begin and end at shared boundary
    // point groups: side A's groups take their arc-length position along A,
    // side B's own groups are placed by B's arc length between the shared
    // ones. For every group but the last of each side, appended: whether the
    // other side lacks it, and its coordinate. The coordinates must be unset
    // first (ClearSeamCoordinates on both sides).
    bool MatchBoundaryPoints(SeamLine& other, std::vector<bool>& flagsA, std::vector<bool>& flagsB,
                             std::vector<float>& coordinatesA, std::vector<float>& coordinatesB);

    // ---- Drawing in the pattern window (immediate-mode GL) ----------------------------

    using ParametricLine::Draw;
    // The span with its end markers (display mode 0 dimmed, 1 normal, 2
    // check); a valid span also gets a tick across it a fifth of the way
    // along, showing which way the seam runs, and with showLength its length
    // in the display unit beside its middle. Tick and label keep their size
    // on screen through the camera's half width; without a camera only the
    // span is drawn.
    void Draw(int32_t mode, bool showLength, bool useOwnColor, const Camera* camera) const;

    // ---- Drawing on the cloth (immediate-mode GL, 3D window) -------------------------

    // The line colour of the drawings: by the invalid flag in display mode
    // 2, else the own colour or, for an inactive seam, the unscaled 182
    // components that the GL clamps to white.
    vec3 GetDrawColor(int32_t mode, bool useOwnColor) const;
    // The side along the cloth of its pattern, 1 mm towards the viewer, with
    // its end markers and direction tick. Nothing for an invalid side, one
    // off any pattern, or one whose lines' mesh vertices the cloth lacks.
    void Draw3D(int32_t mode, bool useOwnColor) const;
    // The first interval of the line's mesh vertex chain that holds local
    // parameter t (clamped to the last); 0 below two samples.
    static size_t FindSampleInterval(float t, const Line& line);
    // Where t lies inside that interval, 0 to 1; 0 without samples.
    static float SampleIntervalFraction(size_t interval, const Line& line, float t);
    // The cloth point at local parameter t of the line. False when the line
    // has fewer than two samples or names a vertex the points lack.
    static bool PointOnCloth(const Line& line, float t, std::span<const vec3> points, vec3& out);
    // The point of the polyline at that fraction of its length: the end of
    // the piece holding it along the seam, its start against.
    static size_t PolylineIndexAtFraction(std::span<const vec3> points, float fraction, bool along);
    // The document camera's unit viewing direction and the depth (z
    // translation) of its view matrix; false, with both zero, without one.
    static bool GetViewerFrame(vec3& viewDirection, float& depth);

    bool m_Picked = false;
    std::vector<Segment*> m_CoveredSegments;
    std::vector<int32_t> m_MeshPointIndices;
    bool m_Invalid = false;
    bool m_Generated = false;
    // The seam-puckering bands laid on this side, owned here. A copied side
    // lies on another span (or is re-bound to one), so it starts with no
    // bands and an assigned side drops its own: bands are never shared.
    DetailedLineList m_DetailedLines;

private:
    // The index in the shape's segment list of the segment that starts the
    // walk; the list's size when there is none.
    size_t FindStartSegment(bool useStored) const;
    // The segments the span covers, in seam order; false without a start
    // segment.
    bool WalkSegments(bool useStored, std::vector<Segment*>& out) const;
    // The cloth points along the seam through every walked sample interval
    // (pairs of interval start and end) and the mesh vertices the direction
    // tick follows; false when a walked line cannot be placed on the cloth.
    bool CollectClothPath(std::span<const vec3> points, std::vector<vec3>& path, std::vector<vec3>& tickPoints) const;
    void Draw3DDirectionTick(const std::vector<vec3>& tickPoints, const vec3& viewDirection, float depth) const;
};

}  // namespace Tandrel
