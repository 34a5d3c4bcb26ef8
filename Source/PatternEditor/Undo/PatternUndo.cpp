// What the undo records need of a pattern: its selection restored and its
// child lists captured before a deletion.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"

namespace Tandrel {

namespace {

void UnselectPins(const PinList& pins)
{
    for (Pin* pin : pins) {
        if (pin != nullptr)
            pin->Unselect();
    }
}

}  // namespace

void Pattern::ClearPinAndVertexSelection()
{
    UnselectPins(m_Pins);
    for (Line* line : GetLines()) {
        if (line != nullptr)
            UnselectPins(line->m_PinList);
    }
    m_Selected3DVertices.clear();
    m_PickedTriangle = -1;
}

void Pattern::AddSelected3DVertices(const std::set<int>& vertices)
{
    for (const int vertex : vertices) {
        if (vertex >= 0)
            m_Selected3DVertices.insert(static_cast<uint32_t>(vertex));
    }
}

void Pattern::CaptureDeleteUndoState(std::vector<UndoPatternAndShape>& snapshots,
                                     std::vector<ShapeOutlineState>& outlineStates)
{
    UndoPatternAndShape snapshot(this);
    for (Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr && IsConsumedBySelection(*shape))
            snapshot.removedInternalShapes.push_back(shape);
    }
    for (PrintTexture* texture : m_PrintTextures) {
        if (texture != nullptr && texture->IsEntirelySelected(false))
            snapshot.removedPrintTextures.push_back(texture);
    }
    for (DummyShape2D* shape : m_DummyShapes) {
        if (shape != nullptr &&
            (shape->GetLines().AreAllSelected() || (shape->HasSelection() && shape->SelectionLeavesTooFewPoints())))
            snapshot.removedDummyShapes.push_back(shape);
    }
    if (snapshot.RemovesAnything() || !m_NotchPoints.empty())
        snapshots.push_back(std::move(snapshot));

    SaveOutlineState(outlineStates);
    for (Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr)
            shape->SaveOutlineState(outlineStates);
    }
    for (DummyShape2D* shape : m_DummyShapes) {
        if (shape != nullptr)
            shape->SaveOutlineState(outlineStates);
    }
}

}  // namespace Tandrel
