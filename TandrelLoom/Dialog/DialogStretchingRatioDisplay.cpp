#include "Dialog/DialogStretchingRatioDisplay.h"

#include "HostWindow.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"
#include "TRWidget/TitleBar.h"

#include <QButtonGroup>
#include <QShowEvent>
#include <QSignalBlocker>

namespace Tandrel {

namespace {

constexpr int32_t kMapStress = 0;
constexpr int32_t kMapStrain = 1;
constexpr int32_t kMapFit = 2;
constexpr int32_t kUnitKiloPascal = 0;
constexpr int32_t kUnitGramForcePerSquareCentimetre = 1;
constexpr int32_t kUnitMillimetreOfMercury = 2;
// Min stays below Max by at least this much: a percentage point of strain
// (as a stretch ratio) or a kilopascal of stress.
constexpr float kStrainGap = 0.01f;
constexpr float kStressGap = 1.0f;
constexpr double kPercent = 100.0;

QString PressureSuffix(int32_t unit)
{
    switch (unit) {
    case kUnitKiloPascal:
        return QStringLiteral(" kPa");
    case kUnitGramForcePerSquareCentimetre:
        return QStringLiteral(" gf/cm2");
    default:
        return QStringLiteral(" mmHg");
    }
}

}  // namespace

DialogStretchingRatioDisplay::DialogStretchingRatioDisplay(QWidget* mainWindow, HostWindow* host)
    : TRDialog(mainWindow), m_mainWindow(host)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());

    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(radioButtonStress, kMapStress);
    m_typeGroup->addButton(radioButtonStrain, kMapStrain);
    m_typeGroup->addButton(radioButtonFit, kMapFit);
    m_unitGroup = new QButtonGroup(this);
    for (QRadioButton* unit : {radioButton_kPa, radioButton_gfcm2, radioButton_mmHg})
        m_unitGroup->addButton(unit, 0);
    InstallSpinBoxFilters();
}

DialogStretchingRatioDisplay::~DialogStretchingRatioDisplay() = default;

void DialogStretchingRatioDisplay::showEvent(QShowEvent* event)
{
    Refresh();
    TRDialog::showEvent(event);
}

void DialogStretchingRatioDisplay::Refresh()
{
    DisconnectSignals();
    Library& library = Library::Instance();
    const MapDisplaySettings& map = library.GetMapDisplaySettings();
    if (map.m_mapKind != kMapStress) {
        doubleSpinBoxMin->setSuffix(QStringLiteral(" %"));
        doubleSpinBoxMax->setSuffix(QStringLiteral(" %"));
        doubleSpinBoxMin->setValue(map.m_mapStrainMin * kPercent);
        doubleSpinBoxMax->setValue(map.m_mapStrainMax * kPercent);
    } else {
        doubleSpinBoxMin->setSuffix(PressureSuffix(map.m_pressureUnit));
        doubleSpinBoxMax->setSuffix(PressureSuffix(map.m_pressureUnit));
        doubleSpinBoxMin->setValue(library.ToPressureUnit(map.m_mapStressMin));
        doubleSpinBoxMax->setValue(library.ToPressureUnit(map.m_mapStressMax));
    }
    checkBoxWeftStretching->setChecked(map.m_mapWeft);
    checkBoxWarpStretching->setChecked(map.m_mapWarp);
    checkBoxShearing->setChecked(map.m_mapShearing);
    // The type's toggles (made by the form) enable the unit group for
    // stress alone.
    QRadioButton* type = map.m_mapKind == kMapStress   ? radioButtonStress
                         : map.m_mapKind == kMapStrain ? radioButtonStrain
                                                       : radioButtonFit;
    type->setChecked(true);
    QRadioButton* unit = map.m_pressureUnit == kUnitKiloPascal                    ? radioButton_kPa
                         : map.m_pressureUnit == kUnitGramForcePerSquareCentimetre ? radioButton_gfcm2
                                                                                   : radioButton_mmHg;
    unit->setChecked(true);
    ConnectSignals();
}

void DialogStretchingRatioDisplay::ConnectSignals()
{
    const auto unique = Qt::UniqueConnection;
    connect(radioButtonStress, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickStress, unique);
    connect(radioButtonStrain, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickStrain, unique);
    connect(radioButtonFit, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickFit, unique);
    connect(radioButton_kPa, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_kPa, unique);
    connect(radioButton_gfcm2, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_gfcm2, unique);
    connect(radioButton_mmHg, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_mmHg, unique);
    connect(doubleSpinBoxMin, &QDoubleSpinBox::valueChanged, this, &DialogStretchingRatioDisplay::OnChangeMin, unique);
    connect(doubleSpinBoxMax, &QDoubleSpinBox::valueChanged, this, &DialogStretchingRatioDisplay::OnChangeMax, unique);
    connect(checkBoxWeftStretching, &QCheckBox::toggled, this, &DialogStretchingRatioDisplay::OnSetWeftStretching,
            unique);
    connect(checkBoxWarpStretching, &QCheckBox::toggled, this, &DialogStretchingRatioDisplay::OnSetWarpStretching,
            unique);
    connect(checkBoxShearing, &QCheckBox::toggled, this, &DialogStretchingRatioDisplay::OnSetShearing, unique);
}

void DialogStretchingRatioDisplay::DisconnectSignals()
{
    disconnect(radioButtonStress, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickStress);
    disconnect(radioButtonStrain, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickStrain);
    disconnect(radioButtonFit, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClickFit);
    disconnect(radioButton_kPa, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_kPa);
    disconnect(radioButton_gfcm2, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_gfcm2);
    disconnect(radioButton_mmHg, &QRadioButton::clicked, this, &DialogStretchingRatioDisplay::OnClick_mmHg);
    disconnect(doubleSpinBoxMin, &QDoubleSpinBox::valueChanged, this, &DialogStretchingRatioDisplay::OnChangeMin);
    disconnect(doubleSpinBoxMax, &QDoubleSpinBox::valueChanged, this, &DialogStretchingRatioDisplay::OnChangeMax);
    disconnect(checkBoxWeftStretching, &QCheckBox::toggled, this,
               &DialogStretchingRatioDisplay::OnSetWeftStretching);
    disconnect(checkBoxWarpStretching, &QCheckBox::toggled, this,
               &DialogStretchingRatioDisplay::OnSetWarpStretching);
    disconnect(checkBoxShearing, &QCheckBox::toggled, this, &DialogStretchingRatioDisplay::OnSetShearing);
}

void DialogStretchingRatioDisplay::ChooseMap(void (*command)(HostWindow&))
{
    if (m_mainWindow != nullptr)
        command(*m_mainWindow);
    Refresh();
}

void DialogStretchingRatioDisplay::OnClickStress()
{
    ChooseMap([](HostWindow& window) {
        if (View3DWidget* view = window.GetView3DWidget())
            view->GetScene()->OnClothPressure();
    });
}

void DialogStretchingRatioDisplay::OnClickStrain()
{
    ChooseMap([](HostWindow& window) {
        if (View3DWidget* view = window.GetView3DWidget())
            view->GetScene()->OnStrainMap();
    });
}

void DialogStretchingRatioDisplay::OnClickFit()
{
    ChooseMap([](HostWindow& window) {
        if (View3DWidget* view = window.GetView3DWidget())
            view->GetScene()->OnFitMap();
    });
}

void DialogStretchingRatioDisplay::ChooseUnit(int unit)
{
    Library::Instance().SetPressureUnit(unit);
    Refresh();
    RequestRedraw();
}

void DialogStretchingRatioDisplay::OnClick_kPa()
{
    ChooseUnit(kUnitKiloPascal);
}

void DialogStretchingRatioDisplay::OnClick_gfcm2()
{
    ChooseUnit(kUnitGramForcePerSquareCentimetre);
}

void DialogStretchingRatioDisplay::OnClick_mmHg()
{
    ChooseUnit(kUnitMillimetreOfMercury);
}

void DialogStretchingRatioDisplay::OnChangeMin(double value)
{
    Library& library = Library::Instance();
    MapDisplaySettings& map = library.GetMapDisplaySettings();
    if (map.m_mapKind != kMapStress) {
        if (value / kPercent >= map.m_mapStrainMax) {
            map.m_mapStrainMin = map.m_mapStrainMax - kStrainGap;
            ShowQuietly(*doubleSpinBoxMin, map.m_mapStrainMin * kPercent);
        } else {
            map.m_mapStrainMin = static_cast<float>(value / kPercent);
        }
    } else {
        const float pressure = library.FromPressureUnit(static_cast<float>(value));
        if (pressure >= map.m_mapStressMax) {
            map.m_mapStressMin = map.m_mapStressMax - kStressGap;
            ShowQuietly(*doubleSpinBoxMin, library.ToPressureUnit(map.m_mapStressMin));
        } else {
            map.m_mapStressMin = pressure;
        }
    }
    RequestRedraw();
}

void DialogStretchingRatioDisplay::OnChangeMax(double value)
{
    Library& library = Library::Instance();
    MapDisplaySettings& map = library.GetMapDisplaySettings();
    if (map.m_mapKind != kMapStress) {
        if (map.m_mapStrainMin >= value / kPercent) {
            map.m_mapStrainMax = map.m_mapStrainMin + kStrainGap;
            ShowQuietly(*doubleSpinBoxMax, map.m_mapStrainMax * kPercent);
        } else {
            map.m_mapStrainMax = static_cast<float>(value / kPercent);
        }
    } else {
        const float pressure = library.FromPressureUnit(static_cast<float>(value));
        if (map.m_mapStressMin >= pressure) {
            map.m_mapStressMax = map.m_mapStressMin + kStressGap;
            ShowQuietly(*doubleSpinBoxMax, library.ToPressureUnit(map.m_mapStressMax));
        } else {
            map.m_mapStressMax = pressure;
        }
    }
    RequestRedraw();
}

void DialogStretchingRatioDisplay::OnSetWeftStretching(bool on)
{
    Library::Instance().GetMapDisplaySettings().m_mapWeft = on;
    RequestRedraw();
}

void DialogStretchingRatioDisplay::OnSetWarpStretching(bool on)
{
    Library::Instance().GetMapDisplaySettings().m_mapWarp = on;
    RequestRedraw();
}

void DialogStretchingRatioDisplay::OnSetShearing(bool on)
{
    Library::Instance().GetMapDisplaySettings().m_mapShearing = on;
    RequestRedraw();
}

void DialogStretchingRatioDisplay::RequestRedraw()
{
    if (m_mainWindow == nullptr)
        return;
    if (View3DWidget* view = m_mainWindow->GetView3DWidget())
        view->GetScene()->RequestRedraw();
}

void DialogStretchingRatioDisplay::ShowQuietly(QDoubleSpinBox& box, double value)
{
    const QSignalBlocker quiet(box);
    box.setValue(value);
}

}  // namespace Tandrel
