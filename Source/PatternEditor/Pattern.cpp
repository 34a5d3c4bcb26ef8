#include "PatternEditor/Pattern.h"

namespace Tandrel {

Pattern::Pattern()
{
    SetType(kElementTypePattern);
    // The shape part took the internal-shape colour before the type was known.
    ResetColor();
}

Pattern::~Pattern() = default;

}  // namespace Tandrel
