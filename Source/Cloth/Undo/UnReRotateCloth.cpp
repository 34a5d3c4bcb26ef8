/*
 * Turns cloth or a pin again when a 3D rotation is undone or redone. Undo and Redo pass Turn as a
 * callback to GizmoTurns, which holds the axes, angles and pivot, and Finish follows only when
 * that replay returns true. The first element alone decides the route: a pattern sends the turn to
 * the cloth controller, a pin turns itself.
 */
#include "Cloth/Undo/UnReRotateCloth.h"

#include "Cloth/ClothController.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

namespace Tandrel {

// An empty list gives a null first element; Undo and Redo then return before Turn could read
// m_elements.front().
UnReRotateCloth::UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis,
                                 float angle, const vec3& pivot, bool vertexMode)
    : UnReFunctionCloth(editor),
      m_vertexMode(vertexMode),
      m_elements(elements),
      m_first(elements.empty() ? nullptr : elements.front()),
      m_turns(axis, angle, pivot)
{
}

UnReRotateCloth::UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis1,
                                 const vec3& axis2, float angle1, float angle2, const vec3& pivot, bool vertexMode)
    : UnReFunctionCloth(editor),
      m_vertexMode(vertexMode),
      m_elements(elements),
      m_first(elements.empty() ? nullptr : elements.front()),
      m_turns(axis1, axis2, angle1, angle2, pivot)
{
}

bool UnReRotateCloth::Turn(const vec3& axis, float angle)
{
    Element* first = m_first.Get() != nullptr ? m_elements.front() : nullptr;
    if (auto* pattern = dynamic_cast<Pattern*>(first)) {
        // A pattern hands its turn to the cloth it belongs to.
        if (ClothController* cloth = pattern->IsInClothController() ? Library::Instance().GetClothController() : nullptr)
            cloth->Rotate(axis, angle, m_turns.GetPivot(), m_vertexMode);
        // The turn counts as done even when the pattern is not in the cloth or there is no
        // controller; only an unusable first element makes Turn fail.
        return true;
    }
    if (auto* pin = dynamic_cast<Pin*>(first)) {
        pin->Rotate(axis, angle, m_turns.GetPivot());
        return true;
    }
    return trAssert(false, kUndoFunctionsSource, __LINE__);
}

void UnReRotateCloth::Finish()
{
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->ResetMotion();
}

void UnReRotateCloth::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_elements.empty())
        return;
    if (m_turns.Replay(true, [this](const vec3& axis, float angle) { return Turn(axis, angle); }))
        Finish();
}

void UnReRotateCloth::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_elements.empty())
        return;
    if (m_turns.Replay(false, [this](const vec3& axis, float angle) { return Turn(axis, angle); }))
        Finish();
}

}  // namespace Tandrel
