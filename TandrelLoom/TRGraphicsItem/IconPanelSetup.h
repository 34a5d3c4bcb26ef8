#pragma once

#include <vector>

class HostWindow;
class QAction;
class QtView3D;

// The main window's steps for the icon panels over the 3D window: the
// shortcut hints of the tool tips, building the four panels, showing or
// hiding them together and keeping them in step with the model every tick.
class IconPanelSetup {
public:
    // Each action with a tool tip and a shortcut shows " ( shortcut )" after
    // its own tip. The tip is kept aside the first time, so that each
    // preference reload names the shortcut once, the current one.
    static void AddShortcutHintsToToolTips(const std::vector<QAction*>& actions);
    // The two check panels and the two rendering-style panels, stored in
    // the 3D host; nothing without one, or when it holds its panels already.
    static void CreateView3DIconPanels(HostWindow& window);
    static void SetView3DIconPanelsVisible(QtView3D& host, bool visible);
    // The frame tick's refresh. Panels whose icons show the same as at the
    // last tick are left alone, so an idle window paints nothing.
    static void KeepView3DIconsInStep(QtView3D& host);
};
