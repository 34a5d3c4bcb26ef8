#pragma once

class QAction;
class QToolBar;
class QWidget;

namespace Tandrel {

class TRToolBar;

// Both do nothing when either pointer is null, so a window can add the
// actions of optional parts without testing each one.
void AddActionToToolBar(TRToolBar* toolBar, QAction* action);
void AddActionToWidget(QWidget* widget, QAction* action);

// Deletes the widgets the tool bar's own widget actions show (those made by
// addWidget and insertWidget), which would go with those actions anyway.
// A tool bar torn down with them hands each back to its action, which takes
// it out of the window first, and each such move walks the window's whole
// focus chain: thousands of widgets in the main window. Deleted first, they
// simply leave the bar.
void DeleteInsertedWidgets(QToolBar& toolBar);

}  // namespace Tandrel
