#pragma once

#include "TRWidget/TRFixedNameFrame.h"

namespace Tandrel {

// The innermost panel of a dialog form (a row of radio buttons, say), named
// "frame_SubInner".
class TRSubInnerFrame : public TRFixedNameFrame {
public:
    explicit TRSubInnerFrame(QWidget* parent = nullptr);
};

}  // namespace Tandrel
