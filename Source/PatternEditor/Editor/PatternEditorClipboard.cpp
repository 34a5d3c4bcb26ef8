// The pattern window's own clipboard: copy, paste (plain and mirrored),
// the two copy-as commands and the cloning of patterns as a sewn layer.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <vector>

namespace Tandrel {

namespace {

// Gathers the selected patterns, internal shapes and print textures into lists held by the editor,
// and makes fresh copies from those lists on a paste, so the same content can be pasted again. A
// paste takes the first kind present: patterns, then shapes, then print textures. Seams and sub
// layers follow their pieces by position: a list of sources and a list of copies run in parallel,
// and a side on source i moves to copy i. Both lists must therefore be filled in the same order,
// and the links are collected first, then retargeted, then added along with the new pieces.
const vec2 kCloneOffset(50.0f, -50.0f);
// Flips x and leaves y alone. About a centre at x = 30, a point at x = 10 lands at 30 - (10 - 30)
// = 50.
const vec2 kMirrorScale(-1.0f, 1.0f);

// The copy of a shape in the editor's frame: its points moved by the
// source's world matrix, an identity placement.
void MoveIntoEditorFrame(const Shape2D& source, Shape2D& copy)
{
    // The placement goes into the points, so the local matrix has to be reset afterwards or it
    // would count twice. With a move of 100 in x, a point at 5 becomes 105; keeping the old matrix
    // as well would show it at 205.
    mat3 world;
    source.GetWorldMatrix(world);
    copy.TransformPoints(world);
    copy.SetLocalMatrix(mat3::Identity());
    copy.UpdateGeometry(true);
}

// A null element is never held, even if the list itself contains a null entry, so a seam side or
// layer without a pattern cannot match.
template <class List>
bool Holds(const List& list, const void* element)
{
    return element != nullptr && std::find(list.begin(), list.end(), element) != list.end();
}

// Takes the centre of one box around all the shapes, not the mean of their centres. Shapes
// spanning 0 to 10, 20 to 30 and 90 to 100 in x give 50, where the mean would be about 41.7. Null
// entries are skipped.
template <class List>
vec2 BoxCentre(const List& list)
{
    std::vector<Shape2D*> shapes;
    for (auto* shape : list) {
        if (shape != nullptr) {
            // The rectangles are refreshed before the common box is built from the shapes, so that
            // it does not rest on outdated ones.
            shape->UpdateBoundingRectangle(true);
            shapes.push_back(shape);
        }
    }
    BoundingRectangle box;
    box.SetFromShapes(shapes);
    return box.GetCenter();
}

void ShowClickInsidePattern()
{
    ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Please click inside of Pattern."));
}

}  // namespace

// Fills the clipboard in two passes: whole patterns and selected prints first, then internal
// shapes of patterns that are only partly selected. The seam list is shared by both passes, so
// their order matters.
void PatternEditor::CopySelection()
{
    m_ClipboardPatterns.Clear(true);
    m_ClipboardShapes.Clear(true);
    m_ClipboardSeamLinePairs.Clear(true);
    m_ClipboardPrintTextures.Clear(true);

    std::vector<Pattern*> sourcePatterns;
    std::vector<PrintTexture*> sourcePrints;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern->IsEntirelySelected(true))
            sourcePatterns.push_back(pattern);
        // Prints are gathered whether or not their pattern is entirely selected.
        for (PrintTexture* print : pattern->GetPrintTextures()) {
            if (print != nullptr && print->IsSelected())
                sourcePrints.push_back(print);
        }
    }
    for (PrintTexture* print : sourcePrints) {
        auto* copy = new PrintTexture(*print, vec2(0.0f, 0.0f), nullptr);
        MoveIntoEditorFrame(*print, *copy);
        m_ClipboardPrintTextures.push_back(copy);
    }
    // The clipboard list was emptied above, so this list and the clipboard patterns grow in step
    // and index i means the same pattern in both.
    PatternList sources;
    for (Pattern* pattern : sourcePatterns) {
        sources.push_back(pattern);
        m_ClipboardPatterns.push_back(new Pattern(*pattern, false, vec2(0.0f, 0.0f), true, false, false, true));
    }

    SeamLinePairList between;
    CollectSeamLinePairsBetweenPatterns(sourcePatterns, between);
    // This call clears its output list before filling it, so it must run before the loop below
    // appends the shape seams.
    RetargetSeamLinePairs(sources, between, m_ClipboardPatterns, m_ClipboardSeamLinePairs);
    std::vector<SubLayer> subLayers;
    CollectSubLayersBetweenPatterns(sourcePatterns, subLayers);
    RetargetSubLayers(sources, subLayers, m_ClipboardPatterns, m_ClipboardSubLayers);

    // Internal shapes: the seams between the shapes of one pattern move onto
    // that pattern's own copies, and every pattern's seams are kept.
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || !pattern->IsAnySelected() || pattern->IsEntirelySelected(false))
            continue;
        Shape2DList shapeSources;
        Shape2DList shapeCopies;
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            // Having all lines or all points selected is enough for a shape to be copied; a shape
            // with only some of each is left out.
            if (shape == nullptr || (!shape->GetLines().AreAllSelected() && !shape->GetPoints().AreAllSelected()))
                continue;
            auto* copy = new Shape2D(*shape, false, vec2(0.0f, 0.0f), nullptr, false);
            MoveIntoEditorFrame(*shape, *copy);
            m_ClipboardShapes.push_back(copy);
            shapeSources.push_back(shape);
            shapeCopies.push_back(copy);
        }
        if (shapeSources.empty())
            continue;
        SeamLinePairList shapeSeams;
        CollectSeamLinePairsBetweenShapes(std::vector<Shape2D*>(shapeSources.begin(), shapeSources.end()), shapeSeams);
        // The retargeting clears its output, so each pattern gets a local list that is then
        // appended. Writing straight into the clipboard would drop the seams of the patterns
        // handled before.
        SeamLinePairList retargeted;
        RetargetShapeSeamLinePairs(shapeSources, shapeSeams, shapeCopies, retargeted);
        m_ClipboardSeamLinePairs.insert(m_ClipboardSeamLinePairs.end(), retargeted.begin(), retargeted.end());
    }
}

// Checks the kinds in the same order as a paste does, so the centre belongs to the pieces that
// will be pasted.
vec2 PatternEditor::GetClipboardCentre() const
{
    if (!m_ClipboardPatterns.empty())
        return BoxCentre(m_ClipboardPatterns);
    if (!m_ClipboardShapes.empty())
        return BoxCentre(m_ClipboardShapes);
    return BoxCentre(m_ClipboardPrintTextures);
}

// The release point matters only for shapes and prints, which need a pattern to land in. Patterns
// are placed by the stored paste position alone.
void PatternEditor::PasteClipboard(const vec2& releasePoint)
{
    const vec2 offset = m_PastePosition;
    if (!m_ClipboardPatterns.empty()) {
        // One centre serves the whole group, so the arrangement is mirrored too. Patterns centred
        // at x = 10 and x = 30 share the centre 20 and swap places; mirrored about their own
        // centres they would stay in order.
        const vec2 centre = GetClipboardCentre();
        PatternList copies;
        std::vector<Pattern*> added;
        for (Pattern* source : m_ClipboardPatterns) {
            Pattern* copy = nullptr;
            if (!m_MirrorPaste) {
                copy = new Pattern(*source, false, offset, true, false, false, true);
            } else {
                // The copy starts without an offset because the centre is measured on the unmoved
                // clipboard. With centre 20 and offset 100, a point at 10 goes to 30 and then 130;
                // moved first, it would go to 110 and then -70.
                copy = new Pattern(*source, false, vec2(0.0f, 0.0f), true, false, false, true);
                copy->ScaleAboutPoint(kMirrorScale, centre);
                copy->Translate(offset);
                copy->MirrorMesh(centre, offset);
            }
            copy->UpdateGeometryWithInternalShapes(true);
            copy->SelectNode(false, false, true);
            copies.push_back(copy);
            added.push_back(copy);
        }
        SeamLinePairList pairs;
        // The copies were pushed in clipboard order, one for each source, which is what lets the
        // seams and sub layers find their new patterns by index.
        RetargetSeamLinePairs(m_ClipboardPatterns, m_ClipboardSeamLinePairs, copies, pairs);
        std::vector<SubLayer> subLayers;
        RetargetSubLayers(m_ClipboardPatterns, m_ClipboardSubLayers, copies, subLayers);
        AddPatternsAndSeams(added, std::vector<SeamLinePair*>(pairs.begin(), pairs.end()), subLayers, {});
    } else if (!m_ClipboardShapes.empty() || !m_ClipboardPrintTextures.empty()) {
        PasteIntoPattern(releasePoint);
    }
    // The mode is set on every path, including an empty clipboard or a paste into a pattern that
    // was given up.
    SetEditMode(ModeEditPattern);
}

// Works in two rounds: each piece is first tried on a throwaway copy of the pattern, and the real
// copies are made only when all trials pass. If the third of three pieces fails, the first two are
// not added either.
void PatternEditor::PasteIntoPattern(const vec2& releasePoint)
{
    const bool shapes = !m_ClipboardShapes.empty();
    Element* picked = Pick(releasePoint, m_Camera.PixelsToWorldLength(4), false, 20, &m_Camera);
    if (picked == nullptr) {
        ShowClickInsidePattern();
        return;
    }
    // Missing everything brings up the message, while hitting an element that has no owning
    // pattern ends the paste silently.
    Pattern* target = FindOwningPattern(picked);
    if (target == nullptr)
        return;
    const vec2 offset = m_PastePosition;
    // Prints are moved but not mirrored, even when mirror paste is on.
    const bool mirror = shapes && m_MirrorPaste;
    const vec2 centre = GetClipboardCentre();
    // The copies made for a pattern keep the place their piece has in the
    // editor's frame, wherever the pattern lies.
    const auto place = [&](Shape2D& shape) {
        // Mirroring comes before the move because the centre is that of the clipboard pieces, not
        // of the moved copies.
        if (mirror)
            shape.ScaleAboutPoint(kMirrorScale, centre);
        shape.Translate(offset);
        shape.UpdateGeometry(true);
    };
    const auto makeCopy = [shapes](Shape2D* source, Pattern& pattern) -> Shape2D* {
        if (shapes)
            return new Shape2D(*source, false, vec2(0.0f, 0.0f), &pattern, false);
        // The cast holds because the source list is filled from the clipboard prints whenever
        // there are no shapes.
        return new PrintTexture(*static_cast<PrintTexture*>(source), vec2(0.0f, 0.0f), &pattern);
    };
    std::vector<Shape2D*> sources;
    if (shapes)
        sources.assign(m_ClipboardShapes.begin(), m_ClipboardShapes.end());
    else
        sources.assign(m_ClipboardPrintTextures.begin(), m_ClipboardPrintTextures.end());

    // Every piece is tried on its own copy of the pattern first.
    for (Shape2D* source : sources) {
        // The trial is rebuilt for each piece, so a piece is checked against the pattern as it
        // stands and not against the other pieces being pasted.
        Pattern trial(*target, false, vec2(0.0f, 0.0f), false, false, false, true);
        Shape2D* copy = makeCopy(source, trial);
        trial.AddChild(copy);
        place(*copy);
        // The copy is entered in the lists of its kind before validation, so that the trial
        // contains it as a real piece.
        if (shapes) {
            trial.GetInternalShapes().push_back(copy);
            trial.GetAllInternalShapes().push_back(copy);
        } else {
            trial.GetPrintTextures().push_back(static_cast<PrintTexture*>(copy));
            trial.GetAllPrintTextures().push_back(static_cast<PrintTexture*>(copy));
        }
        const bool valid = trial.Validate(true);
        // Decides who frees the copy. If the list owns its elements, the copy is left to it;
        // otherwise it is detached and deleted here. This comes before the validity check so that
        // a failed trial also releases its copy.
        const bool owned = shapes ? trial.GetAllInternalShapes().OwnsElements() : trial.GetAllPrintTextures().OwnsElements();
        if (!owned) {
            trial.RemoveChild(copy);
            delete copy;
        }
        if (!valid)
            return;
    }

    std::vector<Shape2D*> copies;
    for (Shape2D* source : sources) {
        Shape2D* copy = makeCopy(source, *target);
        target->AddChild(copy);
        place(*copy);
        copy->SelectNode(false, false, true);
        // The copy is a child of the target only while it is being placed. It is detached again
        // before being handed to the functions that add it.
        target->RemoveChild(copy);
        copies.push_back(copy);
    }
    if (shapes) {
        // The targets keep the order of the clipboard shapes, as the retargeting pairs them by
        // index and makes no seams at all if the lengths differ.
        Shape2DList targets;
        targets.assign(copies.begin(), copies.end());
        SeamLinePairList pairs;
        RetargetShapeSeamLinePairs(m_ClipboardShapes, m_ClipboardSeamLinePairs, targets, pairs);
        AddInnerShapesAndSeams(target, copies, std::vector<SeamLinePair*>(pairs.begin(), pairs.end()));
    } else {
        std::vector<PrintTexture*> prints;
        for (Shape2D* copy : copies)
            prints.push_back(static_cast<PrintTexture*>(copy));
        AddPrintTextures(target, prints);
    }
}

void PatternEditor::ClonePatternLayers()
{
    PatternList sources;
    PatternList clones;
    std::vector<Pattern*> added;
    // Only entirely selected patterns are cloned. Sources and clones are pushed together, which
    // gives the sewing below its matching indices.
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || !pattern->IsEntirelySelected(true))
            continue;
        auto* clone = new Pattern(*pattern, false, kCloneOffset, true, true, false, true);
        clone->SelectNode(false, false, true);
        sources.push_back(pattern);
        clones.push_back(clone);
        added.push_back(clone);
    }
    if (added.empty())
        return;
    std::vector<SeamLinePair*> pairs;
    SewClonesToSources(sources, clones, pairs);
    AddPatternsAndSeams(added, pairs, {}, {});
}

// Sews each source to its own clone, first along the outer outline and then shape by shape inside.
// Lists of different length leave the output untouched.
void PatternEditor::SewClonesToSources(const PatternList& sources, const PatternList& clones,
                                       std::vector<SeamLinePair*>& out)
{
    if (!trAssert(sources.size() == clones.size(), __FILE__, __LINE__))
        return;
    for (size_t i = 0; i < sources.size(); ++i) {
        Pattern* source = sources[i];
        Pattern* clone = clones[i];
        SewWholeOutlines(source, clone, out);
        const Shape2DList& sourceShapes = source->GetInternalShapes();
        const Shape2DList& cloneShapes = clone->GetInternalShapes();
        // Inner shapes are matched by their position in the two lists, up to the shorter one: with
        // three in the source and two in the clone, only the first two are sewn.
        for (size_t j = 0; j < sourceShapes.size() && j < cloneShapes.size(); ++j)
            SewWholeOutlines(sourceShapes[j], cloneShapes[j], out);
    }
}

// An entirely selected pattern gives its outline as one shape and its children are then skipped.
// Otherwise the entirely selected child shapes are taken one by one. No seams are copied.
void PatternEditor::CopyAsInnerShapes()
{
    m_ClipboardPatterns.Clear(true);
    m_ClipboardShapes.Clear(true);
    m_ClipboardSeamLinePairs.Clear(true);
    const auto copyPlain = [this](Shape2D& source) {
        auto* copy = new Shape2D(source, false, vec2(0.0f, 0.0f), nullptr, false);
        // The source may be a pattern passed as its base shape, so the type is set explicitly to
        // make the copy an ordinary shape.
        copy->SetType(kElementTypeShape2D);
        MoveIntoEditorFrame(source, *copy);
        m_ClipboardShapes.push_back(copy);
    };
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern->IsEntirelySelected(false)) {
            copyPlain(*pattern);
            continue;
        }
        for (Transformer* child : pattern->GetChildren()) {
            // Children need not be shapes; the cast gives null for the others, and they are passed
            // over.
            auto* shape = dynamic_cast<Shape2D*>(child);
            if (shape != nullptr && shape->IsEntirelySelected(false))
                copyPlain(*shape);
        }
    }
}

// Turns closed child shapes into patterns of their own, while entirely selected patterns are
// copied as they are.
void PatternEditor::CopyAsPatterns()
{
    m_ClipboardPatterns.Clear(true);
    m_ClipboardShapes.Clear(true);
    m_ClipboardSeamLinePairs.Clear(true);
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern->IsEntirelySelected(false)) {
            m_ClipboardPatterns.push_back(new Pattern(*pattern, false, vec2(0.0f, 0.0f), true, false, false, true));
            continue;
        }
        for (Transformer* child : pattern->GetChildren()) {
            auto* shape = dynamic_cast<Shape2D*>(child);
            // A shape with an open line cannot bound a pattern, so it is skipped even when it is
            // entirely selected.
            if (shape == nullptr || !shape->IsEntirelySelected(false) || !shape->GetLines().IsClosed())
                continue;
            auto* copy = new Pattern(*shape, false, vec2(0.0f, 0.0f), false);
            copy->SetHole(false);
            mat3 world;
            shape->GetWorldMatrix(world);
            // The new pattern stands alone, so its points take over the full placement of the
            // shape and its own matrix becomes the identity.
            copy->TransformPoints(world);
            copy->SetLocalMatrix(mat3::Identity());
            copy->UpdateGeometryWithInternalShapes(true);
            m_ClipboardPatterns.push_back(copy);
        }
    }
}

// Both sides must lie on listed patterns. A seam from a listed pattern to another one is left out,
// as one of its sides would have no copy to go to.
void PatternEditor::CollectSeamLinePairsBetweenPatterns(const std::vector<Pattern*>& patterns,
                                                        SeamLinePairList& out) const
{
    out.clear();
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr && Holds(patterns, pair->m_SideA.GetPattern()) &&
            Holds(patterns, pair->m_SideB.GetPattern()))
            out.push_back(pair);
    }
}

// Compares the shapes the sides lie on rather than their patterns, so a seam between an inner
// shape and the pattern outline is kept only if both are listed.
void PatternEditor::CollectSeamLinePairsBetweenShapes(const std::vector<Shape2D*>& shapes, SeamLinePairList& out) const
{
    out.clear();
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr && Holds(shapes, pair->m_SideA.m_pShape) && Holds(shapes, pair->m_SideB.m_pShape))
            out.push_back(pair);
    }
}

// Creates a new pair for each given one and leaves the originals alone. Lists of different length
// yield an empty result, since the index would no longer identify the copy.
void PatternEditor::RetargetSeamLinePairs(const PatternList& sources, const SeamLinePairList& pairs,
                                          const PatternList& targets, SeamLinePairList& out)
{
    out.clear();
    if (sources.size() != targets.size())
        return;
    for (const SeamLinePair* pair : pairs) {
        if (pair != nullptr)
            out.push_back(new SeamLinePair(sources, *pair, targets));
    }
}

void PatternEditor::RetargetShapeSeamLinePairs(const Shape2DList& sources, const SeamLinePairList& pairs,
                                               const Shape2DList& targets, SeamLinePairList& out)
{
    out.clear();
    // The copies are made side for side: a list of another length cannot
    // tell where a side goes.
    if (sources.empty() || sources.size() != targets.size())
        return;
    for (const SeamLinePair* pair : pairs) {
        if (pair != nullptr)
            out.push_back(new SeamLinePair(sources, *pair, nullptr, targets));
    }
}

void PatternEditor::CollectSubLayersBetweenPatterns(const std::vector<Pattern*>& patterns,
                                                    std::vector<SubLayer>& out) const
{
    out.clear();
    for (const SubLayer& layer : GetSubLayers()) {
        if (Holds(patterns, layer.GetUpper()) && Holds(patterns, layer.GetLower()))
            out.push_back(layer);
    }
}

void PatternEditor::RetargetSubLayers(const PatternList& sources, const std::vector<SubLayer>& subLayers,
                                      const PatternList& targets, std::vector<SubLayer>& out)
{
    out.clear();
    // A pattern that is not found yields the list size. With three sources and three targets that
    // is 3, which fails the range check below, so the layer is dropped.
    const auto indexOf = [&sources](const Pattern* pattern) {
        return static_cast<size_t>(std::find(sources.begin(), sources.end(), pattern) - sources.begin());
    };
    for (const SubLayer& layer : subLayers) {
        const size_t upper = indexOf(layer.GetUpper());
        const size_t lower = indexOf(layer.GetLower());
        // The new layer is built from the ids of the copies and keeps the direction of the
        // original.
        if (upper < targets.size() && lower < targets.size() && targets[upper] != nullptr && targets[lower] != nullptr)
            out.emplace_back(targets[upper]->GetId(), targets[lower]->GetId(), layer.GetDirection());
    }
}

}  // namespace Tandrel
