/*
 * Applies one move or turn to whatever the picked element stands for. Both functions test the same
 * cases in the same order and stop at the first match, so a pattern reaches the cloth controller
 * before the plainer paths are tried.
 */
#include "WindowTools/ElementMoves.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

#include <vector>

namespace Tandrel {

void TranslatePicked(Element& element, const vec3& delta, bool vertexMode)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (dynamic_cast<Pattern*>(&element) != nullptr && cloth != nullptr) {
        cloth->Translate(delta, vertexMode);
        return;
    }
    // A pattern gets here only when there is no cloth controller; it then moves like a pin, and
    // vertexMode has no effect.
    if (dynamic_cast<Pattern*>(&element) != nullptr || dynamic_cast<Pin*>(&element) != nullptr) {
        element.Translate(delta);
        return;
    }
    std::vector<Element*> parts;
    element.CollectSelectedForRemoval(parts);
    for (Element* part : parts) {
        if (part != nullptr)
            part->Translate(delta);
    }
}

void RotatePicked(Element& element, const vec3& axis, float angle, const vec3& pivot, bool vertexMode)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (dynamic_cast<Pattern*>(&element) != nullptr && cloth != nullptr) {
        cloth->Rotate(axis, angle, pivot, vertexMode);
        return;
    }
    if (dynamic_cast<Pattern*>(&element) != nullptr || dynamic_cast<Pin*>(&element) != nullptr) {
        element.Rotate(axis, angle, pivot);
        return;
    }
    std::vector<Element*> parts;
    element.CollectSelectedForRemoval(parts);
    // Each part turns about the one pivot given, not its own centre; an empty list turns nothing.
    for (Element* part : parts) {
        if (part != nullptr)
            part->Rotate(axis, angle, pivot);
    }
}

}  // namespace Tandrel
