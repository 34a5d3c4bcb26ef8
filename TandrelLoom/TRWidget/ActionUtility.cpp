/*
 * Adds actions to bars and widgets behind null checks, and clears a tool bar's inserted widgets
 * ahead of its teardown.
 */
#include "TRWidget/ActionUtility.h"

#include "TRWidget/TRToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QWidgetAction>

namespace Tandrel {

void AddActionToToolBar(TRToolBar* toolBar, QAction* action)
{
    if (toolBar && action)
        toolBar->AddActionButton(action);
}

void AddActionToWidget(QWidget* widget, QAction* action)
{
    if (widget && action)
        widget->addAction(action);
}

void DeleteInsertedWidgets(QToolBar& toolBar)
{
    for (QAction* action : toolBar.actions()) {
        const auto* widgetAction = qobject_cast<const QWidgetAction*>(action);
        // An action owned elsewhere, or one whose shown widget is not its default widget, is left
        // alone.
        if (widgetAction && widgetAction->parent() == &toolBar
            && toolBar.widgetForAction(action) == widgetAction->defaultWidget())
            delete widgetAction->defaultWidget();
    }
}

}  // namespace Tandrel
