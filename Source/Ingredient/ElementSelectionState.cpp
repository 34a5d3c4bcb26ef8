/*
 * Puts a recorded selection back onto an element that may have died since. The weak handle is
 * resolved first, and the element's class then picks the route: a pin selects its linked pins, any
 * other non-shape is selected whole, and a shape has its stored bits written back list by list.
 * Bits are matched to points and lines purely by position.
 */
#include "Ingredient/ElementSelectionState.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Shape2D.h"

#include <utility>

namespace Tandrel {

ElementSelectionState::ElementSelectionState(Shape2D* shape, std::vector<bool> points, std::vector<bool> lines,
                                             std::vector<std::vector<bool>> controlPoints, std::set<int> vertices)
    : handle(shape),
      pointBits(std::move(points)),
      lineBits(std::move(lines)),
      controlPointBits(std::move(controlPoints)),
      selectedVertices(std::move(vertices))
{
}

void ElementSelectionState::Restore() const
{
    Element* element = handle.Get();
    if (element == nullptr)
        return;
    auto* shape = dynamic_cast<Shape2D*>(element);
    if (shape == nullptr) {
        if (auto* pin = dynamic_cast<Pin*>(element)) {
            // Linked pins are found through the cloth; without it there is
            // nothing to select them in.
            if (Library::Instance().GetClothController() != nullptr)
                pin->SelectLinkedPins();
            return;
        }
        element->Select();
        return;
    }

    // A pattern's vertices are added to its present set, so that set is emptied first.
    if (auto* pattern = dynamic_cast<Pattern*>(shape)) {
        pattern->ClearPinAndVertexSelection();
        pattern->AddSelected3DVertices(selectedVertices);
    }
    const PointList& points = shape->GetPoints();
    // The shorter list ends the loop: with 5 points and 3 bits, points 3 and 4 keep their flags.
    for (size_t i = 0; i < points.size() && i < pointBits.size(); ++i) {
        if (points[i] != nullptr)
            points[i]->m_Selected = pointBits[i];
    }
    // Counts curved lines only, since straight ones have no entry: for straight, curve, curve, the
    // line at index 2 reads entry 1.
    size_t curveEntry = 0;
    const LineList& lines = shape->GetLines();
    for (size_t j = 0; j < lines.size(); ++j) {
        Line* line = lines[j];
        if (line == nullptr)
            continue;
        if (j < lineBits.size())
            line->m_Selected = lineBits[j];
        if (!line->IsCurve())
            continue;
        if (curveEntry < controlPointBits.size()) {
            const std::vector<bool>& bits = controlPointBits[curveEntry];
            for (size_t k = 0; k < line->m_ControlPointList.size() && k < bits.size(); ++k) {
                if (line->m_ControlPointList[k] != nullptr)
                    line->m_ControlPointList[k]->m_Selected = bits[k];
            }
        }
        ++curveEntry;
    }
}

}  // namespace Tandrel
