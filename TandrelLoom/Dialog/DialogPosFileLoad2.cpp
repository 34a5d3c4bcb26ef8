#include "Dialog/DialogPosFileLoad2.h"

#include "TRWidget/TitleBar.h"

namespace Tandrel {

DialogPosFileLoad2::DialogPosFileLoad2(QWidget* parent, const QString& title) : TRDialog(parent)
{
    setupUi(this);
    setWindowTitle(title);
    InstallTitleBar(title);
    m_loadType = kSizeRotationAndPosition;
    resize(minimumSizeHint());
    connect(ui_Load_Pos_All, &QRadioButton::clicked, this, &DialogPosFileLoad2::OnLoadPoseAll);
    connect(ui_Load_Pos_Joint_Rotation_Only, &QRadioButton::clicked, this,
            &DialogPosFileLoad2::OnLoadPoseJointRotationAndPosition);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogPosFileLoad2::~DialogPosFileLoad2() = default;

void DialogPosFileLoad2::OnLoadPoseAll()
{
    m_loadType = kSizeRotationAndPosition;
}

void DialogPosFileLoad2::OnLoadPoseJointRotationAndPosition()
{
    m_loadType = kJointRotationOnly;
}

}  // namespace Tandrel
