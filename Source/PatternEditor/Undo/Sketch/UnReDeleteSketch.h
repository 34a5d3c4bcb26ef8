#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <memory>
#include <vector>

namespace Tandrel {

// The deletion of a sketch layer's selection (whole strokes, or points of
// strokes), undone by exchanging the sketch's stroke list and the changed
// outlines and restoring the hierarchy and selection of the side reached.
// The lines that closed the gaps of a point deletion belong to the record.
class UnReDeleteSketch : public UnReFunction {
public:
    UnReDeleteSketch(Editor2D* editor, std::unique_ptr<HierarchyDeposit> depositBefore,
                     std::unique_ptr<HierarchyDeposit> depositAfter, const Shape2DList& shapesBefore,
                     std::vector<ShapeOutlineState> outlineStates, std::vector<ElementSelectionState> selectionBefore,
                     std::vector<ElementSelectionState> selectionAfter);
    ~UnReDeleteSketch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNewClothRearranged; }

private:
    void Exchange(Editor2D* editor, bool undo);

    std::unique_ptr<HierarchyDeposit> m_depositBefore;
    std::unique_ptr<HierarchyDeposit> m_depositAfter;
    Shape2DList m_shapes;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    std::vector<ShapeOutlineState> m_outlineStates;
};

}  // namespace Tandrel
