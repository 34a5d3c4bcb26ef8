/*
 * Resets a wind source by assigning a freshly constructed one over it.
 */
#include "Cloth/Solver/WindProperties.h"

namespace Tandrel {

WindProperties::WindProperties() = default;

WindProperties::~WindProperties() = default;

void WindProperties::InitDefaults()
{
    *this = WindProperties();
}

}  // namespace Tandrel
