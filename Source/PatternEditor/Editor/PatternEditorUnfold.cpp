// Unfolding a folded piece (or internal shape) across one of its straight
// outline lines, as one undo step or silently for an import.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/MessageBox.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/UnReUnfold.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

std::vector<ElementSelectionState> UnfoldSelectionStates()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

// The trial of the unfold on a copy of the piece the shape belongs to.
bool TryUnfold(Shape2D& shape, const Line& line)
{
    const LineList& lines = shape.GetLines();
    const auto found = std::find(lines.begin(), lines.end(), &line);
    if (found == lines.end())
        return false;
    const auto lineIndex = static_cast<size_t>(found - lines.begin());
    if (shape.GetType() == kElementTypePattern) {
        auto& pattern = static_cast<Pattern&>(shape);
        Pattern trial(pattern, false, vec2(0.0f, 0.0f), false, false, false, true);
        ShapeOutlineState record;
        Shape2DList newShapes(true);
        DummyShape2DList newDummies(true);
        if (lineIndex >= trial.GetLines().size() ||
            !trial.UnfoldOnLine(record, trial.GetLines()[lineIndex], newShapes, newDummies))
            return false;
        trial.AdoptCreatedOutline(record);
        const bool valid = trial.Validate(true);
        // The copies' lists refer to what newShapes and newDummies own.
        trial.GetInternalShapes().erase(trial.GetInternalShapes().end() - static_cast<std::ptrdiff_t>(newShapes.size()),
                                        trial.GetInternalShapes().end());
        trial.GetDummyShapes().erase(trial.GetDummyShapes().end() - static_cast<std::ptrdiff_t>(newDummies.size()),
                                     trial.GetDummyShapes().end());
        for (Shape2D* added : newShapes)
            trial.RemoveChild(added);
        return valid;
    }
    if (shape.GetType() != kElementTypeShape2D)
        return false;
    Pattern* owner = FindOwningPattern(&shape);
    if (owner == nullptr)
        return false;
    owner->ReindexChildren();
    const size_t childIndex = static_cast<size_t>(shape.GetIndex());
    Pattern trial(*owner, false, vec2(0.0f, 0.0f), false, false, false, true);
    if (childIndex >= trial.GetChildren().size())
        return false;
    auto* trialShape = dynamic_cast<Shape2D*>(trial.GetChildren()[childIndex]);
    if (trialShape == nullptr || trialShape->GetLines().empty())
        return false;
    Line* axis = trialShape->GetLines().front();
    for (Line* candidate : trialShape->GetLines()) {
        if (candidate != nullptr && candidate->m_Selected) {
            axis = candidate;
            break;
        }
    }
    ShapeOutlineState record;
    if (!trialShape->UnfoldOnLine(record, axis))
        return false;
    trialShape->AdoptCreatedOutline(record);
    return trial.Validate(true);
}

}  // namespace

void PatternEditor::UnfoldShape(Shape2D* shape, Line* line, bool withUndo)
{
    if (shape == nullptr) {
        std::vector<Element*> selected;
        CollectSelected(selected);
        shape = selected.empty() ? nullptr : dynamic_cast<Shape2D*>(selected.front());
    }
    if (shape != nullptr && line == nullptr)
        line = shape->GetPickedLine();
    if (shape == nullptr || line == nullptr)
        return;
    if (!line->IsNearlyStraight()) {
        ShowInformationMessage(
            QCoreApplication::translate("PatternEditor", "It is impossible to unfold the shape on the selected line."));
        return;
    }
    shape->ReindexChildren();
    if (!TryUnfold(*shape, *line)) {
        ShowInformationMessage(
            QCoreApplication::translate("PatternEditor", "It is impossible to mirror the shape on the selected line."));
        return;
    }

    std::vector<ElementSelectionState> before;
    SeamLinePairList seamsBefore;
    std::unique_ptr<HierarchyDeposit> depositBefore;
    if (withUndo) {
        before = UnfoldSelectionStates();
        seamsBefore.assign(m_SeamLinePairs.begin(), m_SeamLinePairs.end());
        depositBefore = std::make_unique<HierarchyDeposit>(this);
    }

    ShapeOutlineState record;
    auto* pattern = shape->GetType() == kElementTypePattern ? static_cast<Pattern*>(shape) : nullptr;
    Shape2DList shapesBefore;
    DummyShape2DList dummiesBefore;
    auto newShapes = std::make_unique<Shape2DList>(true);
    auto newDummies = std::make_unique<DummyShape2DList>(true);
    bool unfolded = false;
    if (pattern != nullptr) {
        shapesBefore.assign(pattern->GetInternalShapes().begin(), pattern->GetInternalShapes().end());
        dummiesBefore.assign(pattern->GetDummyShapes().begin(), pattern->GetDummyShapes().end());
        unfolded = pattern->UnfoldOnLine(record, line, *newShapes, *newDummies);
        pattern->UpdateGeometryWithInternalShapes(true);
    } else {
        unfolded = shape->UnfoldOnLine(record, line);
        shape->UpdateGeometry(true);
    }
    if (!unfolded)
        return;

    if (!withUndo) {
        shape->AdoptCreatedOutline(record);
        if (pattern != nullptr) {
            HandOverToStore(pattern->GetAllInternalShapes(), *newShapes);
            HandOverToStore(pattern->GetAllDummyShapes(), *newDummies);
        }
        shape->Unselect();
        return;
    }
    auto depositAfter = std::make_unique<HierarchyDeposit>(this);
    RemoveInvalidSeamLinePairs();
    if (newShapes->empty())
        newShapes.reset();
    if (newDummies->empty())
        newDummies.reset();
    PushUndo(new UnReUnfold(this, record, shapesBefore, dummiesBefore, std::move(newShapes), std::move(newDummies),
                            seamsBefore, std::move(depositBefore), std::move(depositAfter), std::move(before),
                            UnfoldSelectionStates()));
}

}  // namespace Tandrel
