/*
 * Shows the title bar of a view dock and reports clicks without acting on the dock itself. Button
 * clicks and double clicks go out as signals; the dock does the work, updates m_floating and
 * m_maximized and calls UpdateButtons to bring the buttons into line. Presses and moves are passed
 * on to the dock.
 */
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"

#include "TRWidget/TRDocking/TRDockButtonSheet.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace Tandrel {

namespace {

QToolButton* MakeViewDockButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace

TRMainDockWidgetTitleBar::TRMainDockWidgetTitleBar(QWidget* dock)
    : QWidget(dock)
{
    m_backgroundFrame = new QFrame(this);
    m_titleLabel = new QLabel(m_backgroundFrame);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_floatingButton = MakeViewDockButton(m_backgroundFrame, QStringLiteral("FloatingButton"));
    m_maxButton = MakeViewDockButton(m_backgroundFrame, QStringLiteral("MaxButton"));
    m_closeButton = MakeViewDockButton(m_backgroundFrame, QStringLiteral("CloseButton"));
    // The close button looks the same in each state, so its sheet is set once here. The other two
    // get theirs from UpdateButtons, which needs both buttons to exist.
    m_closeButton->setStyleSheet(
        TRDockButtonSheet::ForButton(QStringLiteral("CloseButton"), QStringLiteral("WidgetTitlebar_btn_win_close")));
    m_maxButton->hide();
    UpdateButtons();

    m_frameLayout = new QHBoxLayout(m_backgroundFrame);
    m_frameLayout->setSpacing(0);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->addWidget(m_titleLabel, 0, Qt::AlignCenter);
    m_frameLayout->addWidget(m_floatingButton);
    m_frameLayout->addWidget(m_maxButton);
    m_frameLayout->addWidget(m_closeButton);
    m_titleBarLayout = new QHBoxLayout(this);
    m_titleBarLayout->setSpacing(0);
    m_titleBarLayout->setContentsMargins(0, 0, 0, 0);
    m_titleBarLayout->addWidget(m_backgroundFrame);

    connect(m_floatingButton, &QToolButton::clicked, this, &TRMainDockWidgetTitleBar::OnClickedFloatingButton);
    connect(m_maxButton, &QToolButton::clicked, this, &TRMainDockWidgetTitleBar::OnClickedMaxButton);
    connect(m_closeButton, &QToolButton::clicked, this, &TRMainDockWidgetTitleBar::OnClickedCloseButton);
    setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame{background-image: url(:TandrelLoom/Resources/WidgetTitleBar/WidgetTitlebar_img_bg.png); "
                       "border-left: 1px; border-right: 1px; border-top: 1px; border-style: solid; border-color: %1;}"
                       "QLabel {background: transparent; border: none;}"),
        {TRPalette::kOutline}));
}

TRMainDockWidgetTitleBar::~TRMainDockWidgetTitleBar() = default;

void TRMainDockWidgetTitleBar::UpdateButtons()
{
    m_floatingButton->setStyleSheet(TRDockButtonSheet::ForButton(
        QStringLiteral("FloatingButton"), m_floating ? QStringLiteral("WidgetTitlebar_btn_win_refloating")
                                                     : QStringLiteral("WidgetTitlebar_btn_win_floating")));
    m_maxButton->setVisible(m_floating);
    m_maxButton->setStyleSheet(TRDockButtonSheet::ForButton(
        QStringLiteral("MaxButton"), m_maximized ? QStringLiteral("WidgetTitlebar_btn_win_resize")
                                                 : QStringLiteral("WidgetTitlebar_btn_win_fit")));
}

void TRMainDockWidgetTitleBar::OnClickedFloatingButton()
{
    emit FloatingButtonClicked();
}

void TRMainDockWidgetTitleBar::OnClickedMaxButton()
{
    emit MaxButtonClicked();
}

void TRMainDockWidgetTitleBar::OnClickedCloseButton()
{
    emit CloseButtonClicked();
}

void TRMainDockWidgetTitleBar::mousePressEvent(QMouseEvent* event)
{
    // Taking the focus makes a field that is being edited elsewhere lose it.
    setFocus();
    // Ignored, so the dock's own handling drags, floats and docks it.
    event->ignore();
}

void TRMainDockWidgetTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    // From docked, the first double click floats the view and the next one maximises it; another
    // restores it while the maximised mark stands. The event stays accepted, so QDockWidget's own
    // double-click handling, which also toggles floating, doesn't run on top.
    if (m_floating)
        emit MaxButtonClicked();
    else
        emit FloatingButtonClicked();
}

void TRMainDockWidgetTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // A maximised dock dragged away is no longer maximised.
    if (m_floating && m_maximized) {
        const QWidget* dock = parentWidget();
        // The dock fills its screen through setGeometry and showNormal, so its window state isn't
        // maximised and this normally yields false. With Qt's default of no mouse tracking, moves
        // come only while a button is held, so the first move of a drag clears the mark. The next
        // click on the maximise button then saves the current geometry and maximises again.
        m_maximized = dock && dock->isMaximized();
        UpdateButtons();
    }
    event->ignore();
}

}  // namespace Tandrel
