/*
 * Builds the custom title bar of a side dock and turns its clicks into signals or a close. The
 * constructor creates the parts but places only the frame; OnSetTitleBarLayout, driven by the
 * dock's dockLocationChanged signal, arranges the title and buttons for the current area. The
 * buttons do nothing until ConnectButtons has run. From then on a hide click leads through
 * OnHideButtonClicked to HideDockWidget, which reaches the dock and, if set, the docking bar.
 */
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"

#include "TRWidget/TRDocking/TRDockButtonSheet.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace Tandrel {

namespace {

QToolButton* MakeDockTitleButton(QWidget* parent, const QString& name, const QString& stem)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(TRDockButtonSheet::ForButton(name, stem));
    return button;
}

}  // namespace

TRDockWidgetTitleBar::TRDockWidgetTitleBar(QWidget* dock, QWidget* mainWindow)
    : QWidget(dock)
    , m_mainWindow(qobject_cast<QMainWindow*>(mainWindow))
{
    m_backgroundFrame = new QFrame(this);
    m_titleLabel = new QLabel(m_backgroundFrame);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_titleBarLayout = new QHBoxLayout(this);
    m_titleBarLayout->setSpacing(0);
    m_titleBarLayout->setContentsMargins(0, 0, 0, 0);
    m_titleBarLayout->addWidget(m_backgroundFrame);
    m_frameLayout = new QHBoxLayout(m_backgroundFrame);
    m_frameLayout->setSpacing(0);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_hideButtonLeft = MakeDockTitleButton(m_backgroundFrame, QStringLiteral("HideButtonLeft"),
                                           QStringLiteral("WidgetTitlebar_btn_hidden_left"));
    m_hideButtonRight = MakeDockTitleButton(m_backgroundFrame, QStringLiteral("HideButtonRight"),
                                            QStringLiteral("WidgetTitlebar_btn_hidden_right"));
    m_closeButton = MakeDockTitleButton(m_backgroundFrame, QStringLiteral("CloseButton"),
                                        QStringLiteral("WidgetTitlebar_btn_close"));
    // Until the first dock-area change places them, the buttons stay hidden.
    for (QToolButton* button : {m_hideButtonLeft, m_hideButtonRight, m_closeButton})
        button->hide();
    setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame{background-image : url(:TandrelLoom/Resources/WidgetTitleBar/WidgetTitlebar_img_bg.png);"
                       "border-left: 1px; border-top: 1px; border-right: 1px; border-style: solid; border-color: %1;} "
                       "QLabel { background : transparent; border: none;}"),
        {TRPalette::kOutline}));
}

TRDockWidgetTitleBar::~TRDockWidgetTitleBar() = default;

void TRDockWidgetTitleBar::OnSetTitleBarLayout(Qt::DockWidgetArea area)
{
    // A QHBoxLayout orders its items by insertion, so all four come out before they are added
    // again for the new area. removeWidget leaves them as children of the frame, so one that isn't
    // added back, such as the right hide button in the left area, has to be hidden explicitly.
    for (QWidget* widget : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_titleLabel),
                            static_cast<QWidget*>(m_hideButtonLeft), static_cast<QWidget*>(m_hideButtonRight)})
        m_frameLayout->removeWidget(widget);
    m_closeButton->show();
    if (area == Qt::LeftDockWidgetArea) {
        m_frameLayout->addWidget(m_closeButton);
        m_frameLayout->addWidget(m_titleLabel);
        m_frameLayout->addWidget(m_hideButtonLeft);
        m_hideButtonLeft->show();
        m_hideButtonRight->hide();
    } else if (area == Qt::RightDockWidgetArea) {
        m_frameLayout->addWidget(m_hideButtonRight);
        m_frameLayout->addWidget(m_titleLabel);
        m_frameLayout->addWidget(m_closeButton);
        m_hideButtonLeft->hide();
        m_hideButtonRight->show();
    } else {
        // Top, bottom and no area at all offer no hide button, since a dock is parked only on the
        // left or right.
        m_frameLayout->addWidget(m_titleLabel);
        m_frameLayout->addWidget(m_closeButton);
        m_hideButtonLeft->hide();
        m_hideButtonRight->hide();
    }
    m_frameLayout->setAlignment(m_titleLabel, Qt::AlignCenter);
}

void TRDockWidgetTitleBar::OnHideButtonClicked()
{
    emit HideDockWidget();
}

void TRDockWidgetTitleBar::ConnectButtons()
{
    // Dropping the old connections first lets the owner call this again, for instance after
    // changing m_dockingBar, without one click firing twice.
    DisconnectButtons();
    m_buttonConnections << connect(m_hideButtonLeft, &QToolButton::clicked, this, &TRDockWidgetTitleBar::OnHideButtonClicked)
                        << connect(m_hideButtonRight, &QToolButton::clicked, this, &TRDockWidgetTitleBar::OnHideButtonClicked);
    // The bar is read once, here. The dock's own link to HideDockWidget was made in its
    // constructor and isn't in this list, so it survives DisconnectButtons. Qt calls slots in
    // connection order, so the dock is marked as parked before the bar adds its button.
    if (m_dockingBar)
        m_buttonConnections << connect(this, &TRDockWidgetTitleBar::HideDockWidget, m_dockingBar,
                                       &TRDockingBar::OnCreateDockingWidget);
    if (QWidget* dock = parentWidget())
        m_buttonConnections << connect(m_closeButton, &QToolButton::clicked, dock, &QWidget::close);
}

void TRDockWidgetTitleBar::DisconnectButtons()
{
    for (const QMetaObject::Connection& connection : m_buttonConnections)
        disconnect(connection);
    m_buttonConnections.clear();
}

QString TRDockWidgetTitleBar::GetTitle() const
{
    return m_titleLabel->text();
}

QSize TRDockWidgetTitleBar::sizeHint() const
{
    // QDockWidget needs valid size hints from a custom title bar. The thickness is 20 and the long
    // side 100, so the hint is 100 by 20 normally and 20 by 100 when the dock has a vertical title
    // bar.
    const auto* dock = qobject_cast<const QDockWidget*>(parentWidget());
    const bool vertical = dock && dock->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
    return vertical ? QSize(20, 100) : QSize(100, 20);
}

QSize TRDockWidgetTitleBar::minimumSizeHint() const
{
    return sizeHint();
}

void TRDockWidgetTitleBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_mainWindow)
        return;
    QMenu menu(this);
    // The actions are looked up in the main window by object name; a name that isn't found is left
    // out, so renaming an action there removes it from this menu.
    for (const char* name : {"action_ObjectBrowser", "action_PropertyEditor", "action_Library", "actionAnimation_Editor"})
        if (auto* action = m_mainWindow->findChild<QAction*>(QString::fromLatin1(name)))
            menu.addAction(action);
    menu.exec(event->globalPos());
}

}  // namespace Tandrel
