#include "Cloth/Undo/UnReRotateCloth.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

namespace Tandrel {
namespace {

constexpr const char* kUndoSource = "Source/PatternEditor/UndoFunctions";

}  // namespace

UnReRotateCloth::UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis,
                                 float angle, const vec3& pivot, bool vertexMode)
    : UnReRotateCloth(editor, elements, axis, axis, angle, angle, pivot, vertexMode)
{
    m_twoTurns = false;
}

UnReRotateCloth::UnReRotateCloth(Editor2D* editor, const std::vector<Element*>& elements, const vec3& axis1,
                                 const vec3& axis2, float angle1, float angle2, const vec3& pivot, bool vertexMode)
    : UnReFunctionCloth(editor),
      m_vertexMode(vertexMode),
      m_elements(elements),
      m_first(elements.empty() ? nullptr : elements.front()),
      m_axis1(axis1),
      m_axis2(axis2),
      m_pivot(pivot),
      m_angle1(angle1),
      m_angle2(angle2),
      m_twoTurns(true)
{
}

bool UnReRotateCloth::Turn(const vec3& axis, float angle)
{
    Element* first = m_first.Get() != nullptr ? m_elements.front() : nullptr;
    if (auto* pattern = dynamic_cast<Pattern*>(first)) {
        // A pattern hands its turn to the cloth it belongs to.
        if (ClothController* cloth = pattern->IsInClothController() ? Library::Instance().GetClothController() : nullptr)
            cloth->Rotate(axis, angle, m_pivot, m_vertexMode);
        return true;
    }
    if (auto* pin = dynamic_cast<Pin*>(first)) {
        pin->Rotate(axis, angle, m_pivot);
        return true;
    }
    return trAssert(false, kUndoSource, __LINE__);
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
    const bool turned = m_twoTurns ? Turn(m_axis2, -m_angle2) && Turn(m_axis1, -m_angle1) : Turn(m_axis1, -m_angle1);
    if (turned)
        Finish();
}

void UnReRotateCloth::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_elements.empty())
        return;
    const bool turned = Turn(m_axis1, m_angle1) && (!m_twoTurns || Turn(m_axis2, m_angle2));
    if (turned)
        Finish();
}

}  // namespace Tandrel
