// The pattern editor's whole-list changes and the records they push.
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Fabric/TextureShape.h"
#include "PatternEditor/Undo/UnReAddTextureShape.h"
#include "PatternEditor/Undo/UnReChangePrintTextureList.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// The editor under the document's scene root, so that the document's
// selection sees its patterns, and the elements of one test, each taken out
// of the document again at the end unless a release deleted it already.
class EditorListsDocument {
public:
    // Keeps only a reference to the editor, and the destructor works on it again, so the editor
    // has to outlive this object.
    explicit EditorListsDocument(PatternEditor& editor) : m_editor(editor)
    {
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        // The library is one instance shared by the whole process; what an earlier test left
        // selected would otherwise show up in the states compared here.
        Library::Instance().UnselectAll();
    }
    // Empties the editor's lists before any element goes, so that they hold no pointers to deleted
    // objects. Seams are deleted before the patterns because their sides point at patterns and
    // lines.
    ~EditorListsDocument()
    {
        Library& library = Library::Instance();
        library.GetSceneRoot().RemoveChild(&m_editor);
        m_editor.GetPatterns().clear();
        m_editor.GetSeamLinePairs().clear();
        m_editor.GetSubLayers().clear();
        for (const ElementHandle& handle : m_seams) {
            // A handle gives null once its element has been deleted, for example when a dropped
            // record released the last reference. The check keeps such an element from being
            // deleted twice.
            if (auto* pair = static_cast<SeamLinePair*>(handle.Get())) {
                DropCounts(pair);
                // std::erase does nothing when the value is absent, so an element that never
                // reached the library needs no case of its own.
                std::erase(library.GetSeamLinePairs(), pair);
                delete pair;
            }
        }
        for (const ElementHandle& handle : m_patterns) {
            if (auto* pattern = static_cast<Pattern*>(handle.Get())) {
                DropCounts(pattern);
                m_editor.RemoveChild(pattern);
                std::erase(library.GetPatterns(), pattern);
                delete pattern;
            }
        }
        for (const ElementHandle& handle : m_fabrics) {
            if (auto* fabric = static_cast<Fabric*>(handle.Get())) {
                DropCounts(fabric);
                // A fabric can stand in two lists of the library, and both have to let go of it
                // before it is deleted.
                std::erase(library.GetFabricLibrary(), fabric);
                std::erase(library.GetFabricList(), fabric);
                delete fabric;
            }
        }
    }
    // A copy would run the same teardown a second time on the same editor.
    EditorListsDocument(const EditorListsDocument&) = delete;
    EditorListsDocument& operator=(const EditorListsDocument&) = delete;

    // A square pattern, not yet in the editor.
    Pattern* NewPattern(float x)
    {
        auto* pattern = new Pattern(Tandrel::Test::Square(x, 0, 100));
        // Noted as soon as it is made, so the pattern is cleaned up even if the test never hands
        // it to the editor.
        m_patterns.emplace_back(pattern);
        return pattern;
    }
    // A square pattern already in the editor, as a load leaves it.
    Pattern* PlacedPattern(float x)
    {
        Pattern* pattern = NewPattern(x);
        m_editor.GetPatterns().push_back(pattern);
        Library::Instance().AddPattern(pattern);
        // This count stands for the editor's list. Deleting the pattern through the editor is
        // expected to leave it at 1, held by the undo record from then on.
        pattern->PlusRefer();
        // The child link is separate from the entry in the pattern list, and EditorListsState
        // prints both, so both have to be set here.
        m_editor.AddChild(pattern);
        return pattern;
    }
    // A seam from the first line of a to the first line of b.
    SeamLinePair* NewSeam(Pattern* a, Pattern* b)
    {
        SeamLine sideA;
        // Start and end are the same line with values 0 and 1, so the side covers the whole of
        // that line. The same pattern may be given for both sides, which makes a seam from a line
        // to itself.
        sideA.Init(a, a->GetLines()[0], a->GetLines()[0], 0.0f, 1.0f, true);
        SeamLine sideB;
        sideB.Init(b, b->GetLines()[0], b->GetLines()[0], 0.0f, 1.0f, false);
        auto* pair = new SeamLinePair(sideA, sideB);
        m_seams.emplace_back(pair);
        return pair;
    }
    // Goes straight into the editor's list without an editor operation, so no record is pushed and
    // the tests can count records from zero.
    SeamLinePair* PlacedSeam(Pattern* a, Pattern* b)
    {
        SeamLinePair* pair = NewSeam(a, b);
        m_editor.GetSeamLinePairs().AddPair(pair);
        return pair;
    }
    // Only creates and tracks the fabric; it enters the library's lists when an editor operation
    // adds it.
    Fabric* NewFabric()
    {
        auto* fabric = new Fabric(QStringLiteral("Added"));
        m_fabrics.emplace_back(fabric);
        return fabric;
    }

private:
    // The counts the editor's lists held; the test ends those lists.
    static void DropCounts(Element* element)
    {
        // Loops because an element may be counted more than once. The callers go on using the
        // pointer and delete the element themselves.
        while (element->GetReferCount() > 0)
            element->MinusRefer();
    }

    PatternEditor& m_editor;
    // Handles rather than plain pointers, because a record may delete an element before the test
    // ends.
    std::vector<ElementHandle> m_patterns;
    std::vector<ElementHandle> m_seams;
    std::vector<ElementHandle> m_fabrics;
};

// What the list records touch, as text: the editor's lists and children,
// each pattern's child lists, the document fabric list and the selection.
// withSelection false leaves the selection out, for the record that does not
// restore it.
std::string EditorListsState(const PatternEditor& editor, bool withSelection = true)
{
    // Elements are written by id in list order, so two states are equal only if the same objects
    // stand at the same places. With patterns 7 and 9 in the editor and 9 selected, the text
    // starts with "patterns 7 9*", and the line of children reads "children 7 9".
    std::ostringstream out;
    // Null is written as 0, so a sub-layer whose pattern cannot be found still prints instead of
    // being dereferenced.
    const auto id = [](const Element* element) { return element != nullptr ? element->GetId() : 0u; };
    // Without withSelection this is false for every element, which drops the star from all the
    // lists at once.
    const auto selected = [withSelection](const Element* element) {
        return withSelection && element != nullptr && element->IsSelected();
    };
    out << "patterns";
    for (const Pattern* pattern : editor.GetPatterns())
        out << ' ' << id(pattern) << (selected(pattern) ? "*" : "");
    // Printed apart from the patterns because an undo has to restore the place in both lists; a
    // pattern could be back in one and still be missing from the other.
    out << "\nchildren";
    for (const Transformer* child : editor.GetChildren())
        out << ' ' << id(child);
    out << "\nseams";
    for (const SeamLinePair* pair : editor.GetSeamLinePairs())
        out << ' ' << id(pair);
    out << "\nsublayers";
    for (const SubLayer& layer : editor.GetSubLayers())
        out << ' ' << id(layer.GetUpper()) << '/' << id(layer.GetLower());
    // Only patterns now in the editor's list are visited, so the inner lists of a removed pattern
    // are not part of the state until it comes back.
    for (const Pattern* pattern : editor.GetPatterns()) {
        out << "\npattern " << id(pattern) << " inner";
        for (const Shape2D* shape : pattern->GetInternalShapes())
            out << ' ' << id(shape) << (selected(shape) ? "*" : "");
        out << " prints";
        for (const PrintTexture* print : pattern->GetPrintTextures())
            out << ' ' << id(print) << (selected(print) ? "*" : "");
        out << " textures";
        for (const TextureShape* shape : pattern->GetTextureShapes())
            out << ' ' << id(shape) << (selected(shape) ? "*" : "");
        out << " children";
        for (const Transformer* child : pattern->GetChildren())
            out << ' ' << id(child);
    }
    // The list belongs to the library and not to the editor, so the text is only meant for
    // comparing two moments of the same test.
    out << "\nfabrics";
    for (const Fabric* fabric : Library::Instance().GetFabricList())
        out << ' ' << id(fabric);
    return out.str();
}

// A record law scene over the editor's lists; the edit is one of the
// editor's list operations, whose record is taken off the stack again for
// the law to push.
class EditorListsLawScene : public Tandrel::Test::RecordLawScene {
public:
    using EditFunction = std::function<void(EditorListsDocument&, PatternEditor&, Pattern* first, Pattern* second)>;

    // Starts with one entry or more in the pattern, seam and sub-layer lists, so that an operation
    // has something to disturb and undo has something to restore. The first pattern takes part in
    // both the seam and the sub-layer.
    EditorListsLawScene(PatternEditor& editor, EditFunction edit)
        : m_editor(editor), m_document(editor), m_edit(std::move(edit))
    {
        m_first = m_document.PlacedPattern(0);
        m_second = m_document.PlacedPattern(200);
        m_document.PlacedSeam(m_first, m_second);
        m_editor.GetSubLayers().emplace_back(m_first->GetId(), m_second->GetId(), true);
        // With a selection in place from the start, an operation that changes it, such as adding
        // patterns, also has to show that undo brings it back.
        static_cast<Element*>(m_second)->Select();
    }

    std::string State() const override { return EditorListsState(m_editor); }

    // The operation pushes its own record.
    UnReFunction* Edit(PatternEditor& editor) override
    {
        // The size is taken first because the operation has to make the stack grow by exactly one,
        // however many elements it touches. Returning null tells the law that the record is
        // already on the stack.
        const size_t before = editor.GetUndoStack().size();
        m_edit(m_document, editor, m_first, m_second);
        EXPECT_EQ(editor.GetUndoStack().size(), before + 1) << "one record per operation";
        return nullptr;
    }

private:
    PatternEditor& m_editor;
    // Its destructor takes the elements out of the editor again, so the scene has to end before
    // the editor does.
    EditorListsDocument m_document;
    EditFunction m_edit;
    Pattern* m_first = nullptr;
    Pattern* m_second = nullptr;
};

Tandrel::Test::RecordLawCase EditorListsLawCase(std::string name, EditorListsLawScene::EditFunction edit)
{
    // The edit is captured by copy, so the factory stays usable after this call returns and can
    // build a fresh scene each time it is run.
    return {std::move(name),
            [edit](PatternEditor& editor) { return std::make_unique<EditorListsLawScene>(editor, edit); }};
}

TEST(EditorListRecordsLaw, EveryListOperationKeepsTheLaw)
{
    const std::vector<Tandrel::Test::RecordLawCase> cases = {
        EditorListsLawCase("add patterns, seams, sub-layers and fabrics",
                           [](EditorListsDocument& document, PatternEditor& editor, Pattern* first, Pattern*) {
                               // The new seam and the new sub-layer both tie the added pattern to
                               // one already placed. Undo has to take them out together with the
                               // pattern, or the printed state would differ.
                               Pattern* added = document.NewPattern(400);
                               editor.AddPatternsAndSeams({added}, {document.NewSeam(first, added)},
                                                          {SubLayer(added->GetId(), first->GetId(), false)},
                                                          {document.NewFabric()});
                           }),
        EditorListsLawCase("add internal shapes and a seam",
                           [](EditorListsDocument& document, PatternEditor& editor, Pattern* first, Pattern* second) {
                               // The seam joins the two patterns and not the new shape, so the
                               // shape and the seam are two independent additions within one
                               // record.
                               auto* shape = new Shape2D(Tandrel::Test::Square(20, 20, 30), first, true, false);
                               editor.AddInnerShapesAndSeams(first, {shape}, {document.NewSeam(second, first)});
                           }),
        EditorListsLawCase("add print textures",
                           [](EditorListsDocument&, PatternEditor& editor, Pattern* first, Pattern*) {
                               // Two prints in one call still have to make a single record, which
                               // Edit checks.
                               editor.AddPrintTextures(first, {new PrintTexture(first, 20, 10, vec2(50, 50)),
                                                               new PrintTexture(first, 10, 10, vec2(30, 30))});
                           }),
        EditorListsLawCase("delete a pattern with its seam and sub-layer",
                           [](EditorListsDocument&, PatternEditor& editor, Pattern* first, Pattern*) {
                               // The first pattern is one side of the scene's seam and one end of
                               // its sub-layer, so three lists have to come back on undo.
                               editor.DeletePattern(first);
                           }),
        EditorListsLawCase("delete seams by serial",
                           [](EditorListsDocument&, PatternEditor& editor, Pattern*, Pattern*) {
                               // Mixes -5 with the serial of the scene's only seam; the whole list
                               // of serials has to end up in one record.
                               editor.DeleteSeamLinePairsBySerial({-5, editor.GetSeamLinePairs()[0]->m_GID});
                           }),
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

// A texture shape added as the 2D window's release does it.
class EditorListsTextureShapeScene : public Tandrel::Test::RecordLawScene {
public:
    // The old shape is put in the list in use, in the store of all shapes and under the pattern as
    // a child. The owning flag is set on the store alone, since the list in use holds the same
    // pointer.
    explicit EditorListsTextureShapeScene(PatternEditor& editor) : m_editor(editor), m_document(editor)
    {
        m_pattern = m_document.PlacedPattern(0);
        m_old = new TextureShape(Tandrel::Test::Square(10, 10, 20), m_pattern, true);
        m_pattern->GetTextureShapes().push_back(m_old);
        m_pattern->GetAllTextureShapes().push_back(m_old);
        m_pattern->GetAllTextureShapes().SetOwnsElements(true);
        m_pattern->AddChild(m_old);
    }

    // The record unselects the old shapes on undo and selects the new one
    // on redo instead of restoring a selection.
    std::string State() const override { return EditorListsState(m_editor, false); }

    // Does by hand what the record describes, in an order that matters: the old list and the first
    // deposit are taken before the shape is added, the second deposit after it. Taken later, the
    // "before" state would already contain the new shape.
    UnReFunction* Edit(PatternEditor& editor) override
    {
        TextureShapeList& live = m_pattern->GetTextureShapes();
        TextureShapeList saved;
        // Copies the pointers into a list of its own, because the live list is about to grow.
        saved.assign(live.begin(), live.end());
        auto* shape = new TextureShape(Tandrel::Test::Square(50, 50, 20), m_pattern, true);
        // This owning list moves into the record, which thereby takes charge of the new shape.
        auto added = std::make_unique<TextureShapeList>(true);
        added->push_back(shape);
        auto* depositBefore = new HierarchyDeposit(&editor);
        live.push_back(shape);
        m_pattern->AddChild(shape);
        auto* depositAfter = new HierarchyDeposit(&editor);
        return new UnReAddTextureShape(&editor, depositBefore, depositAfter, m_pattern, saved, std::move(added));
    }

    // Public because the test below reads the pattern and the old shape directly.
    Pattern* m_pattern = nullptr;
    TextureShape* m_old = nullptr;

private:
    PatternEditor& m_editor;
    EditorListsDocument m_document;
};

// The law runs with the selection left out of the state, so the second half checks by hand what
// undo and redo do to the selection.
TEST(EditorListRecordsLaw, AddedTextureShapeKeepsTheLawAndEndsSelectedAloneAfterRedo)
{
    Tandrel::Test::CheckRecordLaw({"add a texture shape", [](PatternEditor& editor) {
                              return std::make_unique<EditorListsTextureShapeScene>(editor);
                          }});

    // Declared outside the block so that the scene, whose document still works on the editor, ends
    // first.
    PatternEditor editor;
    {
        EditorListsTextureShapeScene scene(editor);
        // Selected beforehand, so that undo has a selection to take away.
        static_cast<Element*>(scene.m_old)->Select();
        editor.PushUndo(scene.Edit(editor));
        editor.Undo();
        EXPECT_EQ(scene.m_pattern->GetTextureShapes().size(), 1u);
        EXPECT_FALSE(scene.m_old->IsSelected()) << "undo unselects the old shapes";
        editor.Redo();
        // Stops the test here if the list is short, because the next line reads index 1.
        ASSERT_EQ(scene.m_pattern->GetTextureShapes().size(), 2u);
        EXPECT_TRUE(scene.m_pattern->GetTextureShapes()[1]->IsSelected());
        EXPECT_FALSE(scene.m_old->IsSelected());
        EXPECT_EQ(editor.GetUndoStack().front()->ApplyUpdateLevel(), 0);
        // The records point at the scene's pattern, which is deleted at the closing brace, so they
        // are dropped while it still exists.
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
    }
}

class EditorListsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the records are dropped while the
    // patterns and seams they point at still exist.
    void TearDown() override
    {
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
    }

    PatternEditor editor;
    // Declared after the editor and therefore destroyed before it, as its destructor needs.
    EditorListsDocument document{editor};
};

// An empty list is no special case: the stack still grows by one, and undoing and redoing that
// record leaves the state as it was.
TEST_F(EditorListsTest, AddingNoPatternsStillPushesAndUndoRedoKeepTheLists)
{
    Pattern* placed = document.PlacedPattern(0);
    const std::string state = EditorListsState(editor);
    editor.AddPatterns({});
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);
    editor.Undo();
    EXPECT_EQ(EditorListsState(editor), state);
    editor.Redo();
    EXPECT_EQ(EditorListsState(editor), state);
    EXPECT_EQ(editor.GetPatterns()[0], placed);
}

// Unlike an empty list, a null pattern stops the operation before it makes a record.
TEST_F(EditorListsTest, OperationsWithoutAPatternChangeNothingAndPushNothing)
{
    editor.AddInnerShapes(nullptr, {});
    editor.AddPrintTexture(nullptr, nullptr);
    editor.DeletePattern(nullptr);
    EXPECT_TRUE(editor.GetUndoStack().empty());
}

TEST_F(EditorListsTest, AddedPatternsEndSelectedRegisteredCountedAndUnderTheEditor)
{
    Pattern* placed = document.PlacedPattern(0);
    static_cast<Element*>(placed)->Select();
    Pattern* added[2] = {document.NewPattern(200), document.NewPattern(400)};
    editor.AddPatterns({added[0], added[1]});

    EXPECT_FALSE(placed->IsSelected()) << "the selection before is cleared first";
    for (Pattern* pattern : added) {
        EXPECT_TRUE(pattern->IsSelected());
        EXPECT_EQ(pattern->GetParent(), &editor);
        EXPECT_EQ(pattern->GetOwner(), &editor);
        // Exactly one reference, the one for the editor's list; being registered in the library
        // and held by the record adds none.
        EXPECT_EQ(pattern->GetReferCount(), 1);
        EXPECT_NE(std::find(Library::Instance().GetPatterns().begin(), Library::Instance().GetPatterns().end(),
                            pattern),
                  Library::Instance().GetPatterns().end());
    }
    EXPECT_EQ(editor.GetPatterns().size(), 3u);
    EXPECT_EQ(editor.GetUndoStack().front()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(added[1]->m_pendingUpdateLevel, 7);
    // Only the added patterns are due for an update; the one that was already there stays at 0.
    EXPECT_EQ(placed->m_pendingUpdateLevel, 0);

    // Undone and dropped, the record gives the references back and the
    // document deletes the patterns.
    const ElementHandle handle(added[0]);
    editor.Undo();
    EXPECT_TRUE(placed->IsSelected()) << "undo restores the selection before";
    // Pushing after an undo discards the undone record, and with it the last reference to the
    // added patterns. The empty record serves only to trigger that.
    editor.PushUndo(new UnReFunction(&editor));
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(editor.GetPatterns().size(), 1u);
}

TEST_F(EditorListsTest, RedoOfAddedPatternsForgetsAStaleClothController)
{
    Pattern* added = document.NewPattern(0);
    editor.AddPatterns({added});
    editor.Undo();
    // A controller that is not the document's current one (there is none).
    alignas(8) static char staleController[8];
    // The eight bytes merely supply a non-null address, with no controller living there. Redo
    // therefore has to drop the pointer without reading through it.
    added->SetClothController(reinterpret_cast<ClothController*>(staleController));
    editor.Redo();
    EXPECT_EQ(added->GetClothController(), nullptr);
}

TEST_F(EditorListsTest, AnAddedSeamWithASideOffEveryShapeMarksNothing)
{
    Pattern* first = document.PlacedPattern(0);
    Pattern* second = document.PlacedPattern(200);
    SeamLinePair* seam = document.NewSeam(first, second);
    // With one side lacking its shape, neither pattern is marked, not even the one on the intact
    // side A. The new inner shape is still marked with level 7.
    seam->m_SideB.m_pShape = nullptr;
    auto* shape = new Shape2D(Tandrel::Test::Square(20, 20, 30), first, true, false);
    editor.AddInnerShapesAndSeams(first, {shape}, {seam});
    EXPECT_EQ(editor.GetUndoStack().front()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(shape->m_pendingUpdateLevel, 7);
    EXPECT_EQ(first->m_pendingUpdateLevel, 0);
    EXPECT_EQ(second->m_pendingUpdateLevel, 0);
    // Made whole again before the records are dropped and the document deletes the seam.
    seam->m_SideB.m_pShape = second;
}

TEST_F(EditorListsTest, DeletedPatternComesBackAtItsOldPlacesWithItsSeamAndSubLayer)
{
    // The middle one of three is deleted, so a restore that appended it at the end would be
    // noticed: index 1 is expected both in the pattern list and among the children.
    Pattern* patterns[3] = {document.PlacedPattern(0), document.PlacedPattern(200), document.PlacedPattern(400)};
    SeamLinePair* seam = document.PlacedSeam(patterns[0], patterns[1]);
    // Only this sub-layer names the deleted pattern. The next one joins the other two patterns and
    // has to survive the deletion.
    editor.GetSubLayers().emplace_back(patterns[1]->GetId(), patterns[2]->GetId(), true);
    editor.GetSubLayers().emplace_back(patterns[0]->GetId(), patterns[2]->GetId(), true);
    static_cast<Element*>(patterns[1])->Select();

    editor.DeletePattern(patterns[1]);
    EXPECT_EQ(editor.GetPatterns().size(), 2u);
    EXPECT_EQ(patterns[1]->GetParent(), nullptr);
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    ASSERT_EQ(editor.GetSubLayers().size(), 1u);
    EXPECT_EQ(editor.GetSubLayers()[0].GetUpper(), patterns[0]);
    EXPECT_EQ(patterns[1]->GetReferCount(), 1) << "the record keeps the pattern without a count of its own";

    editor.Undo();
    ASSERT_EQ(editor.GetPatterns().size(), 3u);
    EXPECT_EQ(editor.GetPatterns()[1], patterns[1]);
    ASSERT_EQ(editor.GetChildren().size(), 3u);
    EXPECT_EQ(editor.GetChildren()[1], patterns[1]);
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_EQ(editor.GetSeamLinePairs()[0], seam);
    EXPECT_EQ(editor.GetSubLayers().size(), 2u);
    EXPECT_TRUE(patterns[1]->IsSelected());
}

TEST_F(EditorListsTest, SeamsAreRemovedBySerialKeepingTheOrderOfTheRest)
{
    Pattern* a = document.PlacedPattern(0);
    Pattern* b = document.PlacedPattern(200);
    // The middle seam is the one removed, so the remaining two show that their order is kept. The
    // third joins a line to itself.
    SeamLinePair* seams[3] = {document.PlacedSeam(a, b), document.PlacedSeam(b, a), document.PlacedSeam(a, a)};
    editor.DeleteSeamLinePairsBySerial({seams[1]->m_GID});
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 2u);
    EXPECT_EQ(editor.GetSeamLinePairs()[0], seams[0]);
    EXPECT_EQ(editor.GetSeamLinePairs()[1], seams[2]);
    EXPECT_EQ(editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(editor.GetUndoStack().front()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(a->m_pendingUpdateLevel, 0) << "no pattern was removed";

    // Serials that match nothing still make one undo step.
    editor.DeleteSeamLinePairsBySerial({-1});
    // Differs from a call with a null pattern, which pushes nothing.
    EXPECT_EQ(editor.GetUndoStack().size(), 2u);
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 2u);
}

TEST_F(EditorListsTest, SeamSidesAreValidOnlyOnOutlineLinesOfShapesUnderTheEditor)
{
    // Only this pattern is under the editor; the other one merely exists.
    Pattern* inside = document.PlacedPattern(0);
    Pattern* outside = document.NewPattern(200);
    Line* inner = inside->GetLines()[1];
    Line* foreign = outside->GetLines()[0];
    struct SideCase {
        const char* name;
        Shape2D* shape;
        Line* start;
        Line* end;
        bool valid;
    };
    const SideCase cases[] = {
        {"outline lines", inside, inside->GetLines()[0], inner, true},
        {"no shape", nullptr, inner, inner, false},
        {"shape not under the editor", outside, foreign, foreign, false},
        {"end line of another shape", inside, inner, foreign, false},
        {"no start line", inside, nullptr, inner, false},
    };
    for (const SideCase& side : cases) {
        // Adds the row's name to a failure message, since the rows all go through the same
        // expectation.
        SCOPED_TRACE(side.name);
        SeamLine line;
        line.m_pShape = side.shape;
        line.m_pStartLine = side.start;
        line.m_pEndLine = side.end;
        EXPECT_EQ(editor.IsSeamLineValid(line), side.valid);
    }
}

TEST_F(EditorListsTest, PrintTextureRecordRefusesAnOwningPatternList)
{
    // Created before the undo, so that the failed assertion is counted instead of ending the test.
    Tandrel::Test::AssertionRecorder recorder;
    Pattern* pattern = document.PlacedPattern(0);
    editor.AddPrintTexture(pattern, new PrintTexture(pattern, 20, 20, vec2(50, 50)));
    ASSERT_EQ(pattern->GetPrintTextures().size(), 1u);
    EXPECT_EQ(editor.GetUndoStack().front()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(pattern->GetPrintTextures()[0]->m_pendingUpdateLevel, 7);

    // With the owning flag on, the record has to refuse the exchange: one assertion, and the print
    // stays in the list.
    pattern->GetPrintTextures().SetOwnsElements(true);
    editor.Undo();
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(pattern->GetPrintTextures().size(), 1u) << "nothing is exchanged";
    // Returned to the ordinary non-owning state before TearDown drops the record.
    pattern->GetPrintTextures().SetOwnsElements(false);
    // The refused undo left the edit in the model: the record is still applied.
    editor.GetUndoStack().front()->SetApplied(true);
}

}  // namespace
}  // namespace Tandrel
