/*
 * Defines the virtual destructor out of line, which anchors the class's virtual table.
 */
#include "Cloth/Solver/PhysicalProperty.h"

namespace Tandrel {

PhysicalProperty::~PhysicalProperty() = default;

}  // namespace Tandrel
