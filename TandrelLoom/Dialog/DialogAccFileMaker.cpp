#include "Dialog/DialogAccFileMaker.h"

#include "Files/FileDialogs.h"
#include "TRWidget/TitleBar.h"

#include "Avatar/AccessoryMapMaker.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/MainFrameBase.h"

#include <QSettings>

namespace Tandrel {
namespace {

const QString kAccessoryFolderKey = QStringLiteral("LastAccessoryFilePath");

QSettings OpenAccFileMakerSettings()
{
    return QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("AccFileMaker"));
}

}  // namespace

DialogAccFileMaker::DialogAccFileMaker(MainFrameBase& frame, FileDialogs& files, QWidget* parent)
    : TRDialog(parent)
    , m_frame(frame)
    , m_files(files)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());
    label->setText(tr("Avatar Name"));
    label_2->setText(tr("COLLADA file path"));
    {
        QSettings settings = OpenAccFileMakerSettings();
        if (settings.value(kAccessoryFolderKey).toString().isEmpty())
            settings.setValue(kAccessoryFolderKey, GetApplicationDirPath() + QStringLiteral("Model/Avatar/Accessory/"));
    }
    // Without an avatar node there is nothing to bind a shoe to.
    const QString avatarName = AccessoryMapAvatarName();
    avatarPath->setText(avatarName);
    makeButton->setEnabled(!avatarName.isEmpty());

    spinBox->setRange(AccessoryMapMaker::kMinimumOffset, AccessoryMapMaker::kMaximumOffset);
    spinBox->setValue(AccessoryMapMaker::kDefaultOffset);
    horizontalSlider->setRange(AccessoryMapMaker::kMinimumOffset, AccessoryMapMaker::kMaximumOffset);
    horizontalSlider->setValue(AccessoryMapMaker::kDefaultOffset);

    connect(makeButton, &QPushButton::clicked, this, &DialogAccFileMaker::OnMake);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(toolButtonFileOpen, &QPushButton::clicked, this, &DialogAccFileMaker::OnLoad);
    connect(horizontalSlider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
    connect(spinBox, &QSpinBox::valueChanged, horizontalSlider, &QSlider::setValue);
    InstallSpinBoxFilters();
}

DialogAccFileMaker::~DialogAccFileMaker() = default;

void DialogAccFileMaker::OnLoad()
{
    m_frame.PauseInteraction();
    const QString folder = OpenAccFileMakerSettings().value(kAccessoryFolderKey).toString();
    QString filter;
    const QString chosen =
        m_files.GetOpenFileName(tr("Open File"), folder, QStringLiteral("Accessory File (*.dae)"), filter);
    if (!chosen.isEmpty()) {
        QString chosenFolder;
        GetFolderOfFile(chosen, chosenFolder);
        if (!chosenFolder.endsWith(QLatin1Char('/')))
            chosenFolder += QLatin1Char('/');
        OpenAccFileMakerSettings().setValue(kAccessoryFolderKey, chosenFolder);
        m_accessoryPath = chosen;
        accessoryPath->setText(chosen);
    }
    m_frame.ResumeInteraction();
}

void DialogAccFileMaker::OnMake()
{
    if (m_accessoryPath.isNull()) {
        ShowInformationMessage(tr("Invalid COLLADA file path"));
        return;
    }
    const AccessoryMapRun run = MakeAccessoryMap(m_accessoryPath, spinBox->value());
    ShowMessageBox(run.message, run.written ? kMessageInformation : kMessageWarning);
}

}  // namespace Tandrel
