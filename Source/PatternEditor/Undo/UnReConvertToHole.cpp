/*
 * Flips the hole flag of the recorded shapes; flipping twice gives the first state back, so undo
 * and redo share one method.
 */
#include "PatternEditor/Undo/UnReConvertToHole.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Shape2D.h"

#include <utility>

namespace Tandrel {

UnReConvertToHole::UnReConvertToHole(Editor2D* editor, std::vector<Shape2D*> shapes)
    : UnReFunctionCloth(editor), m_shapes(std::move(shapes))
{
    // m_handles[i] belongs to m_shapes[i]: the indices must stay paired, because a shape's raw
    // pointer is used only after its handle returns non-null.
    for (Shape2D* shape : m_shapes)
        m_handles.emplace_back(shape);
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectInObjectBrowser(nullptr);
}

void UnReConvertToHole::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        if (m_handles[i].Get() == nullptr)
            continue;
        // The colour is reset after the flag, so that it follows the new state.
        m_shapes[i]->SetHole(!m_shapes[i]->IsHole());
        m_shapes[i]->ResetColor();
    }
}

int UnReConvertToHole::ApplyUpdateLevel()
{
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        if (m_handles[i].Get() != nullptr)
            m_shapes[i]->m_pendingUpdateLevel = GetUpdateLevel();
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
