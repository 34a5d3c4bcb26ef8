/*
 * Switches a shape between its outlines before and after an unfold by exchanging whole lists with
 * the model, so the record holds whichever state the model does not. The exchange is the same both
 * ways; only the hierarchy deposit and the selection are picked by direction. The exchanged lists
 * own nothing, while the created points and lines and the mirrored copies are kept apart, because
 * they must be deleted exactly once. The destructor settles who does that by whether the record is
 * applied at that moment.
 */
#include "PatternEditor/Undo/UnReUnfold.h"

#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReUnfold::UnReUnfold(Editor2D* editor, const ShapeOutlineState& outline, const Shape2DList& internalShapesBefore,
                       const DummyShape2DList& dummyShapesBefore, std::unique_ptr<Shape2DList> mirroredInternalShapes,
                       std::unique_ptr<DummyShape2DList> mirroredDummyShapes,
                       const SeamLinePairList& seamLinePairsBefore, std::unique_ptr<HierarchyDeposit> depositBefore,
                       std::unique_ptr<HierarchyDeposit> depositAfter,
                       std::vector<ElementSelectionState> selectionBefore,
                       std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor)
    , m_outline(outline)
    , m_seamLinePairs(seamLinePairsBefore)
    , m_mirroredInternalShapes(std::move(mirroredInternalShapes))
    , m_mirroredDummyShapes(std::move(mirroredDummyShapes))
    , m_depositBefore(std::move(depositBefore))
    , m_depositAfter(std::move(depositAfter))
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
{
    // Copies of model lists refer to the elements and own none of them.
    m_internalShapes.assign(internalShapesBefore.begin(), internalShapesBefore.end());
    m_dummyShapes.assign(dummyShapesBefore.begin(), dummyShapesBefore.end());
    m_outline.points.SetOwnsElements(false);
    m_outline.lines.SetOwnsElements(false);
    m_outline.outlineStitches.SetOwnsElements(false);
    m_seamLinePairs.SetOwnsElements(false);
    m_internalShapes.SetOwnsElements(false);
    m_dummyShapes.SetOwnsElements(false);
    // These two lists hold what the unfold made, so unlike the copies above they own their
    // elements until the destructor hands them over.
    if (m_mirroredInternalShapes)
        m_mirroredInternalShapes->SetOwnsElements(true);
    if (m_mirroredDummyShapes)
        m_mirroredDummyShapes->SetOwnsElements(true);
    SelectInSceneTree(outline.shape);
}

UnReUnfold::~UnReUnfold()
{
    // An applied record calls into the shape below, so the shape has to outlive it.
    if (!trAssert(m_outline.shape != nullptr, __FILE__, __LINE__))
        return;
    if (!IsApplied()) {
        // Nothing in the model refers to what the unfold made.
        if (m_outline.createdPoints)
            m_outline.createdPoints->Clear(true);
        if (m_outline.createdLines)
            m_outline.createdLines->Clear(true);
        return;
    }
    // Applied: the shape and the pattern hold the new outline and copies,
    // so their stores take them over and delete them once.
    Shape2D* shape = m_outline.shape;
    if (m_outline.createdPoints)
        HandOverToStore(shape->GetPointStore(), *m_outline.createdPoints);
    if (m_outline.createdLines)
        HandOverToStore(shape->GetLineStore(), *m_outline.createdLines);
    auto* pattern = dynamic_cast<Pattern*>(shape);
    if (pattern == nullptr)
        return;
    if (m_mirroredInternalShapes)
        HandOverToStore(pattern->GetAllInternalShapes(), *m_mirroredInternalShapes);
    if (m_mirroredDummyShapes)
        HandOverToStore(pattern->GetAllDummyShapes(), *m_mirroredDummyShapes);
}

void UnReUnfold::SwapState(Editor2D* editor, bool undo)
{
    Shape2D* shape = m_outline.shape;
    if (!trAssert(shape != nullptr, __FILE__, __LINE__))
        return;
    SwapSyncFlag(editor);
    if (const HierarchyDeposit* deposit = undo ? m_depositBefore.get() : m_depositAfter.get())
        deposit->Restore();
    // Without an editor the seam list stays as it is, and the shape's own lists are still
    // exchanged.
    if (editor != nullptr)
        ExchangeLists(editor->GetSeamLinePairs(), m_seamLinePairs);
    // If the outline had 4 points before and 6 after, undo gives the shape the list of 4 and keeps
    // that of 6 for redo.
    ExchangeLists(shape->GetPoints(), m_outline.points);
    ExchangeLists(shape->GetLines(), m_outline.lines);
    ExchangeLists(shape->GetOuterLineStitches(), m_outline.outlineStitches);

    auto* pattern = dynamic_cast<Pattern*>(shape);
    if (pattern != nullptr && shape->GetType() == kElementTypePattern) {
        // The mirrored list tells whether the unfold touched the pattern's list at all; if it is
        // null, the live list and the stored copy are both left alone.
        if (m_mirroredInternalShapes)
            ExchangeLists(pattern->GetInternalShapes(), m_internalShapes);
        if (m_mirroredDummyShapes)
            ExchangeLists(pattern->GetDummyShapes(), m_dummyShapes);
        // Geometry comes after all the exchanges, because it depends on the points, lines and
        // child shapes now in the pattern.
        pattern->UpdateGeometryWithInternalShapes(true);
        pattern->UpdateTextureCoordinates(0);
    } else {
        shape->UpdateGeometry(true);
    }
    // Comes last, so that the elements to be selected are back in the model's lists.
    RestoreSelectionInSceneTree(editor, undo ? m_selectionBefore : m_selectionAfter);
}

int UnReUnfold::ApplyUpdateLevel()
{
    return MarkShapeLevel(m_outline.shape, GetUpdateLevel());
}

int UnReUnfold::Print(FILE* file) const
{
    UnReFunction::Print(file);
    // The byte array is a local so that the pointer from constData stays valid during fprintf.
    const QByteArray name = m_outline.shape != nullptr ? m_outline.shape->GetName().toLocal8Bit() : QByteArray();
    return std::fprintf(file, "- shapeName: %s, %d %d %d %d %d\n", name.constData(),
                        static_cast<int>(m_outline.points.size()), static_cast<int>(m_outline.lines.size()),
                        static_cast<int>(m_seamLinePairs.size()), static_cast<int>(m_internalShapes.size()),
                        static_cast<int>(m_dummyShapes.size()));
}

}  // namespace Tandrel
