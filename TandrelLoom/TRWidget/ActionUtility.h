#pragma once

class QAction;
class QWidget;

namespace Tandrel {

class TRToolBar;

// Both do nothing when either pointer is null, so a window can add the
// actions of optional parts without testing each one.
void AddActionToToolBar(TRToolBar* toolBar, QAction* action);
void AddActionToWidget(QWidget* widget, QAction* action);

}  // namespace Tandrel
