/*
 * Takes the 3D cloth back behind a synchronisation and forward again by replaying the editor's own
 * undo stack. The constructor turns raw coordinate arrays into one point list per pattern. Undo
 * resets the sync position and, if records lie between it and this one, RebuildBelow undoes them,
 * rebuilds the cloth, redoes them and puts the saved points back. Redo sets the same position and
 * synchronises.
 */
#include "PatternEditor/UndoScene/UnReStartSync.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

namespace Tandrel {
namespace {

View3DBase* CurrentScene()
{
    MainFrameBase* frame = CurrentMainFrame();
    return frame != nullptr ? frame->GetScene3D() : nullptr;
}

void ShowUndoProgress(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("UnReStartSync", "Undo Synchronization"), percent);
}

}  // namespace

UnReStartSync::UnReStartSync(Editor2D* editor, int syncPosition, const PatternList& patterns,
                             const std::vector<uint32_t>& vertexCounts, const std::vector<float*>& positions)
    : UnReFunctionCloth(editor), m_syncPosition(syncPosition)
{
    // The arrays are ours whatever else the lists hold; unpaired ones are
    // freed unread.
    std::vector<std::unique_ptr<float[]>> arrays;
    // With the room reserved, no emplace_back below has to reallocate, so taking over the arrays
    // cannot fail halfway and leak the rest.
    arrays.reserve(positions.size());
    for (float* array : positions)
        arrays.emplace_back(array);
    // The shortest list decides: three patterns with three counts but two arrays give two entries.
    const size_t count = std::min({patterns.size(), vertexCounts.size(), positions.size()});
    for (size_t i = 0; i < count; ++i) {
        m_patterns.push_back(patterns[i]);
        m_handles.emplace_back(patterns[i]);
        m_vertexCounts.push_back(vertexCounts[i]);
        std::vector<vec3> points(vertexCounts[i]);
        const float* array = arrays[i].get();
        // Vertex 2 reads floats 6, 7 and 8. A null array leaves the points default-constructed,
        // but their number still matches the vertex count.
        for (size_t v = 0; array != nullptr && v < points.size(); ++v)
            points[v] = vec3(array[3 * v], array[3 * v + 1], array[3 * v + 2]);
        m_positions.push_back(std::move(points));
    }
}

void UnReStartSync::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* patternEditor = dynamic_cast<PatternEditor*>(editor);
    if (patternEditor == nullptr)
        return;
    patternEditor->SetSyncStackPosition(m_syncPosition);
    // The record sits at the current position while it is undone.
    const int last = patternEditor->GetCurrentStackPosition() - 1;
    // With a sync position of 4 and a current position of 9, records 5 to 8 are replayed. With a
    // current position of 5, last is 4 and the cloth is left alone.
    const int first = m_syncPosition + 1;
    if (last < first)
        return;
    RebuildBelow(*patternEditor, first, last);
}

void UnReStartSync::RebuildBelow(PatternEditor& editor, int first, int last)
{
    Library& library = Library::Instance();
    TRProgressManager* progress = library.GetProgressManager();
    if (progress != nullptr)
        progress->Begin(true);
    ShowUndoProgress(20);

    // Collected before the first replay and restored once the patterns are back in their edited
    // state.
    std::vector<ElementSelectionState> selection;
    library.CollectSelectionStates(selection);
    View3DBase* scene = CurrentScene();

    // Back to the structure of the last synchronisation, where the cloth is
    // rebuilt; then forward again in 2D only.
    editor.UndoRange(last, first, true);
    ShowUndoProgress(50);
    editor.PrepareForSimulation(true, false);
    // Set again after the undo and the preparation, so the position is right whatever those calls
    // left there.
    editor.SetSyncStackPosition(m_syncPosition);
    if (scene != nullptr)
        scene->CreateClothFromPatterns(&editor);
    ShowUndoProgress(70);
    editor.RedoRange(first, last, true);

    RestoreSelectionStates(selection);

    // Every record of the range once more, so that its effect reaches the
    // new cloth.
    ShowUndoProgress(90);
    editor.UndoRange(last, first, false);
    editor.RedoRange(first, last, false);

    // Comes after the last replay, so that the saved points are what the cloth ends up with.
    RestorePositions();
    if (scene != nullptr)
        scene->SyncPickedFromSelection();
    if (progress != nullptr)
        progress->End();
    if (MainFrameBase* frame = CurrentMainFrame())
        frame->UpdateSceneTreeSelection();
}

void UnReStartSync::RestorePositions() const
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr)
        return;
    // One dead pattern cancels the whole restore, because m_patterns is handed over as raw
    // pointers. Empty lists count as all alive.
    const bool allAlive =
        std::all_of(m_handles.begin(), m_handles.end(), [](const ElementHandle& h) { return h.Get() != nullptr; });
    if (allAlive)
        cloth->RestorePatternPositions(m_patterns, m_vertexCounts, m_positions);
}

void UnReStartSync::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* patternEditor = dynamic_cast<PatternEditor*>(editor);
    if (patternEditor == nullptr)
        return;
    patternEditor->SetSyncStackPosition(m_syncPosition);
    patternEditor->Synchronize(false, true);
    if (View3DBase* scene = CurrentScene())
        scene->SyncPickedFromSelection();
    if (MainFrameBase* frame = CurrentMainFrame())
        frame->UpdateSceneTreeSelection();
}

}  // namespace Tandrel
