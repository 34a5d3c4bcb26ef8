#pragma once

#include <QPoint>
#include <QString>
#include <memory>

class QObject;
class QWidget;

namespace Tandrel {

class NoticeSource;

// One open progress window. Destroying the object closes the window.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay();

    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The text followed by the percent, or the percent alone.
    virtual void SetProgress(const QString& text, int percent) = 0;
    virtual void SetPercent(int percent) = 0;
    // The notice popup clears its digits before every update.
    virtual void ResetProgress() {}
    // True once the user closed the window (the notice popup only).
    virtual bool IsClosed() const { return false; }
};

// The core never builds widgets: the progress manager opens its window and
// asks after the keyboard focus through this interface. The application
// installs its widget-based factory; tests install a recorder.
class ProgressDisplayFactory {
public:
    virtual ~ProgressDisplayFactory();

    // A new window, not yet shown, centred over the parent (the main frame,
    // whose top-left corner is at position on the screen); without a parent
    // it is centred on position itself.
    virtual std::unique_ptr<ProgressDisplay> CreateDisplay(QWidget* parent, const QPoint& position) = 0;

    // The notice popup of the notice style, listing the source's notices
    // (not owned, may be null); placed as CreateDisplay places its window.
    // Null when the factory has none.
    virtual std::unique_ptr<ProgressDisplay> CreateNoticeDisplay(const NoticeSource* source, QWidget* parent,
                                                                 const QPoint& position);

    // The descendant widget of parent that has the keyboard focus, searched
    // depth-first in child order; null when there is none or no parent.
    virtual QObject* FindFocusedChild(QWidget* parent) = 0;

    // Activates the window of the widget's parent and gives the widget the
    // keyboard focus again.
    virtual void RestoreFocus(QObject* widget) = 0;
};

// Installs the factory every progress window comes from; null restores the
// default, whose windows show nothing and which never finds a focused widget.
// The caller keeps ownership and uninstalls the factory before destroying it.
void SetProgressDisplayFactory(ProgressDisplayFactory* factory);
ProgressDisplayFactory* GetProgressDisplayFactory();

// A window from the installed factory; a silent one when the factory makes
// none, so the result is never null.
std::unique_ptr<ProgressDisplay> CreateProgressDisplay(QWidget* parent, const QPoint& position);
std::unique_ptr<ProgressDisplay> CreateNoticeProgressDisplay(const NoticeSource* source, QWidget* parent,
                                                             const QPoint& position);

}  // namespace Tandrel
