#include "Dialog/DialogPosFileLoad.h"

#include "TRWidget/TitleBar.h"

namespace Tandrel {

DialogPosFileLoad::DialogPosFileLoad(QWidget* parent) : TRDialog(parent)
{
    setupUi(this);
    InstallTitleBar(windowTitle());
    resize(minimumSizeHint());
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogPosFileLoad::~DialogPosFileLoad() = default;

}  // namespace Tandrel
