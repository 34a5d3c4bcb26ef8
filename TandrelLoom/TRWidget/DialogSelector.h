#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogSelector.h"

namespace Tandrel {

// "Selector": a list of texts to choose one from. The caller fills
// listWidget before exec and reads its current row after an accept; a row
// below 0 means nothing was chosen.
class DialogSelector : public TRDialog, public Ui::DialogSelector {
    Q_OBJECT

public:
    explicit DialogSelector(QWidget* parent);
    ~DialogSelector() override;
};

}  // namespace Tandrel
