#pragma once

#include "Ingredient/Transformer2D.h"
#include "Math/mat3.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "Math/vec4.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Memo.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Model/SegmentList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <vector>

class QColor;
class QPainter;
class QXmlStreamWriter;

namespace Tandrel {

class Comment;
struct PacxLineRecord;
class OuterLineStitchShape2D;
class Pattern;
class SeamLineWithNormalMap;
class ShapeOutlineState;
struct DeforTandrelSpring;

// A shape of the pattern plane (element type 17): a closed or open chain of
// points joined by outline lines, placed in the 2D scene tree by its local
// transform. Pattern pieces, their internal shapes and holes, sketch strokes,
// print textures, texture shapes and dummy shapes are all shapes.
//
// Ownership: the current point, line and outline-stitch lists own nothing;
// the three stores own every element the shape was built, copied or read
// with and delete them with the shape. Edits only drop pointers from the
// current lists, so an undo record may keep referring to a dropped element;
// what an edit creates is owned by the lists it hands to its caller. A
// curve's control points belong to their line. Children (internal shapes,
// holes, print textures) hang in the node's child list, which owns nothing.
//
// Geometry chain: after any change of points or lines, UpdateGeometry
// re-samples the lines, re-parametrises the outline under the world
// transform and recomputes the bounding rectangle. Moving, rotating and
// scaling the whole shape change only the local transform.
class Shape2D : public Transformer2D {
public:
    Shape2D();
    // A copy of source (which is renumbered first), flipped horizontally
    // about its centre when mirror is set, moved by offset, re-centred for a
    // new parent when one is given, with copies of its outline stitches
    // unless skipped.
    Shape2D(Shape2D& source, bool mirror, const vec2& offset, Transformer2D* newParent, bool skipOuterLineStitches);
    // From outline positions with a point type each (0 corner, 1 quadratic
    // control point, 2 to 4 control points of spline, Bezier and arc runs)
    // and one gid and link id per line built; see InitFromOutline.
    Shape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes, Transformer2D* parent,
            bool closed, bool hole, const std::vector<uint32_t>& lineGids, const std::vector<uint32_t>& lineLinkIds);
    // From points with kinds (0 corner, non-zero: a control point of a curve
    // of that type).
    Shape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds, Transformer2D* parent, bool closed,
            bool hole);
    // From corner positions only.
    Shape2D(const std::vector<vec2>& positions, Transformer2D* parent, bool closed, bool hole);
    // The mirror image of source across the axis through the two points
    // (world frame); its outline runs the other way round.
    Shape2D(const Shape2D& source, const vec2& axisStart, const vec2& axisEnd, Transformer2D* parent);
    Shape2D(const Shape2D&) = delete;
    Shape2D& operator=(const Shape2D&) = delete;
    ~Shape2D() override;

    using Element::Translate;

    // ---- Construction --------------------------------------------------------

    // Resets the shape's values; with keep, the node part (type, name,
    // children, local transform) and the fold values stay.
    void InitDefaults(bool keep);
    void InitFromShape(Shape2D& source, bool mirror, const vec2& offset, Transformer2D* newParent,
                       bool skipOuterLineStitches);
    // With keep, the current content is released first. Point types outside
    // 0 to 4 count as corners, and an open outline starts and ends at a
    // corner. False (with a diagnostic line) when the input was bad: such a
    // type, or a number of lines other than the gids given.
    bool InitFromOutline(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes,
                         Transformer2D* parent, bool closed, bool hole, const std::vector<uint32_t>& lineGids,
                         const std::vector<uint32_t>& lineLinkIds, bool keep);
    bool InitFromPoints(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds, Transformer2D* parent,
                        bool closed, bool hole);
    bool InitFromPositions(const std::vector<vec2>& positions, Transformer2D* parent, bool closed, bool hole);
    bool InitFromPointsWithSizePositions(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds,
                                         Transformer2D* parent, bool closed, bool hole,
                                         const std::vector<std::vector<vec2>>& sizePositions);
    // The lines over the current points (built with their kinds), the curve
    // points dropped, the placement, the stores and the geometry.
    bool BuildLinesFromPoints(const std::vector<int32_t>& kinds, Transformer2D* parent, bool closed);
    void MirrorFrom(const Shape2D& source, const vec2& axisStart, const vec2& axisEnd, Transformer2D* parent);

    // ---- Kind and lookups ------------------------------------------------------

    // A pattern (16) or a plain shape (17).
    bool IsEditableShape() const;
    bool IsPatternOrHole() const;
    // This shape as the pattern it is; null for every other kind.
    Pattern* AsPattern();
    const Pattern* AsPattern() const;
    bool IsLocked() const { return m_Locked; }
    void SetLocked(bool locked) { m_Locked = locked; }
    Line* FindLineByGid(uint32_t gid) const;
    // -1 when the line is not an outline line.
    int32_t GetLineIndex(const Line* line) const;
    // 1 for a pattern under the pattern editor, 2 for its internal shape.
    int32_t GetNestingLevel() const;
    // The position in the parent pattern's internal-shape list; -1 otherwise.
    int32_t GetIndexInPattern() const;
    // The persistent id that files and PACX documents store; 0 until assigned.
    uint32_t GetGID() const { return m_GID; }
    void SetGID(uint32_t gid) { m_GID = gid; }

    // ---- Geometry chain ------------------------------------------------------------

    // Samples, outline parameters and bounding rectangle; when full, also the
    // outline stitches (while a pattern editor exists).
    void UpdateGeometry(bool full);
    // The world box of the outline points, quadratic control points and curve
    // samples, merged with the children's boxes; keeps a parent pattern's box
    // and a pattern's grain line current.
    void UpdateBoundingRectangle(bool recursive);
    vec2 GetBoundingBoxCenter();
    // Outline parameters under the world transform (and a pattern's internal
    // shapes' with recursive).
    void UpdateLineTransforms(bool recursive);
    vec2 GetWorldOrigin() const;
    // Whether the box shrunk by inset lies inside the rectangle spanned by a and b.
    bool IsInsideDragRectangle(const vec2& a, const vec2& b, float inset) const;
    // The anchor of the selected shapes among this one and its siblings.
    vec2 GetSelectionAnchorPoint(int32_t code) const;

    // ---- Selection ------------------------------------------------------------------

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    // Some outline point, outline line or control point is selected.
    bool HasSelection() const;
    // Every point and line selected (and with recursive every unlocked child).
    virtual bool IsEntirelySelected(bool recursive) const;
    void SelectAllPointsAndLines();
    // Length under the world transform of the selected outline lines.
    float GetSelectedLinesLength() const;

    // ---- Moving and transforming --------------------------------------------------------

    // Offsets, centres and factors are in world coordinates, angles in degrees.
    virtual void Move(const vec2& offset);
    // Moves the selected points by mode: 0 selected end points and the
    // control points that follow them, 1 the control points of the selected
    // curves, 2 the selected end points or else the first selected control
    // point.
    virtual void MoveSelection(const vec2& offset, int32_t mode, bool full);
    virtual void Rotate2D(float degrees, const vec2& centre);
    virtual void Scale2D(const vec2& factors, const vec2& centre, bool full);
    void CollectPointsToMove(const PointList& endPoints, std::vector<vec2>& offsets, const vec2& offset,
                             int32_t mode) const;
    // A tent falloff along the line: control points near the moved end (or
    // the grabbed place) follow almost fully, those near the fixed end barely.
    void ComputeControlPointWeights(const Line& line, const vec2& pickedPosition, std::vector<vec2>& offsets,
                                    const vec2& offset) const;
    // Every point, size position and control point through m; nothing else.
    void TransformPoints(const mat3& m);
    // Positions of the other shape's points and control points, as far as
    // both shapes have them; then the geometry chain.
    void CopyPointPositionsFrom(const Shape2D& source);
    void ApplyGradedSize(int32_t sizeIndex);
    void Translate(const vec2& offset);
    void RotateAboutPoint(float degrees, const vec2& centre);
    void ScaleAboutPoint(const vec2& factors, const vec2& centre);

    // ---- Line properties ------------------------------------------------------------------

    virtual void ClearLineMeshIndices();
    // Getters give one value per selected outline line (the length getter
    // one total); the single-value setters set every selected line; the
    // values setters restore a getter's result.
    virtual void GetSelectedLinesElastic(std::vector<bool>& out) const;
    virtual void GetSelectedLinesElasticStrength(std::vector<int32_t>& out) const;
    virtual void GetSelectedLinesElasticLength(std::vector<float>& out) const;
    virtual void GetSelectedLinesElasticRatio(std::vector<int32_t>& out) const;
    virtual void SetSelectedLinesElastic(bool elastic);
    virtual void SetSelectedLinesElasticValues(std::vector<bool> values);
    virtual void SetSelectedLinesElasticStrength(int32_t strength);
    virtual void SetSelectedLinesElasticStrengthValues(std::vector<int32_t> values);
    virtual void SetSelectedLinesElasticLength(float length);
    virtual void SetSelectedLinesElasticLengthValues(std::vector<float> values);
    virtual void SetSelectedLinesElasticRatio(int32_t percent);
    virtual void SetSelectedLinesElasticRatioValues(std::vector<int32_t> values);
    void ApplyElasticStrengthValues(std::vector<float> values);
    void ApplyElasticRatioValues(std::vector<float> values);
    void ApplyElasticStrengthToSelectedLines(float strength);
    void ApplyElasticRatioToSelectedLines(float ratio);
    void ResetElasticSprings();
    void ReapplyElasticValues();
    // The pattern colour, the hole colour or the internal-shape colour.
    void ResetColor();
    void SetColor(const vec3& colour) { m_Color = colour; }
    const vec3& GetColor() const { return m_Color; }

    // ---- Scene tree -------------------------------------------------------------------------

    // The base renumbering, then the points and lines.
    void ReindexChildren() override;
    // UpdateGeometry(true), then the children.
    void UpdateChildren() override;

    // ---- Cloth preparation: segments, boundary points, containment, automatic seams ----
    // Bodies in Shape2DSegments.cpp, Shape2DQueries.cpp and Shape2DSeams.cpp. The
    // types are named by elaborated specifiers so that this block needs no includes.
    // Operations marked (P) also run on a pattern's internal shapes, after the
    // pattern. A false result means the drawing cannot be prepared: the caller
    // gives up the preparation (a line on stderr says why).

    // (P) Line starts, the last line's end, 1 and the seam ends.
    void CollectSegmentBreakParameters();
    // (P) One segment between consecutive break parameters, one set per segment.
    void RebuildSegments(class SegmentSetList& sets);
    void ClearSegments();  // (P)
    void ClearLineSegmentData();  // (P)
    bool BindSegmentsToLines();  // (P)
    bool AreSegmentsOrdered() const;
    void ClearSegmentBoundaryPoints();
    // Boundary points along the segments, appended to the pattern's list and
    // chained along the outline (world positions).
    bool CreateSegmentBoundaryPoints(class UBPList& points);
    void AttachSegmentsToLines();
    // (P) Drops empty segments and repeated points, then splits at joints.
    bool NormalizeSegments();
    bool SplitSegmentsAtJoints();  // (P)
    bool ValidateSegments() const;  // (P)
    void ComputeSegmentLength();  // (P)
    bool ComputeBoundaryPointParameters();  // (P)
    bool CountSegmentEdges(uint32_t& count) const;
    // Two representative indices per edge; markers negative for a hole.
    bool AppendBoundaryEdges(uint32_t& edgeCount, std::vector<int32_t>& edgePairs, std::vector<int32_t>& edgeMarkers,
                             int32_t& marker, bool rebuildVertexIndices);
    bool UpdateLineVertexIndices(bool useBoundaryPoints);

    // Local coordinates; false on an open outline.
    bool IsPointInside(const vec2& point) const;
    bool IsPointInsideSegments(const vec2& point) const;
    bool IsPathOutside(const std::vector<class UBPOnSegment*>& path) const;
    bool OutlinesIntersect(const Shape2D& other) const;
    bool IsShapeOutside(const Shape2D& other) const;
    bool HasTooCloseLinesOrPoints() const;
    bool TouchesShape(const Shape2D& other) const;
    bool HasFoldBack() const;
    void CollectLineDirectionsAtPoint(const Point* point, std::vector<Line*>& lines,
                                      std::vector<vec2>& directions) const;
    void CollectLineDirectionsAtLine(const Line* line, std::vector<Line*>& lines,
                                     std::vector<vec2>& directions) const;
    int32_t CountBoundaryMeshVertices() const;
    void CountBoundaryVerticesAndEdges(uint32_t& vertexCount, uint32_t& edgeCount, bool holesOnly) const;
    // World coordinates.
    void AppendTriangulationInput(std::vector<double>& points, std::vector<int32_t>& segments,
                                  std::vector<struct BoundaryVertexRecord>& records, int32_t& boundaryIndex,
                                  bool holesOnly) const;
    // A point strictly inside the region (world coordinates); false for a
    // degenerate region.
    bool ComputeInsidePointFromOutline(vec2& out) const;
    // The same over the free roots of the pattern's boundary points.
    bool ComputeInsidePointFromBoundaryPoints(const class UBPList& points, vec2& out);

    void CollectBoundaryPointUses(class BoundaryPointUseMap& uses, class BoundaryPointOwnerMap& owners) const;
    void FindSharedBoundarySeams(class BoundaryPointUseMap& uses, class BoundaryPointOwnerMap& owners,
                                 class SeamLinePairList& out);
    bool ChooseSpanDirection(float ownStart, float ownEnd, const Shape2D* other, float otherStart,
                             float otherEnd) const;

    // ---- Binary and text records, PACX exchange --------------------------------------------

    // The newest binary shape record (points and lines renumbered first).
    bool Write(FILE* file);
    // Reads a shape record of a garment file of that version (text before 50)
    // into a freshly constructed shape. The owner anchors the memos and gives
    // the lines' pins their owner id; foldIndexBase is added to every fold
    // constraint index. False, with a diagnostic line, when the record is
    // damaged; the caller then discards the shape.
    bool Read(FILE* file, uint32_t version, Shape2D* owner, const QString& folder, uint32_t foldIndexBase);
    // "InternalShape" with asElement, else only the outline content a
    // pattern places in its "BoundaryShape". A shape or line without GID
    // takes the next PACX GID; every GID written is appended to gids.
    void WriteXml(QXmlStreamWriter& writer, bool asElement, std::vector<uint32_t>& gids);
    // The local matrix as PACX attributes: the 2x2 part row by row
    // ("R0" to "R3"), then the translation ("X", "Y").
    void WritePlacementXml(QXmlStreamWriter& writer) const;
    // The renumbered points and control points as "PointList", then the lines.
    void WritePointListXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids);
    // Fills the shape from parsed PACX lines. False, with a diagnostic line,
    // when a line record does not fit (the shape is then left empty).
    bool InitFromRecord(uint32_t patternGid, const float transform[9], const std::vector<PacxLineRecord>& lines,
                        bool setHole, bool hole, bool closed);
    // Rebuilds the outline from parsed PACX lines, reusing lines by line GID.
    // Nothing happens for another GID. False for records without two points.
    bool UpdateOutlineFromRecords(uint32_t gid, const std::vector<PacxLineRecord>& lines, bool internalShape,
                                  bool hole, bool closed, bool& modified);
    // Whether an incoming outline (every point with a kind, 0 a corner)
    // differs from this one beyond 0.1, or names other lines.
    bool DiffersFromOutline(std::vector<vec2> positions, std::vector<int32_t> kinds,
                            const std::vector<uint32_t>& idsA, const std::vector<uint32_t>& idsB) const;
    // The lines an outline update replaced; their end points are gone.
    const LineList& GetPreviousOutlineLines() const { return m_PreviousOutlineLines; }

private:
    bool ReadFoldText(FILE* file, uint32_t version, uint32_t foldIndexBase);
    bool ReadBody(FILE* file, uint32_t version, Shape2D* owner);
    LineList m_PreviousOutlineLines;

public:
    // ---- Members ------------------------------------------------------------------------------

    PointList& GetPoints() { return m_Points; }
    const PointList& GetPoints() const { return m_Points; }
    LineList& GetLines() { return m_Lines; }
    const LineList& GetLines() const { return m_Lines; }
    PointList& GetPointStore() { return m_PointStore; }
    const PointList& GetPointStore() const { return m_PointStore; }
    LineList& GetLineStore() { return m_LineStore; }
    const LineList& GetLineStore() const { return m_LineStore; }
    OuterLineStitchShape2DList& GetOuterLineStitches() { return m_OuterLineStitches; }
    const OuterLineStitchShape2DList& GetOuterLineStitches() const { return m_OuterLineStitches; }
    OuterLineStitchShape2DList& GetOuterLineStitchStore() { return m_OuterLineStitchStore; }
    BoundingRectangle& GetBoundingRectangle() { return m_BoundingRectangle; }
    const BoundingRectangle& GetBoundingRectangle() const { return m_BoundingRectangle; }
    SegmentList& GetSegments() { return m_Segments; }
    std::set<float>& GetSegmentParameters() { return m_SegmentParameters; }
    MemoList& GetMemos() { return m_Memos; }

    Point* GetPickedPoint() const { return m_pPickedPoint; }
    void SetPickedPoint(Point* point) { m_pPickedPoint = point; }
    Line* GetPickedLine() const { return m_pPickedLine; }
    void SetPickedLine(Line* line) { m_pPickedLine = line; }
    OuterLineStitchShape2D* GetPickedOuterLineStitch() const { return m_pPickedOuterLineStitch; }
    void SetPickedOuterLineStitch(OuterLineStitchShape2D* stitch) { m_pPickedOuterLineStitch = stitch; }
    int32_t GetPickedStitchPart() const { return m_PickedStitchPart; }
    void SetPickedStitchPart(int32_t part) { m_PickedStitchPart = part; }
    float GetPickedParameter() const { return m_PickedParameter; }
    void SetPickedParameter(float t) { m_PickedParameter = t; }
    const vec2& GetPickedPosition() const { return m_PickedPosition; }
    void SetPickedPosition(const vec2& position) { m_PickedPosition = position; }
    std::vector<vec2>& GetSplitPositions() { return m_SplitPositions; }
    float GetPickedLineDistance() const { return m_PickedLineDistance; }
    void SetPickedLineDistance(float distance) { m_PickedLineDistance = distance; }

    int32_t GetModificationMode() const { return m_ModificationMode; }
    void SetModificationMode(int32_t mode) { m_ModificationMode = mode; }
    std::vector<uint32_t>& GetFoldConstraintIndices() { return m_FoldConstraintIndices; }
    bool IsMarked() const { return m_Marked; }
    void SetMarked(bool marked) { m_Marked = marked; }
    bool IsHole() const { return m_Hole; }
    void SetHole(bool hole) { m_Hole = hole; }
    bool ArePointsHidden() const { return m_PointsHidden; }
    void SetPointsHidden(bool hidden) { m_PointsHidden = hidden; }
    bool IsFoldRendering() const { return m_FoldRendering; }
    float GetFoldStrength() const { return m_FoldStrength; }
    void SetFoldStrengthValue(float strength) { m_FoldStrength = strength; }
    float GetFoldAngle() const { return m_FoldAngle; }
    void SetFoldAngleValue(float value) { m_FoldAngle = value; }
    float GetStrokeWidthValue() const { return m_StrokeWidth; }
    const vec4& GetStrokeColorValue() const { return m_StrokeColor; }
    int32_t GetLineStyle() const { return m_LineStyle; }
    void SetLineStyle(int32_t style) { m_LineStyle = style; }
    bool AreSketchPointsHidden() const { return m_SketchPointsHidden; }
    void SetSketchPointsHidden(bool hidden) { m_SketchPointsHidden = hidden; }
    bool IsArrowClip() const { return m_ArrowClip; }
    void SetArrowClip(bool clip) { m_ArrowClip = clip; }
    bool IsArrow() const { return m_Arrow; }
    void SetArrow(bool arrow) { m_Arrow = arrow; }
    Comment* GetLinkedElement() const { return m_pLinkedElement; }
    void SetLinkedElement(Comment* comment) { m_pLinkedElement = comment; }
    uint32_t GetLinkedElementIndex() const { return m_LinkedElementIndex; }
    void SetLinkedElementIndex(uint32_t index) { m_LinkedElementIndex = index; }
    uint32_t GetMirrorSourceId() const { return m_MirrorSourceId; }
    void SetMirrorSourceId(uint32_t id) { m_MirrorSourceId = id; }
    bool IsSplitLabelMode() const { return m_SplitLabelMode; }
    void SetSplitLabelMode(bool mode) { m_SplitLabelMode = mode; }
    bool HasNormalMapSeam() const { return m_HasNormalMapSeam; }
    SeamLineWithNormalMap* GetNormalMapSeam() const { return m_pNormalMapSeam; }

protected:
    mat3 GetWorld2D() const;
    mat3 GetInverseWorld2D() const;

private:
    // The destructor's release: current lists forgotten, memos and stores
    // deleted, the normal-map strip deleted.
    void ReleaseContents();
    // The stores take over what the current lists hold.
    void RefreshStores();
    // The outline walk over the current points by their types; returns the
    // number of lines built. anyCurveKind: a curve run goes on over every
    // curve kind (points with kinds), else only over types 2 to 4 (outlines).
    size_t BuildOutlineLines(const std::vector<int32_t>& types, bool closed, bool anyCurveKind,
                             const std::vector<uint32_t>& gids, const std::vector<uint32_t>& linkIds);
    // Deletes the curve points from the point list and renumbers.
    void DropCurvePoints();
    // Parent placement or re-centring of a newly built outline.
    void PlaceInParent(Transformer2D* parent);
    // Builds the lines over the current points, then places and finishes.
    bool FinishOutline(std::vector<int32_t> types, Transformer2D* parent, bool closed, bool anyCurveKind,
                       const std::vector<uint32_t>* gids, const std::vector<uint32_t>* linkIds);
    // Replaces the local transform by parentInverse x m x world.
    void ApplyWorldTransform(const mat3& m);
    // The solver springs elastic edits reach at once, and the owning
    // pattern's mesh positions they are measured on.
    std::vector<DeforTandrelSpring>* FindCurrentSprings() const;
    // The owning pattern's cloth takes the lines' elastic values again.
    void RefreshOwningClothSprings() const;
    const std::vector<vec2>& GetPatternMeshPositions() const;
    std::vector<Line*> CollectSelectedLines() const;

    PointList m_Points;
    LineList m_Lines;
    PointList m_PointStore{true};
    LineList m_LineStore;
    OuterLineStitchShape2DList m_OuterLineStitchStore{true};
    OuterLineStitchShape2DList m_OuterLineStitches;
    BoundingRectangle m_BoundingRectangle;
    Point* m_pPickedPoint = nullptr;
    Line* m_pPickedLine = nullptr;
    OuterLineStitchShape2D* m_pPickedOuterLineStitch = nullptr;
    int32_t m_PickedStitchPart = 0;
    float m_PickedParameter = 0.0f;
    vec2 m_PickedPosition;
    std::vector<vec2> m_SplitPositions;
    float m_PickedLineDistance = 0.0f;
    SegmentList m_Segments;
    std::set<float> m_SegmentParameters;
    int32_t m_ModificationMode = 7;
    std::vector<uint32_t> m_FoldConstraintIndices;
    bool m_Marked = false;
    bool m_Hole = false;
    bool m_PointsHidden = false;
    bool m_FoldRendering = true;
    vec3 m_Color;
    MemoList m_Memos{true};
    float m_StrokeWidth = 1.0f;
    vec4 m_StrokeColor;
    int32_t m_LineStyle = 0;
    bool m_SketchPointsHidden = false;
    bool m_ArrowClip = false;
    bool m_Arrow = false;
    Comment* m_pLinkedElement = nullptr;
    uint32_t m_LinkedElementIndex = 0;
    uint32_t m_MirrorSourceId = 0;
    bool m_SplitLabelMode = false;
    float m_FoldStrength = 1.0f;
    float m_FoldAngle = 0.0f;
    bool m_HasNormalMapSeam = false;
    SeamLineWithNormalMap* m_pNormalMapSeam = nullptr;
    bool m_Locked = false;
    uint32_t m_GID = 0;

    // --- outline edges ---
public:
    // The edges of one outline line, appended by value: a straight line as
    // one edge, a curve as one edge per piece of its samples (indices e + k),
    // or with anchorOnly one point-sized edge at the curve's first selected
    // point. The kind follows the line's and its ends' selection.
    static void AppendLineEdges(std::vector<class LineEdge>& edges, Shape2D* shape, Line* line, LineList* lines,
                                const mat3& world, uint32_t lineIndex, bool onPatternOrHole, int32_t edgeIndex,
                                bool anchorOnly);
    // (P) With all, every line's edges, each line starting at edgeIndex;
    // otherwise the lines away from the selection with a running index that
    // edgeIndex carries on to the caller.
    void CollectOutlineEdges(std::vector<class LineEdge>& edges, bool all, int32_t& edgeIndex);
    // (P) The edges of the selected lines and of their unselected neighbours.
    void CollectEdgesAroundSelection(std::vector<class LineEdge>& edges, int32_t edgeIndex, bool anchorOnly);
    // --- end outline edges ---

    // --- outline stitch removal ---
public:
    bool HasSelectedOutlineStitch() const;
    // Drops the selected outline stitches from the current list (they stay
    // alive: the store and the saved copy still hold them), recording this
    // shape and a copy of the list as it was.
    void RemoveSelectedOutlineStitches(std::vector<Shape2D*>& touched, std::vector<OuterLineStitchShape2DList>& saved);
    // --- end outline stitch removal ---

    // --- records and fold constraints ---
public:
    // Level l is strength l / 5; degrees d are stored as the sine of
    // (d - 180) / 360 pi. The setters act on internal shapes only and pass
    // the value on to the current cloth's fold constraints.
    int32_t GetFoldStrengthLevel() const;
    void SetFoldStrengthLevel(int32_t level);
    int32_t GetFoldAngleDegrees() const;
    void SetFoldAngleDegrees(int32_t degrees);
    void SetFoldAngle(float value);
    // Writes the fold strength into the controller's fold constraints named
    // by the fold constraint indices; indices past the controller's array
    // are skipped. Nothing for a null controller or an unbuilt cloth.
    void ApplyFoldStrengthToCloth(class GarmentCloth* controller);

private:
    // The outline stitches and the sketch fields that follow the memos.
    bool ReadRecordTail(FILE* file, uint32_t version, const QString& folder);
    // --- end records and fold constraints ---

    // --- picking and selection ---
public:
    // What a 2D pick may hit; the editors combine them.
    enum PickFlags : int32_t {
        kPickPoints = 1,
        kPickControlPoints = 2,  // outline points and curve control points
        kPickLines = 4,
        kPickHandles = 8,  // tested by the editor, not by the shapes
        kPickInterior = 16,
    };

    // The shape under the world point (this one or a descendant), recording
    // what of it was hit; null for a miss. A distance counts only below the
    // tolerance. Locked shapes answer under stricter rules: a locked pattern
    // still yields its internal shapes, a locked plain shape nothing.
    Shape2D* Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera) override;
    // The shape whose outline line lies nearest (within the tolerance) among
    // this one and its descendants; the shape's own line wins a tie. A shape
    // with no hit answers itself with distance FLT_MAX.
    Shape2D* PickNearest(const vec2& point, float tolerance, float& distance, Camera* camera) override;
    // The same without the bounding-rectangle test for the own lines.
    Shape2D* PickNearestAlt(const vec2& point, float tolerance, float& distance, Camera* camera) override;
    bool PickPointOrLine(const vec2& point, float tolerance, int32_t pickFlags, const Camera* camera);
    // world maps local to world; localPoint is point in the local frame. The
    // nearest outline point is the only point candidate; of a curve's control
    // points the first within the tolerance wins, not the nearest.
    bool PickPointOrControlPoint(const mat3& world, const vec2& point, const vec2& localPoint, float tolerance,
                                 bool withControlPoints);
    bool PickNearestLine(const vec2& point, float tolerance, const Camera* camera);
    bool FindNearestLine(const vec2& point, float tolerance, const Camera* camera);
    // The picked point becomes selected (a picked point is required); a
    // picked curve switches to control-point mode and is no longer picked.
    void SelectPicked();
    // Selects the picked part, or with nothing picked the whole shape and
    // its children.
    void ApplyPickSelection(bool toggle, bool wholeShape);
    void HighlightPicked();
    // World lengths of the picked line before and after the picked place;
    // both -1 without a picked line.
    void GetPickedLineSplitLengths(float& before, float& after) const;
    bool IsPickedPointInnerCorner() const;
    // --- end picking and selection ---

    // --- selection state ---
public:
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    // A click on the given parts: without toggle an unselected part replaces
    // the document's selection; with wholeShape the whole outline is
    // selected. At least one of the lists must hold something.
    void SelectPointsAndLines(const std::vector<Point*>& points, const std::vector<Line*>& lines, bool toggle,
                              bool wholeShape);
    void SelectOutlineStitches();
    // Drag-rectangle selection: collects the parts inside the rectangle
    // spanned by a and b (world frame) into the caller's lists, the whole
    // outline when the rectangle covers the shape's box (less 6 pixels a
    // side). With wholeOnly nothing less than the whole outline counts.
    bool SelectInRectangle(const vec2& a, const vec2& b, PointList& points, LineList& lines, bool wholeOnly,
                           const Camera* camera);
    void CollectPointsInPolygon(const vec2 (&corners)[4], const vec2 (&normals)[4], PointList& points) const;
    void CollectLinesInRectangle(const vec2& min, const vec2& max, LineList& lines) const;
    // Rubber-band test: whether the outline (world frame) comes within the
    // tolerance of the rectangle spanned by a and b, across it or inside it.
    bool IntersectsRectangle(const vec2& a, const vec2& b, float tolerance) const;
    // Whether deleting the selected points and lines would leave at most one
    // point (two on a closed outline). Marks every point the deletion would
    // remove by the point count in its m_Index; renumber before relying on
    // the indices again.
    bool SelectionLeavesTooFewPoints();
    // The 2D view's hover and mark passes; each goes down the children too.
    void HighlightAll();
    void ClearHighlight();
    void MarkSelectedParts();
    // --- end selection state ---

    // --- dummy shapes ---
public:
    // Outside modification mode 7 a pattern in the current cloth redraws
    // its folds.
    void SetFoldRendering(bool folded);
    // The same, for internal shapes only.
    void SetInternalShapeFoldRendering(bool folded);

protected:
    // The outline part of an old text record whose head lines the subclass
    // read itself: the transform, the points and the lines (with the owner's
    // pins). The stores take whatever was read; the geometry follows only
    // when all of it read.
    bool ReadOldOutlineText(FILE* file, uint32_t version, Shape2D* owner)
    {
        const bool ok = version < 50 && ReadBody(file, version, owner);
        RefreshStores();
        if (ok)
            UpdateGeometry(true);
        return ok;
    }
    // --- end dummy shapes ---

    // --- undo ---
public:
    // Appends the shape's outline state when it is only partly selected;
    // nothing when it is entirely selected or its selection would leave too
    // few points (the deletion then removes it whole).
    void SaveOutlineState(std::vector<class ShapeOutlineState>& out);

    // How much of the cloth must be rebuilt for the shape at the next
    // synchronisation (the undo records' update levels); records only raise it.
    int32_t m_pendingUpdateLevel = 0;
    // --- end undo ---

    // --- outline editing ---
public:
    // The picked line becomes a spline through a new control point at the
    // picked position (local frame), handed to the caller; false when that
    // lies within 0.55 of a control point (spline) or an end point (others).
    bool AddPointOnPickedLine(Point*& created);
    // Whether the split positions (or the picked position) keep 0.55 away
    // from the picked line's ends in the world frame.
    bool CanSplitPickedLine() const;
    // Splits the picked line at the split positions (or the picked
    // position); the new points and lines are appended to the caller's lists.
    void ReplacePickedLine(PointList& createdPoints, LineList& createdLines, bool full);
    // Appends one new line per piece of the line between the split points
    // (ordered along it); returns how many.
    uint32_t SplitLineAtPoints(Line& line, const PointList& splitPoints, LineList& out);
    // Drops the selected points and lines and closes the gaps with straight
    // lines, which go to the new owning createdLines. False, with nothing
    // changed, when too few points would be left.
    bool DeleteSelectedPoints(std::unique_ptr<LineList>& createdLines);
    // Joins the two lines at the point into one spline (appended to
    // createdLine); the two go to removedLines. False without two lines at
    // the point or at an end of an open outline.
    bool DeleteCornerPoint(Point* point, LineList& createdLine, LineList& removedLines);
    // Mirrors the closed outline across the axis line into a whole one; the
    // record captures the outline before and keeps what is created. False
    // for an open outline.
    bool UnfoldOnLine(ShapeOutlineState& record, Line* axis);
    // An edit that will never be undone: the shape's stores take over the
    // points and lines the record created, and the record lets them go.
    void AdoptCreatedOutline(ShapeOutlineState& record);
    // Drops the outline stitches whose lines left the outline.
    void RemoveDetachedOutlineStitches();
    // Attaches one notch per position (local frame) to the nearest line of
    // the list, the earlier of equally near ones.
    static void AttachNotchPoints(Shape2D* shape, const std::vector<vec2>& positions, const LineList& lines);
    // --- end outline editing ---

    // --- drawing ---
    // Bodies in Shape2DDrawing.cpp. Every GL routine leaves the attribute
    // and matrix stacks as it found them.
public:
    // Bits of the flags handed down to the display states.
    enum DrawFlags : int32_t {
        kDrawPoints = 4,
        kDrawHandles = 8,
        kDrawSelectedHandles = 16,  // with kDrawHandles
        kDrawCallerColour = 32,     // mode 0: the caller's colour replaces the shape's
    };

    // The shape under its local transform in one of the drawing modes:
    // 0 to 3, 5 and 6 styled in variants of its colour, 7 a sketch stroke,
    // 8 in the caller's colour, 4 and any other value orange when selected.
    using Transformer2D::Draw;
    void Draw(int32_t mode, int32_t flags, const vec3& colour);
    void DrawStyled(const vec3& colour, float width, int32_t flags, bool smallPoints, bool uniformLineStates,
                    bool uniformPointStates);
    void DrawInColour(const vec3& colour, float size, int32_t flags);
    void DrawWithDisplayState(const struct DisplayState2D& state);
    // Mode 7: an arrow (never its first line or point) or a solid or dotted stroke.
    void DrawSketch(const vec3& colour, float width, int32_t flags);
    // One filled triangle with its tip at to, back long and width wide.
    static void DrawArrowHead(const vec2& from, const vec2& to, float back, float width);
    // The outline polygon and points under the world matrix in the colour of
    // the kind (0 own, 2 own + 0.4, 3 bluer, others own + 0.3).
    virtual void PaintOutline(QPainter& painter, int32_t kind);
    void PaintOutlinePolygon(QPainter& painter, const vec3& colour);
    // Each outline line's world length at its middle, in the display unit.
    void DrawLineLengthLabels();
    // The same labels added to a batch the caller draws.
    virtual void AddLineLengthLabels(class TextBatch2D& batch);
    virtual void PaintLineLengthLabels(QPainter& painter);
    // Index 1 for every selected point and both ends of every selected line,
    // 0 for the others: the editor's marks. Renumber before using indices.
    void MarkSelectedPoints();
    // "Normal Line", "Dotted Line": the names of the line styles by value.
    static QStringList GetLineStyleNames();
    // A length label: millimetres in the display unit with two decimals.
    static QString FormatLengthLabel(float millimetres);
    // While a line is picked: a marker at each split position (or at the
    // picked position when there are none) and, in the colour, the lengths
    // the split would leave on the picked line.
    void DrawPickMarker(const vec3& colour) const;

    // Sketch strokes: the width in the display unit (at least 1 mm, else
    // kept; the setter returns the millimetres asked for) and an opaque colour.
    float GetStrokeWidth() const;
    float SetStrokeWidth(float width);
    QColor GetStrokeColor() const;
    void SetStrokeColor(const QColor& colour);

    // A selected shape's frame (none while its parent pattern is entirely
    // selected), then the children's.
    void DrawSelectionRectangle(Camera* camera) override;
    // A selected or marked shape's frame, blue when marked, then the children's.
    void PaintSelectionRectangle(QPainter* painter, Camera* camera) override;
    // Every outline line on the cloth (Line::Draw3D with these arguments).
    void DrawOutlineLines3D(std::span<const vec3> vertices, uint32_t offset, bool drawEnds, bool towardViewer,
                            bool highlight) const;

private:
    // The colour of the shape's label text for the GL and QPainter passes.
    vec3 GetLabelColour() const;
    // --- end drawing ---

    // --- normal-map strip and stitch picking ---
    // Bodies in Shape2DNormalMapStrip.cpp.
public:
    // Replaces the edge band by a new one over the current outline lines
    // (turned into the cloth for a hole).
    void RebuildNormalMapStrip();
    // The band onto the cloth from the owning pattern's render shape: the
    // front layer, in the thick display the back layer too, then the
    // fabric coordinates of the front face. Nothing without a band, a cloth
    // controller or a render shape with positions.
    void UpdateNormalMapStrip3D();
    // The band's fabric coordinates through the owning pattern's texture
    // matrix of that face.
    void UpdateNormalMapStripCoordinates(uint32_t faceSide);
    // Only the normal map over the band, and over its back layer in the
    // thick display.
    void DrawNormalMapStripMapOnly(class glShader* shader, class Texture* texture);
    // The outline stitch under the world point: a stitch already picked only
    // re-evaluates which part is hit (1 start, 2 end, 3 the strip); otherwise
    // the first stitch in list order that is hit becomes the picked one,
    // with the line and parameter of a hit end. False when none is hit.
    bool PickOutlineStitch(const vec2& point, float tolerance);
    // --- end normal-map strip and stitch picking ---

    // --- seam lines on the cloth ---
    // Bodies in Shape2DSeamLines3D.cpp.
public:
    // The edge band of a piece's outline or hole on the cloth with the
    // piece's face materials and the given edge normal map; nothing unless
    // the piece takes part in the simulation and the band exists.
    void DrawSeamLines(class glShader* shader, int32_t drawMode, class Texture* normalMap, bool useTextures,
                       bool highlight);
    // --- end seam lines on the cloth ---

    // --- split preview and piece name ---
public:
    // The fraction of the picked line between the previewed split points.
    float GetSplitPreviewStep() const { return m_SplitPreviewStep; }
    void SetSplitPreviewStep(float step) { m_SplitPreviewStep = step; }
    // The name the exchange formats give the piece: the element name.
    QString GetPieceName() const { return GetName(); }

private:
    float m_SplitPreviewStep = 0.0f;
    // --- end split preview and piece name ---

    // --- imported notches ---
public:
    // A notch on the nearest outline line at each position (the shape's own
    // frame), the earlier of equally near lines.
    void AddNotchesAtPoints(const std::vector<vec2>& positions);
    // --- end imported notches ---
};

// --- selection state ---
// Strictly inside the convex quadrilateral whose outward edge normals are
// given (normal i belongs to the edge from corner i to the next).
bool IsPointInConvexQuad(const vec2 (&normals)[4], const vec2 (&corners)[4], const vec2& point);
// --- end selection state ---

}  // namespace Tandrel
