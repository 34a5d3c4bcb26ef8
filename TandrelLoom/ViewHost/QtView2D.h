#pragma once

#include <GL/glew.h>

#include "GuiBase/View2DBase.h"
#include "Math/vec2.h"

#include <QGraphicsScene>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class HostPrompts;
class HostWindow;
class QWidget;

namespace Tandrel {
class PatternEditor;
class PatternWindowAction;
class Shape2D;
}

// The 2D pattern window as a Qt graphics scene: it owns the program's one
// pattern editor, paints it as its background, turns Qt input and drops
// into editor calls and runs the pattern window's commands.
class QtView2D : public QGraphicsScene, public Tandrel::View2DBase {
    Q_OBJECT
public:
    explicit QtView2D(HostWindow* window);
    ~QtView2D() override;


    void RequestRedraw() override;
    // Redraws only the window pixels under the patterns when no other
    // request waits, on a framebuffer that still holds the last paint.
    void RequestRedrawOf(const std::vector<const Tandrel::Pattern*>& patterns) override;
    // The next paint draws the whole window without asking for one: a grab
    // renders into a framebuffer whose contents are gone.
    void DrawEverythingNext() { m_pendingRedraw = PendingRedraw::kEverything; }
    // The buttons held over this window now, as its events report them.
    int GetHeldMouseButtons() const override;
    void UpdateCursor();
    // After a delete: the lock display bits go when nothing is left to lock.
    void ClearUnusedLocks();

    int GetCursorKind() const { return m_cursorKind; }
    int GetViewWidth() const { return m_viewWidth; }
    int GetViewHeight() const { return m_viewHeight; }
    int GetPaintCount() const { return m_paintCount; }
    // The pattern point under a scene position, as the handlers map it.
    Tandrel::vec2 ToWorld(const QPointF& scenePos, bool truncate) const;

public slots:
    // Tools.
    void OnPatternEdit();
    void OnTransformShape();
    void OnPatternCreate();
    void OnPointAdd();
    void OnSegmentSewing();
    void OnSeamModify();
    void OnChangeToCurve();
    void OnFreeSewing();
    void OnEditTexture();
    void OnCreateRectanglePattern();
    void OnCreateCirclePattern();
    void OnCreateInnerCircle();
    void OnCreateDart();
    void OnCreateInnerPolygon();
    void OnCreateInnerRectangle();
    void OnInsertMemo();
    void OnEditCurvePoint();
    void OnEditGrainLine();
    // Display options.
    void OnShowLineLength();
    void OnShowSeamLineLength();
    void OnShowMesh();
    void OnShowPatternTexture();
    void OnShow2dSeamline();
    void OnShowPickedPoint();
    void OnViewGrid();
    void OnActivateGrid();
    void OnActivateSnapping();
    void OnShowPatternName();
    void OnViewDummyShape();
    void OnShowMemo();
    void OnShowStitchLines();
    void OnShowGrainLine();
    // One-shot edits.
    void OnReflectLr();
    void OnReflectUd();
    void OnFlipTextureHorizontally();
    void OnFlipTextureVertically();
    void OnTurnLeftIn90();
    void OnTurnRightIn90();
    void OnDeleteTexture();
    void OnConvertToCurvePoint();
    void OnConvertToSegmentPoint();
    void OnPatternFitScreen();
    void OnSelectedPatternFitScreen();
    void OnZoomToSelected();
    void OnPatterneditorProperty();
    void OnReverseSeamLine();
    void OnUnfold();
    void OnCopyAsInnerShapeFromShapeAndPattern();
    void OnCopyAsPatternFromShapeAndPattern();
    void OnConvertToHole();
    void OnConvertToInternalShape();
    void OnSetSubLayer();
    void OnDeleteStitchLines();
    void OnDeleteStitchLine();
    void OnLayerPatternCloning();
    void OnCreateStitchOnSelectedShapes();
    void OnShowSeamLine();
    void OnHideSeamLine();
    void OnShowSeam();
    void OnHideSeam();
    void OnShowSeamLineConnectedToPattern();
    void OnHideSeamLineConnectedToPattern();
    void OnShowAllSeamLines();
    void OnActivateSeamLine();
    void OnDeActivateSeamLine();
    void OnActivateAllConnectedSeamLine();
    void OnDeActivateAllConnectedSeamLine();
    void OnActivateAllSeamLinePairList();
    void OnCreateTracePattern();
    void OnCreateTraceInnerShape();
    void OnDeleteBaseLine();
    void OnDeleteAllBaseLines();
    void OnPatternLock(bool on);
    void OnInnerShapeLock(bool on);
    void OnTraceShape();
    void OnEditStitch();
    void OnSegmentStitching();
    void OnFreeStitching();
    void OnSeamLineStitching();
    void OnBringForward();
    void OnBringToFront();
    void OnSendBackward();
    void OnSendToBack();
    // Commands with steps of their own.
    void OnInsertPrintTexture();
    void OnResetFabric();
    void OnDeletePattern();
    void OnSplitLineByPopupMenu();

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    // Only tells a frame probe that the items are drawn.
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    bool IsChecked(const char* name) const;
    // A tool slot: nothing while its action is off; the application mode
    // follows unless the tool keeps it.
    void ChooseTool(const char* actionName, int editMode, bool setsApplicationMode);
    void SetDisplayFlag(const char* actionName, uint32_t flag);
    void RedrawBoth();
    QWidget* DialogParent() const;
    void StopTimer();
    void StartTimer();

    // Input helpers.
    void RecordState(int buttons, Qt::KeyboardModifiers modifiers);
    // A press or double click: the held and pressed buttons and modifiers.
    void RecordPressState(const QGraphicsSceneMouseEvent& event);
    // Asks the window's prompts with the frame timer stopped; false when
    // declined or without a window.
    bool AskWithTimerStopped(const std::function<bool(HostPrompts&)>& ask);
    // The same for a dialog that a press opens; the press ends with it.
    bool AskAfterPress(const std::function<bool(HostPrompts&)>& ask);
    void EndPressTakenByDialog();
    // The typed distance of a shape being dragged, when the context-menu
    // binding holds during the drag (a press, or F1 standing in for one).
    void TypedMoveOfDraggedShape();
    // Offers the picked line's two lengths and splits it on OK.
    void SplitPickedLineWithPrompt(Tandrel::Shape2D* shape);
    // The typed length of a seam line being sewn or edited, when the
    // context-menu binding holds; false when the press was not one.
    bool TypedSeamLength();
    void PressAfterEditor(Qt::MouseButton button, const Tandrel::vec2& world);
    // The typed scales of the transform and texture tools (right button).
    void PressScaleDialogs();
    // The drawn shape of a creation tool after its release; false when a
    // dialog was cancelled and the drawing dropped.
    bool FinishDrawnShape(int mode);
    void OpenContextMenu(int code, const QPointF& screenPos, Tandrel::vec2 world);
    // Every seam line pair in the sewing tools, every pattern otherwise.
    void SelectAllWithUndo();
    // The editor's cloth-vertex tool (modes 32 to 35), which hears the keys
    // before the window does; null in other modes.
    Tandrel::PatternWindowAction* ClothVertexTool() const;

    int m_cursorKind = 13;
    int m_viewHeight = 0;
    int m_viewWidth = 0;
    HostWindow* m_window = nullptr;
    int m_pressButtons = 0;
    int m_heldButtons = 0;
    // A dialog ended the last press: the releases of its buttons, should
    // they still come, end nothing.
    bool m_pressEndedByDialog = false;
    int m_paintCount = 0;
    QPointF m_lastMovePos{-1.0e30, -1.0e30};

    // What the next paint redraws: the whole window, unless every request
    // since the last paint named patterns; then only their area.
    enum class PendingRedraw { kNothing, kArea, kEverything };
    // The GL scissor box (framebuffer pixels, y up) of the next paint, or
    // none for the whole window; forgets the requests.
    std::optional<QRect> TakeRedrawArea(unsigned framebuffer, const QSize& size);
    PendingRedraw m_pendingRedraw = PendingRedraw::kNothing;
    QRect m_redrawArea;
    // The target of the last paint: an area is drawn only onto the same.
    unsigned m_paintedFramebuffer = 0;
    QSize m_paintedSize;
};
