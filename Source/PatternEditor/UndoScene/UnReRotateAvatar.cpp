#include "PatternEditor/UndoScene/UnReRotateAvatar.h"

#include "Avatar/Pan.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Element.h"
#include "Ingredient/Library/Library.h"

#include <algorithm>

namespace Tandrel {

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis,
                                   float angle, const vec3& pivot, int32_t mode)
    : UnReFunctionAvatar(editor),
      m_mode(mode),
      m_objects(objects),
      m_axis1(axis),
      m_axis2(axis),
      m_pivot(pivot),
      m_angle1(angle),
      m_angle2(angle),
      m_twoRotations(false)
{
    for (Element* object : m_objects)
        m_handles.emplace_back(object);
}

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, const std::vector<Element*>& objects, const vec3& axis1,
                                   const vec3& axis2, float angle1, float angle2, const vec3& pivot, int32_t mode)
    : UnReFunctionAvatar(editor),
      m_mode(mode),
      m_objects(objects),
      m_axis1(axis1),
      m_axis2(axis2),
      m_pivot(pivot),
      m_angle1(angle1),
      m_angle2(angle2),
      m_twoRotations(true)
{
    for (Element* object : m_objects)
        m_handles.emplace_back(object);
}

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
        if (listedBoard || library.GetSceneRoot().FindById(object->GetId()) == object)
            live.push_back(object);
    }
    return live;
}

void UnReRotateAvatar::ClearPick() const
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->ClearPickedElement();
    }
}

void UnReRotateAvatar::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_objects.empty())
        return;
    for (Element* object : LiveObjects()) {
        object->Rotate(m_axis2, -m_angle2, m_pivot);
        if (m_twoRotations)
            object->Rotate(m_axis1, -m_angle1, m_pivot);
    }
    ClearPick();
}

void UnReRotateAvatar::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_objects.empty())
        return;
    for (Element* object : LiveObjects()) {
        object->Rotate(m_axis1, m_angle1, m_pivot);
        if (m_twoRotations)
            object->Rotate(m_axis2, m_angle2, m_pivot);
    }
    ClearPick();
}

}  // namespace Tandrel
