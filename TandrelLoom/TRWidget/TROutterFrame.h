#pragma once

#include "TRWidget/TRFixedNameFrame.h"

namespace Tandrel {

// The outer frame of a dialog form, named "frame_Outter": the application sheet
// styles the buttons, labels and group boxes inside dialogs through it.
class TROutterFrame : public TRFixedNameFrame {
public:
    explicit TROutterFrame(QWidget* parent = nullptr);
};

}  // namespace Tandrel
