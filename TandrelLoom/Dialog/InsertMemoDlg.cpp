#include "Dialog/InsertMemoDlg.h"

#include "TRWidget/TitleBar.h"

namespace Tandrel {

InsertMemoDlg::InsertMemoDlg() : TRDialog(nullptr)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

InsertMemoDlg::~InsertMemoDlg() = default;

}  // namespace Tandrel
