// Bringing the 3D cloth up to date with the 2D patterns: the update levels
// of the edits since the last synchronisation decide how much is rebuilt;
// the two highest run the preparation pass, which validates the patterns
// and seams and meshes every pattern, and build a new cloth.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/BoundaryPointUseMap.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Sewing/SegmentSet.h"
#include "PatternEditor/Sewing/StitchShape2DList.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

// Seam span ends this near another span's end move onto it.
constexpr float kSpanEndSnap = 0.55f;

QString SyncText(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// The progress display of one synchronisation: it closes exactly the
// bracket it opened, whichever way the synchronisation ends.
class SyncProgress {
public:
    explicit SyncProgress(bool open) : m_manager(Library::Instance().GetProgressManager())
    {
        if (open && m_manager != nullptr) {
            m_manager->Begin(true);
            m_opened = true;
        }
    }
    ~SyncProgress()
    {
        if (m_opened)
            m_manager->End();
    }
    // A copy would end the same bracket twice.
    SyncProgress(const SyncProgress&) = delete;
    SyncProgress& operator=(const SyncProgress&) = delete;

    // Reports even when open was false, since that flag governs only Begin and End.
    void Set(const char* text, int percent)
    {
        if (m_manager != nullptr)
            m_manager->SetProgress(SyncText(text), percent);
    }
    void SetPercent(int percent)
    {
        if (m_manager != nullptr)
            m_manager->SetPercent(percent);
    }

private:
    TRProgressManager* m_manager;
    bool m_opened = false;
};

// Runs a function on every pattern of the list, then on its internal shapes.
template <class Visit>
void ForEachShapeOf(const PatternList& patterns, Visit&& visit)
{
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        visit(static_cast<Shape2D&>(*pattern));
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                visit(*inner);
    }
}

void ClearCoveredSegments(SeamLinePair& pair)
{
    pair.m_SideA.m_CoveredSegments.clear();
    pair.m_SideB.m_CoveredSegments.clear();
}

// Both sides collect their covered segments; false when either cannot.
bool CollectCoveredSegments(SeamLinePair& pair, bool useStored)
{
    // Kept in two variables so the second side is collected even when the first fails; a direct &&
    // would skip it.
    const bool a = pair.m_SideA.UpdateSegments(useStored);
    const bool b = pair.m_SideB.UpdateSegments(useStored);
    return a && b;
}

// The two sides cover equally many segments, pairwise of one segment set.
bool CoveredSidesCorrespond(const SeamLinePair& pair)
{
    const std::vector<Segment*>& a = pair.m_SideA.m_CoveredSegments;
    const std::vector<Segment*>& b = pair.m_SideB.m_CoveredSegments;
    if (a.size() != b.size())
        return false;
    // Position matters: a side covering sets S1, S2 does not correspond to one covering S2, S1.
    // Two empty sides do correspond.
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] == nullptr || b[k] == nullptr || a[k]->m_pSegmentSet != b[k]->m_pSegmentSet)
            return false;
    return true;
}

// The seam stitch sides of the list's pairs that lie on the pattern.
void CollectSeamStitchSides(const SeamLinePairList& pairs, const Pattern* pattern, StitchShape2DList& out)
{
    for (SeamLinePair* seam : pairs) {
        if (seam == nullptr)
            continue;
        for (SeamLineStitchShape2DPair* stitch : seam->m_StitchPairs) {
            if (stitch == nullptr)
                continue;
            for (size_t side = 0; side < 2; ++side) {
                SeamStitchSide& stitchSide = stitch->GetSide(side);
                // A stitch with both sides on this pattern contributes twice. The list gets the
                // addresses of the stitch's own sides, so the stitches must outlive it.
                if (stitchSide.GetPattern() == pattern && !stitchSide.GetSegments().empty())
                    out.push_back(&stitchSide);
            }
        }
    }
}

bool Refuse(const char* message)
{
    std::fprintf(stderr, "Cloth preparation: %s\n", message);
    return false;
}

}  // namespace

// ---- Preparation helpers ----------------------------------------------------------------

bool PatternEditor::HasDuplicatePoints()
{
    ReindexChildren();
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr && pattern->CheckDuplicatedPoints(true))
            return true;
    return false;
}

void PatternEditor::UpdateSegmentPointCounts()
{
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->UpdateSegmentPointCounts();
    for (SegmentSet* set : m_SegmentSets)
        if (set != nullptr)
            set->UnifyDivisionCounts();
}

// Lengths and boundary parameters are renewed on all patterns before any seam is touched, because
// the two sides of a seam may lie on different patterns. Null or invalid pairs are skipped, while
// a valid pair whose stored ends cannot be snapped fails the call.
bool PatternEditor::UpdateOutlineParameters(SeamLinePairList& pairs, bool useStored)
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        pattern->ComputeSegmentLength();
        if (!pattern->ComputeBoundaryPointParameters())
            return false;
    }
    for (SeamLinePair* pair : pairs) {
        if (pair == nullptr || !pair->IsValid(useStored, true))
            continue;
        if (!pair->m_SideA.SnapStoredEndsToSegments() || !pair->m_SideB.SnapStoredEndsToSegments())
            return Refuse("a seam side lost its segments.");
    }
    return true;
}

// Works within one pattern at a time: the maps are made anew for each, so lines shared between two
// patterns are not paired here. Curved patterns are passed over. Uses of the outline and all
// internal shapes are gathered before any search, otherwise a line shared with a later internal
// shape would be missed.
void PatternEditor::CollectAutomaticSeamPairs(SeamLinePairList& out)
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || dynamic_cast<CurvedPattern*>(pattern) != nullptr)
            continue;
        BoundaryPointUseMap uses;
        BoundaryPointOwnerMap owners;
        pattern->CollectBoundaryPointUses(uses, owners);
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                inner->CollectBoundaryPointUses(uses, owners);
        pattern->FindSharedBoundarySeams(uses, owners, out);
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                inner->FindSharedBoundarySeams(uses, owners, out);
    }
}

// Starts over with one set for each segment of every outline and internal shape. Pointers to the
// earlier sets must not be kept across this call, and it has to run again whenever segments have
// been split.
void PatternEditor::RebuildSegmentSets()
{
    // The list does not own its sets, but nothing else refers to them.
    m_SegmentSets.Clear(true);
    ForEachShapeOf(m_Patterns, [this](Shape2D& shape) {
        for (Segment* segment : shape.GetSegments())
            if (segment != nullptr)
                m_SegmentSets.push_back(new SegmentSet(segment));
    });
}

// Drops a segment pair when either segment is excluded, erasing the same position on both sides so
// the rest stay matched: with s2 excluded, s1 s2 s3 against t1 t2 t3 becomes s1 s3 against t1 t3.
// Sides of unequal length are refused, since their positions would not match.
bool PatternEditor::RemoveMarkedSeamSegments()
{
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        std::vector<Segment*>& a = pair->m_SideA.m_CoveredSegments;
        std::vector<Segment*>& b = pair->m_SideB.m_CoveredSegments;
        if (a.size() != b.size())
            return Refuse("the two sides of a seam cover different numbers of segments.");
        for (size_t k = 0; k < a.size();) {
            if ((a[k] != nullptr && a[k]->m_Excluded) || (b[k] != nullptr && b[k]->m_Excluded)) {
                // k stays put, as the next pair slides into this position.
                a.erase(a.begin() + static_cast<std::ptrdiff_t>(k));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            ++k;
        }
    }
    return true;
}

// ---- Preparation pass ---------------------------------------------------------------------

bool PatternEditor::PrepareForSimulation(bool keepPositions, bool forcePlacement)
{
    const bool ok = PreparePieces(true, keepPositions, forcePlacement);
    if (!ok)
        m_Synchronized = false;
    return ok;
}

bool PatternEditor::PrepareLoadedGarment()
{
    // Binds segments to the meshes the patterns already have; the placement flag has no effect on
    // this path.
    return PreparePieces(false, true, false);
}

// Holds the temporary lists for one pass. work points into the other two and is declared last, so
// it is destroyed before the pairs it refers to. On failure the editor's seams drop their covered
// segments, which may have been replaced partway through; on success they keep them.
bool PatternEditor::PreparePieces(bool meshPieces, bool keepPositions, bool forcePlacement)
{
    // The temporary pairs of coincident lines and the automatic pairs are
    // the pass's own; the work list only refers to pairs.
    SeamLinePairList third(true);
    SeamLinePairList automatic(true);
    SeamLinePairList work(false);
    const bool ok = RunPreparation(third, automatic, work, meshPieces, keepPositions, forcePlacement);
    for (SeamLinePair* pair : m_SeamLinePairs)
        if (pair != nullptr && !ok)
            ClearCoveredSegments(*pair);
    return ok;
}

// Runs in a fixed order: place and merge boundary points, validate outlines, collect the segments
// each seam covers, split at joints, rebuild the sets, check the seams, then mesh or bind. Covered
// segments are collected again after the split, which changes the segments. A false return ends
// the pass at once and leaves the cleanup of seams to PreparePieces.
bool PatternEditor::RunPreparation(SeamLinePairList& third, SeamLinePairList& automatic, SeamLinePairList& work,
                                   bool meshPieces, bool keepPositions, bool forcePlacement)
{
    if (HasDuplicatePoints())
        return false;
    // Runs before PrepareSeams, so the seams are prepared from ends that have already been moved
    // together.
    m_SeamLinePairs.MoveAllSpanEnds(kSpanEndSnap);
    if (!PrepareSeams(third, work))
        return false;
    UpdateSegmentPointCounts();

    bool ok = true;
    // The call stands left of && so that every pattern builds its points even after one has
    // failed.
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            ok = pattern->BuildBoundaryPoints() && ok;
    if (!ok)
        return Refuse("a pattern could not place its boundary points.");

    for (SeamLinePair* pair : third) {
        if (pair == nullptr || !pair->IsValid(false, true))
            continue;
        // A failed merge only disables this pair; the pass goes on without it.
        if (!pair->m_SideA.MergeBoundaryPoints(pair->m_SideB))
            pair->m_Disabled = true;
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // Follows the merging above, so the lists are made from merged points. Virtual pairs are
        // connected and then cleared, so a later pass does not connect them again.
        pattern->RebuildLineSegmentLists();
        for (VirtualSeamPointPair* pair : pattern->GetVirtualSeamPointPairs())
            if (pair != nullptr)
                pair->Connect();
        pattern->ClearVirtualSeamPointPairs();
    }

    QString message;
    // The user is told the reason here. Segments of all patterns are cleared, not just those of
    // the failing one, so no half-prepared outline remains.
    if (!ValidateOutlines(message)) {
        for (Pattern* pattern : m_Patterns)
            if (pattern != nullptr)
                pattern->ClearSegments();
        m_Synchronized = false;
        ShowInformationMessage(message);
        return false;
    }
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr && !pattern->NormalizeSegments())
            return false;

    // First collection. Its result is not tested yet; the strict check comes after the split.
    // Invalid pairs are emptied so that they hold no segments from an earlier pass.
    for (SeamLinePair* pair : work) {
        if (pair != nullptr && pair->IsValid(false, true))
            CollectCoveredSegments(*pair, false);
        else if (pair != nullptr)
            ClearCoveredSegments(*pair);
    }
    if (!UpdateOutlineParameters(work, false))
        return false;
    CollectAutomaticSeamPairs(automatic);
    // From here on work also holds the automatic pairs, so the later loops treat them like the
    // other seams.
    work.insert(work.end(), automatic.begin(), automatic.end());
    for (SeamLinePair* pair : third) {
        if (pair == nullptr)
            continue;
        pair->m_SideA.m_Generated = true;
        pair->m_SideB.m_Generated = true;
    }

    // Boundary points on covered segments are marked as joints for all seams before the first
    // pattern is split, because a seam's other side may lie on another pattern.
    for (SeamLinePair* pair : work) {
        if (pair == nullptr)
            continue;
        if (!pair->IsValid(true, true)) {
            ClearCoveredSegments(*pair);
            continue;
        }
        CollectCoveredSegments(*pair, true);
        for (const SeamLine* side : {&pair->m_SideA, &pair->m_SideB})
            for (Segment* segment : side->m_CoveredSegments)
                for (UBPOnSegment* entry : segment->m_BoundaryPoints)
                    entry->SetUBPJoint(true);
    }
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr && !pattern->SplitSegmentsAtJoints())
            return false;
    // The split has changed the segments, so sets made before it no longer fit, and CheckSeams
    // runs on the new ones.
    RebuildSegmentSets();
    if (!CheckSeams(work, m_SeamLinePairs, third, false, true))
        return false;

    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        pattern->MarkExcludedInternalSegments();
        if (!pattern->ValidateSegments())
            return Refuse("a pattern's segments are malformed.");
    }
    for (SeamLinePair* pair : work) {
        if (pair == nullptr)
            continue;
        if (!pair->IsValid(true, true)) {
            ClearCoveredSegments(*pair);
            continue;
        }
        // Collected anew because the split outdated the earlier lists. A failure ends the pass
        // here, unlike in the two collections before.
        if (!CollectCoveredSegments(*pair, true) || !CoveredSidesCorrespond(*pair))
            return Refuse("the two sides of a seam do not correspond segment by segment.");
    }
    if (!UpdateOutlineParameters(work, true) || !RemoveMarkedSeamSegments())
        return false;
    // Counts the points between a segment's two ends: 5 boundary points give 3. The cast comes
    // before the subtraction, so fewer than 2 points give a negative number instead of wrapping
    // around.
    ForEachShapeOf(m_Patterns, [](Shape2D& shape) {
        for (Segment* segment : shape.GetSegments())
            if (segment != nullptr)
                segment->m_DivisionCount = static_cast<int32_t>(segment->m_BoundaryPoints.size()) - 2;
    });
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (meshPieces && !pattern->GenerateMesh(keepPositions, forcePlacement))
            return Refuse("a pattern could not be meshed.");
        if (!meshPieces && !pattern->BindSegmentsToMesh())
            return Refuse("a pattern's mesh was not made from its outline.");
    }
    return true;
}

// ---- Synchronisation ------------------------------------------------------------------------

bool PatternEditor::Synchronize(bool skipQuestion, bool showProgress)
{
    // Levels below the lowest one handled need no rebuild, so the edits are simply marked as
    // synchronised. Otherwise the applied level picks one case below. A false result means the
    // user declined or the preparation failed, and neither path reaches MarkSynchronized.
    if (MaxUpdateLevelTo(m_curStackPos) < kUpdateSubLayers) {
        MarkSynchronized();
        return true;
    }
    Library& library = Library::Instance();
    MainFrameBase* frame = GetMainFrame();
    View3DBase* scene = frame != nullptr ? frame->GetScene3D() : nullptr;

    // Read and asked before ApplyUpdateLevels, so a refusal returns with no level applied.
    const int pending = MaxUpdateLevelTo(m_curStackPos);
    if (!skipQuestion && pending >= kUpdateNewCloth &&
        (library.GetMotionController().HasClothAnimation() || library.GetRecordingController().HasClothAnimation())) {
        const QString question =
            SyncText("The existing cloth animation will be deleted if you proceed to synchronize. Are you going to "
                     "proceed? (Yes: Sync ON, NO: Sync OFF)");
        if (ShowMessageBox(question, kMessageQuestion) != kButtonYes)
            return false;
    }

    // Its destructor closes the display on every return below, including a failed preparation.
    SyncProgress progress(showProgress);
    progress.Set("Synchronization: Start", 0);
    progress.SetPercent(20);

    const int level = ApplyUpdateLevels(m_curStackPos);
    GarmentCloth* cloth = library.GetGarmentCloth();
    switch (level) {
    case kUpdateSubLayers:
        if (cloth != nullptr)
            cloth->SetSubLayers(m_subLayers);
        break;
    case kUpdateRenderShapes:
        if (cloth != nullptr)
            cloth->RefreshRenderTransformer();
        break;
    case kUpdateOverlays:
        if (cloth != nullptr) {
            for (Pattern* pattern : m_Patterns) {
                if (pattern == nullptr)
                    continue;
                StitchShape2DList stitches;
                CollectSeamStitchSides(m_SeamLinePairs, pattern, stitches);
                pattern->MapOverlaysToMesh();
                pattern->MapSeamStitchesToMesh(stitches);
            }
            cloth->RefreshRenderTransformer();
            if (frame != nullptr)
                frame->UpdateSceneTreeSelection();
        }
        break;
    case kUpdateNewCloth:
    case kUpdateNewClothRearranged: {
        if (!PrepareForSimulation(true, false))
            return false;
        progress.Set("Synchronization: Recreate Cloth", 70);
        bool running = false;
        if (cloth != nullptr)
            running = cloth->IsActive();
        // running was read from the old cloth before the new one is made. After a rearrangement it
        // carries over only if WasFullySimulated agrees; a plain new cloth keeps it unchanged.
        if (running && level == kUpdateNewClothRearranged)
            running = WasFullySimulated();
        // Without a 3D view there is no scene to hang a cloth in; the
        // patterns are prepared all the same.
        if (scene != nullptr) {
            // The library is asked again afterwards, because cloth was fetched before the new one
            // was made. The qualified SetActive call bypasses any override in a derived class.
            scene->CreateClothFromPatterns(this);
            // Only the flag: starting the cloth anew would record its shape.
            if (GarmentCloth* created = library.GetGarmentCloth())
                created->Controller::SetActive(running);
        }
        break;
    }
    default:
        break;
    }

    progress.Set("Synchronization: Complete", 90);
    MarkSynchronized();
    if (frame != nullptr && frame->GetView2D() != nullptr)
        frame->GetView2D()->RequestRedraw();
    if (scene != nullptr)
        scene->RequestRedraw();
    // Comes last, when nothing in this function uses the old cloth pointer any more.
    library.DeleteUnreferencedElements();
    return true;
}

// True when every pattern is draped and every seam between sewable shapes has hinges. Other seams
// and null entries do not count, and empty lists give true.
bool PatternEditor::WasFullySimulated() const
{
    for (const Pattern* pattern : m_Patterns)
        if (pattern != nullptr && !pattern->IsDraped())
            return false;
    for (const SeamLinePair* pair : m_SeamLinePairs)
        if (pair != nullptr && pair->ConnectsSewableShapes() && pair->m_HingeCount == 0)
            return false;
    return true;
}

}  // namespace Tandrel
