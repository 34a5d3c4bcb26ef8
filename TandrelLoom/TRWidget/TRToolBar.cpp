#include "TRWidget/TRToolBar.h"

#include "TRWidget/ActionUtility.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TRToolButton.h"

#include <QAction>
#include <QToolButton>

namespace Tandrel {

namespace {

const char* const kToolBarBandRules =
    "QToolBar {background-color: %1; background-clip: margin; background-origin: content;border: none; "
    "border-top: 1px solid %2; border-bottom: 1px solid %3; padding: 2px;}"
    "QToolBar::handle {image: url(:TandrelLoom/Resources/ToolBar/toolbar_handle.png); image-position: left;}";

const char* const kToolBarExtraRules =
    "QToolBar QToolButton#qt_toolbar_ext_button {border-image: none; qproperty-icon: none; "
    "image: url(:TandrelLoom/Resources/ToolBar/toolbar_common_more_none.png);}"
    "QToolBar QToolButton#qt_toolbar_ext_button:hover "
    "{image: url(:TandrelLoom/Resources/ToolBar/toolbar_common_more_over.png);}"
    "QToolBar::separator {image: url(:TandrelLoom/Resources/ToolBar/toolbar_separate.png);}";

QString ToolBarHorizontalSheet(bool withExtras)
{
    QString rules = QString::fromLatin1(kToolBarBandRules);
    if (withExtras)
        rules += QString::fromLatin1(kToolBarExtraRules);
    return TRStyleSheet::Fill(rules, {TRPalette::kWindow, TRPalette::kSunkenLight, TRPalette::kSunkenDark});
}

// Made without a parent: a tool bar takes each widget through a moment
// without one, and a widget that leaves a window walks the window's whole
// focus chain, thousands of widgets in the main window.
QToolButton* MakeCap(const QString& name, const QString& sheet)
{
    auto* cap = new QToolButton;
    cap->setObjectName(name);
    cap->setStyleSheet(sheet);
    cap->setEnabled(false);
    return cap;
}

}  // namespace

TRToolBar::TRToolBar(const QString& title, QWidget* parent, int mode)
    : QToolBar(title, parent)
    , m_mode(mode)
{
    setIconSize(QSize(36, 30));
    setStyleSheet(ToolBarHorizontalSheet(true));
    setFloatable(false);
    m_leftCap = MakeCap(QStringLiteral("dummyLeftButton"),
                        QStringLiteral("border-image: url(:TandrelLoom/Resources/ToolBar/toolbar_bg_left.png) 1;"
                                       "border-width: 1px;padding: -2px 0px -2px 0px;margin: 2px -41px 2px 1px;"));
    m_rightCap = MakeCap(QStringLiteral("dummyRightButton"),
                         QStringLiteral("border-image: url(:TandrelLoom/Resources/ToolBar/toolbar_bg_right.png) 1;"
                                        "border-width: 1px;padding: -2px 0px -2px 0px;margin: 2px 0px 2px -38px;"));
    m_leftCapAction = addWidget(m_leftCap);
    m_rightCapAction = addWidget(m_rightCap);
    connect(this, &QToolBar::orientationChanged, this, &TRToolBar::OnToolBarOrientationChanged);
}

TRToolBar::~TRToolBar()
{
    DeleteInsertedWidgets(*this);
}

void TRToolBar::AddActionButton(QAction* action)
{
    if (!action)
        return;
    // Without a parent, as the caps are made. Inserted before the cap, not
    // after taking the cap out and putting it back: each of those moves the
    // cap out of the window and in again.
    auto* button = new TRToolButton(nullptr);
    button->setDefaultAction(action);
    insertWidget(m_rightCapAction, button);
}

void TRToolBar::OnToolBarOrientationChanged(Qt::Orientation orientation)
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (horizontal)
        setStyleSheet(ToolBarHorizontalSheet(false));
    else
        setStyleSheet(TRStyleSheet::Fill(
            QStringLiteral("QToolBar {background: %1;} QToolBar::handle "
                           "{image: url(:TandrelLoom/Resources/ToolBar/toolbar_handle_vertical.png); image-position: bottom;}"),
            {TRPalette::kWindow}));
    for (QAction* cap : {m_leftCapAction, m_rightCapAction})
        if (cap)
            cap->setVisible(horizontal);
}

void TRToolBar::OnShowAndHideToolBar(bool visible)
{
    m_shown = visible;
}

}  // namespace Tandrel
