#include "DialogGraphicOption.h"

#include "Common/ProductInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QSettings OpenGraphicOptionSettings()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
}

int ClampSampleIndex(int index)
{
    return index < 0 || index >= DialogGraphicOption::kSampleIndexCount ? 0 : index;
}

}  // namespace

DialogGraphicOption::DialogGraphicOption(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Graphic Option"));
    auto* layout = new QVBoxLayout(this);

    m_viewShadow = new QCheckBox(tr("Show Shadow"), this);
    m_viewShadow->setObjectName(QStringLiteral("ViewShadow"));
    m_useShader = new QCheckBox(tr("Use Shader"), this);
    m_useShader->setObjectName(QStringLiteral("UseShader"));
    layout->addWidget(m_viewShadow);
    layout->addWidget(m_useShader);

    static const char* const kSampleTexts[kSampleIndexCount] = {"Off", "X2", "X4", "X8", "X16", "X32"};
    m_samples = new QButtonGroup(this);
    auto* sampleRow = new QHBoxLayout;
    for (int index = 0; index < kSampleIndexCount; ++index) {
        auto* button = new QRadioButton(tr(kSampleTexts[index]), this);
        button->setObjectName(QStringLiteral("AntiAliasing") + QLatin1String(kSampleTexts[index]));
        m_samples->addButton(button, index);
        sampleRow->addWidget(button);
    }
    layout->addLayout(sampleRow);

    m_turnOffOption = new QCheckBox(tr("Don't show again"), this);
    m_turnOffOption->setObjectName(QStringLiteral("TurnOffOption"));
    layout->addWidget(m_turnOffOption);

    auto* buttonRow = new QHBoxLayout;
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_cancelButton = new QPushButton(tr("CANCEL"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);
    layout->addLayout(buttonRow);
    connect(m_okButton, &QPushButton::clicked, this, &DialogGraphicOption::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_viewShadow->setChecked(true);
    m_useShader->setChecked(true);
    SetSampleIndex(2);
}

DialogGraphicOption::~DialogGraphicOption() = default;

void DialogGraphicOption::LoadSettings()
{
    QSettings settings = OpenGraphicOptionSettings();
    const int version = settings.value(QStringLiteral("registryVersion"), 0).toInt();
    const bool whole = version == 1;
    // A store of this version is read whole: what it lacks reads as off and 0.
    auto read = [&](const char* key, const QVariant& fallback) {
        const QString name = QLatin1String(key);
        return whole || settings.contains(name) ? settings.value(name) : fallback;
    };
    m_viewShadow->setChecked(read("viewShadow", true).toBool());
    m_useShader->setChecked(read("useShader", true).toBool());
    m_turnOffOption->setChecked(read("turnOffOption", false).toBool());
    SetSampleIndex(ClampSampleIndex(read("samples", 2).toInt()));
}

bool DialogGraphicOption::IsViewShadow() const
{
    return m_viewShadow->isChecked();
}

bool DialogGraphicOption::IsUseShader() const
{
    return m_useShader->isChecked();
}

bool DialogGraphicOption::IsTurnOffOption() const
{
    return m_turnOffOption->isChecked();
}

int DialogGraphicOption::GetSampleIndex() const
{
    return ClampSampleIndex(m_samples->checkedId());
}

void DialogGraphicOption::SetSampleIndex(int index)
{
    if (QAbstractButton* button = m_samples->button(index))
        button->setChecked(true);
}

void DialogGraphicOption::OnOk()
{
    QSettings settings = OpenGraphicOptionSettings();
    settings.setValue(QStringLiteral("registryVersion"), 1);
    settings.setValue(QStringLiteral("viewShadow"), IsViewShadow());
    settings.setValue(QStringLiteral("useShader"), IsUseShader());
    settings.setValue(QStringLiteral("turnOffOption"), IsTurnOffOption());
    settings.setValue(QStringLiteral("samples"), GetSampleIndex());
    accept();
}
