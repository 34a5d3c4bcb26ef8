/*
 * Sets up and tears down the garment's controller, and answers questions about its patterns, seams
 * and pins. The setup from patterns takes a counted reference on each piece, refills the seams'
 * paired vertex lists and frees the solver cloth, which is rebuilt at once only when a map or
 * another need asks for it. Two sets of lists run side by side: the visible ones that the rest of
 * the class works on, and the held ones that record which counts must be given back. Vertices are
 * named by pattern index and mesh vertex, and solver maps translate them, so the order of the
 * pattern list matters. A negative index means none throughout.
 */
#include "Cloth/ClothController.h"

#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/UndoScene/UnReChangeClothShape.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tandrel {
namespace {

UnReFunction* BuildClothShapeRecord(PatternEditor* editor, PatternList& patterns, SeamLinePairList& pairs)
{
    return new UnReChangeClothShape(editor, patterns, pairs);
}

ClothController::ClothShapeRecordBuilder& RecordBuilder()
{
    // One builder for the whole process, shared by all controllers and initialised on first use,
    // so it does not depend on the order in which static objects are constructed.
    static ClothController::ClothShapeRecordBuilder builder = BuildClothShapeRecord;
    return builder;
}

}  // namespace

// Loads no textures: the four slots stay null, which keeps controllers that only read a file
// section light.
ClothController::ClothController()
{
    InitDefaults();
}

ClothController::ClothController(const PatternList& patterns, const SeamLinePairList& pairs,
                                 const std::vector<SubLayer>& subLayers, const std::vector<Mesh*>& colliders,
                                 const ClothControllerDisplayState& state)
{
    InitDefaults();
    CreateTextures();
    SetupFromPatterns(patterns, pairs, subLayers, colliders, state);
}

void ClothController::CreateTextures()
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Cloth/");
    // The order fixes the slots: GetClothTexture reads slot 0 and GetEdgeNormalMap slot 1, so a
    // new entry must not shift these.
    const QString names[4] = {QStringLiteral("c0.png"), QStringLiteral("NormalMap/edge_normal.jpg"),
                              QStringLiteral("NormalMap/SeamPuckering.jpg"),
                              QStringLiteral("NormalMap/StitchPuckering.jpg")};
    for (int i = 0; i < 4; ++i)
        m_textures[i] = new Texture(folder + names[i], QString(), 61, 19);
}

ClothController::~ClothController()
{
    // Must come first: a step handed to the worker uses the solver's arrays, which may not be torn
    // down under it.
    WaitForSolverStep();
    ReleaseContents();
    ReleaseTextures();
    // SetRenderTransformer does not delete the node it replaces, so whoever takes the node over
    // must set null here first or it is deleted with the controller.
    delete m_renderTransformer;
}

void ClothController::ReleaseTextures()
{
    // Iterates by reference so that the slot itself becomes null; a second call then deletes
    // nothing.
    for (Texture*& texture : m_textures) {
        delete texture;
        texture = nullptr;
    }
}

void ClothController::SetClothShapeRecordBuilder(ClothShapeRecordBuilder builder)
{
    if (builder)
        RecordBuilder() = std::move(builder);
    else
        RecordBuilder() = BuildClothShapeRecord;
}

void ClothController::RecordClothShapeUndo()
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    const ClothShapeRecordBuilder& builder = RecordBuilder();
    if (editor == nullptr || !builder)
        return;
    // The builder gets the live lists, not copies. A null result means there is nothing to record,
    // and the undo list stays as it is.
    if (UnReFunction* record = builder(editor, m_patterns, m_seamLinePairs))
        editor->PushUndo(record);
}

// Empties the visible lists without touching the held ones, so counts already taken can still be
// given back by LetGoOfContents.
void ClothController::InitDefaults()
{
    SetType(kElementTypeClothController);
    SetName(QStringLiteral("Cloth Controller"));
    m_patterns.clear();
    m_seamLinePairs.clear();
    m_patterns.ClearSolverMaps();
    m_seamLinePairs.m_PairsCurrent = false;
    m_pickedVertex = {-1, -1};
    m_pickedTriangle = {-1, -1};
    m_mapSpots[0] = m_mapSpots[1] = -1;
    m_shownRegionList = -1;
    m_areaFractions[0] = m_areaFractions[1] = 0.0f;
    // The qualified call runs the base version and bypasses this class's own SetActive.
    Controller::SetActive(false);
    // The designer drapes while a compiler or a browser keeps cores busy;
    // the step then runs on the cores they leave instead of waiting at
    // every barrier for a member that lost its core.
    SetTeamFollowsLoad(true);
}

void ClothController::LetGoOfContents()
{
    Library& library = Library::Instance();
    // Each goes through the document, which reports a count already at 0
    // and purges what nobody holds any more. Only what this controller
    // counted is let go: lists filled from outside were never counted.
    const std::vector<Pattern*> patterns = std::move(m_heldPatterns);
    // Both held lists move into locals and the members are emptied before the first release. A
    // release may purge a piece, and by then no list of this controller names it any more.
    const std::vector<SeamLinePair*> pairs = std::move(m_heldPairs);
    m_heldPatterns.clear();
    m_heldPairs.clear();
    m_patterns.clear();
    m_seamLinePairs.clear();
    m_patterns.ClearSolverMaps();
    for (Pattern* pattern : patterns)
        library.ReleasePattern(pattern);
    for (SeamLinePair* pair : pairs)
        library.ReleaseSeamLinePair(pair);
}

// Adds one held entry for each raised count. A pattern taken twice therefore has two entries and
// is released twice, which keeps the count balanced.
void ClothController::Take(Pattern* pattern)
{
    m_patterns.push_back(pattern);
    pattern->PlusRefer();
    m_heldPatterns.push_back(pattern);
}

void ClothController::Take(SeamLinePair* pair)
{
    m_seamLinePairs.push_back(pair);
    pair->PlusRefer();
    m_heldPairs.push_back(pair);
}

void ClothController::ReleaseContents()
{
    // The pieces it counted outlive it; they must not keep pointing at it.
    for (Pattern* pattern : m_heldPatterns) {
        // Patterns may have passed to another controller in the meantime, as in a merge, and that
        // pointer must survive. This loop has to run before LetGoOfContents, which empties the
        // held list and may free the patterns.
        if (pattern->GetClothController() == this)
            pattern->SetClothController(nullptr);
    }
    LetGoOfContents();
    m_subLayers.clear();
    m_representativeNumbering.clear();
    m_savedPatternActive.clear();
    m_savedPatternFrozen.clear();
    m_savedSeamActive.clear();
    m_mapValues.clear();
    m_fitRegions[0].clear();
    m_fitRegions[1].clear();
}

// The arguments must not be this controller's own lists: LetGoOfContents empties those before they
// are read. Pieces that this controller already holds need another holder as well, because their
// count drops before it rises again.
void ClothController::SetupFromPatterns(const PatternList& patterns, const SeamLinePairList& pairs,
                                        const std::vector<SubLayer>& subLayers, const std::vector<Mesh*>& colliders,
                                        const ClothControllerDisplayState& state)
{
    CopyFrom(state);
    LetGoOfContents();
    m_patterns.CopySets(patterns);
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        Take(pattern);
        // A piece from a file can be both; the solver can only hold it still.
        if (pattern->IsFrozen() && pattern->IsActive())
            pattern->SetFrozen(true);
    }
    for (SeamLinePair* pair : pairs) {
        if (pair == nullptr)
            continue;
        Take(pair);
    }
    m_seamLinePairs.m_PairsCurrent = pairs.m_PairsCurrent;
    m_subLayers = subLayers;
    RebuildSeamVertexLists();
    // No null check is needed: the list was emptied above and the loop skipped null entries before
    // Take.
    for (Pattern* pattern : m_patterns)
        pattern->SetClothController(this);
    // The paired lists have just been refilled from the segments, so they count as current
    // whatever the source list said.
    m_seamLinePairs.m_PairsCurrent = true;
    UpdatePinnedVertexFlags();
    InvalidateCloth();
    // The solver's collider list is the controller's.
    GetColliders().assign(colliders.begin(), colliders.end());
    // Otherwise the build waits until the cloth is first needed, which spares the work for a
    // garment that is only being edited.
    if (IsMapMode(GetDisplayMode()) || NeedsSolverCloth())
        BuildCloth();
    LinkSewnVertices(false);
}

// New patterns go to the end, so existing vertex references keep their meaning: with three
// patterns in the list, two added ones get indices 3 and 4. The patterns' back pointers are left
// to the caller.
void ClothController::AppendGarment(const PatternList& patterns, const SeamLinePairList& pairs,
                                    const std::vector<SubLayer>& subLayers)
{
    for (Pattern* pattern : patterns) {
        if (pattern != nullptr)
            Take(pattern);
    }
    for (SeamLinePair* pair : pairs) {
        if (pair != nullptr)
            Take(pair);
    }
    m_subLayers.insert(m_subLayers.end(), subLayers.begin(), subLayers.end());
}

// ---- Seam line pairs --------------------------------------------------------------------

Pattern* ClothController::SidePattern(const SeamLine& side)
{
    return side.GetPattern();
}

bool ClothController::HasUsablePairedLists(const SeamLinePair& pair)
{
    const std::vector<int32_t>& a = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& b = pair.m_SideB.m_MeshPointIndices;
    const Pattern* p1 = SidePattern(pair.m_SideA);
    const Pattern* p2 = SidePattern(pair.m_SideB);
    // The null tests stand before HasUsableMesh, which takes a reference.
    if (a.size() != b.size() || p1 == nullptr || p2 == nullptr || !HasUsableMesh(*p1) || !HasUsableMesh(*p2))
        return false;
    const auto inside = [](const std::vector<int32_t>& list, const Pattern& pattern) {
        // Two empty lists pass this test, so a seam without points counts as usable as long as
        // both meshes are.
        return std::all_of(list.begin(), list.end(), [&pattern](int32_t v) {
            return v >= 0 && static_cast<uint32_t>(v) < pattern.GetMeshVertexCount();
        });
    };
    return inside(a, *p1) && inside(b, *p2);
}

// Walks the covered segments of both sides in step and writes one entry to each list per point, so
// entry i of one side is sewn to entry i of the other. If side one's segments give 4, 5, 6 and 6,
// 7, 8 and side two's give 10, 11, 12 and 12, 13, 14, the lists become 4 to 8 and 10 to 14, with
// the joint stored once.
void ClothController::RebuildSeamVertexLists()
{
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        SeamLine& one = pair->m_SideA;
        SeamLine& two = pair->m_SideB;
        one.m_MeshPointIndices.clear();
        two.m_MeshPointIndices.clear();
        // A pair from a damaged file or an unfinished edit takes no part in
        // the cloth rather than ending the program.
        const auto refuse = [&](const char* why) {
            std::fprintf(stderr, "Seam \"%s\" left out of the cloth: %s.\n", qPrintable(pair->GetName()), why);
            // Clears what earlier segments already added, so a refused pair never keeps half a
            // seam.
            one.m_MeshPointIndices.clear();
            two.m_MeshPointIndices.clear();
        };
        if (SidePattern(one) == nullptr || SidePattern(two) == nullptr) {
            refuse("a side belongs to no pattern");
        } else if (one.m_CoveredSegments.size() != two.m_CoveredSegments.size()) {
            refuse("its sides cover different numbers of segments");
        } else {
            bool usable = true;
            // The usable flag is part of the condition because the break in the inner loop leaves
            // only that loop; without it the next segment would refill the cleared lists.
            for (size_t k = 0; k < one.m_CoveredSegments.size() && usable; ++k) {
                const Segment* s1 = one.m_CoveredSegments[k];
                const Segment* s2 = two.m_CoveredSegments[k];
                if (s1 == nullptr || s2 == nullptr || s1->m_MeshIndices.size() != s2->m_MeshIndices.size()) {
                    refuse("its segments carry different numbers of mesh points");
                    usable = false;
                    break;
                }
                for (size_t j = 0; j < s1->m_MeshIndices.size(); ++j) {
                    const int32_t g = one.GetSegmentVertexIndex(k, j);
                    const int32_t h = two.GetSegmentVertexIndex(k, j);
                    // Side one alone decides whether a point is a joint, and the skip drops the
                    // point on both sides, which keeps the lists equally long. Only the last
                    // stored point is compared, so a closed outline such as 4, 5, 6, 4 keeps its
                    // first point at both ends.
                    if (!one.m_MeshPointIndices.empty() && g == one.m_MeshPointIndices.back()) {
                        // Consecutive segments share their joint point.
                        if (j != 0) {
                            refuse("a joint point repeats inside a segment");
                            usable = false;
                            break;
                        }
                        continue;
                    }
                    one.m_MeshPointIndices.push_back(g);
                    two.m_MeshPointIndices.push_back(h);
                }
            }
            // Tested once both lists are complete. A pair that was already refused is not reported
            // a second time.
            if (usable && !HasUsablePairedLists(*pair))
                refuse("a mesh point lies outside its pattern's mesh");
        }
        // Runs for refused pairs too, so that their work arrays are sized after the emptied lists.
        pair->ResizeWorkArrays();
    }
}

// ---- Queries ---------------------------------------------------------------------------------

bool ClothController::IsClothBuilt() const
{
    return !GetPositions().empty() && m_patterns.HasSolverMaps();
}

Mesh* ClothController::GetSolverMesh()
{
    // The result is this controller seen through its solver base, not a separate mesh, so the
    // caller must not delete it.
    return IsClothBuilt() ? static_cast<DeforTandrel*>(this) : nullptr;
}

std::span<BendingWing> ClothController::GetFoldConstraints()
{
    // A view into the solver's own hinges, not a copy. It must not be kept across InvalidateCloth
    // or a rebuild.
    return IsClothBuilt() ? GetHinges() : std::span<BendingWing>();
}

void ClothController::ClearSelection()
{
    m_pickedVertex = {-1, -1};
    m_pickedTriangle = {-1, -1};
    m_pickWeights[0] = m_pickWeights[1] = 0.0f;
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->ClearPinAndVertexSelection();
    }
}

void ClothController::Unselect()
{
    Controller::Unselect();
    ClearSelection();
}

Pattern* ClothController::PatternAt(int32_t index) const
{
    // The sign is tested before the cast, so -1 for no pattern simply gives null.
    if (index < 0 || static_cast<size_t>(index) >= m_patterns.size())
        return nullptr;
    return m_patterns[static_cast<size_t>(index)];
}

int32_t ClothController::GetSolverVertex(const VertexRef& r) const
{
    if (r.first < 0 || r.second < 0)
        return -1;
    // The key takes the vertex first and the pattern second, the reverse of VertexRef: the
    // reference {2, 17} asks for MakeSolverKey(17, 2). Swapping them would look up a different
    // vertex.
    return m_patterns.GetSolverVertexIndex(
        PatternList::MakeSolverKey(static_cast<uint32_t>(r.second), static_cast<uint32_t>(r.first)));
}

bool ClothController::HasActiveOrFrozenPattern() const
{
    return std::any_of(m_patterns.begin(), m_patterns.end(),
                       [](const Pattern* p) { return p != nullptr && (p->IsActive() || p->IsFrozen()); });
}

uint8_t ClothController::FlagOf(const std::vector<uint8_t>& flags, int32_t vertex)
{
    // A flag array that is empty or shorter than the mesh reads as not flagged, so callers need
    // not size it first.
    return vertex >= 0 && static_cast<size_t>(vertex) < flags.size() ? flags[static_cast<size_t>(vertex)] : 0;
}

// --- pattern placement ---

int32_t ClothController::FindPatternIndex(const Pattern* pattern) const
{
    if (pattern == nullptr)
        return -1;
    const auto found = std::find(m_patterns.begin(), m_patterns.end(), pattern);
    return found == m_patterns.end() ? -1 : static_cast<int32_t>(found - m_patterns.begin());
}

// Here position is the pattern's index in the list, while positions below are the solver's points.
// The first pass moves particles, and the second gathers vertices for the normals.
void ClothController::PushPatternPositions(int32_t position, bool release, bool updateNormals)
{
    const Pattern* pattern = PatternAt(position);
    if (pattern == nullptr || !IsClothBuilt())
        return;
    const std::vector<vec3>& points = pattern->GetPositions3D();
    const std::span<vec3> positions = GetPositions();
    for (uint32_t v = 0; v < points.size(); ++v) {
        const int32_t s = GetSolverVertex({position, static_cast<int32_t>(v)});
        // Vertices without a solver particle are passed over, and a particle already at its point
        // keeps its motion; only those that really move are reset.
        if (s < 0 || static_cast<size_t>(s) >= positions.size() || positions[static_cast<size_t>(s)] == points[v])
            continue;
        positions[static_cast<size_t>(s)] = points[v];
        ResetVertexMotion(static_cast<uint32_t>(s), release);
    }
    // A running cloth's next step recomputes every normal; a stopped one
    // would keep facing the way it did before the edit (the cartoon
    // outlines and the map label read them).
    if (!updateNormals || IsActive())
        return;
    // Gathers every mapped vertex of the pattern, including those that did not move, so the
    // normals of the whole piece are refreshed.
    std::vector<uint32_t> mapped;
    mapped.reserve(points.size());
    for (uint32_t v = 0; v < points.size(); ++v) {
        const int32_t s = GetSolverVertex({position, static_cast<int32_t>(v)});
        if (s >= 0)
            mapped.push_back(static_cast<uint32_t>(s));
    }
    UpdateNormalsAroundVertices(mapped);
}

bool ClothController::HasShownRenderShapes() const
{
    return m_renderTransformer != nullptr && !m_renderTransformer->GetAttachedObjects().empty();
}

void ClothController::UpdateRenderShapesIfShown()
{
    if (HasShownRenderShapes())
        UpdateRenderShapes();
}

// --- end pattern placement ---

// ---- Display ---------------------------------------------------------------------------------

uint32_t ClothController::GetFitSpotCount(int32_t list) const
{
    // The conditional binds more loosely than the two comparisons, so the array is indexed only
    // for lists 0 and 1.
    return list == 0 || list == 1 ? static_cast<uint32_t>(m_fitRegions[list].size()) : 0;
}

float ClothController::GetFitAreaFraction(int32_t list) const
{
    return list == 0 || list == 1 ? m_areaFractions[list] : 0.0f;
}

// --- pins ---

namespace {

// Visits a pattern's own pins before those on its lines. Null patterns are skipped here but null
// pins are passed on, so the visitor must test them. It must not add or remove pins either, since
// the loops are iterating over the live lists.
template <class Visit>
void ForEachPin(const PatternList& patterns, Visit&& visit)
{
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        for (Pin* pin : pattern->GetPins())
            visit(pin);
        for (const Line* line : pattern->GetLines()) {
            for (Pin* pin : line->m_PinList)
                visit(pin);
        }
    }
}

}  // namespace

void ClothController::GetSelectedPins(std::vector<Element*>& out) const
{
    ForEachPin(m_patterns, [&out](Pin* pin) {
        if (pin != nullptr && pin->IsSelected())
            out.push_back(pin);
    });
}

// Appends without clearing out, so results of several calls can be gathered. One id can match many
// pins, because a batch made together shares the counter's value.
void ClothController::FindPinsById(int32_t pinId, std::vector<Pin*>& out) const
{
    ForEachPin(m_patterns, [&](Pin* pin) {
        if (pin != nullptr && pin->m_PinId == pinId)
            out.push_back(pin);
    });
}

// --- end pins ---

}  // namespace Tandrel

namespace Tandrel {

void ClothController::SetSeamLinesShown(bool shown)
{
    m_showSeamLines = shown;
    // Switching off changes just the flag. Switching on refreshes the shapes even when the flag
    // was already set.
    if (shown)
        UpdateRenderShapesIfShown();
}

}  // namespace Tandrel

