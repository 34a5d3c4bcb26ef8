#pragma once

#include "PatternEditor/Shape2D.h"

namespace Tandrel {

// A pattern piece (element type 16).
class Pattern : public Shape2D {
public:
    Pattern() { SetType(kElementTypePattern); }
};

}  // namespace Tandrel
