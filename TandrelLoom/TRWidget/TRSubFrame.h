#pragma once

#include "TRWidget/TRFixedNameFrame.h"

namespace Tandrel {

// A section panel inside a dialog's outer frame, named "frame_Sub".
class TRSubFrame : public TRFixedNameFrame {
public:
    explicit TRSubFrame(QWidget* parent = nullptr);
};

}  // namespace Tandrel
