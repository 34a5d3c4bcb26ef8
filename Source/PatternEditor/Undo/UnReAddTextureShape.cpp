/*
 * Switches a pattern between having and lacking the added texture shapes by exchanging its list
 * with a saved one. Undo and Redo each restore the hierarchy deposit of the side they reach before
 * touching the list, and redo finishes by selecting the added shapes.
 */
#include "PatternEditor/Undo/UnReAddTextureShape.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/TextureShape.h"

#include <utility>

namespace Tandrel {

UnReAddTextureShape::UnReAddTextureShape(Editor2D* editor, HierarchyDeposit* depositBefore,
                                         HierarchyDeposit* depositAfter, Pattern* pattern,
                                         const TextureShapeList& savedList,
                                         std::unique_ptr<TextureShapeList> addedList)
    : UnReFunctionCloth(editor),
      m_pattern(pattern),
      m_savedTextureShapes(savedList),
      m_addedTextureShapes(std::move(addedList)),
      m_depositBefore(depositBefore),
      m_depositAfter(depositAfter)
{
}

UnReAddTextureShape::~UnReAddTextureShape()
{
    trAssert(m_addedTextureShapes != nullptr && m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__,
             __LINE__);
    delete m_depositBefore;
    delete m_depositAfter;
    // Ownership is given up here because m_addedTextureShapes is destroyed right after this body
    // and would otherwise free shapes the pattern still lists.
    if (IsApplied() && m_addedTextureShapes != nullptr) {
        // The pattern lists the shape: its store frees it with the pattern.
        m_addedTextureShapes->SetOwnsElements(false);
        if (m_pattern != nullptr)
            AdoptIntoOwningList(m_pattern->GetTextureShapes(), m_pattern->GetAllTextureShapes());
    }
}

void UnReAddTextureShape::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_depositBefore != nullptr)
        m_depositBefore->Restore();
    if (m_pattern == nullptr)
        return;
    // Runs before the exchange, while the saved list still holds the shapes about to return to the
    // pattern; afterwards it would hold those taken out.
    for (TextureShape* shape : m_savedTextureShapes.Items()) {
        if (shape != nullptr)
            shape->UnselectSubtree();
    }
    m_savedTextureShapes.ExchangeWith(m_pattern->GetTextureShapes());
}

void UnReAddTextureShape::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_depositAfter != nullptr)
        m_depositAfter->Restore();
    if (m_pattern != nullptr)
        m_savedTextureShapes.ExchangeWith(m_pattern->GetTextureShapes());
    if (m_addedTextureShapes == nullptr || m_addedTextureShapes->empty())
        return;
    // The old selection is cleared through the parent before the added shapes are selected; in the
    // reverse order the clearing would unselect them again.
    TextureShape* first = m_addedTextureShapes->front();
    if (first != nullptr && first->GetParent() != nullptr)
        first->GetParent()->UnselectSubtree();
    for (TextureShape* shape : *m_addedTextureShapes) {
        if (shape != nullptr)
            shape->SelectNode(false, false, true);
    }
}

}  // namespace Tandrel
