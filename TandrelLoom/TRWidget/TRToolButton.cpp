#include "TRWidget/TRToolButton.h"

#include <QMainWindow>

namespace Tandrel {

TRToolButton::TRToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("TRToolButton"));
    setStyleSheet(QStringLiteral(
        "QToolButton#TRToolButton {border-image: url(:TandrelLoom/Resources/ToolBar/toolbar_bg_middle_noneandover.png) 1;"
        "border-width: 1px; padding: -2px -4px -2px -4px; margin: 2px 0px 2px 0px;}"
        "QToolButton#TRToolButton:checked {border-image: url(:TandrelLoom/Resources/ToolBar/toolbar_bg_middle_on.png) 1;}"
        "QToolButton#TRToolButton[popupMode=\"1\"] {padding-right: 7px; margin-left: 0px; margin-right: -1px;}"
        "QToolButton#TRToolButton::menu-button {background: transparent; "
        "background-image: url(:TandrelLoom/Resources/ToolBar/toolbar_common_drop_none.png); background-repeat: none;}"
        "QToolButton#TRToolButton::menu-button:hover "
        "{background-image: url(:TandrelLoom/Resources/ToolBar/toolbar_common_drop_over.png);}"
        "QToolButton#TRToolButton::menu-button:pressed "
        "{background-image: url(:TandrelLoom/Resources/ToolBar/toolbar_common_drop_on.png);}"
        "QToolButton#TRToolButton::menu-arrow {background: transparent;}"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumSize(36, 30);
    connect(this, &QToolButton::triggered, this, &TRToolButton::OnActionTriggered);
}

TRToolButton::~TRToolButton() = default;

void TRToolButton::OnActionTriggered(QAction*)
{
    const QWidget* bar = parentWidget();
    const auto* window = bar ? qobject_cast<const QMainWindow*>(bar->parentWidget()) : nullptr;
    if (window && window->centralWidget())
        window->centralWidget()->setFocus();
}

}  // namespace Tandrel
