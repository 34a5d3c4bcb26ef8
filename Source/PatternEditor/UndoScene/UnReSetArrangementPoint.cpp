/*
 * Puts patterns back to the placement of the other state, together with that state's selection.
 * Remember reads the placements before the change, and the constructor takes them over with both
 * selections. SwapState then trades each stored arrangement and matrix with the pattern's current
 * ones. The placements change sides on every run, whereas the two selections stay put and are
 * chosen by the undo flag.
 */
#include "PatternEditor/UndoScene/UnReSetArrangementPoint.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

void ShowFirstInObjectBrowser(const std::vector<ElementSelectionState>& states)
{
    // Null goes to the browser when the selection is empty, and also when the first element's
    // handle no longer leads to anything.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectInObjectBrowser(states.empty() ? nullptr : states.front().handle.Get());
}

}  // namespace

UnReSetArrangementPoint::Placements UnReSetArrangementPoint::Remember(const PatternList& patterns)
{
    // Both vectors follow the list's order, which pairs them by index later. The draped flag
    // sticks once set: false, true, false gives true.
    Placements placements;
    for (const Pattern* pattern : patterns) {
        placements.arrangements.push_back(pattern->GetArrangement());
        placements.matrices.push_back(pattern->GetPlacementMatrix());
        placements.draped = placements.draped || pattern->IsDraped();
    }
    return placements;
}

UnReSetArrangementPoint::UnReSetArrangementPoint(Editor2D* editor, const PatternList& patterns,
                                                 std::vector<Arrangement> arrangements, std::vector<mat4> matrices,
                                                 std::vector<ElementSelectionState> before,
                                                 std::vector<ElementSelectionState> after)
    : UnReFunctionCloth(editor),
      m_patterns(patterns),
      m_arrangements(std::move(arrangements)),
      m_matrices(std::move(matrices)),
      m_before(std::move(before)),
      m_after(std::move(after))
{
    // The list never deletes what it names.
    m_patterns.SetOwnsElements(false);
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
    // Every pattern has its pair; a short vector leaves the rest alone.
    const size_t count = std::min({m_patterns.size(), m_arrangements.size(), m_matrices.size()});
    // With three patterns, three arrangements and two matrices the count is 2, and the third
    // pattern is never touched. The handles are not cut, so an index below the count is valid in
    // all three vectors.
    m_arrangements.resize(count);
    m_matrices.resize(count);
    ShowFirstInObjectBrowser(m_after);
}

void UnReSetArrangementPoint::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_arrangements.size(); ++i) {
        // The cast of a null pointer is null too, so one test covers a pattern that is gone and an
        // element that is no pattern. The skipped entry keeps its stored placement.
        auto* pattern = dynamic_cast<Pattern*>(m_handles[i].Get());
        if (pattern == nullptr)
            continue;
        // Both current values are read before SetPlacement replaces them; they become the stored
        // side for the next run.
        Arrangement current = pattern->GetArrangement();
        const mat4 currentMatrix = pattern->GetPlacementMatrix();
        pattern->SetPlacement(m_arrangements[i], m_matrices[i]);
        m_arrangements[i] = std::move(current);
        m_matrices[i] = currentMatrix;
    }
    // Cleared first, so that the restored states do not add to whatever is selected now.
    Library::Instance().UnselectAll();
    const std::vector<ElementSelectionState>& states = undo ? m_before : m_after;
    for (const ElementSelectionState& state : states)
        state.Restore();
    // Unselecting dropped the 3D tool's pick; it follows the restored
    // selection, or a click on the still selected piece in the pattern
    // window would bring no gizmo back.
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ShowFirstInObjectBrowser(states);
}

}  // namespace Tandrel
