/*
 * Connects the form's two buttons to accept and reject; setupUi runs first because it creates them
 * and the window title.
 */
#include "TRWidget/DialogSelector.h"

namespace Tandrel {

DialogSelector::DialogSelector(QWidget* parent) : TRDialog(parent)
{
    setupUi(this);
    InstallTitleBar(windowTitle());
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

DialogSelector::~DialogSelector() = default;

}  // namespace Tandrel
