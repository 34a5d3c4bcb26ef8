#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogStretchingRatioDisplay.h"

class HostWindow;
class QButtonGroup;
class QShowEvent;

namespace Tandrel {

class TitleBar;

// "Stress/Strain Map Preference": the modeless panel that chooses the
// cloth's colour map (stress, strain or fit), the range its colours span,
// the unit stresses are shown in and the directions the map counts. It is
// only a view of the document's map settings: each change is written there
// at once, and every show reads them again.
class DialogStretchingRatioDisplay : public TRDialog, public Ui::DialogStretchingRatioDisplay {
    Q_OBJECT

public:
    // The panel is a child of the main window, whose 3D window it drives.
    DialogStretchingRatioDisplay(QWidget* mainWindow, HostWindow* host);
    ~DialogStretchingRatioDisplay() override;

    // Shows the document's settings.
    void Refresh();

public slots:
    void OnClickStress();
    void OnClickStrain();
    void OnClickFit();
    void OnClick_kPa();
    void OnClick_gfcm2();
    void OnClick_mmHg();
    void OnChangeMin(double value);
    void OnChangeMax(double value);
    void OnSetWeftStretching(bool on);
    void OnSetWarpStretching(bool on);
    void OnSetShearing(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConnectSignals();
    void DisconnectSignals();
    // The map command of the 3D window, when there is one, then the
    // settings again: a command the window refused leaves the old type.
    void ChooseMap(void (*command)(HostWindow&));
    void ChooseUnit(int unit);
    void RequestRedraw();
    // Sets a box without running its slot.
    void ShowQuietly(QDoubleSpinBox& box, double value);

    TitleBar* m_titleBar = nullptr;
    HostWindow* m_mainWindow = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_unitGroup = nullptr;
};

}  // namespace Tandrel
