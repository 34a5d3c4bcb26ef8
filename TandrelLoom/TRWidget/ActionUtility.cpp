#include "TRWidget/ActionUtility.h"

#include "TRWidget/TRToolBar.h"

#include <QAction>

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

}  // namespace Tandrel
