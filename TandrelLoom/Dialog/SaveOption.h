#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_SaveOption.h"

namespace Tandrel {

class TitleBar;

// "Animation Save": the whole recorded range or the play range only. Every
// opening starts at "Entire Region"; the caller reads EntireRegion after OK.
class SaveOption : public TRDialog, public Ui::SaveOption {
    Q_OBJECT

public:
    SaveOption();
    ~SaveOption() override;

private:
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
