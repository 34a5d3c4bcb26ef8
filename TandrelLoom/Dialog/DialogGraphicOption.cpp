/*
 * Edits the 3D drawing options and keeps them in the "Graphic Option" settings store. ReadSettings
 * loads the store into members and controls, and WriteSettings goes from controls to store when OK
 * is clicked. The sample level travels as an index that is also the button's id in the group, so
 * it is range-checked in both directions.
 */
#include "Dialog/DialogGraphicOption.h"

#include "TRWidget/TitleBar.h"

#include "Common/ProductInfo.h"

#include <QButtonGroup>
#include <QSettings>

namespace {

// QSettings cannot be copied, so this has to stay a direct return of a temporary.
QSettings OpenGraphicOptionSettings()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
}

// Also turns the -1 that a button group reports for no checked button into 0, off.
int ValidSampleIndex(int index)
{
    return index < 0 || index >= DialogGraphicOption::kSampleIndexCount ? 0 : index;
}

}  // namespace

DialogGraphicOption::DialogGraphicOption() : TRDialog(nullptr)
{
    setupUi(this);
    m_samplesGroup = new QButtonGroup(this);
    int index = 0;
    // The order sets the ids 0 to 5, which are the indices stored under "samples"; reordering
    // would change what stored values mean.
    for (QAbstractButton* button : {OffButton, XTwoButton, XFourButton, XEightButton, XSixTeenButton, XThirtyTwoButton})
        m_samplesGroup->addButton(button, index++);
    m_samplesGroup->button(m_samples)->setChecked(true);
    m_titleBar = InstallTitleBar(windowTitle());
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogGraphicOption::WriteSettings);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogGraphicOption::~DialogGraphicOption() = default;

void DialogGraphicOption::ReadSettings()
{
    QSettings settings = OpenGraphicOptionSettings();
    const int version = settings.value(QStringLiteral("registryVersion"), 0).toInt();
    if (version > kRegistryVersion)
        return;  // written by a newer program: nothing here is understood
    // A missing version reads as 0, an older layout. Such a store holding only samples = 4 gives
    // index 4 with shadow and shader on; at version 1 the same store gives both off.
    const bool whole = version == kRegistryVersion;
    // A store of this layout is read whole: what it lacks reads as off and 0.
    auto read = [&](const char* key, const QVariant& fallback) {
        const QString name = QLatin1String(key);
        return whole || settings.contains(name) ? settings.value(name) : fallback;
    };
    m_viewShadow = read("viewShadow", true).toBool();
    m_useShader = read("useShader", true).toBool();
    m_turnOffOption = read("turnOffOption", false).toBool();
    m_samples = ValidSampleIndex(read("samples", 2).toInt());
    ViewShadow->setChecked(m_viewShadow);
    UseShader->setChecked(m_useShader);
    TurnOffOption->setChecked(m_turnOffOption);
    m_samplesGroup->button(m_samples)->setChecked(true);
}

void DialogGraphicOption::WriteSettings()
{
    m_viewShadow = ViewShadow->isChecked();
    m_useShader = UseShader->isChecked();
    m_samples = ValidSampleIndex(m_samplesGroup->checkedId());
    QSettings settings = OpenGraphicOptionSettings();
    settings.setValue(QStringLiteral("registryVersion"), kRegistryVersion);
    settings.setValue(QStringLiteral("viewShadow"), m_viewShadow);
    settings.setValue(QStringLiteral("useShader"), m_useShader);
    settings.setValue(QStringLiteral("samples"), m_samples);
    settings.setValue(QStringLiteral("turnOffOption"), TurnOffOption->isChecked());
}
