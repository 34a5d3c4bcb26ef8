/*
 * Puts patterns, internal shapes, prints, seams and sub-layers into the editor's lists or takes
 * them out, and records the change for undo. An adding step saves the selection, clears it, copies
 * the lists and builds a HierarchyDeposit, then changes the lists and builds a second deposit; a
 * deleting step leaves the deposits to a PatternEditorSnapshot. PushUndo follows once both states
 * exist. The smaller entry points forward to a fuller one, so CreatePrintTexture ends up in
 * AddPrintTextures, and the sweeps for seams and sub-layers rely on DeletePattern to do the
 * recording.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/PatternEditorSnapshot.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReChangeInnerShapeAndSeamList.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "PatternEditor/Undo/UnReChangePrintTextureList.h"
#include "PatternEditor/Undo/UnReDelete.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

std::vector<ElementSelectionState> CollectDocumentSelection()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

// Hangs the new element under its parent (parent and owner both), brings its
// matrices up to date and selects it.
void AdoptAsSelectedChild(Transformer& parent, Transformer* child)
{
    parent.AddChild(child);
    static_cast<Element*>(child)->Select();
}

// Registers the seam with the document and takes the list's reference.
void AppendSeam(SeamLinePairList& list, SeamLinePair* pair)
{
    list.push_back(pair);
    Library::Instance().AddSeamLinePair(pair);
    pair->PlusRefer();
}

}  // namespace

void PatternEditor::TakeInPatterns(const std::vector<Pattern*>& patterns,
                                   const std::vector<SeamLinePair*>& seamLinePairs,
                                   const std::vector<SubLayer>& subLayers, const std::vector<Fabric*>& fabrics)
{
    AddPatternsAndSeams(patterns, seamLinePairs, subLayers, fabrics);
}

void PatternEditor::AddPatternsAndSeams(const std::vector<Pattern*>& patterns,
                                        const std::vector<SeamLinePair*>& seamLinePairs,
                                        const std::vector<SubLayer>& subLayers, const std::vector<Fabric*>& fabrics)
{
    Library& library = Library::Instance();
    // Read before UnselectAll, or the undo record would hold an already cleared selection.
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    library.UnselectAll();

    // These copies have to be made before the first push_back below; they reach the undo record as
    // the earlier lists.
    const PatternList patternsBefore(m_Patterns);
    const SeamLinePairList seamsBefore(m_SeamLinePairs);
    const std::vector<SubLayer> subLayersBefore(m_subLayers);
    ElementVector<Fabric*> fabricsBefore;
    library.CopyFabricList(fabricsBefore);
    auto* depositBefore = new HierarchyDeposit(this);

    PatternList added;
    std::vector<SeamLinePair*> addedSeams;
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        m_Patterns.push_back(pattern);
        library.AddPattern(pattern);
        pattern->PlusRefer();
        AdoptAsSelectedChild(*this, pattern);
        added.push_back(pattern);
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (pair == nullptr)
            continue;
        AppendSeam(m_SeamLinePairs, pair);
        addedSeams.push_back(pair);
    }
    // A separate pass, so that a rebuild runs only when all the new patterns and seams are in
    // their lists, not halfway through the loop above.
    for (SeamLinePair* pair : addedSeams)
        pair->RebuildStitches();
    m_subLayers.insert(m_subLayers.end(), subLayers.begin(), subLayers.end());
    std::vector<Fabric*> addedFabrics;
    for (Fabric* fabric : fabrics) {
        if (fabric == nullptr)
            continue;
        library.AddFabric(fabric, false);
        addedFabrics.push_back(fabric);
    }

    auto* depositAfter = new HierarchyDeposit(this);
    // UnselectAll ran first and the patterns were selected as they were adopted, so the selection
    // collected here is that of the finished step.
    PushUndo(new UnReChangePatternAndSeamListAndFabric(this, depositBefore, depositAfter, patternsBefore,
                                                        seamsBefore, subLayersBefore, fabricsBefore, added, addedSeams,
                                                        subLayers, addedFabrics, true, std::move(before),
                                                        CollectDocumentSelection()));
    // The copy only lent the document's pointers.
    fabricsBefore.SetOwnsElements(false);
}

void PatternEditor::AddPatterns(const std::vector<Pattern*>& patterns)
{
    AddPatternsAndSeams(patterns, {}, {}, {});
}

void PatternEditor::AddInnerShapesAndSeams(Pattern* pattern, const std::vector<Shape2D*>& shapes,
                                           const std::vector<SeamLinePair*>& seamLinePairs)
{
    // For a null pattern, leaving here keeps the selection and the undo history as they were.
    if (pattern == nullptr)
        return;
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    Library::Instance().UnselectAll();

    Shape2DList& internalShapes = pattern->GetInternalShapes();
    // The copy takes the live list's ownership setting as well as its order; the setting is
    // switched off again at the end because the shapes stay with the pattern.
    Shape2DList shapesBefore(internalShapes.OwnsElements());
    shapesBefore.assign(internalShapes.begin(), internalShapes.end());
    const SeamLinePairList seamsBefore(m_SeamLinePairs);
    auto* depositBefore = new HierarchyDeposit(this);

    std::vector<Shape2D*> added;
    for (Shape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        internalShapes.push_back(shape);
        AdoptAsSelectedChild(*pattern, shape);
        added.push_back(shape);
    }
    std::vector<SeamLinePair*> addedSeams;
    for (SeamLinePair* pair : seamLinePairs) {
        if (pair == nullptr)
            continue;
        AppendSeam(m_SeamLinePairs, pair);
        addedSeams.push_back(pair);
    }
    for (SeamLinePair* pair : addedSeams)
        pair->RebuildStitches();

    auto* depositAfter = new HierarchyDeposit(this);
    PushUndo(new UnReChangeInnerShapeAndSeamList(this, depositBefore, depositAfter, pattern, shapesBefore,
                                                  seamsBefore, added, addedSeams, std::move(before),
                                                  CollectDocumentSelection()));
    // The copy lent the pattern's pointers only.
    shapesBefore.SetOwnsElements(false);
}

void PatternEditor::AddInnerShapes(Pattern* pattern, const std::vector<Shape2D*>& shapes)
{
    AddInnerShapesAndSeams(pattern, shapes, {});
}

void PatternEditor::AddPrintTexture(Pattern* pattern, PrintTexture* printTexture)
{
    AddPrintTextures(pattern, {printTexture});
}

void PatternEditor::AddPrintTextures(Pattern* pattern, const std::vector<PrintTexture*>& printTextures)
{
    if (pattern == nullptr)
        return;
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    Library::Instance().UnselectAll();

    PrintTextureList& list = pattern->GetPrintTextures();
    PrintTextureList listBefore(list.OwnsElements());
    listBefore.assign(list.begin(), list.end());
    // Nulls are filtered out first, so the insert, the adoption loop and the undo record all work
    // from one list: {a, null, b} becomes {a, b}.
    std::vector<PrintTexture*> added;
    for (PrintTexture* print : printTextures) {
        if (print != nullptr)
            added.push_back(print);
    }
    auto* depositBefore = new HierarchyDeposit(this);

    list.insert(list.end(), added.begin(), added.end());
    for (PrintTexture* print : added)
        AdoptAsSelectedChild(*pattern, print);

    auto* depositAfter = new HierarchyDeposit(this);
    PushUndo(new UnReChangePrintTextureList(this, depositBefore, depositAfter, pattern, listBefore, added,
                                             std::move(before), CollectDocumentSelection()));
    listBefore.SetOwnsElements(false);
}

void PatternEditor::DeletePattern(Pattern* pattern)
{
    if (pattern == nullptr)
        return;
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    // Made before the erase, so that the first deposit still has the pattern in place.
    PatternEditorSnapshot snapshot(this);

    PatternList removed;
    removed.push_back(pattern);
    const auto it = std::find(m_Patterns.begin(), m_Patterns.end(), pattern);
    if (it != m_Patterns.end()) {
        m_Patterns.erase(it);
        pattern->DetachFromParent();
    }
    // Both sweeps test against what the editor holds now, so they come after the erase; run
    // earlier, the second would still find the pattern in m_Patterns and keep its sub-layers.
    RemoveInvalidSeamLinePairs();
    RemoveOrphanSubLayers();
    for (Pattern* gone : removed) {
        if (gone != nullptr)
            gone->SetMatShapeId(0);
    }

    snapshot.TakeAfterDeposit();
    PushUndo(new UnReDelete(snapshot, removed, SeamLinePairList(), {}, {}, std::move(before), CollectDocumentSelection()));
}

void PatternEditor::DeleteSeamLinePairsBySerial(const std::vector<int32_t>& serials)
{
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    PatternEditorSnapshot snapshot(this);

    SeamLinePairList removedSeams;
    // The predicate also fills removedSeams, which works because erase_if calls it exactly once
    // per element. With serials {3, 7} and pairs numbered 3, 5 and 7, the first and last leave the
    // list and land in removedSeams, and 5 stays. Null entries stay too, and a serial that matches
    // nothing or is given twice makes no difference.
    std::erase_if(m_SeamLinePairs, [&serials, &removedSeams](SeamLinePair* pair) {
        const bool listed =
            pair != nullptr && std::find(serials.begin(), serials.end(), pair->m_GID) != serials.end();
        if (listed)
            removedSeams.push_back(pair);
        return listed;
    });

    snapshot.TakeAfterDeposit();
    PushUndo(new UnReDelete(snapshot, PatternList(), removedSeams, {}, {}, std::move(before),
                            CollectDocumentSelection()));
}

bool PatternEditor::ContainsPattern(const Element* element) const
{
    return element != nullptr && std::find(m_Patterns.begin(), m_Patterns.end(), element) != m_Patterns.end();
}

bool PatternEditor::IsSeamLineValid(const ParametricLine& seamLine) const
{
    // A side is valid while its shape is in the editor and its start and end lines are both still
    // in that shape's line list. Contains is asked before GetLines, so the lines of an unknown
    // shape are not searched, and a null line fails the test.
    const Shape2D* shape = seamLine.m_pShape;
    if (shape == nullptr || !Contains(shape))
        return false;
    const LineList& lines = shape->GetLines();
    const auto isOutlineLine = [&lines](const Line* line) {
        return line != nullptr && std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    return isOutlineLine(seamLine.m_pStartLine) && isOutlineLine(seamLine.m_pEndLine);
}

void PatternEditor::RemoveInvalidSeamLinePairs()
{
    // One failing side is enough to drop the pair; null entries are left in place.
    std::erase_if(m_SeamLinePairs, [this](const SeamLinePair* pair) {
        return pair != nullptr && (!IsSeamLineValid(pair->m_SideA) || !IsSeamLineValid(pair->m_SideB));
    });
}

void PatternEditor::RemoveOrphanSubLayers()
{
    // Both patterns are needed: if a sub-layer joins A and B and only B has left the list, it
    // goes, and a null on either side counts as gone.
    std::erase_if(m_subLayers, [this](const SubLayer& layer) {
        return !ContainsPattern(layer.GetUpper()) || !ContainsPattern(layer.GetLower());
    });
}

// ---- Base lines and print textures ----------------------------------------------------------

void PatternEditor::DeleteAllBaseLines()
{
    std::vector<ElementSelectionState> before = CollectDocumentSelection();
    PatternEditorSnapshot snapshot(this);

    // Only the base lines go; what else is selected is not part of this step.
    std::vector<UndoPatternAndShape> captures;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || pattern->GetDummyShapes().empty())
            continue;
        // The capture is made before the clear below. As all base lines of the pattern go, the
        // removed set equals the whole captured set.
        UndoPatternAndShape capture(pattern);
        capture.removedDummyShapes = capture.dummyShapes;
        // Base lines are no children of the pattern; its store keeps them.
        pattern->GetDummyShapes().clear();
        for (Line* line : pattern->GetLines()) {
            if (line != nullptr)
                line->m_NotchPoints.clear();
        }
        captures.push_back(std::move(capture));
    }
    if (captures.empty()) {
        // With nothing removed there is no record to pass the deposits to, so they are dropped
        // here and no empty step enters the undo history.
        snapshot.DeleteDeposits();
        return;
    }
    snapshot.TakeAfterDeposit();
    PushUndo(new UnReDelete(snapshot, PatternList(), SeamLinePairList(), std::move(captures), {}, std::move(before),
                            CollectDocumentSelection()));
}

bool PatternEditor::CreatePrintTexture(Shape2D* shape, const QString& imagePath, float width, float height,
                                       const vec2& position, bool usePosition, int32_t tag)
{
    const vec2 centre = usePosition ? position : m_PressPos;
    // A null shape, a shape for which no owning pattern is found and a CurvedPattern all end in
    // false before anything is created.
    Pattern* pattern = shape != nullptr ? FindOwningPattern(shape) : nullptr;
    if (pattern == nullptr || dynamic_cast<CurvedPattern*>(pattern) != nullptr)
        return false;

    {
        // The print cuts into the pattern's mesh: try it on a copy first.
        Pattern trial(*pattern, false, vec2(0.0f, 0.0f), false, false, false, true);
        auto* print = new PrintTexture(&trial, width, height, centre);
        trial.AddChild(print);
        trial.GetPrintTextures().push_back(print);
        AdoptIntoOwningList(trial.GetPrintTextures(), trial.GetAllPrintTextures());
        if (!trial.Validate(true))
            return false;
    }

    auto* print = new PrintTexture(pattern, width, height, centre);
    // A tag of 0 leaves the print with the id it already has.
    if (tag != 0)
        print->SetGid(static_cast<uint32_t>(tag));
    Fabric* fabric = print->GetFabric();
    // The print is in no list yet, so on failure it can be deleted directly; after AddPrintTexture
    // the pattern and the undo record would refer to it as well.
    if (!trAssert(fabric != nullptr, __FILE__, __LINE__)) {
        delete print;
        return false;
    }
    if (FaceMaterial* front = fabric->GetFaceMaterial(0)) {
        std::vector<Texture*> previous;
        std::vector<Texture*> added;
        Library::Instance().SetMaterialsTexture({front}, {}, imagePath, false, previous, added, 0);
    }
    // Comes after the image has been put on the front face; from here on the print is part of the
    // pattern and the step is recorded.
    AddPrintTexture(pattern, print);

    // A missing texture skips only the fitting, and the result is still true because the print is
    // already in. The render meshes come last, once material, fit and coordinates are set.
    if (Texture* texture = fabric->GetFaceTexture(0)) {
        if (MatMesh* mesh = print->GetMatMesh(0))
            mesh->SetMaterial(print->GetMaterial(0));
        print->FitTextureToImage(0, texture);
        print->UpdateTextureCoordinates(0);
        print->BuildRenderMeshes(0);
    }
    return true;
}

}  // namespace Tandrel
