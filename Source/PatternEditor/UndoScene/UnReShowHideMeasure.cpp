/*
 * Flips the visibility of a set of measures and selects them in the measure tree, both when the
 * record is made and after each run. No earlier flags are stored, because flipping twice restores
 * any mixture: shown and hidden become hidden and shown, then return.
 */
#include "PatternEditor/UndoScene/UnReShowHideMeasure.h"

#include "Avatar/Measure.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

namespace Tandrel {

namespace {

void SelectInMeasureTree(const std::vector<Measure*>& measures)
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectElementsInMeasureTree(measures);
}

}  // namespace

UnReShowHideMeasure::UnReShowHideMeasure(Editor2D* editor, const std::vector<Measure*>& measures)
    : UnReFunctionAvatar(editor)
{
    m_measures.assign(measures.begin(), measures.end());
    // Paired with the Release in the destructor, over the same unchanged list.
    Measure::Hold(m_measures);
    SelectInMeasureTree(m_measures);
}

UnReShowHideMeasure::~UnReShowHideMeasure()
{
    Measure::Release(m_measures);
}

void UnReShowHideMeasure::Toggle(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (Measure* measure : m_measures) {
        if (measure != nullptr)
            measure->SetVisible(!measure->IsVisible());
    }
    SelectInMeasureTree(m_measures);
}

void UnReShowHideMeasure::Undo(Editor2D* editor)
{
    Toggle(editor);
}

void UnReShowHideMeasure::Redo(Editor2D* editor)
{
    Toggle(editor);
}

}  // namespace Tandrel
