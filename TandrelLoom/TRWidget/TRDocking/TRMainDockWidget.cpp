/*
 * Runs the floating, maximising and closing of a view dock from the signals of its custom title
 * bar. The floating and maximised marks live in the title bar, and a slot that changes one calls
 * UpdateButtons afterwards so the buttons match. Floating can also change without a button click,
 * for instance by dragging, which reaches OnFloatingDockWidget through topLevelChanged.
 */
#include "TRWidget/TRDocking/TRMainDockWidget.h"

#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>

namespace Tandrel {

TRMainDockWidget::TRMainDockWidget(QWidget* parent, QWidget* mainWindow)
    : QDockWidget(parent)
    , m_mainWindow(qobject_cast<QMainWindow*>(mainWindow))
{
    m_titleBar = new TRMainDockWidgetTitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("m_TitleBar"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWindowFlags(Qt::FramelessWindowHint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setTitleBarWidget(m_titleBar);
    m_restoreGeometry = geometry();
    connect(m_titleBar, &TRMainDockWidgetTitleBar::FloatingButtonClicked, this, &TRMainDockWidget::OnClickedFloatingButton);
    connect(m_titleBar, &TRMainDockWidgetTitleBar::MaxButtonClicked, this, &TRMainDockWidget::OnClickedMaxButton);
    connect(m_titleBar, &TRMainDockWidgetTitleBar::CloseButtonClicked, this, &TRMainDockWidget::OnClickedCloseButton);
    connect(this, &QDockWidget::topLevelChanged, this, &TRMainDockWidget::OnFloatingDockWidget);
}

TRMainDockWidget::~TRMainDockWidget() = default;

void TRMainDockWidget::OnClickedFloatingButton()
{
    if (isFloating()) {
        // The mark is set before setFloating, because that call emits topLevelChanged.
        // OnFloatingDockWidget then finds the mark already right and returns, and the buttons are
        // refreshed once, below.
        m_titleBar->m_floating = false;
        setFloating(false);
    } else {
        m_titleBar->m_floating = true;
        setFloating(true);
    }
    m_titleBar->UpdateButtons();
}

void TRMainDockWidget::OnClickedMaxButton()
{
    if (m_titleBar->m_maximized) {
        setGeometry(m_restoreGeometry);
        showNormal();
        m_titleBar->m_maximized = false;
    } else {
        // Maximising here means filling the screen by geometry while the window state stays
        // normal. The old geometry has to be saved first, as setGeometry overwrites it and the
        // next click restores from it.
        m_restoreGeometry = geometry();
        QScreen* current = screen() ? screen() : QGuiApplication::primaryScreen();
        // indexOf gives -1 for a screen that isn't in the list, and max turns that into 0.
        m_screen = std::max<int>(0, QGuiApplication::screens().indexOf(current));
        if (current) {
            QRect available = current->availableGeometry();
            // The dock stays one pixel short of the available height, so 1040 becomes 1039.
            available.setHeight(available.height() - 1);
            setGeometry(available);
        }
        showNormal();
        m_titleBar->m_maximized = true;
    }
    m_titleBar->UpdateButtons();
}

void TRMainDockWidget::OnClickedCloseButton()
{
    close();
    emit CloseButtonClicked();
}

void TRMainDockWidget::OnFloatingDockWidget(bool floating)
{
    if (floating == m_titleBar->m_floating)
        return;
    m_titleBar->m_floating = floating;
    m_titleBar->UpdateButtons();
}

void TRMainDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_mainWindow) {
        QDockWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    for (const char* name : {"action_WindowCloth", "action_WindowPattern"})
        if (auto* action = m_mainWindow->findChild<QAction*>(QString::fromLatin1(name)))
            menu.addAction(action);
    menu.exec(event->globalPos());
}

}  // namespace Tandrel
