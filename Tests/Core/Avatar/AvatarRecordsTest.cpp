/*
 * Exercises the undo records that move, turn and list boards, arrangement points and scene nodes,
 * using a real pattern editor stack and the shared Library. A test makes a change itself and
 * pushes a record describing it, then calls Undo and Redo and compares the elements with what it
 * noted earlier. A stub main frame stands in for the window and remembers what the records told it
 * to show. Much of the checking is about ownership: which list or record deletes a board once the
 * record is dropped, and what happens to elements freed in the meantime. Because the Library is a
 * singleton, local elements must leave its lists before they go out of scope.
 */
#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Avatar/Measure.h"
#include "PatternEditor/UndoScene/UnReChangeArrangement.h"
#include "PatternEditor/UndoScene/UnReChangeMeasure.h"
#include "PatternEditor/UndoScene/UnReChangePan.h"
#include "PatternEditor/UndoScene/UnReRotateAvatar.h"
#include "PatternEditor/UndoScene/UnReShowHideMeasure.h"
#include "PatternEditor/UndoScene/UnReTranslateAvatar.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Core/ScopedPatternEditor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

using namespace Tandrel;

namespace {

// Compares each component on its own with an absolute tolerance, because moving a float position
// there and back can leave a small rounding error.
void AvatarRecordsExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A turn and its reverse restore a matrix only up to rounding, so the sixteen elements are
// compared with a tolerance and a failure prints the index of the one that is off.
void AvatarRecordsExpectMatrixNear(const mat4& actual, const mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

// Counts calls instead of drawing. Tests compare the counters with the number of undo and redo
// steps, so one Undo and one Redo should give two clears.
class AvatarRecordsView : public View3DBase {
public:
    void ClearPickedElement() override { ++clears; }
    void RequestRedraw() override { ++redraws; }
    int clears = 0;
    int redraws = 0;
};

// Keeps the latest values the records hand to the main frame. Both tree rebuilds write treeSize,
// which lets one templated check serve boards and arrangement points alike; it holds the size from
// whichever rebuild ran last.
class AvatarRecordsFrame : public MainFrameBase {
public:
    View3DBase* GetScene3D() override { return &view; }
    void ShowProperties(Element* element) override { shown = element; }
    void RebuildBoardTree(Element* select, const std::vector<Pan*>& boards) override
    {
        treeSelection = select;
        treeSize = boards.size();
    }
    void RebuildPlacementTree(const std::vector<Arrangement*>& points) override { treeSize = points.size(); }
    AvatarRecordsView view;
    Element* shown = nullptr;
    Element* treeSelection = nullptr;
    size_t treeSize = 0;
};

// A pattern editor and a main frame for the document.
class AvatarRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Selection is kept by the shared Library, so it is emptied before this test's frame is
        // installed and each test starts with nothing selected.
        Library::Instance().UnselectAll();
        Library::Instance().SetMainFrame(&m_frame);
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        // The frame is a member of the fixture and dies with it, while the Library lives on, so
        // the pointer is withdrawn before any other clean-up.
        library.SetMainFrame(nullptr);
        // The Library holds raw pointers to boards that m_panStore is about to delete. A test may
        // already have taken a board out of the list, and erasing it again then does nothing.
        for (Pan* pan : m_pans)
            std::erase(library.GetPans(), pan);
        library.UnselectAll();
    }

    // A board listed by the document for the test's length.
    Pan* ListPan(const vec3& position)
    {
        // Ownership stays in m_panStore. The boards are allocated separately, so the raw pointers
        // in the Library and in m_pans remain valid when the store grows.
        m_panStore.push_back(std::make_unique<Pan>());
        Pan* pan = m_panStore.back().get();
        pan->Translate(position);
        Library::Instance().GetPans().push_back(pan);
        m_pans.push_back(pan);
        return pan;
    }

    PatternEditor& Editor() { return m_editor.Get(); }

    // Members are destroyed in reverse order: the boards go first, then the editor holder, and the
    // frame last. Records still on the stack can therefore outlive the boards they name.
    AvatarRecordsFrame m_frame;
    Tandrel::Test::ScopedPatternEditor m_editor;
    std::vector<std::unique_ptr<Pan>> m_panStore;
    std::vector<Pan*> m_pans;
};

// The record is given the centre from before the move, (50, 0, 0), halfway between the two boards.
// After the move that centre is (60, 0, -5), so Undo must shift both boards by (-10, 0, 5), which
// keeps them 100 apart.
TEST_F(AvatarRecordsTest, TranslationUndoPutsTheCentreBackKeepingOffsets)
{
    Pan* a = ListPan(vec3(0, 0, 0));
    Pan* b = ListPan(vec3(100, 0, 0));
    for (Pan* pan : {a, b})
        pan->Translate(vec3(10, 0, -5));
    // The boards have already moved when the record is pushed. Pushing must not move them again,
    // or the Undo below would stop short of the starting positions.
    Editor().PushUndo(new UnReTranslateAvatar(&Editor(), {a, b}, vec3(50, 0, 0), 0));

    Editor().Undo();
    AvatarRecordsExpectNear(a->GetPosition(), vec3(0, 0, 0));
    AvatarRecordsExpectNear(b->GetPosition(), vec3(100, 0, 0));
    Editor().Redo();
    AvatarRecordsExpectNear(a->GetPosition(), vec3(10, 0, -5));
    AvatarRecordsExpectNear(b->GetPosition(), vec3(110, 0, -5));
    // One clear for the Undo and one for the Redo, so a picked element does not linger after the
    // boards have moved under it.
    EXPECT_EQ(m_frame.view.clears, 2);

    // Survives the garment reset, and still works after it.
    Editor().RemoveGarmentUndoRecords();
    ASSERT_EQ(Editor().GetUndoStack().size(), 1u);
    Editor().Undo();
    AvatarRecordsExpectNear(b->GetPosition(), vec3(100, 0, 0));
}

// The record is built from raw pointers, one of which is dead by the time of Undo. Only the
// surviving board may be touched, and with it alone the centre goes from (0, 10, 0) back to (0, 0,
// 0).
TEST_F(AvatarRecordsTest, TranslationOfObjectsDestroyedMeanwhileIsHarmless)
{
    Pan* kept = ListPan(vec3(0, 0, 0));
    auto gone = std::make_unique<Pan>();
    kept->Translate(vec3(0, 10, 0));
    Editor().PushUndo(new UnReTranslateAvatar(&Editor(), {kept, gone.get()}, vec3(0, 0, 0), 0));
    gone.reset();
    Editor().Undo();
    AvatarRecordsExpectNear(kept->GetPosition(), vec3(0, 0, 0));
}

// Turns about different axes do not commute. The 90 degree turn about x comes first and the 60
// degree turn about y second, so Undo has to reverse the y turn before the x turn; in the other
// order the matrices would not match the saved ones.
TEST_F(AvatarRecordsTest, TwoAxisRotationIsUndoneSecondTurnFirst)
{
    const float a1 = std::numbers::pi_v<float> / 2.0f;
    const float a2 = std::numbers::pi_v<float> / 3.0f;
    const vec3 x(1, 0, 0);
    const vec3 y(0, 1, 0);
    const vec3 pivot(0, 0, 0);
    Pan* board = ListPan(vec3(0, 100, 0));
    Transformer3D node;
    node.SetLocalMatrix(mat4::Translation(vec3(0, 0, 50)));
    // The scene root belongs to the Library while node is a local, so node has to be removed again
    // at the end of the test or the root would keep a pointer to a dead child.
    Library::Instance().GetSceneRoot().AddChild(&node);
    // Neither a listed board nor in the scene: skipped.
    Transformer3D stray;

    std::vector<Element*> objects{board, &node, &stray};
    const mat4 boardBefore = board->GetLocalMatrix();
    const mat4 nodeBefore = node.GetWorldMatrix();
    // All three objects are turned by hand, the stray one too. Its pose after this loop is what it
    // must keep through Undo, since the record is expected to pass it over.
    for (Element* object : objects) {
        object->Rotate(x, a1, pivot);
        object->Rotate(y, a2, pivot);
    }
    const mat4 boardAfter = board->GetLocalMatrix();
    const mat4 nodeAfter = node.GetWorldMatrix();
    const mat4 strayAfter = stray.GetWorldMatrix();
    Editor().PushUndo(new UnReRotateAvatar(&Editor(), objects, x, y, a1, a2, pivot, 0));

    Editor().Undo();
    AvatarRecordsExpectMatrixNear(board->GetLocalMatrix(), boardBefore);
    AvatarRecordsExpectMatrixNear(node.GetWorldMatrix(), nodeBefore);
    // Compared exactly, unlike the others: a skipped object is not computed at all, so not even
    // rounding may show.
    EXPECT_EQ(stray.GetWorldMatrix(), strayAfter);
    Editor().Redo();
    AvatarRecordsExpectMatrixNear(board->GetLocalMatrix(), boardAfter);
    AvatarRecordsExpectMatrixNear(node.GetWorldMatrix(), nodeAfter);
    EXPECT_EQ(m_frame.view.clears, 2);

    // One axis: the same turn back and forth.
    Editor().PushUndo(new UnReRotateAvatar(&Editor(), {board}, vec3(0, 0, 1), 0.5f, pivot, 0));
    // Here the turn comes after the push, while above it came before. Either order works because
    // pushing does not turn the board; if it did, the board would be turned twice and one Undo
    // would not reach boardAfter.
    board->Rotate(vec3(0, 0, 1), 0.5f, pivot);
    const mat4 turned = board->GetLocalMatrix();
    Editor().Undo();
    AvatarRecordsExpectMatrixNear(board->GetLocalMatrix(), boardAfter);
    Editor().Redo();
    AvatarRecordsExpectMatrixNear(board->GetLocalMatrix(), turned);

    Library::Instance().GetSceneRoot().RemoveChild(&node);
}

// Adding an element B after A with one list record, then the record's
// whole life: undo, redo, the garment reset, and both ways of dropping it.
template <typename T, typename Record>
void AvatarRecordsCheckListRecord(PatternEditor& editor, ElementVector<T*>& listed, ElementVector<T*>& loaded,
                                  AvatarRecordsFrame& frame)
{
    Library& library = Library::Instance();
    // This element lives on the stack yet sits in the shared list, so it must be erased from the
    // list before the function returns.
    T a;
    listed.push_back(&a);
    a.Select();
    // Selection is captured on both sides of the change, first with a selected and then with b
    // selected. The record receives both snapshots, so Undo can select a again and Redo b.
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    ElementVector<T*> previous;
    previous.assign(listed.begin(), listed.end());

    auto* b = new T;
    // The handle gives b while it lives and null once it has been deleted, so deletion can be
    // checked without touching freed memory.
    const ElementHandle bHandle(b);
    listed.push_back(b);
    library.UnselectAll();
    b->Select();
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // The record takes the list from before the addition, the elements that were created, and the
    // two selection snapshots. The document list already contains b at this point.
    editor.PushUndo(new Record(&editor, previous, {b}, before, after));

    editor.Undo();
    EXPECT_EQ(std::vector<T*>(listed.begin(), listed.end()), std::vector<T*>{&a});
    EXPECT_TRUE(a.IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(frame.shown, &a);
    EXPECT_EQ(frame.treeSize, 1u);
    editor.Redo();
    EXPECT_EQ(std::vector<T*>(listed.begin(), listed.end()), (std::vector<T*>{&a, b}));
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(frame.shown, b);
    EXPECT_EQ(frame.treeSize, 2u);

    editor.RemoveGarmentUndoRecords();
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);

    // Dropped while applied: the document keeps B, and its loaded list owns it.
    editor.RemoveAvatarUndoRecords();
    EXPECT_TRUE(editor.GetUndoStack().empty());
    ASSERT_EQ(bHandle.Get(), b);
    EXPECT_NE(std::find(listed.begin(), listed.end(), b), listed.end());
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), b), loaded.end());
    EXPECT_TRUE(loaded.OwnsElements());
    // The listing goes first, because the owning list deletes b on the next line and the document
    // must not be left with a pointer to it.
    std::erase(listed, b);
    loaded.Clear(true);
    EXPECT_EQ(bHandle.Get(), nullptr);

    // Dropped while undone: nobody shows C any more, the record deletes it.
    auto* c = new T;
    const ElementHandle cHandle(c);
    // The list is back to {a} here, so previous describes the state before c is added.
    previous.assign(listed.begin(), listed.end());
    listed.push_back(c);
    editor.PushUndo(new Record(&editor, previous, {c}, {}, {}));
    editor.Undo();
    // Pushing after an Undo discards the undone record. That is the moment when c has to be
    // deleted, as it is neither listed nor in the loaded list.
    editor.PushUndo(new UnReFunction(&editor));
    EXPECT_EQ(cHandle.Get(), nullptr);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(std::vector<T*>(listed.begin(), listed.end()), std::vector<T*>{&a});

    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
    // The local element leaves both the shared list and the selection before its destructor runs.
    std::erase(listed, &a);
    library.UnselectAll();
}

// Runs the shared check with boards. The redraw count is tested only for being above zero, so a
// record may ask for more redraws than strictly needed.
TEST_F(AvatarRecordsTest, BoardListRecordKeepsTheLawAndReleasesWhatItCreated)
{
    Library& library = Library::Instance();
    AvatarRecordsCheckListRecord<Pan, UnReChangePan>(Editor(), library.GetPans(), library.GetLoadedPans(), m_frame);
    EXPECT_GT(m_frame.view.redraws, 0);
}

// The same life cycle for arrangement points, whose number reaches the stub frame through
// RebuildPlacementTree.
TEST_F(AvatarRecordsTest, PointListRecordKeepsTheLawAndReleasesWhatItCreated)
{
    Library& library = Library::Instance();
    AvatarRecordsCheckListRecord<Arrangement, UnReChangeArrangement>(
        Editor(), library.GetArrangements(), library.GetLoadedArrangements(), m_frame);
}

TEST_F(AvatarRecordsTest, UndoableBoardLoadPushesTheBoardRecord)
{
    Library& library = Library::Instance();
    // The builders are installed before the undoable load, which is expected to leave an
    // UnReChangePan on the stack.
    InstallUndoRecordBuilders();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("two.pan"));
    Pan* old = ListPan(vec3());
    old->SetName(QStringLiteral("Old"));
    {
        // Left and Right are locals, listed just long enough to be saved. The list is emptied and
        // old put back before the block ends and destroys them.
        Pan left;
        left.SetName(QStringLiteral("Left"));
        Pan right;
        right.SetName(QStringLiteral("Right"));
        std::erase(library.GetPans(), old);
        library.GetPans().push_back(&left);
        library.GetPans().push_back(&right);
        ASSERT_TRUE(library.SavePanFile(path));
        library.GetPans().clear();
        library.GetPans().push_back(old);
    }

    ASSERT_TRUE(library.LoadPanFile(path, true));
    ASSERT_EQ(Editor().GetUndoStack().size(), 1u);
    // The stack holds base pointers, so the cast confirms the concrete type as well as giving
    // access to the created boards.
    auto* record = dynamic_cast<UnReChangePan*>(Editor().GetUndoStack().front());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetCreated().size(), 2u);
    ASSERT_EQ(library.GetPans().size(), 2u);
    EXPECT_EQ(library.GetPans()[0]->GetName(), QStringLiteral("Left"));

    Editor().Undo();
    EXPECT_EQ(std::vector<Pan*>(library.GetPans().begin(), library.GetPans().end()), std::vector<Pan*>{old});
    Editor().Redo();
    // The board is named Right but looked up as right, so this also checks that the search ignores
    // case. Index 1 follows from the order in which the boards were saved.
    EXPECT_EQ(library.FindPanByName(QStringLiteral("right")), library.GetPans()[1]);

    // The record is dropped while in effect, so its two boards pass to the loaded list. The
    // document list is then cleared before Clear(true) deletes them; old stays with the fixture.
    Editor().RemoveAvatarUndoRecords();
    EXPECT_EQ(library.GetLoadedPans().size(), 2u);
    library.GetPans().clear();
    library.GetLoadedPans().Clear(true);
}

// Writes boards of the given names to path, leaving the document's list as it was.
bool AvatarRecordsSaveBoards(const QString& path, const std::vector<QString>& names)
{
    Library& library = Library::Instance();
    std::vector<std::unique_ptr<Pan>> boards;
    // A plain copy of the listing, since the document list is borrowed to hold the boards being
    // saved.
    ElementVector<Pan*> kept;
    kept.assign(library.GetPans().begin(), library.GetPans().end());
    library.GetPans().clear();
    for (const QString& name : names) {
        boards.push_back(std::make_unique<Pan>());
        boards.back()->SetName(name);
        library.GetPans().push_back(boards.back().get());
    }
    const bool saved = library.SavePanFile(path);
    // Restored whether or not the save succeeded, and before the local boards are destroyed, so
    // the document never keeps pointers to them.
    library.GetPans().assign(kept.begin(), kept.end());
    return saved;
}

// Names come back in list order, so comparing the result checks the order as well as the contents.
std::vector<QString> AvatarRecordsBoardNames()
{
    std::vector<QString> names;
    for (const Pan* pan : Library::Instance().GetPans())
        names.push_back(pan->GetName());
    return names;
}

// Covers two ways a board can vanish while a record still names it: a later load without undo
// replaces it, or other code deletes it directly. Neither may bring back a dead pointer or cause a
// second deletion.
TEST_F(AvatarRecordsTest, BoardsFreedBehindAListRecordAreNeverPutBack)
{
    Library& library = Library::Instance();
    InstallUndoRecordBuilders();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.pan"));
    const QString second = folder.filePath(QStringLiteral("second.pan"));
    ASSERT_TRUE(AvatarRecordsSaveBoards(first, {QStringLiteral("Front")}));
    ASSERT_TRUE(AvatarRecordsSaveBoards(second, {QStringLiteral("Left"), QStringLiteral("Right")}));

    // A load without undo, an undoable one over it, then another without
    // undo: the last frees the boards of the first, which the record names.
    ASSERT_TRUE(library.LoadPanFile(first, false));
    ASSERT_TRUE(library.LoadPanFile(second, true));
    ASSERT_EQ(Editor().GetUndoStack().size(), 1u);
    ASSERT_TRUE(library.LoadPanFile(first, false));
    const std::vector<Pan*> reloaded(library.GetPans().begin(), library.GetPans().end());
    ASSERT_EQ(reloaded.size(), 1u);

    // The earlier list held just the first Front board, which is now gone, so Undo gives an empty
    // list. Redo then brings back what Undo found, the reloaded Front board, and not Left and
    // Right.
    Editor().Undo();
    EXPECT_TRUE(library.GetPans().empty());
    Editor().Redo();
    EXPECT_EQ(std::vector<Pan*>(library.GetPans().begin(), library.GetPans().end()), reloaded);
    EXPECT_EQ(AvatarRecordsBoardNames(), std::vector<QString>{QStringLiteral("Front")});

    // Boards the record created, deleted by someone else while it is in
    // effect (as clearing the avatar does), are neither handed over nor
    // deleted again when the record goes.
    Editor().Undo();
    ASSERT_TRUE(library.LoadPanFile(second, true));
    // The new push discarded the undone record, so the count is one again and not two.
    ASSERT_EQ(Editor().GetUndoStack().size(), 1u);
    // The pointers are copied before the list is cleared, as they are needed for the deletions
    // that follow.
    const std::vector<Pan*> created(library.GetPans().begin(), library.GetPans().end());
    library.GetPans().clear();
    for (Pan* pan : created)
        delete pan;
    library.GetLoadedPans().Clear(true);
    Editor().RemoveAvatarUndoRecords();
    EXPECT_TRUE(library.GetLoadedPans().empty());
    EXPECT_TRUE(library.GetPans().empty());
}

}  // namespace

namespace {

// Print writes to a C stream, so the text goes through a temporary file that disappears when
// closed. The rewind is needed between writing and reading the same stream. At most 512 bytes are
// read and the string is cut to what arrived; if no file can be made the result is empty and the
// comparison fails.
std::string AvatarRecordsPrinted(const UnReFunction& record)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return {};
    record.Print(file);
    std::rewind(file);
    std::string text(512, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

}  // namespace

// The avatar-side records describe themselves by the history line alone.
TEST_F(AvatarRecordsTest, EveryAvatarSideRecordPrintsItsHistoryLineOnly)
{
    Editor().SetSyncOn(false);
    const ElementVector<Measure*> noMeasures;
    // Built step by step in a lambda because the pairs hold unique pointers, which cannot be
    // copied out of an initializer list. The records have empty element lists, since they are
    // printed and never undone.
    const std::vector<std::pair<std::unique_ptr<UnReFunction>, std::string>> records = [&] {
        std::vector<std::pair<std::unique_ptr<UnReFunction>, std::string>> made;
        made.emplace_back(std::make_unique<UnReShowHideMeasure>(&Editor(), std::vector<Measure*>{}),
                          "UnReShowHideMeasure");
        made.emplace_back(std::make_unique<UnReChangeMeasure>(&Editor(), noMeasures, std::vector<Measure*>{},
                                                              std::vector<ElementSelectionState>{},
                                                              std::vector<ElementSelectionState>{}),
                          "UnReChangeMeasure");
        made.emplace_back(std::make_unique<UnReTranslateAvatar>(&Editor(), std::vector<Element*>{}, vec3(), 0),
                          "UnReTranslateAvatar");
        made.emplace_back(
            std::make_unique<UnReRotateAvatar>(&Editor(), std::vector<Element*>{}, vec3(0, 1, 0), 0.5f, vec3(), 0),
            "UnReRotateAvatar");
        made.emplace_back(std::make_unique<UnReChangePan>(&Editor(), ElementVector<Pan*>(), std::vector<Pan*>{},
                                                          std::vector<ElementSelectionState>{},
                                                          std::vector<ElementSelectionState>{}),
                          "UnReChangePan");
        return made;
    }();
    for (const auto& [record, name] : records) {
        SCOPED_TRACE(name);
        // The whole text is compared, for example X class Tandrel::UnReChangePan and a newline, so
        // a record that printed any further detail would fail.
        EXPECT_EQ(AvatarRecordsPrinted(*record), "X class Tandrel::" + name + "\n");
    }
}
