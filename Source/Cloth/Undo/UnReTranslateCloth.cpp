/*
 * Moves cloth or a pin back and forth by a stored displacement, with one method for both
 * directions that differ only in sign. The dragged element decides the route: a pattern sends the
 * shift to the cloth controller, a pin moves itself.
 */
#include "Cloth/Undo/UnReTranslateCloth.h"

#include "Cloth/ClothController.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

namespace Tandrel {

UnReTranslateCloth::UnReTranslateCloth(Editor2D* editor, Element* element, const std::vector<Element*>& elements,
                                       const vec3& offset, bool vertexMode)
    : UnReFunctionCloth(editor),
      m_element(element),
      m_handle(element),
      m_vertexMode(vertexMode),
      m_elements(elements),
      m_offset(offset)
{
}

void UnReTranslateCloth::Move(Editor2D* editor, float sign)
{
    SwapSyncFlag(editor);
    if (m_elements.empty())
        return;
    // An offset of (0, 5, 0) becomes (0, -5, 0) for undo, whose sign is -1.
    const vec3 delta = m_offset * sign;
    ClothController* cloth = Library::Instance().GetClothController();
    if (!trAssert(cloth != nullptr, kUndoFunctionsSource, __LINE__))
        return;
    Element* element = m_handle.Get() != nullptr ? m_element : nullptr;
    if (dynamic_cast<Pattern*>(element) != nullptr) {
        cloth->Translate(delta, m_vertexMode);
    } else if (auto* pin = dynamic_cast<Pin*>(element)) {
        // The pin names its pattern by id, so the registry is asked for it; when no pattern comes
        // back the pin stays where it is, yet the gizmo is still refreshed.
        const Element* owner = ElementRegistry::Lookup(static_cast<uint32_t>(pin->m_OwnerPatternId));
        if (trAssert(dynamic_cast<const Pattern*>(owner) != nullptr, kUndoFunctionsSource, __LINE__))
            pin->Translate(delta);
    } else {
        trAssert(false, kUndoFunctionsSource, __LINE__);
        return;
    }
    // The gizmo stands at the moved cloth, not where the drag left it. The
    // pick is kept: clearing it would drop the cloth vertex selection that
    // a vertex move's redo moves again.
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->RefreshPickedPoint3D();
}

}  // namespace Tandrel
