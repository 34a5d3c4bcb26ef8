#pragma once

#include <GL/glew.h>

#include "GuiBase/View3DBase.h"
#include "Math/vec3.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

class CheckIconPanel;
class GroupIconPanel;
class PopupPriority;
class HostWindow;
class QAction;
class QTimer;
class View3DWidget;

namespace Tandrel {
class Element;
class Pattern;
}  // namespace Tandrel

// The 3D window as a Qt graphics scene: it paints the core's 3D scene as its
// background, owns the 15 ms timer that drives the program, turns Qt input
// and drops into tool calls, runs the 3D window's commands and carries the
// icon panels as items.
class QtView3D : public QGraphicsScene, public Tandrel::View3DBase {
    Q_OBJECT
public:
    static constexpr int kFrameInterval = 15;
    // A tick runs the simulation's frames back to back for this long, then
    // hands the event loop its turn, so input is answered between slices.
    static constexpr double kSliceSeconds = 1.0 / 30.0;
    // While the simulation runs, the window shows its newest state no more
    // often than the display's rate, and steps at least this many times a
    // paint's own time between two paints: a paint that costs more than the
    // steps would otherwise hold the drape to the paint's pace. The solver
    // steps beside the paint too, so the drape goes on while it shows.
    static constexpr double kDisplaySeconds = 1.0 / 60.0;
    static constexpr double kStepsPerPaintTime = 2.0;
    // A recording keeps every frame whatever the window shows of them: it
    // gives its steps more room between two paints. A paint costs the
    // recording more than its own time, since its rasterising shares the
    // cores with the steps: at three paint times a cheaper paint came more
    // often and cost the walk's recording as much as a dearer one; at four
    // the window still shows about three of the recording's frames a second.
    static constexpr double kRecordingStepsPerPaintTime = 4.0;

    QtView3D(HostWindow* window, View3DWidget* viewWidget, bool useShader, bool viewShadow);
    ~QtView3D() override;

    // --- the host's side of the core view ---
    void UpdateCursor() override;
    void SetTimerActive(bool active) override;
    virtual void CreateTimer();
    bool IsTimerActive() const override;
    void RequestRedraw() override;
    void RequestViewRedraw() override;
    virtual QWidget* GetViewWidget() const;
    void MakeViewContextCurrent() override;

    // The GL set-up runs on the first paint: the GL window has no context
    // before it shows.
    bool IsGLInitialized() const { return m_glInitialized; }
    int GetViewportWidth() const { return m_viewportWidth; }
    int GetViewportHeight() const { return m_viewportHeight; }
    // Paints so far; the tests and the benchmark count frames with it.
    int GetPaintCount() const { return m_paintCount; }
    // The frame timer's paints while the solver stepped beside them.
    int GetPaintsBesideSteps() const { return m_paintsBesideSteps; }
    bool IsShowWindowSize() const { return m_showWindowSize; }
    QTimer* GetFrameTimer() const { return m_frameTimer; }
    // Where the last F1 dump went; empty before one.
    const QString& GetLastDumpPath() const { return m_lastDumpPath; }

    // --- icon panels ---
    static CheckIconPanel* CreateCheckIconPanel(QGraphicsScene* scene, const QList<QAction*>& actions,
                                                const QPointF& position, int kind);
    static GroupIconPanel* CreateGroupIconPanel(QGraphicsScene* scene, QWidget* widget, const QPointF& position,
                                                int kind);
    CheckIconPanel* GetClothCheckPanel() const { return m_clothCheckPanel; }
    CheckIconPanel* GetAvatarCheckPanel() const { return m_avatarCheckPanel; }
    GroupIconPanel* GetClothGroupPanel() const { return m_clothGroupPanel; }
    GroupIconPanel* GetAvatarGroupPanel() const { return m_avatarGroupPanel; }
    void SetIconPanels(CheckIconPanel* clothCheck, CheckIconPanel* avatarCheck, GroupIconPanel* clothGroup,
                       GroupIconPanel* avatarGroup);

    // --- picked-pattern queries of the pattern popup menu ---
    bool PickedPatternIsFlat() const;
    bool PickedPatternIsActive() const;
    bool PickedPatternIsFrozen() const;
    bool PickedPatternIsStrengthened() const;

    // Centres the orbit on the elements and frames them.
    void ZoomToElements(const std::vector<Tandrel::Element*>& elements);

public slots:
    void OnPlaySimulationAndAnimation();
    void OnClickedPlayButton();
    void OnRecordAnimation();
    void OnPlayAnimation();
    void OnMovePattern();
    void OnEditPatternIn3D();
    void OnMultipleSelection();
    void OnMultiplePinning();
    void OnBoxSelection();
    void OnLassoSelection();
    void OnBoxPinning();
    void OnLassoPinning();
    void OnEditSeamLinesIn3D();
    void OnFreeSewingIn3D();
    void OnSegmentSewingIn3D();
    void OnEditTexture3D();
    void OnSyncOption();
    void OnSimulationProperty();
    void OnAvatarProperty();
    void OnFastSimulation();
    void OnNormalSimulation();
    void OnCompleteSimulation();
    void OnBestSimulation();
    void OnToggleMotionPlay();
    void OnMotionRepeat();
    void OnCamFront();
    void OnCamBack();
    void OnCamLeft();
    void OnCamRight();
    void OnCamTop();
    void OnCamBottom();
    void OnCamFrontRight();
    void OnZoomToSelected();
    void OnShowShadow();
    void OnClothThick();
    void OnClothTexture();
    void OnClothFill();
    void OnClothWireframe();
    void OnClothPressure();
    void OnStrainMap();
    void OnFitMap();
    void OnClothSeamline();
    void OnClothHide();
    void OnMeasureHide();
    void OnMeasureEdit();
    void OnCreateBasicTapeMeasure();
    void OnCreateSurfaceTapeMeasure();
    void OnCreateBasicCircumMeasure();
    void OnCreateSurfaceCircumMeasure();
    void OnCreateHeightMeasure();
    void OnCreateTapeMeasure();
    void OnCreateCircumMeasure();
    void OnCutAvatar();
    void OnAvatarHide();
    void OnAvatarFill();
    void OnAvatarOnlyFill();
    void OnAvatarWireframe();
    void OnAvatarXRay();
    void OnShowContactPoint();
    void OnRemovePin();
    void OnCreatePin();
    void OnAttachAllPinsToAvatar();
    void OnDetachAllPinsFromAvatar();
    void OnAttachToAvatar();
    void OnDetachFromAvatar();
    void OnRemoveAllPins();
    void OnRemoveAllPinsOnSelectedPatterns();
    void OnShowPan();
    void OnShowArrangement();
    void OnShowMeasure();
    void OnHideMeasure();
    void OnReverseX();
    void OnReverseY();
    void OnRollUpX();
    void OnRollUpY();
    void OnHide3DPattern();
    void OnShowAll3DPattern();
    void OnActivate3DPattern();
    void OnActivatePatternWithSeamLine();
    void OnPatternStrengthen();
    void OnSetFreezePattern();
    void OnSetUnFreezePattern();
    void OnArrangePlane();
    void OnRenderStereo();
    void OnDoubleSidedRendering();
    void OnLightPreset0();
    void OnLightPreset1();
    void OnLightPreset2();
    void OnLightPreset3();
    void OnShowSeamlineSpring();
    void OnClothFixedpoint();
    void OnShowBackgroundTexture();
    void OnShowWindowSize();
    void OnResetTo2DArrangementForAllPatterns();
    void OnRearrangeAllPatterns();
    void OnResetTo2DArrangementForSelectedPatterns();
    void OnRearrangeSelectedPatterns();
    void OnShowLineLength();
    void OnShowMemo();
    void OnShowLight();
    void OnSolidifySelectedPatterns();
    void OnSetWorldGizmoMode();
    void OnSetLocalGizmoMode();
    void OnSetScreenGizmoMode();
    void OnSetScaleGizmoMode();
    void OnActivateWind();
    void OnShowWind();
    void OnSetWindProperty();
    void OnShowPatternName();
    void OnSewingThreadRedColor();
    void OnSewingThreadSeamLineColor();
    void OnFreePen();
    void OnPolyPen();
    void OnComment();
    void OnSketchEdit();
    void OnDeleteSketchShape();
    void OnDeleteMeasure();
    void OnCancelGhostMeasure();
    void OnCancelWholeGhostMeasure();
    void OnInsertPrintTexture3D();
    void OnCartoonRendering();
    void OnPatternFit3DScreen();
    void OnTimer();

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
    // Only tells a frame probe that the icon panels are drawn.
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // An action of the main window; its check state, false when missing.
    QAction* Action(const char* name) const;
    bool IsChecked(const char* name) const;
    void SetChecked(const char* name, bool checked) const;
    // The 3D window, then the 2D window.
    void RedrawBoth();
    void Redraw2D();
    Tandrel::PatternEditor* ViewPatternEditor() const;
    // The pattern the current picking tool holds, when it is a cloth pattern.
    Tandrel::Pattern* PickedPattern() const;
    std::vector<Tandrel::Pattern*> AffectedPatterns(Tandrel::Pattern* picked) const;
    QWidget* DialogParent() const;

    // Input helpers.
    void RecordPointerState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void RecordModifiers(Qt::KeyboardModifiers modifiers);
    bool NavigationBindingMatches() const;
    void PlacePrintTexture(const QPointF& scenePos);
    void EndPrintTexturePlacement(Tandrel::PatternEditor* editor);
    void SelectAllClothPatterns();
    void SelectAllSketchShapes();
    void DumpNextFrame();
    void WriteFrameDump();

    // Command helpers.
    void ChooseClothDisplay(int mode, int mapKind);
    void EditIn3D(const char* actionName, int editMode, int tool, bool clearSelection);
    void SetClothVertexTool(int tool);
    void ApplySimulationPreset(const QString& name);
    void SetGizmoModeFromMenu(int mode);
    void ApplyLightPresetFromMenu(int preset);
    void ReverseCloth(const Tandrel::vec3& axis);
    void RollUpCloth(const Tandrel::vec3& axis);
    void SetActivation(bool withSeams);
    void SetFrozen(bool freeze);
    void ResetArrangements(bool selectedOnly, bool toFlat);
    void SetAvatarDisplayMode(const char* actionName, int mode);
    // Whether a frame's paint that waits may come now.
    bool IsFramePaintDue() const;
    // The timer's work: a slice of the simulation or a paint.
    void RunFrameTick();

    HostWindow* m_window = nullptr;
    bool m_showWindowSize = false;
    CheckIconPanel* m_clothCheckPanel = nullptr;
    CheckIconPanel* m_avatarCheckPanel = nullptr;
    GroupIconPanel* m_clothGroupPanel = nullptr;
    GroupIconPanel* m_avatarGroupPanel = nullptr;
    QTimer* m_frameTimer = nullptr;
    // Made with the frame timer: a popup that opens is painted first.
    PopupPriority* m_popupPriority = nullptr;
    // A frame's redraw is painted at the frame's end, not requested.
    bool m_inFrameTick = false;
    bool m_redrawAfterTick = false;
    // The timer's work waits for the event loop's next turn.
    bool m_frameTickQueued = false;
    // When the last frame's paint ended and what it cost.
    std::chrono::steady_clock::time_point m_lastPaintEnd;
    double m_lastPaintSeconds = 0.0;
    // When the paint of the frame still on its way to the screen began, and
    // when the last such frame reached it.
    std::optional<std::chrono::steady_clock::time_point> m_drawnFrameStart;
    std::chrono::steady_clock::time_point m_lastFrameShown;
    View3DWidget* m_viewWidget = nullptr;

    bool m_useShader = false;
    bool m_viewShadow = false;
    bool m_glInitialized = false;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_paintCount = 0;
    int m_paintsBesideSteps = 0;
    QPointF m_lastMovePos{-1.0e30, -1.0e30};
    bool m_dumpRequested = false;
    QString m_lastDumpPath;
};
