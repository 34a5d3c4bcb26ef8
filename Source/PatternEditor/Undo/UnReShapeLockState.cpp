/*
 * Undoes and redoes the locking of many shapes by swapping their lock flags and the editor's
 * display flags with the stored ones. Handles run parallel to the shape pointers and are asked
 * before a shape is touched. The views and tool actions are updated at the end.
 */
#include "PatternEditor/Undo/UnReShapeLockState.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"

#include <utility>

namespace Tandrel {

UnReShapeLockState::UnReShapeLockState(Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<bool> previousLocked,
                                       int32_t lockFlags)
    : UnReFunctionCloth(editor), m_shapes(std::move(shapes)), m_locked(std::move(previousLocked)), m_lockFlags(lockFlags)
{
    // Reads the member, since the shapes parameter has been moved from.
    for (Shape2D* shape : m_shapes)
        m_handles.emplace_back(shape);
    m_consistent = trAssert(m_locked.size() == m_shapes.size(), __FILE__, __LINE__);
}

void UnReShapeLockState::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* patternEditor = dynamic_cast<PatternEditor*>(editor);
    if (patternEditor == nullptr)
        return;
    // The first undo installs the word given to the constructor, so that must be the one from
    // before the edit.
    const int32_t flags = patternEditor->GetDisplayFlags();
    patternEditor->SetDisplayFlags(m_lockFlags);
    m_lockFlags = flags;
    // With unequal list sizes m_locked[i] could run past the end, so the shapes are left alone.
    if (m_consistent) {
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            if (m_handles[i].Get() == nullptr)
                continue;
            // For shapes stored as true and false that the edit locked both, undo gives the model
            // true and false and leaves true and true here for redo.
            const bool locked = m_shapes[i]->IsLocked();
            m_shapes[i]->SetLocked(m_locked[i]);
            m_locked[i] = locked;
        }
    }
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View2DBase* view = frame->GetView2D())
            view->RequestRedraw();
        frame->UpdateSceneTreeSelection();
        frame->UpdatePatternToolActions();
    }
}

}  // namespace Tandrel
