/*
 * Swaps the contents of live fabrics with copies that the record holds. Copy and target are paired
 * by index, and ExchangeValues trades one pair, so a second run puts back what the first took out.
 * Both Undo bodies swap first and refresh afterwards; the load also refreshes the fabric list,
 * while the reset also refreshes once in its constructor.
 */
#include "PatternEditor/UndoScene/UnReFabricValues.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <utility>

namespace Tandrel {

UnReFabricValues::UnReFabricValues(Editor2D* editor, std::vector<std::unique_ptr<Fabric>> copies,
                                   const std::vector<Fabric*>& targets)
    : UnReFunctionCloth(editor), m_copies(std::move(copies)), m_targets(targets)
{
    // A copy for every target, or the record changes nothing.
    if (!trAssert(m_copies.size() == m_targets.size(), __FILE__, __LINE__)) {
        m_copies.clear();
        m_targets.clear();
    }
    // Taken after the size check, so the destructor walks this same list and returns exactly these
    // counts; m_targets must not change in between.
    for (Fabric* fabric : m_targets)
        fabric->PlusRefer();
}

UnReFabricValues::~UnReFabricValues()
{
    for (Fabric* fabric : m_targets)
        fabric->MinusRefer();
}

void UnReFabricValues::ExchangeValues(size_t i)
{
    // With A in the target and B in the copy, the local takes A, the target B and the copy A. The
    // target object itself stays, so pointers to it remain valid.
    Fabric swap;
    swap.CopyFrom(m_targets[i], false);
    m_targets[i]->CopyFrom(m_copies[i].get(), false);
    m_copies[i]->CopyFrom(&swap, false);
}

void UnReFabricValues::ShowFirstTarget() const
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame != nullptr && !m_targets.empty())
        frame->SelectInObjectBrowser(m_targets.front());
}

void UnReLoadFAB::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < Targets().size(); ++i) {
        ExchangeValues(i);
        Targets()[i]->UpdateUsers(false);
        Targets()[i]->UpdateThumbnail();
    }
    Library& library = Library::Instance();
    library.RefreshFabricList();
    library.RedrawViews();
    ShowFirstTarget();
}

UnReResetFabric::UnReResetFabric(Editor2D* editor, std::vector<std::unique_ptr<Fabric>> copies,
                                 const std::vector<Fabric*>& targets)
    : UnReFabricValues(editor, std::move(copies), targets)
{
    // The base constructor may have emptied the list; the loop and ShowFirstTarget below then do
    // nothing.
    trAssert(!Targets().empty(), __FILE__, __LINE__);
    Library::Instance().RedrawViews();
    for (Fabric* fabric : Targets())
        fabric->UpdateThumbnail();
    ShowFirstTarget();
}

void UnReResetFabric::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < Targets().size(); ++i) {
        ExchangeValues(i);
        Targets()[i]->UpdateThumbnail();
        Targets()[i]->UpdateUsers(false);
    }
    Library::Instance().RedrawViews();
    ShowFirstTarget();
}

}  // namespace Tandrel
