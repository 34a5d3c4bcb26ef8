// What the user arranged survives a restart and a mode switch: the docks of
// each application mode, the parked docks, the view docks' maximised state,
// the view windows' tool bars, and the layout the window was built with.
#include "TandrelLoom.h"

#include "DummyMainFrame.h"
#include "InitializeInterface.h"
#include "TitleFrame.h"

#include "Common/BugReports.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TRWidget/TRToolBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>

using Tandrel::TRDockWidget;
using Tandrel::TRToolBar;

namespace {

QSettings OpenStatus()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Status"));
}

// The tool bar's own record of its visibility is switched off while the
// window, not the user, shows or hides it.
template <typename Change>
void WithoutRemembering(TRToolBar* toolBar, Change change)
{
    QObject::disconnect(toolBar, &QToolBar::visibilityChanged, toolBar, &TRToolBar::OnShowAndHideToolBar);
    change();
    QObject::connect(toolBar, &QToolBar::visibilityChanged, toolBar, &TRToolBar::OnShowAndHideToolBar,
                     Qt::UniqueConnection);
}

QRect ReadRect(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    return value.canConvert<QRect>() ? value.toRect() : QRect();
}

bool IsMaximized(const Tandrel::TRMainDockWidget* dock)
{
    return dock && dock->m_titleBar && dock->m_titleBar->m_maximized;
}

}  // namespace

void TandrelLoom::ShowToolBarsOfMode(int mode)
{
    for (TRToolBar* toolBar : findChildren<TRToolBar*>()) {
        const QObject* owner = toolBar->parent();
        if (owner != m_pDummyWin1 && owner != m_pDummyWin2)
            continue;
        WithoutRemembering(toolBar, [&] { toolBar->setVisible(toolBar->m_mode == mode && toolBar->m_shown); });
    }
}

void TandrelLoom::SaveModeLayout(int mode)
{
    m_mainLayouts[mode] = saveState(0);
    if (m_pDummyWindow)
        m_viewLayouts[mode] = m_pDummyWindow->saveState(0);
}

bool TandrelLoom::HasModeLayout(int mode) const
{
    return m_mainLayouts.count(mode) != 0 && m_viewLayouts.count(mode) != 0;
}

void TandrelLoom::RestoreModeLayout(int mode)
{
    const QList<TRToolBar*> toolBars = findChildren<TRToolBar*>();
    for (TRToolBar* toolBar : toolBars)
        disconnect(toolBar, &QToolBar::visibilityChanged, toolBar, &TRToolBar::OnShowAndHideToolBar);
    if (const auto found = m_mainLayouts.find(mode); found != m_mainLayouts.end())
        restoreState(found->second, 0);
    if (const auto found = m_viewLayouts.find(mode); m_pDummyWindow && found != m_viewLayouts.end())
        m_pDummyWindow->restoreState(found->second, 0);
    for (TRToolBar* toolBar : toolBars)
        connect(toolBar, &QToolBar::visibilityChanged, toolBar, &TRToolBar::OnShowAndHideToolBar,
                Qt::UniqueConnection);
}

namespace {

Tandrel::TRDockingBar* BarOfSide(Qt::DockWidgetArea area, Tandrel::TRDockingBar* left, Tandrel::TRDockingBar* right)
{
    if (area == Qt::LeftDockWidgetArea)
        return left;
    if (area == Qt::RightDockWidgetArea)
        return right;
    return nullptr;
}

}  // namespace

void TandrelLoom::ReleaseDocksForMode(int mode)
{
    for (TRDockWidget* dock : findChildren<TRDockWidget*>()) {
        const bool parked = dock->IsParkedInMode(mode);
        dock->SetParkedInMode(mode, parked);
        if (!parked)
            continue;
        if (Tandrel::TRDockingBar* bar = BarOfSide(dockWidgetArea(dock), m_pLeftDockingBar, m_pRightDockingBar))
            bar->RemoveDockButton(dock);
    }
}

void TandrelLoom::CollapseDocksForMode(int mode)
{
    for (TRDockWidget* dock : findChildren<TRDockWidget*>()) {
        if (dock->m_parking.isEmpty() || !dock->IsParkedInMode(mode))
            continue;
        if (Tandrel::TRDockingBar* bar = BarOfSide(dockWidgetArea(dock), m_pLeftDockingBar, m_pRightDockingBar))
            bar->AddDockButton(dock);
        dock->hide();
    }
}

void TandrelLoom::WriteModeLayouts(QSettings& settings) const
{
    const auto write = [&settings](const QString& group, const std::map<int, QByteArray>& layouts) {
        settings.beginGroup(group);
        for (const auto& [mode, state] : layouts)
            settings.setValue(QString::number(mode), state);
        settings.endGroup();
    };
    write(QStringLiteral("DockWidget"), m_mainLayouts);
    write(QStringLiteral("MainDockWidget"), m_viewLayouts);
}

void TandrelLoom::ReadModeLayouts(QSettings& settings)
{
    const auto read = [&settings](const QString& group, std::map<int, QByteArray>& layouts) {
        settings.beginGroup(group);
        for (const QString& key : settings.childKeys()) {
            bool isNumber = false;
            const int mode = key.toInt(&isNumber, 10);
            if (isNumber)
                layouts[mode] = settings.value(key).toByteArray();
        }
        settings.endGroup();
    };
    read(QStringLiteral("DockWidget"), m_mainLayouts);
    read(QStringLiteral("MainDockWidget"), m_viewLayouts);
}

bool TandrelLoom::HasStoredModeLayouts(QSettings& settings)
{
    return settings.contains(QStringLiteral("DockWidget/1")) && settings.contains(QStringLiteral("MainDockWidget/1"));
}

void TandrelLoom::ReadDockModeFlags(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("Docking"));
    const QList<TRDockWidget*> docks = findChildren<TRDockWidget*>();
    for (const QString& key : settings.childKeys()) {
        const QVariant value = settings.value(key);
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        for (TRDockWidget* dock : docks) {
            if (dock->objectName().toUpper() == key)
                dock->m_parking = value.toMap();
        }
    }
    settings.endGroup();
}

void TandrelLoom::SwitchMode(int mode)
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    const int oldMode = library.GetApplicationMode();
    if (oldMode == mode)
        return;
    SaveModeLayout(oldMode);
    ReleaseDocksForMode(oldMode);
    library.SetApplicationMode(mode);
    if (HasModeLayout(mode))
        RestoreModeLayout(mode);
    CollapseDocksForMode(mode);
    ShowToolBarsOfMode(mode);
}

void TandrelLoom::RestoreWindowState(QSettings& settings)
{
    // A first start keeps the layout the window was built with (the default
    // layout the constructor captured is a group, not an entry).
    if (settings.childKeys().isEmpty())
        return;
    if (HasStoredModeLayouts(settings)) {
        ReadModeLayouts(settings);
        RestoreModeLayout(1);
        ReadDockModeFlags(settings);
    }
    for (auto [dock, prefix] : {std::pair{m_pAvatarDock, "3D"}, std::pair{m_pPatternDock, "2D"}}) {
        if (!dock)
            continue;
        if (dock->m_titleBar)
            dock->m_titleBar->m_maximized =
                settings.value(QLatin1String(prefix) + QStringLiteral("windowMaximized"), false).toBool();
        dock->m_restoreGeometry = ReadRect(settings, QLatin1String(prefix) + QStringLiteral("windowNormalGeometry"));
    }
    if (m_pDummyWin1)
        m_pDummyWin1->restoreState(settings.value(QStringLiteral("3DDummyWindowState")).toByteArray(), 0);
    if (m_pDummyWin2)
        m_pDummyWin2->restoreState(settings.value(QStringLiteral("2DDummyWindowState")).toByteArray(), 0);

    if (m_pTitleFrame) {
        // A screen that is gone (fewer monitors than last time) gives the primary one.
        int screenNumber = settings.value(QStringLiteral("screenNumber"), 0).toInt();
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screenNumber < 0 || screenNumber >= screens.size())
            screenNumber = std::max(0, static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen())));
        m_pTitleFrame->m_screenNumber = screenNumber;
    }

    for (TRToolBar* toolBar : findChildren<TRToolBar*>()) {
        const QVariant stored = settings.value(toolBar->objectName());
        const bool visible = stored.isValid() ? stored.toBool() : true;
        WithoutRemembering(toolBar, [&] {
            toolBar->setVisible(toolBar->m_mode == 1 && visible);
            toolBar->m_shown = visible;
        });
    }
    for (Tandrel::TRMainDockWidget* dock : {m_pAvatarDock, m_pPatternDock}) {
        if (dock && dock->m_titleBar)
            dock->m_titleBar->UpdateButtons();
    }
    CollapseDocksForMode(1);
}

void TandrelLoom::closeEvent(QCloseEvent* event)
{
    QSettings settings = OpenStatus();
    SaveModeLayout(Tandrel::Library::Instance().GetApplicationMode());
    WriteModeLayouts(settings);
    settings.setValue(QStringLiteral("3DwindowMaximized"), IsMaximized(m_pAvatarDock));
    settings.setValue(QStringLiteral("2DwindowMaximized"), IsMaximized(m_pPatternDock));
    settings.setValue(QStringLiteral("3DwindowNormalGeometry"), m_pAvatarDock ? m_pAvatarDock->m_restoreGeometry : QRect());
    settings.setValue(QStringLiteral("2DwindowNormalGeometry"),
                      m_pPatternDock ? m_pPatternDock->m_restoreGeometry : QRect());
    if (m_pDummyWin1)
        settings.setValue(QStringLiteral("3DDummyWindowState"), m_pDummyWin1->saveState(0));
    if (m_pDummyWin2)
        settings.setValue(QStringLiteral("2DDummyWindowState"), m_pDummyWin2->saveState(0));
    const int screenNumber = static_cast<int>(QGuiApplication::screens().indexOf(screen()));
    settings.setValue(QStringLiteral("screenNumber"), std::max(screenNumber, 0));
    for (TRToolBar* toolBar : findChildren<TRToolBar*>())
        settings.setValue(toolBar->objectName(), toolBar->m_shown);
    settings.sync();

    Tandrel::View2DBase* view = GetView2D();
    if (view && view->GetEditor()) {
        if (Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager())
            progress->End();
        if (AskToSaveGarment() == 2) {
            event->ignore();
            return;
        }
    }
    // Bug reports of this and recent runs stay for the user to send.
    Tandrel::EmptyTempFolderKeepingReports();
    event->accept();

    for (TRDockWidget* dock : findChildren<TRDockWidget*>()) {
        QCloseEvent dockClose;
        QCoreApplication::sendEvent(dock, &dockClose);
    }
    if (m_pInitializeInterface)
        m_pInitializeInterface->Quit();
}

void TandrelLoom::SaveDefaultLayout()
{
    QSettings settings = OpenStatus();
    settings.beginGroup(QStringLiteral("DefaultLayout"));
    if (!settings.value(QStringLiteral("IsSaveDefaultLayout"), false).toBool()) {
        settings.setValue(QStringLiteral("IsSaveDefaultLayout"), true);
        settings.setValue(QStringLiteral("DefaultGeometry"), saveGeometry());
        settings.setValue(QStringLiteral("DefaultState"), saveState(0));
        if (m_pDummyWindow) {
            settings.setValue(QStringLiteral("DummyWindowNormalState"), m_pDummyWindow->saveState(0));
            settings.setValue(QStringLiteral("DummyWindowNormalGeometry"), m_pDummyWindow->saveGeometry());
        }
        settings.setValue(QStringLiteral("3DwindowNormalGeometry"),
                          m_pAvatarDock ? m_pAvatarDock->m_restoreGeometry : QRect());
        settings.setValue(QStringLiteral("2DwindowNormalGeometry"),
                          m_pPatternDock ? m_pPatternDock->m_restoreGeometry : QRect());
    }
    settings.endGroup();
}

void TandrelLoom::OnClickedDefaultWindowLayout()
{
    QSettings settings = OpenStatus();
    settings.beginGroup(QStringLiteral("DefaultLayout"));
    if (settings.value(QStringLiteral("IsSaveDefaultLayout"), false).toBool()) {
        restoreGeometry(settings.value(QStringLiteral("DefaultGeometry")).toByteArray());
        restoreState(settings.value(QStringLiteral("DefaultState")).toByteArray(), 0);
        if (m_pDummyWindow) {
            m_pDummyWindow->restoreGeometry(settings.value(QStringLiteral("DummyWindowNormalGeometry")).toByteArray());
            m_pDummyWindow->restoreState(settings.value(QStringLiteral("DummyWindowNormalState")).toByteArray(), 0);
        }
        if (m_pAvatarDock)
            m_pAvatarDock->m_restoreGeometry = ReadRect(settings, QStringLiteral("3DwindowNormalGeometry"));
        if (m_pPatternDock)
            m_pPatternDock->m_restoreGeometry = ReadRect(settings, QStringLiteral("2DwindowNormalGeometry"));
    }
    settings.endGroup();
}
