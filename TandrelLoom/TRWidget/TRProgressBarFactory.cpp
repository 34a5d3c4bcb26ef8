#include "TRWidget/TRProgressBarFactory.h"

#include "TRWidget/NoticeProgressWidget.h"
#include "TRWidget/TRProgressBar.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace Tandrel {

namespace {

// The window is a child of the main window, which may be destroyed first
// (at quit); the guard keeps the display from deleting it twice.
class TRProgressBarDisplay final : public ProgressDisplay {
public:
    TRProgressBarDisplay(QWidget* parent, const QPoint& position, TRProgressBarFactory::UncoveredFunction uncovered)
        : m_window(new TRProgressBar(parent, position)), m_uncovered(std::move(uncovered))
    {
    }

    ~TRProgressBarDisplay() override { delete m_window.data(); }

    void Show() override
    {
        if (m_window)
            m_window->show();
    }

    void Hide() override
    {
        if (!m_window)
            return;
        const bool shown = m_window->isVisible();
        const QRect area = m_window->frameGeometry();
        m_window->hide();
        if (shown && m_uncovered)
            m_uncovered(area);
    }

    void SetProgress(const QString& text, int percent) override
    {
        if (m_window)
            m_window->SetProgress(text, percent);
    }

    void SetPercent(int percent) override
    {
        if (m_window)
            m_window->SetPercent(percent);
    }

private:
    QPointer<TRProgressBar> m_window;
    TRProgressBarFactory::UncoveredFunction m_uncovered;
};

// The popup may close itself (and so end the manager's notice) from inside
// its own event handling, so it is let go later rather than deleted here.
class NoticeProgressDisplay final : public ProgressDisplay {
public:
    NoticeProgressDisplay(const NoticeSource* source, QWidget* parent, const QPoint& position)
        : m_window(new NoticeProgressWidget(source, parent, position))
    {
    }

    ~NoticeProgressDisplay() override
    {
        if (m_window)
            m_window->deleteLater();
    }

    void Show() override
    {
        if (m_window)
            m_window->show();
    }

    void Hide() override
    {
        if (m_window)
            m_window->hide();
    }

    void SetProgress(const QString&, int percent) override { SetPercent(percent); }

    void SetPercent(int percent) override
    {
        if (m_window)
            m_window->SetPercent(percent);
    }

    void ResetProgress() override
    {
        if (m_window)
            m_window->ResetProgress();
    }

    bool IsClosed() const override { return !m_window || m_window->m_closed; }

private:
    QPointer<NoticeProgressWidget> m_window;
};

QWidget* FindFocusedDescendant(const QWidget* parent)
{
    for (QObject* child : parent->children()) {
        QWidget* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (widget->hasFocus())
            return widget;
        if (QWidget* found = FindFocusedDescendant(widget))
            return found;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ProgressDisplay> TRProgressBarFactory::CreateDisplay(QWidget* parent, const QPoint& position)
{
    return std::make_unique<TRProgressBarDisplay>(parent, position, m_uncovered);
}

std::unique_ptr<ProgressDisplay> TRProgressBarFactory::CreateNoticeDisplay(const NoticeSource* source, QWidget* parent,
                                                                          const QPoint& position)
{
    return std::make_unique<NoticeProgressDisplay>(source, parent, position);
}

QObject* TRProgressBarFactory::FindFocusedChild(QWidget* parent)
{
    return parent ? FindFocusedDescendant(parent) : nullptr;
}

void TRProgressBarFactory::RestoreFocus(QObject* object)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    if (QWidget* parent = widget->parentWidget())
        parent->activateWindow();
    widget->setFocus();
}

}  // namespace Tandrel
