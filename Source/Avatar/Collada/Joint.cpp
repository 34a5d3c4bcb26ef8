/*
 * Builds skeleton nodes, with both constructors stamping the joint element type on the new
 * transform.
 */
#include "Avatar/Collada/Joint.h"

#include "Ingredient/ElementType.h"

namespace Tandrel {

Joint::Joint()
{
    SetType(kElementTypeJoint);
}

Joint::Joint(const QString& name) : Transformer3D(name)
{
    SetType(kElementTypeJoint);
}

Joint::~Joint() = default;

}  // namespace Tandrel
