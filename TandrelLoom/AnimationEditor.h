#pragma once

#include <QDockWidget>
#include <QMetaObject>
#include <QString>

class HostWindow;
class QAction;
class QActionGroup;
class QComboBox;
class QDoubleSpinBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QShowEvent;
class QSlider;
class QToolBar;
class QToolButton;
class QWheelEvent;
class TimeLineCell;

// The dock at the bottom of the main window for animation mode. Its tool
// row holds recording, simulation quality, the transport actions, playback
// speed, play mode, the start and end of the playback range, the display
// unit and the timeline zoom; below it the layer cell (names and eyes) sits
// beside the track cell (ruler, range, pointer and one bar per animation).
// It edits the Library's playback controller: range, speed, current time
// and the animations' selection. Controller times are seconds; the boxes
// show frames or seconds.
class AnimationEditor : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int kSliderFirst = 1;
    static constexpr int kSliderLast = 6;
    static constexpr float kMinimumZoom = 15.0f;
    static constexpr float kMaximumZoom = 480.0f;
    // Pixels per second of a zoom step: 480 at 1, halving to 15 at 6.
    static float ZoomForStep(int step);

    // window: the main window whose actions, menus and 3D window the editor
    // uses; it also parents the dock.
    AnimationEditor(HostWindow& window, QWidget* parent);
    ~AnimationEditor() override;

    // The start and end boxes from the playback controller.
    void UpdateStartEndFields();
    // The same when only the current time moved: the rest of the editor
    // shows nothing of the time, so only the track cell's pointer paints
    // again, unless the range changed too.
    void FollowCurrentTime();
    // Shows the quality without applying it.
    void SetSimulationQualityText(const QString& text);

    float GetZoom() const { return m_zoom; }
    HostWindow& GetHostWindow() const { return m_window; }
    QMenu* GetContextMenu() const { return m_contextMenu; }
    TimeLineCell* GetTrackCell() const { return m_trackCell; }
    TimeLineCell* GetLayerCell() const { return m_layerCell; }
    QToolBar* GetToolRow() const { return m_rightToolBar; }
    QComboBox* GetUnitBox() const { return m_unitBox; }
    QComboBox* GetPlayModeBox() const { return m_playModeBox; }
    QComboBox* GetQualityBox() const { return m_qualityBox; }
    QDoubleSpinBox* GetStartBox() const { return m_startBox; }
    QDoubleSpinBox* GetEndBox() const { return m_endBox; }
    QLabel* GetStartLabel() const { return m_startLabel; }
    QLabel* GetEndLabel() const { return m_endLabel; }
    QSlider* GetZoomSlider() const { return m_zoomSlider; }
    QToolButton* GetSpeedButton() const { return m_speedButton; }
    // The playback range as last accepted, in the display unit.
    double GetAcceptedStart() const { return m_acceptedStart; }
    double GetAcceptedEnd() const { return m_acceptedEnd; }

    // Both cells paint again.
    void RepaintCells();
    // The 3D window draws its next frame with the animations' new pose.
    void Redraw3D();

signals:
    void AnimationPlayModeChanged(const QString& mode);

public slots:
    void OnSpeedChanged(QAction* action);
    void OnChangeDisplayMode(const QString& unit);
    void OnSliderEvent(int step);
    void AnimationPlayModeChangedSlot(const QString& mode);
    void OnSpeedIconChangedSlot(QAction* action);
    void OnDeleteSelectedAnimation();
    void OnSetStartTime(double value);
    void OnSetEndTime(double value);
    void OnAdjustStartAndEndValue();
    void OnVScrollChange(int rows);
    void OnMoveFirstFrame();
    void OnMoveLastFrame();
    void OnChangeSimulationProperty(const QString& quality);

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLeftPane(QWidget* pane);
    void BuildRightToolBar();
    void BuildToolRow();
    void ConnectWidgets();
    QWidget* MakeSpacer(bool expanding);
    QAction* FindAction(const char* objectName) const;
    bool IsSecondUnit() const;
    // Box values in seconds and back, by the display unit.
    double ToSeconds(double shown) const;
    double FromSeconds(double seconds) const;
    // The range check: a reversed range edited in a box is refused and the
    // box restored; called with no box, a reversed range is left alone.
    void AdjustRange(QDoubleSpinBox* edited);
    void ConnectEditingFinished(QDoubleSpinBox* box);
    void UpdateIfVisible();
    // The boxes and the cells' scroll ranges from the playback controller;
    // whether a box's value changed.
    bool TakeStartEnd();

    HostWindow& m_window;
    TimeLineCell* m_trackCell = nullptr;
    float m_zoom = 30.0f;
    QComboBox* m_unitBox = nullptr;
    QComboBox* m_playModeBox = nullptr;
    QComboBox* m_qualityBox = nullptr;
    QDoubleSpinBox* m_startBox = nullptr;
    QDoubleSpinBox* m_endBox = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_deleteAction = nullptr;
    QSlider* m_zoomSlider = nullptr;
    TimeLineCell* m_layerCell = nullptr;
    QToolBar* m_leftToolBar = nullptr;
    QToolBar* m_rightToolBar = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QActionGroup* m_speedGroup = nullptr;
    QToolButton* m_speedButton = nullptr;
    int m_sliderStep = 5;
    double m_acceptedStart = 0.0;
    double m_acceptedEnd = 0.0;
    QMetaObject::Connection m_startFinished;
    QMetaObject::Connection m_endFinished;
};
