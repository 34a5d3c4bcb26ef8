#pragma once

#include "Ingredient/Camera.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/Transformer2D.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace Tandrel {

class MainFrameBase;
class UnReFunction;

// A 2D editing surface with its undo stack: the pattern editor and the
// sketch editors. The stack owns its records. The bodies here are the
// sketch editor's; the pattern editor adds the cloth synchronisation.
class Editor2D : public Transformer2D {
public:
    Editor2D();
    Editor2D(const Editor2D&) = delete;
    Editor2D& operator=(const Editor2D&) = delete;
    ~Editor2D() override;

    // Drops the redo records above the current position (topmost first),
    // appends the record and advances the position onto it. Null is ignored.
    void PushUndo(UnReFunction* record);
    // Take back or re-apply the record at the position; nothing during a
    // drag, before the first record or past the last one.
    void Undo();
    void Redo();
    // The user's undo and redo: one record, or a whole closed
    // synchronisation group, from the record that opens it to its closing
    // mark, which alone would change nothing a user sees.
    void UndoStep();
    void RedoStep();

    // Replays records from..downTo (Undo) or from..upTo (Redo) without
    // moving the position, skipping the synchronisation records and, when
    // onlyHeavy, every record that needs no cloth rebuild.
    void UndoRange(int from, int downTo, bool onlyHeavy);
    void RedoRange(int from, int upTo, bool onlyHeavy);
    // Delete the garment records (those that are not avatar-side), or the
    // avatar-side ones; the current position and the two given positions
    // follow the records that stay.
    void RemoveNonAvatarRecords(int& first, int& second);
    void RemoveAvatarRecords(int& first, int& second);

    // "stack size: %d, curStackPos: %d\n", then "[index] " and each record's
    // own line, in stack order. The file stays open.
    void PrintUndoHistory(FILE* file) const;

    // Starts over the current operation, then stores the edit mode.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Drops whatever operation is half done.
    virtual void StartOverOperation();
    // Shows the 2D selection in the 3D view.
    virtual void SyncPickedTo3D() {}

    const std::vector<UnReFunction*>& GetUndoStack() const { return m_undoStack; }
    // Index of the last applied record; -1 when none is.
    int GetCurrentStackPosition() const { return m_curStackPos; }

    // The 2D view's drags in progress (set by a press, cleared on release).
    void SetSelectButtonDown(bool down) { m_selectButtonDown = down; }
    void SetPanButtonDown(bool down) { m_panButtonDown = down; }
    void SetPopupButtonDown(bool down) { m_popupButtonDown = down; }
    bool IsDragInProgress() const { return m_selectButtonDown || m_panButtonDown || m_popupButtonDown; }

protected:
    // Whether Undo may run now; Redo looks at the drags only.
    virtual bool CanUndoNow() const { return !IsDragInProgress(); }
    // What follows a push, once the record is on the stack.
    virtual void AfterPush() {}
    // What follows an undo or redo of the record, the position moved.
    virtual void AfterUndoRedo(UnReFunction* record);
    // The undo step itself, without the refusals.
    void UndoTop();

    std::vector<UnReFunction*> m_undoStack;
    int m_curStackPos = -1;
    int m_mode = 23;

private:
    template <typename Drop>
    void RemoveRecords(Drop drop, int& first, int& second);

    bool m_selectButtonDown = false;
    bool m_panButtonDown = false;
    bool m_popupButtonDown = false;

    // ---- Garment lists ----------------------------------------------------------
public:
    // The garment's patterns and seams, in the order the garment section
    // writes them. Neither list owns its elements; undo records exchange
    // their contents with copies of their own.
    PatternList& GetPatterns() { return m_Patterns; }
    const PatternList& GetPatterns() const { return m_Patterns; }
    SeamLinePairList& GetSeamLinePairs() { return m_SeamLinePairs; }
    const SeamLinePairList& GetSeamLinePairs() const { return m_SeamLinePairs; }
    // The window's orthographic camera: pattern plane to window pixels.
    Camera& GetCamera() { return m_Camera; }
    const Camera& GetCamera() const { return m_Camera; }

    // --- editing surface ---
public:
    // Key codes the base key handlers react to.
    static constexpr int kKeyLeft = 0x01000012;
    static constexpr int kKeyUp = 0x01000013;
    static constexpr int kKeyRight = 0x01000014;
    static constexpr int kKeyDown = 0x01000015;
    static constexpr int kKeyShift = 0x01000020;
    static constexpr int kKeyControl = 0x01000021;

    // The defaults of a fresh surface. The undo stack must be empty.
    void InitializeSurface();

    // Grid. Distances are millimetres inside, the display unit outside.
    // The GL list is made on the first DrawGrid with a current context and
    // again after every change; a list that cannot be made is reported once.
    void BuildGridList();
    void DrawGrid();
    // Frees the grid list; only call with the view's context current.
    void ReleaseGridList();
    void SetGridActive(bool active);
    bool IsGridActive() const { return m_GridActive; }
    float GetGridDistance() const;
    void SetGridDistance(float display);
    float GetArrowKeyStep() const;
    void SetArrowKeyStep(float display);
    bool GetSnappingActive() const { return m_SnappingActive; }
    void SetSnappingActive(bool active) { m_SnappingActive = active; }
    // Rounds each coordinate half away from zero to a multiple of the grid distance.
    void SnapToGrid(vec2& point) const;
    bool IsGridListStale() const { return m_GridListStale; }

    // Transform-box handles 0-8 as the handle codes of the tools: 1 the
    // rotation handle, 2 to 9 the scale handles, 0 none.
    static int32_t HandleCode(int32_t handle);
    int32_t GetHoverHandlePosition() override { return HandleCode(m_HoverHandle); }
    int32_t GetPickedHandlePosition() const { return HandleCode(m_PickedHandle); }

    // Mode predicates.
    bool IsPolylineMode() const { return m_mode == 0 || m_mode == 3 || m_mode == 22; }
    bool IsSewingMode() const { return m_mode == 5 || m_mode == 6 || m_mode == 9; }
    bool IsCurvePointMode() const { return m_mode == 14; }
    bool HasPreviewShapes() const { return !m_PreviewShapes.empty(); }
    bool HasTransformBox();
    bool CanDragPickedShape();
    bool CanConvertPickedPoint();
    bool AreAllPatternsSelected();

    // Pointer handling shared by the editors. Each returns true when the
    // base consumed the event; cursor codes: 1 pan, 2 zoom, 0 default.
    bool OnMousePressBase(int32_t y, vec2 point, int32_t& cursor, bool doubleClick);
    bool OnMouseMoveBase(int32_t y, vec2 point, bool dragging, int32_t& cursor, bool& firstMove,
                         int32_t& cursorKind, vec2& moveDelta);
    bool OnMouseReleaseBase(int32_t& cursor, int32_t& cursorKind, vec2& dragDelta);
    // The window's record of held buttons (1 left, 2 right, 4 middle).
    void ToggleHeldButton(int button);

    // The offset from the anchor to the pointer's projection onto the
    // nearest of the axes and diagonals through it; the guide lines follow.
    vec2 ConstrainToAxes(const vec2& anchor);
    // The shared search of the two constraints: unit directions through the
    // anchor, each with the half length of its guide line; the offset to
    // the nearest projection, in grid steps when the grid is on. Zero
    // without directions.
    vec2 ConstrainToDirections(const vec2& anchor, const std::vector<vec2>& directions,
                               const std::vector<vec2>& guideHalves);

    virtual void OnKeyPress(int key);
    virtual void OnKeyRelease(int key);

    // Virtual operations the editors implement; empty here.
    virtual void SetCurrentSize(int /*index*/) {}
    virtual void CollectSelectedShapes(std::vector<Shape2D*>& /*out*/) {}
    virtual void CollectPatterns(std::vector<Shape2D*>& /*out*/) {}
    virtual void RefreshPatterns() {}
    virtual void MarkSelectedParts() {}
    virtual void PickAt(const vec2& /*point*/, int32_t& /*cursor*/, bool /*shiftHeld*/) {}
    virtual void ApplyPickToSelection(bool /*additive*/) {}
    virtual bool AddPointOnPickedLine() { return false; }

    // The editor's main frame, else the document's; null without a window.
    MainFrameBase* GetMainFrame() const;

    // What the window host, the dialogs and the tests read and set of the
    // pointer's work: the shape under the last press, whether the press
    // became a drag, where it started and where the pointer is, the points a
    // drawing tool placed so far (and their kinds), the shape and box handle
    // under the pointer, the rubber band, the guide lines, the box of the
    // selection's handles and the previews of a transform.
    Shape2D* GetPickedShape() const { return m_PickedShape; }
    void SetPickedShape(Shape2D* shape) { m_PickedShape = shape; }
    bool IsDragStarted() const { return m_DragStarted; }
    const vec2& GetPressPosition() const { return m_PressPos; }
    void SetPressPosition(const vec2& point) { m_PressPos = point; }
    const vec2& GetMousePosition() const { return m_MousePos; }
    void SetMousePosition(const vec2& point) { m_MousePos = point; }
    const std::vector<vec2>& GetDrawnPoints() const { return m_DrawnPoints; }
    void SetDrawnPoints(std::vector<vec2> points) { m_DrawnPoints = std::move(points); }
    const std::vector<int32_t>& GetDrawnPointKinds() const { return m_DrawnPointKinds; }
    void SetDrawnPointKinds(std::vector<int32_t> kinds) { m_DrawnPointKinds = std::move(kinds); }
    void AddDrawnPoint(const vec2& point, int32_t kind)
    {
        m_DrawnPoints.push_back(point);
        m_DrawnPointKinds.push_back(kind);
    }
    Shape2D* GetHoveredShape() const { return m_HoveredShape; }
    void SetHoveredShape(Shape2D* shape) { m_HoveredShape = shape; }
    // Box handles by their index in the box (BoundingRectangle), -1 for none.
    int32_t GetHoverHandle() const { return m_HoverHandle; }
    int32_t GetPickedHandle() const { return m_PickedHandle; }
    void SetPickedHandle(int32_t handle) { m_PickedHandle = handle; }
    BoundingRectangle& GetSelectionBounds() { return m_SelectionBounds; }
    const Shape2DList& GetPreviewShapes() const { return m_PreviewShapes; }
    // The pointer as a press at the point and the drag's first move leave
    // it: the press, the pointer and its last place at the point, the drag
    // begun. A drag's further moves go on from there.
    void ResumeDragAt(const vec2& point)
    {
        MovePressTo(point);
        m_DragStarted = true;
    }
    // Takes the press, the pointer and its last place to the point: a press
    // caught by a grid point goes on from there.
    void MovePressTo(const vec2& point) { m_PressPos = m_MousePos = m_LastMousePos = point; }
    // Whether the last press was the second of a double click.
    bool IsDoubleClick() const { return m_IsDoubleClick; }
    void SetDoubleClick(bool doubleClick) { m_IsDoubleClick = doubleClick; }
    // The band's corners (x0, y0, x1, y1) in the pattern plane.
    bool IsRubberBandActive() const { return m_RubberBandActive; }
    void SetRubberBandActive(bool active) { m_RubberBandActive = active; }
    const std::array<float, 4>& GetRubberBand() const { return m_RubberBand; }
    void SetRubberBand(const std::array<float, 4>& corners) { m_RubberBand = corners; }
    // Pairs of points, one guide line each.
    const std::vector<vec2>& GetGuideLines() const { return m_GuideLines; }
    void SetGuideLines(std::vector<vec2> points) { m_GuideLines = std::move(points); }
    // Whether the key that makes the next polyline point a curve point is held.
    bool IsCurvePointKeyHeld() const { return m_CurvePointKey; }
    void SetCurvePointKeyHeld(bool held) { m_CurvePointKey = held; }
    // Whether the arrow keys are moving the selection's preview.
    bool IsNudgeActive() const { return m_NudgeActive; }
    // The window y a zoom drag measures from.
    int32_t GetZoomDragY() const { return m_ZoomDragY; }

    // The window's view switches of the grid and the notes, and whether a
    // paste mirrors.
    bool IsGridVisible() const { return m_GridVisible; }
    void SetGridVisible(bool visible) { m_GridVisible = visible; }
    bool IsShowMemos() const { return m_ShowMemos; }
    void SetShowMemos(bool show) { m_ShowMemos = show; }
    bool IsMirrorPaste() const { return m_MirrorPaste; }
    void SetMirrorPaste(bool mirror) { m_MirrorPaste = mirror; }
    // The grid's distance, the spacing of its stronger lines and the arrow
    // keys' step in millimetres; whether its GL list exists.
    float GetGridDistanceMillimetres() const { return m_GridDistance; }
    float GetGridLineSpacing() const { return m_GridLineSpacing; }
    float GetArrowKeyStepMillimetres() const { return m_ArrowKeyStep; }
    bool HasGridList() const { return m_GridList != 0; }
    // Moves on whenever a list the backdrop is drawn from is made or freed.
    uint32_t GetBackdropRevision() const { return m_BackdropRevision; }
    bool IsGridListFailureReported() const { return m_GridListFailureReported; }
    // The main frame GetMainFrame gives before the document's; null for none.
    void SetMainFrame(MainFrameBase* frame) { m_MainFrame = frame; }

protected:
    bool IsSelectButtonDown() const { return m_selectButtonDown; }
    // Deletes every record, topmost first; the position goes back to -1.
    void DeleteAllUndoRecords();

    // The surface's state, which the pattern editor and the sketch editor
    // work on; everyone else goes through the methods above.
    PatternList m_Patterns;
    SeamLinePairList m_SeamLinePairs;
    Camera m_Camera;
    bool m_GridActive = false;
    bool m_GridVisible = true;
    bool m_MirrorPaste = false;
    Shape2D* m_PickedShape = nullptr;
    bool m_SnappingActive = false;
    bool m_IsDoubleClick = false;
    vec2 m_MousePos;
    vec2 m_PressPos;
    std::vector<vec2> m_DrawnPoints;
    Shape2D* m_HoveredShape = nullptr;
    BoundingRectangle m_SelectionBounds;
    int32_t m_PickedHandle = -1;
    int32_t m_HoverHandle = -1;
    MainFrameBase* m_MainFrame = nullptr;
    vec2 m_LastMousePos;
    bool m_NudgeActive = false;
    vec2 m_NudgeOrigin;
    vec2 m_NudgePos;
    Shape2DList m_PreviewShapes;
    int32_t m_PickedPreviewIndex = -1;
    std::vector<int32_t> m_DrawnPointKinds;
    bool m_DragStarted = false;
    bool m_RubberBandActive = false;
    std::array<float, 4> m_RubberBand = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_CurvePointKey = false;
    std::vector<vec2> m_GuideLines;
    uint32_t m_BackdropRevision = 0;

private:
    bool m_ShowMemos = true;
    float m_ArrowKeyStep = 10.0f;
    uint32_t m_GridList = 0;
    float m_GridDistance = 10.0f;
    float m_GridLineSpacing = 50.0f;
    int32_t m_ZoomDragY = 0;
    bool m_GridListStale = true;
    bool m_GridListFailureReported = false;
    // --- end editing surface ---

    // --- transform preview, polyline tool and keyboard ---
    // Bodies in Editor2DPreview.cpp and Editor2DPolyline.cpp.
public:
    // Puts every preview clone back where its shape is: the matrix of a
    // shape that is entirely selected, else the positions of its points.
    // Each clone is paired with the shape it was made from (CollectPatterns).
    void SyncPreviewMatrices();
    // For the transforms of a box handle (1 to 10) the matrices only, and
    // for the scales also those of a pattern's internal shapes; any other
    // kind as SyncPreviewMatrices.
    void SyncPreviewMatricesDeep(int32_t kind);
    // Kind 0 moves by value (entirely selected shapes whole, the others
    // their selected parts by moveMode), kind 1 turns by value.x degrees
    // about the centre, any other kind scales by value about the centre.
    static void ApplyTransformToShapes(int32_t kind, int32_t moveMode, const std::vector<Shape2D*>& shapes,
                                       const vec2& value, const vec2& centre, bool full);
    // Resets the clones for the kind, then transforms them about the
    // clones' anchor for that kind.
    void TransformPreview(int32_t kind, int32_t moveMode, const vec2& value);
    // The offset from the picked position to the pointer's projection onto
    // the nearest of the picked point's (or line's) edge directions; (1, 0)
    // without a picked point or line. The guide lines follow the edges.
    vec2 ConstrainToShapeEdges();
    // The world offset the drag gave the first marked point of the picked
    // shape (its clone against itself); false when nothing is dragged.
    bool GetPointDragOffset(vec2& offset);
    // The picked shape's picked position in world coordinates: where the
    // press hit its picked point or line, else the centre of its box.
    vec2 GetPickedAnchor();
    // The move mode of the current tool: 2 edit curve points, 1 to curve, else 0.
    int32_t GetMoveMode() const { return m_mode == 14 ? 2 : (m_mode == 10 ? 1 : 0); }

    // A select press of the polyline tool (modes 3 and 22): adds, closes
    // or finishes the polyline.
    void AddPolylinePoint(const vec2& point);
    // Pulls the pointer onto the first or last drawn point when it is
    // within 4 pixels (after the axis constraint with constrain); false
    // without drawn points.
    bool SnapPointerToPolylineEnds(bool constrain);
    // The guide lines and the polyline being drawn; with a current context only.
    void DrawPolylineInProgress();
    void DrawRubberBand();

    // What the owner makes of a drawn polyline; empty here.
    virtual void CloseDrawnShape(Shape2D* /*shape*/) {}
    virtual void FinishOpenDrawnShape(Shape2D* /*shape*/) {}
    // The offset that snaps the point to the shape; nothing here.
    virtual void SnapToPattern(Shape2D* /*shape*/, vec2& /*point*/) {}

protected:
    // The arrow keys: nudges the preview of the selection by one step.
    void NudgePreview(int key);
    // Resets the clones and moves them by the offset.
    void MovePreviewBy(const vec2& offset, bool full);

private:
    // DrawPolylineInProgress inside its saved GL state.
    void DrawPolylineStrokes();
    // --- end transform preview, polyline tool and keyboard ---
};

}  // namespace Tandrel
