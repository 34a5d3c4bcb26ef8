#include "Common/TRProgressManager.h"

#include "Common/ProgressDisplay.h"
#include "Common/TRAssert.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

namespace Tandrel {

namespace {

// The places this file's assertions report in the line's stead: bug reports
// already received name these numbers, so they stay as the code moves.
constexpr int kDestroyedOpenPlace = 37;
constexpr int kPercentViewRunningPlace = 213;
constexpr int kProgressViewRunningPlace = 250;

ViewSuspendAccess g_viewAccess;
TRProgressManager* (*g_currentProgress)() = nullptr;

bool IsViewTimerActive()
{
    return g_viewAccess.isTimerActive != nullptr && g_viewAccess.isTimerActive();
}

void SetViewTimerActive(bool active)
{
    if (g_viewAccess.setTimerActive != nullptr)
        g_viewAccess.setTimerActive(active);
}

// Drawing counts as enabled while nobody installed the flag.
bool IsRenderEnabled()
{
    return g_viewAccess.isRenderEnabled == nullptr || g_viewAccess.isRenderEnabled();
}

void SetRenderEnabled(bool enabled)
{
    if (g_viewAccess.setRenderEnabled != nullptr)
        g_viewAccess.setRenderEnabled(enabled);
}

// Timers, paint and window-system events run re-entrantly inside the long
// operation; clicks and keys wait until it is over.
void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void SetViewSuspendAccess(const ViewSuspendAccess& access)
{
    g_viewAccess = access;
}

TRProgressManager* CurrentProgressManager()
{
    return g_currentProgress != nullptr ? g_currentProgress() : nullptr;
}

void SetProgressManagerAccess(TRProgressManager* (*current)())
{
    g_currentProgress = current;
}

TRProgressManager::TRProgressManager(QWidget* parent) : m_parent(parent) {}

TRProgressManager::~TRProgressManager()
{
    trAssert(m_stack.empty(), __FILE__, kDestroyedOpenPlace);
}

bool TRProgressManager::IsNoticeShown() const
{
    return m_notice && !m_notice->IsClosed();
}

void TRProgressManager::Begin(bool suspendView)
{
    RememberFocus(GetProgressDisplayFactory()->FindFocusedChild(m_parent));

    if (m_style == 0) {
        if (!m_notice) {
            m_notice = CreateNoticeProgressDisplay(m_noticeOwner, m_parent, m_position);
            m_notice->ResetProgress();
            m_notice->Show();
        }
        ProcessPendingEvents();
        return;
    }

    if (!m_display) {
        m_stack.push_back(m_current);
        m_current.suspendView = suspendView;
        m_current.drawingWasEnabled = IsRenderEnabled();
        m_current.viewTimerWasActive = IsViewTimerActive();
        if (suspendView) {
            SetViewTimerActive(false);
            SetRenderEnabled(false);
        }
        m_display = CreateProgressDisplay(m_parent, m_position);
    }
    m_display->Show();
    ProcessPendingEvents();
}

void TRProgressManager::SetProgress(const QString& text, int percent)
{
    if (ShowNoticePercent(percent))
        return;
    if (!m_display)
        return;
    m_display->SetProgress(text, std::clamp(percent, 0, 100));
    AfterUpdate(kProgressViewRunningPlace);
}

void TRProgressManager::SetPercent(int percent)
{
    if (ShowNoticePercent(percent))
        return;
    if (!m_display)
        return;
    m_display->SetPercent(std::clamp(percent, 0, 100));
    AfterUpdate(kPercentViewRunningPlace);
}

bool TRProgressManager::ShowNoticePercent(int percent)
{
    if (m_style != 0 || !m_notice)
        return false;
    m_notice->ResetProgress();
    m_notice->SetPercent(std::clamp(percent, 0, 100));
    ProcessPendingEvents();
    return true;
}

void TRProgressManager::AfterUpdate(int assertionPlace)
{
    // A display that does not suspend the view leaves event handling to its
    // caller, which returns to the event loop between updates.
    if (!m_current.suspendView)
        return;
    trAssert(!IsViewTimerActive(), __FILE__, assertionPlace);
    ProcessPendingEvents();
}

void TRProgressManager::End()
{
    // The popup calls this from its own close handling: the display lets
    // the window go later, never under its feet.
    if (m_notice && m_notice->IsClosed() && m_stack.empty())
        m_notice.reset();
    if (m_display) {
        SetViewTimerActive(m_current.viewTimerWasActive);
        SetRenderEnabled(m_current.drawingWasEnabled);
        if (!m_stack.empty()) {
            m_current = m_stack.back();
            m_stack.pop_back();
        }
        if (m_stack.empty()) {
            m_display->Hide();
            m_display.reset();
        }
    }
    if (m_focusWidget)
        GetProgressDisplayFactory()->RestoreFocus(m_focusWidget.data());
    RememberFocus(nullptr);
}

void TRProgressManager::RememberFocus(QObject* widget)
{
    disconnect(m_focusGoing);
    m_focusWidget = widget;
    if (widget != nullptr)
        m_focusGoing = connect(widget, &QObject::destroyed, this, [this] { m_focusWidget = nullptr; });
}

}  // namespace Tandrel
