// The preferences dialog's "Graphic Option" and "Etc" pages: the graphic
// options of the next start and the program-wide defaults.
#include "Dialog/DialogPreference.h"

#include "Dialog/DialogGraphicOption.h"
#include "TandrelLoom.h"

#include "Common/FileTable/FileTable.h"
#include "Common/ProductInfo.h"
#include "Common/PathUtility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"

#include <QButtonGroup>
#include <QSettings>

using Tandrel::Library;

namespace {

QSettings OpenPreferenceStore(const char* application)
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QLatin1String(application));
}

const QString kArrangementTypeKey = QStringLiteral("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane");

constexpr int kInchUnit = 2;
constexpr int kCentimetreUnit = 3;
constexpr int kMillimetreUnit = 4;

}  // namespace

void DialogPreference::LoadGraphicOptionPage()
{
    const DialogGraphicOption* held = m_window != nullptr ? m_window->GetGraphicOptionDialog() : nullptr;
    const int heldSamples = held != nullptr ? held->GetSampleIndex() : 0;
    if (QAbstractButton* button = m_antiAliasingGroup->button(heldSamples))
        button->setChecked(true);
    QSettings settings = OpenPreferenceStore("Graphic Option");
    // A key the store lacks shows what this run was started with.
    const auto showFlag = [&settings](QCheckBox* box, const char* key, bool fallback) {
        const QString name = QLatin1String(key);
        box->setChecked(settings.contains(name) ? settings.value(name).toString() == QLatin1String("true") : fallback);
    };
    showFlag(ViewShadow, "viewShadow", held != nullptr && held->IsViewShadow());
    showFlag(UseShader, "useShader", held != nullptr && held->IsUseShader());
    if (settings.contains(QStringLiteral("samples"))) {
        const int stored = settings.value(QStringLiteral("samples")).toInt();
        if (QAbstractButton* button = m_antiAliasingGroup->button(stored)) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = m_antiAliasingGroup->checkedButton()) {
            // An index without a button ticks none.
            m_antiAliasingGroup->setExclusive(false);
            checked->setChecked(false);
            m_antiAliasingGroup->setExclusive(true);
        }
    }
}

Tandrel::Camera* DialogPreference::FindCamera() const
{
    Tandrel::View3DBase* scene = m_window != nullptr ? m_window->GetScene3D() : nullptr;
    return scene != nullptr ? scene->GetCamera() : nullptr;
}

void DialogPreference::LoadEtcPage()
{
    Library& library = Library::Instance();
    ArrangeTypeComboBox->setCurrentIndex(library.GetArrangementType() != 0 ? 1 : 0);
    // What the start-up read is kept in the boxes' ranges, as the start-up
    // keeps it; nothing is written back.
    spinBoxArrangementPointRadius->setValue(
        TandrelLoom::ClampArrangementPointSize(QVariant(library.GetArrangementPointRadius()), 1.0f));
    spinBoxParticleDistance->setValue(TandrelLoom::ClampParticleDistance(QVariant(library.GetParticleDistance()), 20.0f));
    if (const Tandrel::Camera* camera = FindCamera()) {
        cameraAxisYpos->setValue(camera->GetOffsetSettings().y);
        cameraAxisXangle->setValue(camera->GetAngleSettings().x);
    }
    ProjectFilePath->setText(OpenPreferenceStore("Path").value(QStringLiteral("projectFilePath")).toString());
    switch (library.GetDisplayUnit()) {
    case kInchUnit: inchRadioButton->setChecked(true); break;
    case kCentimetreUnit: centimeterRadioButton->setChecked(true); break;
    case kMillimetreUnit: milimeterRadioButton->setChecked(true); break;
    default: break;
    }
    checkBoxKeepTheLatestStitchProperties->setChecked(library.IsKeepStitchProperty());
}

void DialogPreference::ConnectPages()
{
    for (QComboBox* box : ViewControlBoxes())
        ConnectViewControlBox(box);
    connect(ZoomIncrement, &QDoubleSpinBox::valueChanged, this, qOverload<double>(&DialogPreference::OnValueChanged),
            Qt::UniqueConnection);
    connect(AVPreset, &QComboBox::currentIndexChanged, this, &DialogPreference::OnChangeDefaultViewControl,
            Qt::UniqueConnection);
    connect(m_antiAliasingGroup, &QButtonGroup::idClicked, this, &DialogPreference::OnRegistryAntiAliasing);
    connect(ViewShadow, &QCheckBox::stateChanged, this, &DialogPreference::OnRegistryViewShadow);
    connect(UseShader, &QCheckBox::stateChanged, this, &DialogPreference::OnRegistryUseShader);
    connect(ArrangeTypeComboBox, &QComboBox::currentIndexChanged, this, &DialogPreference::OnChangeArrangementType);
    connect(spinBoxArrangementPointRadius, &QDoubleSpinBox::valueChanged, this,
            &DialogPreference::OnArrangementPointRadiusValueChanged);
    connect(spinBoxParticleDistance, &QDoubleSpinBox::valueChanged, this, &DialogPreference::OnParticleDistanceValueChanged);
    connect(ProjectFilePath, &QLineEdit::editingFinished, this, &DialogPreference::OnSetProjectFile);
    connect(ProjectFileOpen, &QPushButton::clicked, this, &DialogPreference::OnOpenProjectFile);
    connect(inchRadioButton, &QRadioButton::clicked, this, &DialogPreference::OnUnitValueChangeToInch);
    connect(centimeterRadioButton, &QRadioButton::clicked, this, &DialogPreference::OnUnitValueChangeToCentimeter);
    connect(milimeterRadioButton, &QRadioButton::clicked, this, &DialogPreference::OnUnitValueChangeToMilimeter);
    connect(checkBoxKeepTheLatestStitchProperties, &QCheckBox::clicked, this, &DialogPreference::OnKeepStitchProperty);
    connect(cameraAxisYpos, &QDoubleSpinBox::valueChanged, this, &DialogPreference::OnCameraAxisYPosValueChanged);
    connect(cameraAxisXangle, &QDoubleSpinBox::valueChanged, this, &DialogPreference::OnCameraAxisXAngleValueChanged);
}

void DialogPreference::OnRegistryAntiAliasing(int id)
{
    OpenPreferenceStore("Graphic Option").setValue(QStringLiteral("samples"), id);
}

void DialogPreference::OnRegistryViewShadow(int state)
{
    OpenPreferenceStore("Graphic Option").setValue(QStringLiteral("viewShadow"), state == Qt::Checked);
}

void DialogPreference::OnRegistryUseShader(int state)
{
    OpenPreferenceStore("Graphic Option").setValue(QStringLiteral("useShader"), state == Qt::Checked);
}

void DialogPreference::OnChangeArrangementType(int index)
{
    OpenPreferenceStore("preference").setValue(kArrangementTypeKey, index);
    Library::Instance().SetArrangementType(index != 0 ? 1 : 0);
}

void DialogPreference::OnArrangementPointRadiusValueChanged(double value)
{
    OpenPreferenceStore("preference").setValue(QStringLiteral("Etc/ArrangementPointRadius"), value);
    Library::Instance().SetArrangementPointRadius(static_cast<float>(value));
}

void DialogPreference::OnParticleDistanceValueChanged(double value)
{
    OpenPreferenceStore("preference").setValue(QStringLiteral("Etc/ParticleDistance"), value);
    Library::Instance().SetParticleDistance(static_cast<float>(value));
}

void DialogPreference::ChangeProjectFile(const QString& path)
{
    if (m_window == nullptr)
        return;
    if (path != OpenPreferenceStore("Path").value(QStringLiteral("projectFilePath")).toString())
        m_window->SetProjectFilePath(path);
}

void DialogPreference::OnOpenProjectFile()
{
    if (m_window == nullptr)
        return;
    QString folder = OpenPreferenceStore("Path").value(QStringLiteral("CurrentProjectFilePath")).toString();
    if (folder.isEmpty())
        folder = Tandrel::GetApplicationDirPath();
    // The project type's own filter, as the File menu's dialogs show it.
    QString filter = QString::fromLatin1(Tandrel::FindFileType(Tandrel::kFileCodeProject)->open.filter);
    const QString path = m_window->GetFileDialogs().GetOpenFileName(tr("Project File"), folder, filter, filter);
    if (!path.isEmpty())
        ProjectFilePath->setText(path);
    ChangeProjectFile(path);
}

void DialogPreference::OnSetProjectFile()
{
    ChangeProjectFile(ProjectFilePath->text());
}

void DialogPreference::OnUnitValueChangeToInch()
{
    TandrelLoom::SaveUnitPreference(kInchUnit);
}

void DialogPreference::OnUnitValueChangeToCentimeter()
{
    TandrelLoom::SaveUnitPreference(kCentimetreUnit);
}

void DialogPreference::OnUnitValueChangeToMilimeter()
{
    TandrelLoom::SaveUnitPreference(kMillimetreUnit);
}

void DialogPreference::OnKeepStitchProperty()
{
    const bool keep = checkBoxKeepTheLatestStitchProperties->isChecked();
    TandrelLoom::SaveKeepStitchPreference(keep);
    Library::Instance().SetKeepStitchProperty(keep);
}

void DialogPreference::OnCameraAxisYPosValueChanged(double value)
{
    OpenPreferenceStore("preference").setValue(QStringLiteral("Etc/camera_axisY_position"), value);
    if (Tandrel::Camera* camera = FindCamera()) {
        camera->SetHeightOffset(static_cast<float>(value));
        m_window->SelectInSceneTree(nullptr);
    }
}

void DialogPreference::OnCameraAxisXAngleValueChanged(double value)
{
    OpenPreferenceStore("preference").setValue(QStringLiteral("Etc/camera_axisX_angle"), value);
    if (Tandrel::Camera* camera = FindCamera()) {
        camera->SetTiltAngle(static_cast<float>(value));
        m_window->SelectInSceneTree(nullptr);
    }
}
