#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogPosFileLoad.h"

namespace Tandrel {

// "Load Pose": whether a garment's pose is loaded with it. YES accepts.
class DialogPosFileLoad : public TRDialog, public Ui::DialogPosFileLoad {
    Q_OBJECT

public:
    explicit DialogPosFileLoad(QWidget* parent);
    ~DialogPosFileLoad() override;
};

}  // namespace Tandrel
