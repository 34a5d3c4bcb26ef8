#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

class SketchEditor;

// Strokes added to a sketch layer. Undo and redo exchange the sketch's
// stroke list with the record's copy and put back the hierarchy and the
// selection of the side reached.
//
// The added strokes were made by the edit. Discarded while undone the
// record deletes them; discarded while applied it hands them to the
// sketch's stroke store, which frees them with the sketch.
class UnReChangeShapeList : public UnReFunctionCloth {
public:
    // Takes over both deposits.
    UnReChangeShapeList(Editor2D* editor, std::unique_ptr<HierarchyDeposit> depositBefore,
                        std::unique_ptr<HierarchyDeposit> depositAfter, const Shape2DList& shapesBefore,
                        const std::vector<Shape2D*>& addedShapes, std::vector<ElementSelectionState> selectionBefore,
                        std::vector<ElementSelectionState> selectionAfter);
    ~UnReChangeShapeList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void Exchange(Editor2D* editor, bool undo);

    SketchEditor* m_sketch = nullptr;
    std::unique_ptr<HierarchyDeposit> m_depositBefore;
    std::unique_ptr<HierarchyDeposit> m_depositAfter;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    Shape2DList m_shapes;
    Shape2DList m_addedShapes;
};

}  // namespace Tandrel
