#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_InsertMemoDlg.h"

namespace Tandrel {

class TitleBar;

// "Memo Insertion": the text of a memo being placed on a pattern. Return
// breaks the line; the caller reads plainTextEdit after OK.
class InsertMemoDlg : public TRDialog, public Ui::InsertMemoDlgClass {
    Q_OBJECT

public:
    InsertMemoDlg();
    ~InsertMemoDlg() override;

private:
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
