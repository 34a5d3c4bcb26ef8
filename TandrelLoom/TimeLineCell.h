#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class AnimationEditor;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QScrollBar;

namespace Tandrel {
class Animation;
class AnimationController;
}

// One of the animation editor's two timeline cells, told apart by name: the
// "track" cell draws the time ruler, the yellow playback range with its two
// handles, the current-time pointer and one bar per animation; the "layer"
// cell draws one row per animation with its eye and name beside it. Both
// draw the same rows in the same order: the recording controller's
// animations first, then the playback controller's, each list from the
// most recently added.
//
// Everything shown is read afresh from the Library's two animation
// controllers at every paint: the frame timer moves their times between
// events.
class TimeLineCell : public QWidget {
    Q_OBJECT

public:
    // What a press grabbed.
    enum DragMode {
        kDragNone = 0,
        kDragPointer = 1,
        kDragRangeStart = 2,
        kDragRangeEnd = 3,
        kDragRangeBar = 4,
        kDragPan = 5,
        kDragBar = 6,
    };
    enum Unit { kUnitFrames = 0, kUnitSeconds = 1 };
    static constexpr int kRowHeight = 20;
    static constexpr int kRulerBottom = 18;

    // The playback rate the timeline works with: an animation file may
    // carry 0 (or nonsense), which counts as 30 frames a second.
    static int FramesPerSecond(const Tandrel::AnimationController& controller);

    TimeLineCell(AnimationEditor* owner, const QString& name);

    bool IsTrack() const { return m_isTrack; }
    int GetUnit() const { return m_unit; }
    void SetUnit(int unit) { m_unit = unit; }
    float GetViewStart() const { return m_viewStart; }
    void SetViewStart(float seconds) { m_viewStart = seconds; }
    int GetDragMode() const { return m_dragMode; }
    // Rows scrolled away above the first one shown.
    void SetRowOffset(int rows);
    int GetRowOffset() const { return m_rowOffset; }
    QScrollBar* GetVerticalScrollBar() const { return m_verticalBar; }
    QScrollBar* GetHorizontalScrollBar() const { return m_horizontalBar; }
    const QPixmap& GetPointerImage() const { return m_pointerImage; }

    // The cell x of a time: whole pixels at the owner's zoom, counted from
    // the view start.
    int TimeToX(double seconds) const;
    // The top of a row, 20 pixels a row below the ruler.
    int RowTop(int row) const;

    // Moves the playback controller's current time to the nearest frame of
    // t (not below 0), stopping playback and posing the avatar there.
    void MoveCurrentTime(float t);
    void UpdateScrollRange();
    // Paints again where the pointer was and where it is when the time it
    // shows moved since the last paint: playback moves it between events.
    void FollowCurrentTime();
    // Moves the range start or end to the nearest frame of t, unless that
    // would cross the other handle or come within 3 pixels of it.
    void DragRangeEnd(float t, bool start);
    // What lies under a cell position (a DragMode); index is the playback
    // controller's animation under it for kDragBar.
    int HitTest(int x, int y, int& index) const;
    // The arrow keys step the current time a frame; other keys are left
    // to the parents.
    void HandleKey(QKeyEvent* event);

public slots:
    void OnHScrollChange(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintRuler(QPainter& painter) const;
    void PaintRows(QPainter& painter) const;
    void PaintRange(QPainter& painter) const;
    void PaintPointer(QPainter& painter) const;
    // The columns a pointer at that x covers, the whole height of the cell.
    QRect PointerColumns(int x) const;
    // The time the pointer shows: the recording's while one runs.
    static float PointerTime();
    // The animation whose eye lies under the point; null when none.
    Tandrel::Animation* AnimationWithEyeAt(int x, int y) const;
    void SelectBar(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The time under a cell x.
    float XToTime(float x) const;
    float Zoom() const;

    AnimationEditor* m_owner = nullptr;
    bool m_isTrack = false;
    int m_dragMode = kDragNone;
    int m_unit = kUnitFrames;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    float m_panAnchor = 0.0f;
    float m_viewStart = 0.0f;
    int m_rowOffset = 0;
    QPixmap m_pointerImage;
    QImage m_visibleEye;
    QImage m_hiddenEye;
    QScrollBar* m_verticalBar = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    QCursor m_rangeStartCursor;
    QCursor m_rangeEndCursor;
    QCursor m_openHandCursor;
    QCursor m_closedHandCursor;
    QCursor m_timelineCursor;
    bool m_pressed = false;
    mutable float m_paintedTime = 0.0f;
    // Where the last paint drew the pointer; none before the first.
    mutable std::optional<int> m_paintedPointerX;
};
