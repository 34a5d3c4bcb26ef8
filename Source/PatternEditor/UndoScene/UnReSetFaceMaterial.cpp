#include "PatternEditor/UndoScene/UnReSetFaceMaterial.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"

namespace Tandrel {

UnReSetFaceMaterial::UnReSetFaceMaterial(Editor2D* editor, const std::vector<Fabric*>& fabrics,
                                         const std::vector<FaceMaterial*>& previousFaces, uint32_t faceSide)
    : UnReFunctionCloth(editor), m_fabrics(fabrics), m_stored(previousFaces), m_faceSide(faceSide)
{
    // One face per fabric, or the record changes nothing; the counts given
    // with unmatched faces are kept and returned by the destructor.
    if (!trAssert(m_fabrics.size() == m_stored.size(), __FILE__, __LINE__))
        m_fabrics.clear();
    for (Fabric* fabric : m_fabrics)
        fabric->PlusRefer();
}

UnReSetFaceMaterial::~UnReSetFaceMaterial()
{
    for (FaceMaterial* face : m_stored) {
        if (face != nullptr)
            face->MinusRefer();
    }
    for (Fabric* fabric : m_fabrics)
        fabric->MinusRefer();
}

void UnReSetFaceMaterial::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (!trAssert(!m_fabrics.empty(), __FILE__, __LINE__))
        return;
    for (size_t i = 0; i < m_fabrics.size(); ++i) {
        Fabric* fabric = m_fabrics[i];
        FaceMaterial* current = fabric->GetFaceMaterialOrNull(m_faceSide);
        // The record's count moves from the face going in to the face coming out.
        if (current != nullptr)
            current->PlusRefer();
        fabric->SetFaceMaterial(m_faceSide, m_stored[i]);
        if (m_stored[i] != nullptr)
            m_stored[i]->MinusRefer();
        m_stored[i] = current;
        fabric->ToggleFaceUsed(m_faceSide);
        fabric->UpdateUsers(false);
    }
    Library::Instance().RedrawViews();
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SelectInObjectBrowser(m_fabrics.front());
}

}  // namespace Tandrel
