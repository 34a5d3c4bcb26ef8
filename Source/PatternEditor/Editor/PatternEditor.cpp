#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "Math/vec3.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <algorithm>
#include <cstdio>

namespace Tandrel {

namespace {

// Whole-pattern moves only ever mark patterns.
bool IsPatternOnlyLevel(int level)
{
    return level == kUpdatePatternsMoved || level == kUpdatePatternsRotated;
}

}  // namespace

PatternEditor::PatternEditor(View2DBase* view)
{
    InitializeEditor();
    m_MainFrame = view != nullptr ? view->GetMainFrame() : nullptr;
    m_View = view;
    m_Camera.SetOrthoWidth(1500.0f);
    m_Camera.SetPosition(vec3(0.0f, 1000.0f, 1000.0f));
    // The GL state of the window is set at its first paint (EnsureGLResources).
}

std::vector<Pattern*> PatternEditor::CollectPatterns() const
{
    std::vector<Pattern*> patterns;
    for (Transformer* child : GetChildren()) {
        if (auto* pattern = dynamic_cast<Pattern*>(child))
            patterns.push_back(pattern);
    }
    return patterns;
}

void PatternEditor::DetachPatternsFromCloth()
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->SetClothController(nullptr);
    }
    // Pieces hung under the editor by a load that did not list them.
    for (Pattern* pattern : CollectPatterns())
        pattern->SetClothController(nullptr);
}

void PatternEditor::RemoveAvatarUndoRecords()
{
    RemoveAvatarRecords(m_SyncUndoPosition, m_SavedUndoPosition);
}

void PatternEditor::RemoveGarmentUndoRecords()
{
    RemoveNonAvatarRecords(m_SyncUndoPosition, m_SavedUndoPosition);
}

bool PatternEditor::IsModified() const
{
    if (m_curStackPos < 0 || m_curStackPos == m_SavedUndoPosition)
        return false;
    const int last = static_cast<int>(m_undoStack.size()) - 1;
    // The saved garment went with the redo records a later edit dropped.
    if (m_SavedUndoPosition > last)
        return true;
    const int lower = std::min(m_curStackPos, m_SavedUndoPosition) + 1;
    const int upper = std::max(m_curStackPos, m_SavedUndoPosition);
    for (int i = std::max(lower, 0); i <= upper; ++i) {
        if (m_undoStack[static_cast<size_t>(i)]->ChangesGarment())
            return true;
    }
    return false;
}

int PatternEditor::MaxUpdateLevelTo(int position) const
{
    const int last = static_cast<int>(m_undoStack.size()) - 1;
    const int lower = std::max(std::min(position, m_SyncUndoPosition) + 1, 0);
    const int upper = std::min(std::max(position, m_SyncUndoPosition), last);
    int level = 0;
    for (int i = lower; i <= upper; ++i)
        level = std::max(level, m_undoStack[static_cast<size_t>(i)]->GetUpdateLevel());
    return level;
}

int PatternEditor::ApplyUpdateLevels(int position)
{
    const int last = static_cast<int>(m_undoStack.size()) - 1;
    const int lower = std::max(std::min(position, m_SyncUndoPosition) + 1, 0);
    const int upper = std::min(std::max(position, m_SyncUndoPosition), last);
    int level = 0;
    for (int i = lower; i <= upper; ++i)
        level = std::max(level, m_undoStack[static_cast<size_t>(i)]->ApplyUpdateLevel());

    for (Pattern* pattern : CollectPatterns()) {
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape == nullptr)
                continue;
            if (!trAssert(!IsPatternOnlyLevel(shape->m_pendingUpdateLevel), __FILE__, __LINE__))
                continue;
            pattern->m_pendingUpdateLevel = std::max(pattern->m_pendingUpdateLevel, shape->m_pendingUpdateLevel);
        }
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            if (texture == nullptr)
                continue;
            if (!trAssert(!IsPatternOnlyLevel(texture->m_pendingUpdateLevel), __FILE__, __LINE__))
                continue;
            pattern->m_pendingUpdateLevel = std::max(pattern->m_pendingUpdateLevel, texture->m_pendingUpdateLevel);
        }
        level = std::max(level, pattern->m_pendingUpdateLevel);
    }
    m_SyncUndoPosition = position;
    return level;
}

void PatternEditor::MarkSynchronized()
{
    m_SyncUndoPosition = m_curStackPos;
    for (Pattern* pattern : CollectPatterns()) {
        pattern->m_pendingUpdateLevel = 0;
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                shape->m_pendingUpdateLevel = 0;
        }
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            if (texture != nullptr)
                texture->m_pendingUpdateLevel = 0;
        }
    }
}

bool PatternEditor::CanUndoNow() const
{
    if (IsDragInProgress())
        return false;
    // A single button held in any view (a drag of the cloth or of a note
    // in the 3D window as well as one in the 2D view) keeps the change it
    // is making.
    const auto oneButton = [](int held) { return held == 1 || held == 2 || held == 4; };
    Library& library = Library::Instance();
    if (oneButton(library.GetCurrentMouseButtons()))
        return false;
    MainFrameBase* frame = library.GetMainFrame();
    View2DBase* view = frame != nullptr ? frame->GetView2D() : nullptr;
    return view == nullptr || !oneButton(view->GetHeldMouseButtons());
}

void PatternEditor::RebuildSeamStitches()
{
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr)
            pair->RebuildStitches();
    }
}

void PatternEditor::AfterPush()
{
    if (!m_Synchronized)
        return;
    m_Synchronized = Synchronize(false, true);
    if (m_Synchronized)
        return;
    // The cloth cannot follow the change: take it back, whatever the mouse
    // is doing. The record stays on the redo side. Its undo hands back the
    // sync mode it was made in; synchronising again would only repeat the
    // message just shown, or the question just answered, so sync stays off.
    m_TakingBackFailedPush = true;
    UndoTop();
    m_TakingBackFailedPush = false;
}

void PatternEditor::AfterUndoRedo(UnReFunction* record)
{
    RebuildSeamStitches();
    if (record->RefreshesPanels())
        RefreshPanels();
    if (m_TakingBackFailedPush)
        m_Synchronized = false;
    if (m_Synchronized)
        m_Synchronized = Synchronize(false, true);
}

void PatternEditor::RefreshPanels()
{
    Library& library = Library::Instance();
    MainFrameBase* frame = library.GetMainFrame();
    if (frame == nullptr)
        return;
    std::vector<Element*> selected;
    library.GetSceneRoot().CollectSelected(selected);
    std::vector<Measure*> measures;
    library.GetAvatar().GetSelectedMeasures(measures);
    selected.insert(selected.end(), measures.begin(), measures.end());
    if (selected.empty())
        return;
    // A measure edited on its page shows again in the measure tree, which
    // is rebuilt around it.
    if (auto* measure = dynamic_cast<Measure*>(selected.front()))
        frame->RebuildMeasureTree(measure);
    else
        frame->UpdateSceneTreeSelection();
}

}  // namespace Tandrel
