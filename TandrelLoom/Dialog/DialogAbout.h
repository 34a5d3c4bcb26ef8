#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogAbout.h"

#include <QString>

namespace Tandrel {

class TitleBar;

// The about box: the information text over the about picture and OK.
class DialogAbout : public TRDialog, public Ui::DialogAbout {
    Q_OBJECT

public:
    DialogAbout(QWidget* parent, const QString& productName, const QString& text);
    ~DialogAbout() override;

    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
