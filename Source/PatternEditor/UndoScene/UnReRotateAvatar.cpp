/*
 * Replays recorded turns on scene objects, backwards for undo and forwards for redo. Both runs
 * first work out which objects are still in the scene, then hand GizmoTurns a callback per object
 * that does the rotating, and finally drop the 3D view's pick. The objects are reached through
 * handles; the plain pointer list only tells whether the record has anything to do.
 */
#include "PatternEditor/UndoScene/UnReRotateAvatar.h"

#include "Avatar/Pan.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Element.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

#include <algorithm>

namespace Tandrel {

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis,
                                   float angle, const vec3& pivot, int32_t mode)
    : UnReFunctionAvatar(editor),
      m_mode(mode),
      m_objects(objects),
      m_turns(axis, angle, pivot)
{
    for (Element* object : m_objects)
        m_handles.emplace_back(object);
}

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis1,
                                   const vec3& axis2, float angle1, float angle2, const vec3& pivot, int32_t mode)
    : UnReFunctionAvatar(editor),
      m_mode(mode),
      m_objects(objects),
      m_turns(axis1, axis2, angle1, angle2, pivot)
{
    for (Element* object : m_objects)
        m_handles.emplace_back(object);
}

std::function<bool(const vec3&, float)> UnReRotateAvatar::TurnOf(Element* object) const
{
    // The callback keeps this record and the object as plain pointers, so it must not outlive
    // either; Undo and Redo pass it straight to Replay. The pivot is the same for all objects.
    return [this, object](const vec3& axis, float angle) {
        object->Rotate(axis, angle, m_turns.GetPivot());
        return true;
    };
}

// Worked out anew on each run, because objects can leave the scene between runs. Handles that no
// longer lead to an object are passed over.
std::vector<Element*> UnReRotateAvatar::LiveObjects() const
{
    Library& library = Library::Instance();
    std::vector<Element*> live;
    for (const ElementHandle& handle : m_handles) {
        Element* object = handle.Get();
        if (object == nullptr)
            continue;
        // Boards live outside the scene tree: they are taken while listed.
        const bool listedBoard = std::find(library.GetPans().begin(), library.GetPans().end(), object) !=
                                 library.GetPans().end();
        // Comparing the pointer, not just finding the id, rejects a different element that now
        // answers to the same id. A listed board skips the tree search.
        if (listedBoard || library.GetSceneRoot().FindById(object->GetId()) == object)
            live.push_back(object);
    }
    return live;
}

void UnReRotateAvatar::ClearPick() const
{
    // Either the frame or its 3D view may be absent; there is then no pick to clear.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->ClearPickedElement();
    }
}

void UnReRotateAvatar::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // The sync flag has already been swapped here, so even a record without objects keeps that
    // flag in step.
    if (m_objects.empty())
        return;
    for (Element* object : LiveObjects())
        m_turns.Replay(true, TurnOf(object));
    ClearPick();
}

void UnReRotateAvatar::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_objects.empty())
        return;
    for (Element* object : LiveObjects())
        m_turns.Replay(false, TurnOf(object));
    ClearPick();
}

}  // namespace Tandrel
