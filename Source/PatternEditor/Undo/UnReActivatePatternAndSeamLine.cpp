/*
 * Exchanges the active and frozen flags of patterns, the 3D positions of the cloth and the on or
 * off state of seams. The constructor stores the flags it is given and captures the positions;
 * Undo trades them for the live values and keeps what it displaced, so the same call also serves
 * as redo. Raw pointers are paired by index with handles, and an element is only touched while its
 * handle still yields something.
 */
#include "PatternEditor/Undo/UnReActivatePatternAndSeamLine.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <utility>

namespace Tandrel {
namespace {

template <class T>
std::vector<ElementHandle> HandlesOf(const std::vector<T*>& elements)
{
    std::vector<ElementHandle> handles;
    handles.reserve(elements.size());
    for (T* element : elements)
        handles.emplace_back(element);
    return handles;
}

}  // namespace

UnReActivatePatternAndSeamLine::UnReActivatePatternAndSeamLine(Editor2D* editor,
                                                               const std::vector<Pattern*>& allPatterns,
                                                               const std::vector<Pattern*>& changedPatterns,
                                                               const std::vector<SeamLinePair*>& seams,
                                                               const std::vector<bool>& activeBits,
                                                               const std::vector<bool>& frozenBits)
    : UnReFunctionCloth(editor)
{
    // An empty vector means that this flag is not part of the edit; otherwise there is one bit per
    // changed pattern. With three changed patterns, sizes 0 and 3 pass and size 2 does not.
    const auto fits = [&](const std::vector<bool>& bits) {
        return bits.empty() || bits.size() == changedPatterns.size();
    };
    // Leaving before the lists are filled keeps them empty, so the loops in Undo have nothing to
    // change. Undo still invalidates a built cloth and stops it.
    if (!fits(activeBits) || !fits(frozenBits))
        return;
    m_allPatterns = allPatterns;
    m_allHandles = HandlesOf(allPatterns);
    m_changedPatterns = changedPatterns;
    m_changedHandles = HandlesOf(changedPatterns);
    m_seams = seams;
    m_seamHandles = HandlesOf(seams);
    m_activeBits = activeBits;
    m_frozenBits = frozenBits;
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth != nullptr && cloth->IsClothBuilt())
        cloth->InvalidateCloth();
    // Needs m_allHandles to be filled already, because CapturePositions looks up a handle for each
    // pattern.
    CapturePositions(m_allPatterns, m_positions, m_vertexCounts);
    ShowSeamsInSceneTree();
    RequestRedraws();
}

// All or nothing, because m_positions and m_vertexCounts are indexed by the full list. If the
// second of three patterns were merely dropped, the third would move to index 1 and meet the
// second one's positions.
std::vector<Pattern*> UnReActivatePatternAndSeamLine::LivePatterns() const
{
    for (const ElementHandle& handle : m_allHandles) {
        if (handle.Get() == nullptr)
            return {};
    }
    return m_allPatterns;
}

// Checks m_allHandles whatever list is passed in, so patterns must have the order of m_allPatterns
// and be no longer. A pattern that is gone adds an empty vector and a count of 0, which keeps the
// later indexes aligned.
void UnReActivatePatternAndSeamLine::CapturePositions(const std::vector<Pattern*>& patterns,
                                                      std::vector<std::vector<vec3>>& positions,
                                                      std::vector<uint32_t>& counts) const
{
    positions.clear();
    counts.clear();
    for (size_t i = 0; i < patterns.size(); ++i) {
        const Pattern* pattern = m_allHandles[i].Get() != nullptr ? patterns[i] : nullptr;
        positions.push_back(pattern != nullptr ? pattern->GetPositions3D() : std::vector<vec3>());
        counts.push_back(pattern != nullptr ? pattern->GetMeshVertexCount() : 0);
    }
}

void UnReActivatePatternAndSeamLine::ShowSeamsInSceneTree() const
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return;
    std::vector<Element*> seams;
    for (size_t i = 0; i < m_seams.size(); ++i) {
        if (m_seamHandles[i].Get() != nullptr)
            seams.push_back(m_seams[i]);
    }
    // With no live seam left, the scene tree keeps the selection it has.
    if (!seams.empty())
        frame->SelectElementsInSceneTree(seams, false);
}

void UnReActivatePatternAndSeamLine::RequestRedraws() const
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return;
    if (View2DBase* view = frame->GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = frame->GetScene3D())
        scene->RequestRedraw();
}

void UnReActivatePatternAndSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth()) {
        // Whether an inactive pattern is about to become active: only then
        // must the next run prepare the simulation again.
        bool reactivates = false;
        // This pass has to finish before the next loop, which overwrites both the live flags and
        // the stored bits compared here.
        for (size_t i = 0; i < m_changedPatterns.size(); ++i) {
            if (m_changedHandles[i].Get() == nullptr || i >= m_activeBits.size())
                continue;
            const Pattern* pattern = m_changedPatterns[i];
            if (m_activeBits[i] && (!pattern->IsActive() || pattern->IsFrozen()))
                reactivates = true;
        }
        for (size_t i = 0; i < m_changedPatterns.size(); ++i) {
            if (m_changedHandles[i].Get() == nullptr)
                continue;
            Pattern* pattern = m_changedPatterns[i];
            if (i < m_activeBits.size()) {
                // The live flag is read before it is overwritten and then takes the stored bit's
                // place. Stored true and live false become live true and stored false, which the
                // next run turns back.
                const bool active = pattern->IsActive();
                pattern->SetActive(m_activeBits[i]);
                m_activeBits[i] = active;
            }
            if (i < m_frozenBits.size()) {
                const bool frozen = pattern->IsFrozen();
                pattern->SetFrozen(m_frozenBits[i]);
                m_frozenBits[i] = frozen;
            }
        }
        cloth->RefreshPatternActivation(reactivates);
        if (cloth->IsClothBuilt())
            cloth->InvalidateCloth();

        std::vector<std::vector<vec3>> current;
        std::vector<uint32_t> currentCounts;
        // Taken before RestorePatternPositions overwrites the live positions; afterwards the state
        // being left could no longer be kept.
        CapturePositions(m_allPatterns, current, currentCounts);
        const size_t written = cloth->RestorePatternPositions(LivePatterns(), m_vertexCounts, m_positions);
        // Only the written patterns change state; the others keep the
        // positions stored for them, which a later run can still give back.
        for (size_t j = 0; j < written; ++j) {
            // With 2 of 5 patterns written, entries 0 and 1 take the displaced positions and
            // counts, while entries 2 to 4 stay as they were.
            m_positions[j] = std::move(current[j]);
            m_vertexCounts[j] = currentCounts[j];
        }
        cloth->SetActive(false);
    }
    for (size_t i = 0; i < m_seams.size(); ++i) {
        // Seams have no stored bit: each run flips the live state, so two runs cancel out. This
        // relies on the seam having the same state at the next run as this one left it in.
        if (m_seamHandles[i].Get() != nullptr)
            m_seams[i]->SetActive(!m_seams[i]->IsActive());
    }
    ShowSeamsInSceneTree();
}

}  // namespace Tandrel
