#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>

class QWidget;

namespace Tandrel {

class NoticeSource;
class ProgressDisplay;

// What an opened progress display changed and must give back when it closes.
class ProgressBarStatus {
public:
    ProgressBarStatus() = default;
    ProgressBarStatus(const ProgressBarStatus&) = default;
    ProgressBarStatus& operator=(const ProgressBarStatus&) = default;
    virtual ~ProgressBarStatus() = default;

    bool viewTimerWasActive = true;
    bool suspendView = false;  // the display stopped the 3D view
    bool drawingWasEnabled = true;
};

// The one progress window of long operations on the GUI thread. A suspending
// display stops the 3D view's frame timer and drawing until it closes, and
// each of its updates delivers pending events other than user input, so the
// window repaints without the user starting anything else.
//
// Displays do not nest: Begin while the window is open only shows it again,
// and the first End closes it and restores the view timer and drawing as they
// were before the first Begin. Code that must close a display left open calls
// End without a Begin.
//
// The window comes from the installed ProgressDisplayFactory; the view timer
// and the drawing flag through the installed ViewSuspendAccess.
class TRProgressManager;

// How a progress display stops the 3D view while it shows: the view's frame
// timer and the drawing flag. The document repository installs these
// accessors (it reaches the window's frame); until then a display leaves the
// view alone.
struct ViewSuspendAccess {
    bool (*isTimerActive)() = nullptr;
    void (*setTimerActive)(bool active) = nullptr;
    bool (*isRenderEnabled)() = nullptr;
    void (*setRenderEnabled)(bool enabled) = nullptr;
};
void SetViewSuspendAccess(const ViewSuspendAccess& access);

// The document's progress manager, for readers below the document that
// report how far they are; null until the document installs its accessor,
// and whenever it has none.
TRProgressManager* CurrentProgressManager();
void SetProgressManagerAccess(TRProgressManager* (*current)());

class TRProgressManager : public QObject {
public:
    // parent is the main window: the window is centred over it and the
    // keyboard focus is remembered among its descendants. Not owned.
    explicit TRProgressManager(QWidget* parent);
    // Fails the fatal assertion when a display is still open.
    ~TRProgressManager() override;

    TRProgressManager(const TRProgressManager&) = delete;
    TRProgressManager& operator=(const TRProgressManager&) = delete;

    void Begin(bool suspendView);
    // Percents show clamped to 0-100. Nothing happens without an open window.
    void SetProgress(const QString& text, int percent);
    void SetPercent(int percent);
    void End();

    bool IsShowing() const { return m_display != nullptr; }
    // A long operation is under way with the view held still; its updates
    // serve timers and posted events, and work those start must not
    // resume the view in the middle of it.
    bool IsSuspendingView() const { return m_display != nullptr && m_current.suspendView; }

    // The main frame's top-left corner on the screen; the next window opens
    // centred over the frame from there.
    void SetPosition(int x, int y) { m_position = QPoint(x, y); }
    // 1 the progress-bar window (the default); 0 the notice popup, which
    // pushes no level, stays open when the work ends and, once the user
    // closes it, is deleted by the next End.
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    // The notices the popup lists; not owned.
    void SetNoticeOwner(const NoticeSource* source) { m_noticeOwner = source; }
    // The notice popup is open and not closed by the user.
    bool IsNoticeShown() const;

private:
    // After an update of a suspending display: the view must still stand
    // still; then the window gets its paint and window-system events.
    void AfterUpdate(int assertionLine);
    // In the notice style with the popup open: shows the percent there.
    bool ShowNoticePercent(int percent);
    // The widget End gives the focus back to. A widget is forgotten as soon
    // as its destruction starts: its children (the 3D view, whose going ends
    // a running start-up) are deleted after it gave its focus up, and a focus
    // handed back then would be left behind in its window once it is freed.
    void RememberFocus(QObject* widget);

    QWidget* m_parent = nullptr;
    std::deque<ProgressBarStatus> m_stack;  // one entry while the window is open
    ProgressBarStatus m_current;
    int m_style = 1;
    QPointer<QObject> m_focusWidget;
    QMetaObject::Connection m_focusGoing;
    std::unique_ptr<ProgressDisplay> m_display;
    std::unique_ptr<ProgressDisplay> m_notice;
    const NoticeSource* m_noticeOwner = nullptr;
    QPoint m_position;
};

}  // namespace Tandrel
