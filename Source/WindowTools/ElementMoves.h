#pragma once

#include "Math/vec3.h"

namespace Tandrel {

class Element;

// Moves and turns of a picked element by the 3D tools. A pattern moves
// through the cloth controller (its selected cloth vertices in vertex mode,
// else the selected patterns), a pin by itself, anything else with every
// part it collects for removal.
void TranslatePicked(Element& element, const vec3& delta, bool vertexMode);
void RotatePicked(Element& element, const vec3& axis, float angle, const vec3& pivot, bool vertexMode);

}  // namespace Tandrel
