#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogGraphicOption.h"

class QButtonGroup;

namespace Tandrel {
class TitleBar;
}

// How the 3D window draws: shadows, shaders and the multisampling level,
// kept in "Graphic Option" and read while the main window is built. The
// start-up shows it unless "Don't show again" is stored; the main window
// keeps one, never shown, as the holder of the values it read.
class DialogGraphicOption : public Tandrel::TRDialog, public Ui::DialogGraphicOption {
    Q_OBJECT

public:
    static constexpr int kSampleIndexCount = 6;  // off, 2, 4, 8, 16, 32 samples
    // The layout the store is written in; a newer one is not read at all.
    static constexpr int kRegistryVersion = 1;

    DialogGraphicOption();
    ~DialogGraphicOption() override;

    // Fills the values and the controls from the store: a store of this
    // layout whole (a missing key reads off or 0), an older one key by key
    // with shadow and shader on and four samples for what it lacks. An index
    // outside 0..5 reads 0.
    void ReadSettings();

    // The values read or last written, not the controls' states.
    bool IsViewShadow() const { return m_viewShadow; }
    bool IsUseShader() const { return m_useShader; }
    bool IsTurnOffOption() const { return m_turnOffOption; }
    int GetSampleIndex() const { return m_samples; }

public slots:
    // OK: the controls become the values and are stored.
    void WriteSettings();

private:
    bool m_viewShadow = false;
    bool m_useShader = false;
    int m_samples = 0;
    bool m_turnOffOption = false;
    QButtonGroup* m_samplesGroup = nullptr;
    Tandrel::TitleBar* m_titleBar = nullptr;
};
