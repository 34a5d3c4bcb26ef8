/*
 * Defines the defaulted constructor and destructor of the per-vertex weight record.
 */
#include "Avatar/JointWeight.h"

namespace Tandrel {

JointWeight::JointWeight() = default;

JointWeight::~JointWeight() = default;

}  // namespace Tandrel
