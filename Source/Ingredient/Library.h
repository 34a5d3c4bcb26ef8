#pragma once

#include "Ingredient/ViewControlSettings.h"

#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace Tandrel {

class MainFrameBase;
class TRProgressManager;

// The one document repository and simulation driver of the program. It owns
// the element lists of the open document, the scene's simulation settings,
// the avatar and the animation controllers, and keeps the core's run-time
// state (display and input state, the GUI pointer, the GL resources).
//
// There is one instance, a static object reached through Instance(). Tests
// may construct a local one to look at construction defaults.
class Library {
public:
    static Library& Instance();

    Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    virtual ~Library();

    // The progress window's manager; null before the main window exists.
    TRProgressManager* GetProgressManager() const { return m_progressManager; }

    // Whether the 3D view may draw.
    void SetRenderEnabled(bool enabled) { m_renderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_renderEnabled; }

    // The GUI behind the core; null until the 3D window host sets it.
    MainFrameBase* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(MainFrameBase* mainFrame) { m_mainFrame = mainFrame; }

    // The 3D view-control bindings; null only after ReleaseAll.
    ViewControlSettings* GetViewControlSettings() const { return m_viewControlSettings.get(); }
    // Reads the 21 bindings from the settings store ("preference", group
    // "View Control", sub-group "3D ViewControl") into the record; a missing
    // key reads as code 0 (0.0 for the zoom increment).
    static void LoadPreferences(ViewControlSettings& settings);
    // LoadPreferences on the Library's own record.
    void ReloadViewControlSettings();

private:
    std::unique_ptr<ViewControlSettings> m_viewControlSettings = std::make_unique<ViewControlSettings>();
    MainFrameBase* m_mainFrame = nullptr;
    TRProgressManager* m_progressManager = nullptr;
    bool m_renderEnabled = true;
};

}  // namespace Tandrel
