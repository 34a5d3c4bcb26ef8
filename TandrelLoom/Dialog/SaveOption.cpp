#include "Dialog/SaveOption.h"

#include "TRWidget/TitleBar.h"

namespace Tandrel {

SaveOption::SaveOption() : TRDialog(nullptr)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

SaveOption::~SaveOption() = default;

}  // namespace Tandrel
