/*
 * Moves a group of 3D objects as one so that their centre lands on a stored point, then stores the
 * centre they came from for the next run. Undo and redo share Exchange, which counts only objects
 * whose handles still resolve.
 */
#include "PatternEditor/UndoScene/UnReTranslateAvatar.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Element.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

namespace Tandrel {

UnReTranslateAvatar::UnReTranslateAvatar(Editor2D* editor, const std::vector<Element*>& objects,
                                         const vec3& position, int32_t mode)
    : UnReFunctionAvatar(editor), m_mode(mode), m_objects(objects), m_position(position)
{
    for (Element* object : m_objects)
        m_handles.emplace_back(object);
}

void UnReTranslateAvatar::Exchange(Editor2D* editor)
{
    SwapSyncFlag(editor);
    std::vector<Element*> live;
    for (const ElementHandle& handle : m_handles) {
        if (Element* object = handle.Get())
            live.push_back(object);
    }
    // Also keeps the division by the count below from dividing by zero.
    if (live.empty())
        return;
    vec3 sum;
    for (const Element* object : live)
        sum += object->GetPosition();
    const vec3 centre = sum * (1.0f / static_cast<float>(live.size()));
    // Objects at x 2 and 4 have centre 3; a stored 1 gives a delta of -2, so they go to 0 and 2
    // and 3 is stored.
    const vec3 delta = m_position - centre;
    for (Element* object : live)
        object->Translate(delta);
    m_position = centre;
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->ClearPickedElement();
    }
}

}  // namespace Tandrel
