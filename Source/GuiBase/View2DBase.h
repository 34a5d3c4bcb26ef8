#pragma once

#include <vector>

#include "GuiBase/FrameProbe.h"

namespace Tandrel {

class MainFrameBase;
class Pattern;
class PatternEditor;

// The core's side of the 2D pattern window. The window host derives from it.
class View2DBase {
public:
    View2DBase() = default;
    View2DBase(const View2DBase&) = delete;
    View2DBase& operator=(const View2DBase&) = delete;
    virtual ~View2DBase();

    // Repaints the whole 2D view; nothing in this base.
    virtual void RequestRedraw();
    // Repaints where these patterns lie, for a change of their look alone
    // (a fabric's selection); a window may repaint more. The whole view in
    // this base.
    virtual void RequestRedrawOf(const std::vector<const Pattern*>& patterns);
    // The mouse buttons held in the view now (1 left, 2 right, 4 middle,
    // or-ed); the held record in this base.
    virtual int GetHeldMouseButtons() const;

    // --- main frame, editor and held buttons ---
    // Flips one button bit (1 left, 2 right, 4 middle) of the held record.
    void ToggleHeldMouseButton(int button) { m_HeldButtons ^= button; }
    int GetHeldButtonRecord() const { return m_HeldButtons; }
    // Hears each stage of the window's paint end; null (the default) for none.
    void SetFrameProbe(FrameProbe* probe) { m_frameProbe = probe; }
    FrameProbe* GetFrameProbe() const { return m_frameProbe; }
    // The main frame the view reports to and the editor it shows; the host
    // sets both when it is built, test frames give their own.
    MainFrameBase* GetMainFrame() const { return m_MainFrame; }
    void SetMainFrame(MainFrameBase* frame) { m_MainFrame = frame; }
    PatternEditor* GetEditor() const { return m_Editor; }
    void SetEditor(PatternEditor* editor) { m_Editor = editor; }

private:
    MainFrameBase* m_MainFrame = nullptr;
    PatternEditor* m_Editor = nullptr;
    int m_HeldButtons = 0;
    FrameProbe* m_frameProbe = nullptr;
    // --- end main frame, editor and held buttons ---
};

}  // namespace Tandrel
