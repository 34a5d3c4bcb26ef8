/*
 * Undoes and redoes the attachment of pins through parallel lists, where entry i of each describes
 * one pin. Undo sends each pin through DetachPin and then writes its stored position; Redo sends
 * it through ReattachPin, which searches anew and so may find another triangle than the first
 * time. Both look up the cloth controller on each call and change no pins without one.
 */
#include "Cloth/Undo/UnReAttachPins.h"

#include "Cloth/ClothController.h"
#include "Cloth/Solver/Mesh.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

namespace Tandrel {

UnReAttachPins::UnReAttachPins(Editor2D* editor, const std::vector<Pattern*>& patterns, const std::vector<Pin*>& pins,
                               const std::vector<vec3>& positions)
    : UnReFunctionCloth(editor), m_patterns(patterns), m_pins(pins), m_positions(positions)
{
    // One handle per pattern, in the same order, so that m_handles[i] answers for m_patterns[i] in
    // Undo and Redo.
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
}

void UnReAttachPins::ReattachPin(Pattern* pattern, Pin* pin)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return;
    pin->SetAttached();
    int32_t collider = -1;
    int32_t triangle = -1;
    vec3 barycentric;
    // The call fills collider, triangle and barycentric; on failure the pin gets no hit, and the
    // -1 in collider is not used as an index below.
    if (!cloth->AttachToNearestCollider({cloth->FindPatternIndex(pattern), pin->m_VertexIndex}, collider, triangle,
                                        barycentric))
        return;
    const Mesh* mesh = cloth->GetColliders()[static_cast<size_t>(collider)];
    pin->AttachToAvatar(collider, triangle, barycentric, static_cast<int32_t>(mesh->GetTriangleCount()),
                        static_cast<int32_t>(mesh->GetMeshVertexCount()));
}

int32_t UnReAttachPins::DetachPin(ClothController& cloth, Pattern* pattern, Pin* pin)
{
    // The pin lets go even when the pattern is not in the cloth; only the solver's part depends on
    // the index.
    pin->DetachFromAvatar();
    const int32_t index = cloth.FindPatternIndex(pattern);
    if (index >= 0)
        cloth.DetachSolverVertex(index, pin->m_VertexIndex);
    return index;
}

void UnReAttachPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return;
    // Runs to the shorter list: with 3 pins and 2 patterns, only pins 0 and 1 are handled.
    for (size_t i = 0; i < m_pins.size() && i < m_patterns.size(); ++i) {
        // Asked before the raw pattern pointer is used; an entry whose handle gives null is left
        // alone, pin included.
        if (m_handles[i].Get() == nullptr)
            continue;
        const int32_t index = DetachPin(*cloth, m_patterns[i], m_pins[i]);
        if (index < 0)
            continue;
        // A pin without a stored position is still released, but its vertex stays where it is. The
        // position is written after the release, once the vertex has been detached.
        if (i < m_positions.size())
            cloth->SetPatternVertexPosition(index, m_pins[i]->m_VertexIndex, m_positions[i]);
        cloth->UpdateRenderShapesIfShown();
    }
}

void UnReAttachPins::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (Library::Instance().GetClothController() == nullptr)
        return;
    for (size_t i = 0; i < m_pins.size() && i < m_patterns.size(); ++i) {
        if (m_handles[i].Get() == nullptr)
            continue;
        ReattachPin(m_patterns[i], m_pins[i]);
        Library::Instance().GetClothController()->UpdateRenderShapesIfShown();
    }
}

int UnReAttachPins::Print(FILE* file) const
{
    UnReFunction::Print(file);
    // The record keeps no line pin lists.
    return std::fprintf(file,
                        "- patternList size : %d, pinList size : %d, positionList size : %d, "
                        "preLinePinList.size : %d \n",
                        static_cast<int>(m_patterns.size()), static_cast<int>(m_pins.size()),
                        static_cast<int>(m_positions.size()), 0);
}

}  // namespace Tandrel
