#include "Cloth/Undo/UnReRollUpPartialCloth.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

#include <utility>

namespace Tandrel {

UnReRollUpPartialCloth::UnReRollUpPartialCloth(Editor2D* editor, const VertexRefSet& vertices, const VertexRef& picked,
                                               const vec3& axis, float angle, const vec3& planeNormal,
                                               const vec3& pivot)
    : UnReFunctionCloth(editor),
      m_vertices(vertices),
      m_picked(picked),
      m_axis(axis),
      m_planeNormal(planeNormal),
      m_angle(angle),
      m_pivot(pivot)
{
}

bool UnReRollUpPartialCloth::Roll(Editor2D* editor, float angle, VertexRefSet& found)
{
    SwapSyncFlag(editor);
    if (m_vertices.empty())
        return false;
    ClothController* cloth = Library::Instance().GetClothController();
    if (!trAssert(cloth != nullptr, kUndoFunctionsSource, __LINE__))
        return false;
    cloth->CollectSelectedVertices(found, false);
    // Read before the selection moves the pick onto its last vertex, so
    // that the exchange gives the pick of each state back.
    const VertexRef picked = cloth->GetPickedVertex();
    cloth->SelectVertices(m_vertices, true);
    cloth->SetPickedVertex(m_picked);
    m_picked = picked;
    cloth->RollUpPartialCloth(m_axis, angle, m_planeNormal, m_pivot);
    cloth->ResetMotion();
    return true;
}

void UnReRollUpPartialCloth::Undo(Editor2D* editor)
{
    VertexRefSet found;
    if (Roll(editor, -m_angle, found))
        m_selectionBeforeUndo = std::move(found);
}

void UnReRollUpPartialCloth::Redo(Editor2D* editor)
{
    VertexRefSet found;
    if (!Roll(editor, m_angle, found))
        return;
    // The rolled vertices are always the roll-up's own; the selection the
    // user had when undoing comes back afterwards, with the pick kept.
    ClothController* cloth = Library::Instance().GetClothController();
    const VertexRef picked = cloth->GetPickedVertex();
    cloth->SelectVertices(m_selectionBeforeUndo, true);
    cloth->SetPickedVertex(picked);
}

}  // namespace Tandrel
