// The object browser: its dock and tabs, the trees on a small model made
// here, and the property page each selection gets.
#include <GL/glew.h>

#include "SharedWindowSuite.h"
#include "ObjectBrowserDockWidget.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "ViewHost/QtView2D.h"
#include "SelectTreeCtrl.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/UndoScene/UnReChangePan.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using namespace Tandrel;

// The suite's window, shared by its tests (see SharedWindowSuite.h), is built
// in simulation mode.
class ObjectBrowser : public SharedWindowSuite<ObjectBrowser> {
public:
    // The suite base has this class as its template argument and can call this static hook by
    // name, with no object yet made. The mode has to be set before the window is constructed.
    static void BeforeEachWindow() { Library::Instance().SetApplicationMode(1); }

protected:
    void SetUp() override
    {
        // The base goes first, as Main() hands out the window it provides; the editor is then
        // reached through that window's 2D scene.
        SharedWindowSuite::SetUp();
        window = Main();
        editor = window->GetView2DWidget()->GetScene()->GetEditor();
    }
    void TearDown() override
    {
        // The library is one object for the whole program, so a mode changed by a test would
        // otherwise reach the next one. The property page test does leave it changed.
        Library::Instance().SetApplicationMode(1);
        SharedWindowSuite::TearDown();
    }

    // The shared window's undo stack may already hold records of earlier tests, so tests compare
    // this count before and after a step and do not expect fixed totals.
    size_t UndoCount() const { return editor->GetUndoStack().size(); }
    QPushButton* Button(QWidget* tab, const char* name) const
    {
        // Both tool bars' buttons are children of the tab widget; the tab's
        // own layout tells them apart.
        for (QPushButton* button : window->GetObjectBrowser()->m_tabWidget->findChildren<QPushButton*>(name)) {
            if (tab->isAncestorOf(button))
                return button;
        }
        // Null tells that the tab has no button of that name, which the button test uses to show
        // that the point tab has no FIT.
        return nullptr;
    }

    // Both are fetched again in SetUp, because a test that spends the window makes the next one
    // run on another.
    TandrelLoom* window = nullptr;
    PatternEditor* editor = nullptr;
};

TEST_F(ObjectBrowser, TheDockHasFiveTabsAndStartsOnTheFabricTab)
{
    ObjectBrowserDockWidget* dock = window->GetObjectBrowser();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->objectName(), "ObjectBrowser");
    EXPECT_EQ(dock->minimumSize(), QSize(300, 36));
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QTabWidget* tabs = dock->m_tabWidget;
    // The two arrays run side by side by tab index: index 3 must show "A-BV" and hold the page
    // named "tabArrangementBV".
    const char* texts[] = {"SCENE", "FABRIC", "A-POINT", "A-BV", "MEASURE"};
    const char* names[] = {"tabScene", "tabFabric", "tabArrangementPoint", "tabArrangementBV", "tabMeasure"};
    ASSERT_EQ(tabs->count(), 5);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(tabs->tabText(index), texts[index]);
        EXPECT_EQ(tabs->widget(index)->objectName(), names[index]);
    }
    // The tab is the main window's choice: the form built alone, in the next test, opens on
    // another one.
    EXPECT_EQ(tabs->currentWidget(), dock->m_tabFabric);
    EXPECT_EQ(dock->m_sceneLayout->contentsMargins(), QMargins(10, 12, 0, 0));
    EXPECT_EQ(dock->m_measureLayout->contentsMargins(), QMargins(10, 15, 0, 0));
}

TEST(ObjectBrowserDock, TheFormAloneShowsTheBoardTab)
{
    // Made without a parent or a main window, so what shows after BuildContents is the form's own
    // state.
    ObjectBrowserDockWidget dock(nullptr);
    dock.BuildContents();
    EXPECT_EQ(dock.m_tabWidget->currentIndex(), ObjectBrowserDockWidget::kTabArrangementBV);
    // Texts follow their pages when the tabs have been moved.
    dock.m_tabWidget->tabBar()->moveTab(0, 4);
    // After the move the scene page sits at index 4. It is looked up by page, as index 0 now
    // belongs to another tab.
    EXPECT_EQ(dock.m_tabWidget->tabText(dock.m_tabWidget->indexOf(dock.m_tabScene)), "SCENE");
}


TEST_F(ObjectBrowser, DeletingWithOnlyTheBoardRowSelectedDeletesNothingButRecordsAStep)
{
    Library& library = Library::Instance();
    SelectTreeCtrl* tree = window->GetBoardTree();
    // Makes sure there is a board that a wrong deletion could take; the size read next already
    // includes it.
    tree->OnAddPan();
    const size_t pans = library.GetPans().size();
    ASSERT_GE(pans, 1u);
    QTreeWidgetItem* group = tree->topLevelItem(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), "Board");
    tree->clearSelection();
    // The group row is a heading and stands for no board, so the delete has nothing to work on.
    group->setSelected(true);
    // Read after the board was added, so the add is not counted as the delete's step.
    const size_t records = UndoCount();
    tree->OnDeletePan();
    EXPECT_EQ(library.GetPans().size(), pans);
    ASSERT_EQ(UndoCount(), records + 1);
    // The cast gives null for a record of another kind, so this pins the type of the step and not
    // just the count.
    EXPECT_NE(dynamic_cast<UnReChangePan*>(editor->GetUndoStack().back()), nullptr);
}



TEST_F(ObjectBrowser, TheDeleteCommandDeletesTheSelectedBoardAndPlacementRows)
{
    Library& library = Library::Instance();
    ObjectBrowserDockWidget* dock = window->GetObjectBrowser();
    QAction* remove = window->FindAction(QStringLiteral("actionDelete"));
    ASSERT_NE(remove, nullptr);
    // The count is a function, not a number, so that it reads the library afresh before and after
    // the delete.
    const struct {
        const char* what;
        QWidget* tab;
        SelectTreeCtrl* tree;
        std::function<size_t()> count;
    } cases[] = {
        {"board", dock->m_tabArrangementBV, window->GetBoardTree(), [&] { return library.GetPans().size(); }},
        {"placement", dock->m_tabArrangementPoint, window->GetPlacementTree(),
         [&] { return library.GetArrangements().size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Button(c.tab, "addButton")->click();
        // Counted after ADD, so rows - 1 below is the number there was before the click.
        const size_t rows = c.count();
        ASSERT_GE(rows, 1u);
        // The row of the newest one, chosen as the user chooses it.
        QTreeWidgetItem* group = c.tree->topLevelItem(0);
        ASSERT_NE(group, nullptr);
        ASSERT_GT(group->childCount(), 0);
        // New rows are expected at the end of their group, so the last child is the one just
        // added.
        QTreeWidgetItem* row = group->child(group->childCount() - 1);
        c.tree->clearSelection();
        // Makes the row current as well as selected, as a click would; setSelected alone would
        // leave the current row as it was.
        c.tree->setCurrentItem(row);
        // Two things are needed before the command runs: one element selected in the tree, and
        // that element marked selected in the model.
        ASSERT_EQ(c.tree->CollectSelectedElements().size(), 1u);
        ASSERT_TRUE(c.tree->CollectSelectedElements().front()->IsSelected());
        // Read after ADD and the selection, so that the difference is the delete command's alone.
        const size_t records = UndoCount();

        remove->trigger();

        EXPECT_EQ(c.count(), rows - 1);
        EXPECT_EQ(UndoCount(), records + 1);
    }
}

TEST_F(ObjectBrowser, TheCoresMeasureCallsShowTheSelectedMeasure)
{
    Avatar& avatar = Library::Instance().GetAvatar();
    // The test ends by clearing all of the avatar's measures, so it must start with none that
    // belong to others.
    ASSERT_TRUE(avatar.GetMeasures().empty());
    auto* measure = new Measure();
    avatar.AppendMeasure(measure);
    Library::Instance().UnselectAll();
    measure->Select();
    SelectTreeCtrl* tree = window->GetMeasureTree();

    // The tree is rebuilt around the selected measure, and its page shows.
    window->UpdateMeasureTree();
    ASSERT_NE(tree->FindItem(measure->GetId()), nullptr);
    EXPECT_EQ(window->GetCurrentPropertyElements(), std::vector<Element*>{measure});

    // A show or hide record hands its measures over: they are shown too.
    Pan pan;
    // The flag decides whether the page follows: with false it stays on the measure, with true it
    // moves to the board. The call for the measure tree below has no such flag and moves it back.
    window->SelectElementsInSceneTree({&pan}, false);
    EXPECT_EQ(window->GetCurrentPropertyElements(), std::vector<Element*>{measure});
    window->SelectElementsInSceneTree({&pan}, true);
    EXPECT_EQ(window->GetCurrentPropertyElements(), std::vector<Element*>{&pan});
    window->SelectElementsInMeasureTree({measure});
    EXPECT_EQ(window->GetCurrentPropertyElements(), std::vector<Element*>{measure});

    // The page and the tree are emptied before the avatar clears its measures, so neither is left
    // holding the measure.
    measure->Unselect();
    window->ShowPropertiesAndRedraw({});
    tree->FillMeasureTree({}, nullptr);
    avatar.ClearMeasures();
}

TEST_F(ObjectBrowser, RenderMeshesAndSeamStitchesGetRowsUnderTheirOwners)
{
    // A prop node with a two-mesh render shape.
    Shape geometry;
    geometry.AddMesh(IndexedMesh::kPolygon);
    geometry.AddMesh(IndexedMesh::kPolygon);
    // Built after both meshes were added, and expected to hold one render mesh for each of them.
    MatShape render(geometry);
    Transformer3D prop;
    // The locals are destroyed in reverse order, so the node goes before the shape attached to it,
    // and that before the geometry.
    prop.AttachObject(&render);
    render.Select();  // selects its meshes too

    SelectTreeCtrl* tree = window->GetSceneTree();
    tree->FillSceneTree(&prop, nullptr);
    QTreeWidgetItem* renderRow = tree->FindItem(render.GetId());
    ASSERT_NE(renderRow, nullptr);
    ASSERT_EQ(renderRow->childCount(), 2);
    for (int index = 0; index < 2; ++index) {
        const MatMesh* mesh = render.GetMeshAt(static_cast<size_t>(index));
        QTreeWidgetItem* meshRow = renderRow->child(index);
        // Finding the row by the mesh's id must lead to the child at the same index, which checks
        // order and identity together.
        EXPECT_EQ(meshRow, tree->FindItem(mesh->GetId()));
        EXPECT_EQ(meshRow->text(0), mesh->GetName());
        EXPECT_TRUE(meshRow->isSelected());
    }

    // Two seams of the editor, one topstitch each; only the first one's
    // stitch row is under the first seam.
    SeamLinePair first;
    SeamLinePair second;
    std::vector<SeamLineStitchShape2DPair*> stitches;
    for (SeamLinePair* seam : {&first, &second}) {
        auto* stitch = new SeamLineStitchShape2DPair();
        // The stitch goes into both of the seam's lists, and the test never deletes it itself.
        seam->m_StitchPairs.push_back(stitch);
        seam->m_OwnedStitchPairs.push_back(stitch);
        static_cast<Element*>(stitch)->Select();
        stitches.push_back(stitch);
        // The editor's list takes the bare address of a seam on this test's stack, so it has to be
        // taken out again before the test ends.
        editor->GetSeamLinePairs().push_back(seam);
    }
    tree->FillSceneTree(editor, nullptr);
    for (size_t index = 0; index < 2; ++index) {
        QTreeWidgetItem* seamRow = tree->FindItem((index == 0 ? first : second).GetId());
        ASSERT_NE(seamRow, nullptr);
        ASSERT_EQ(seamRow->childCount(), 1);
        EXPECT_EQ(seamRow->child(0), tree->FindItem(stitches[index]->GetId()));
        EXPECT_EQ(seamRow->child(0)->text(0), stitches[index]->GetName());
    }
    // The stitch page edits every selected topstitch, not only the row's
    // siblings.
    std::vector<Element*> shown = tree->CollectPropertySelection(stitches[0]);
    // Both stitches are selected, but under different seams: the page collects the two of them,
    // the sibling search just the first.
    EXPECT_EQ(shown, (std::vector<Element*>{stitches[0], stitches[1]}));
    EXPECT_EQ(tree->CollectSelectedSiblings(stitches[0]), std::vector<Element*>{stitches[0]});

    // The seams are about to go out of scope. The list is emptied first and the tree filled from
    // it again, so no row is left for them.
    editor->GetSeamLinePairs().clear();
    tree->FillSceneTree(editor, nullptr);
}


TEST_F(ObjectBrowser, AStaleRowIsSkippedWhenCollectingSiblings)
{
    SelectTreeCtrl* tree = window->GetPlacementTree();
    // One element lives to the end and the other is destroyed midway. Both are selected, so if one
    // is missing from the result, the reason is not its selection.
    auto* kept = new Arrangement();
    kept->Select();
    auto gone = std::make_unique<Arrangement>();
    gone->Select();
    tree->FillPlacementTree({kept, gone.get()}, nullptr);
    // The row must exist before the element goes, or the check below would pass without a stale
    // row.
    ASSERT_NE(tree->FindItem(gone->GetId()), nullptr);
    gone.reset();  // an undo deleted it before the tree was rebuilt
    // The row of the destroyed element is still in the tree, so the search must leave it out
    // without reading the element.
    const std::vector<Element*> siblings = tree->CollectSelectedSiblings(kept);
    ASSERT_EQ(siblings.size(), 1u);
    EXPECT_EQ(siblings.front(), kept);
    // Emptied before the last element is deleted, so the shared window's tree keeps no row for it.
    tree->FillPlacementTree({}, nullptr);
    delete kept;
}

TEST_F(ObjectBrowser, TheModelsSelectionComesIntoAnUnfocusedTree)
{
    SelectTreeCtrl* tree = window->GetPlacementTree();
    // Kept to be put back at the end, as later tests use the same tree.
    const QAbstractItemView::SelectionMode mode = tree->selectionMode();
    // Two rows are to be selected at once, which a single-selection tree would not allow.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Arrangement first, second, third;
    // Filled while nothing is selected; the marks set afterwards can reach the rows through
    // SyncSelection.
    tree->FillPlacementTree({&first, &second, &third}, nullptr);
    first.Select();
    third.Select();
    tree->SyncSelection(nullptr);
    EXPECT_TRUE(tree->FindItem(first.GetId())->isSelected());
    EXPECT_FALSE(tree->FindItem(second.GetId())->isSelected());
    EXPECT_TRUE(tree->FindItem(third.GetId())->isSelected());
    // With no current element given, the current row is the last selected one: the third, not the
    // first.
    EXPECT_EQ(tree->currentItem(), tree->FindItem(third.GetId()));
    first.Unselect();
    // The sync must also take a selection away: the first row loses its mark while the third keeps
    // it.
    tree->SyncSelection(&third);
    EXPECT_FALSE(tree->FindItem(first.GetId())->isSelected());
    EXPECT_TRUE(tree->FindItem(third.GetId())->isSelected());
    tree->FillPlacementTree({}, nullptr);
    tree->setSelectionMode(mode);
}


TEST_F(ObjectBrowser, TheCoresRebuildsFillTheTreesAndShowTheSelectionsPage)
{
    Pan pan;
    pan.Select();
    // The first argument is the current element whose page is shown, the second the full list the
    // tree is filled with.
    window->RebuildBoardTree(&pan, {&pan});
    QTreeWidgetItem* row = window->GetBoardTree()->FindItem(pan.GetId());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent()->text(0), "Board");
    // Boards are edited on the general page.
    EXPECT_EQ(window->GetPropertyStack()->currentIndex(), 6);
    EXPECT_EQ(window->GetCurrentPropertyElements(), std::vector<Element*>{&pan});

    Arrangement point;
    window->RebuildPlacementTree({&point});
    EXPECT_NE(window->GetPlacementTree()->FindItem(point.GetId()), nullptr);
    // Nothing current: the empty page.
    EXPECT_EQ(window->GetPropertyStack()->currentIndex(), 0);
    // Both trees held addresses of this test's locals, so they are emptied before those go out of
    // scope.
    window->RebuildBoardTree(nullptr, {});
    window->RebuildPlacementTree({});
    // With no fabric in the list, a position gives null and a null fabric gives row -1.
    EXPECT_EQ(window->GetFabricAt(0), nullptr);
    EXPECT_EQ(window->GetFabricRow(nullptr), -1);
}

TEST_F(ObjectBrowser, EachSelectionGetsItsPropertyPage)
{
    Fabric fabric;
    SimulationProperties simulation;
    Measure measure;
    SeamLinePair seam;
    const std::vector<vec2> outline = {vec2(0, 0), vec2(10, 0), vec2(10, 10)};
    // The same outline is used twice, so the selection mark is the difference between the two
    // patterns.
    Pattern unselected(outline);
    Pattern selected(outline);
    selected.Select();
    ASSERT_TRUE(selected.IsSelected());
    // A bare element carrying just a type number, for the cases where the page is expected to
    // follow from that number.
    const auto typed = [](int type) {
        auto element = std::make_unique<Element>();
        element->SetType(type);
        return element;
    };
    std::vector<std::unique_ptr<Element>> owned;
    const auto make = [&](int type) {
        // The vector may move its pointers as it grows, but the elements stay where they are on
        // the heap, so the addresses handed out earlier remain good.
        owned.push_back(typed(type));
        return owned.back().get();
    };
    // The mode is part of a case because it can change the page: a measure gets page 6 in mode 1
    // and page 9 in mode 2, while a fabric gets 3 in both.
    struct Case {
        std::vector<Element*> selection;
        int mode;
        int page;
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{&fabric}, 1, 3},
        {{&fabric}, 2, 3},
        {{&measure}, 2, 9},
        {{&simulation}, 1, 5},
        {{&measure}, 1, 6},
        {{&seam}, 1, 6},
        {{make(24)}, 1, 7},
        {{make(27)}, 1, 8},
        {{make(28)}, 1, 8},
        {{make(3)}, 1, 4},
        {{make(22)}, 1, 4},
        {{make(23)}, 1, 4},
        {{make(37)}, 1, 6},
        {{&unselected}, 1, 0},
        // A selected pattern goes to the pattern page, whose fabric row
        // finds no row for the pattern's fabric here (the list holds none
        // of this test's fabrics) and leaves the panel on its empty page.
        {{&selected}, 1, 0},
        {{make(99)}, 1, 0},
    };
    QStackedLayout* stack = window->GetPropertyStack();
    // Ten pages give the indexes 0 to 9, and 9 is the highest one the table expects.
    ASSERT_EQ(stack->count(), 10);
    for (const Case& c : cases) {
        // Set before the page is asked for, since the choice depends on it; TearDown puts mode 1
        // back.
        Library::Instance().SetApplicationMode(c.mode);
        window->ChangePropertyWidget(c.selection, false);
        const int page = stack->currentIndex();
        EXPECT_EQ(page, c.page) << "first type " << (c.selection.empty() ? -1 : c.selection.front()->GetType());
        // The cast gives null for a page that is not a property editor; for one that is, the
        // elements shown must be the very selection passed in.
        if (auto* shown = qobject_cast<PropertyEditorUtil*>(stack->widget(page)))
            EXPECT_EQ(shown->GetElements(), c.selection);
    }
    // An empty selection makes the panel let go of this test's local elements before they are
    // destroyed.
    window->ChangePropertyWidget({}, false);
}

// The tests that leave the window changed come last: each next one gets a
// new window.
TEST_F(ObjectBrowser, SelectingAPatternSelectsItsPointsAndLinesOnceOnly)
{
    // The pieces drawn here stay in the garment.
    SpendWindow();
    editor->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({vec2(300, 0), vec2(500, 0), vec2(500, 200), vec2(300, 200)}, {0, 0, 0, 0});
    Library& library = Library::Instance();
    ASSERT_FALSE(editor->GetPatterns().empty());
    Pattern* pattern = editor->GetPatterns().front();
    // Clears what drawing may have left selected, so that choosing the row is a real change.
    library.UnselectAll();

    SelectTreeCtrl* tree = window->GetSceneTree();
    tree->FillSceneTree(editor, nullptr);
    QTreeWidgetItem* item = tree->FindItem(pattern->GetId());
    ASSERT_NE(item, nullptr);
    const size_t records = UndoCount();
    // Goes through the row and not the pattern: the tree has to react to the change and carry it
    // into the model as one undo record.
    item->setSelected(true);
    for (const Line* line : pattern->GetLines())
        EXPECT_TRUE(line->m_Selected);
    EXPECT_EQ(UndoCount(), records + 1);
    // The same selection again pushes nothing.
    tree->OnUpdateSelectedItem();
    EXPECT_EQ(UndoCount(), records + 1);
}

TEST_F(ObjectBrowser, ASeamPairShowsItsStateAndAColumnOneClickTogglesItsDisplay)
{
    // The seam added here stays in the garment.
    SpendWindow();
    // Unlike the seams on the stack in the stitch test, this one is made on the heap, because it
    // stays in the editor's list after the test.
    auto* pair = new SeamLinePair();
    editor->GetSeamLinePairs().push_back(pair);
    pair->SetActive(true);
    pair->Select();
    SelectTreeCtrl* tree = window->GetSceneTree();
    tree->FillSceneTree(editor, nullptr);
    QTreeWidgetItem* item = tree->FindItem(pair->GetId());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->foreground(0).color(), QColor(140, 140, 142));
    pair->SetActive(false);
    // The same item is read before and after, so the row has to be recoloured in place and not
    // made anew.
    tree->UpdateSeamLineItems({pair});
    EXPECT_EQ(item->foreground(0).color(), QColor(0, 0, 0));

    // The starting state is read, not assumed; the checks compare with it and with its opposite.
    const bool shown = pair->IsSeamLineShown();
    const size_t records = UndoCount();
    tree->OnValueChanged(item, 0);
    EXPECT_EQ(pair->IsSeamLineShown(), shown);
    tree->OnValueChanged(item, 1);
    EXPECT_EQ(pair->IsSeamLineShown(), !shown);
    // One record for the two calls: the change in column 0 pushed none, the one in column 1 pushed
    // its own.
    ASSERT_EQ(UndoCount(), records + 1);
    // Runs the record's own Undo, without the editor's undo command, to check that the record by
    // itself restores the display.
    editor->GetUndoStack().back()->Undo(editor);
    EXPECT_EQ(pair->IsSeamLineShown(), shown);
}

TEST_F(ObjectBrowser, ASeamsRowFollowsItsDeactivationFromThePatternWindowAndItsUndo)
{
    // The seam added here stays in the garment.
    SpendWindow();
    auto* pair = new SeamLinePair();
    editor->GetSeamLinePairs().push_back(pair);
    pair->SetActive(true);
    // Leaves this seam as the one selected thing, so the command has nothing else to act on.
    Library::Instance().UnselectAll();
    pair->Select();
    SelectTreeCtrl* tree = window->GetSceneTree();
    tree->FillSceneTree(editor, nullptr);
    QTreeWidgetItem* item = tree->FindItem(pair->GetId());
    ASSERT_NE(item, nullptr);
    const QColor activeRow(140, 140, 142);
    const QColor inactiveRow(0, 0, 0);
    ASSERT_EQ(item->foreground(0).color(), activeRow);

    // The seam menu of the pattern window enables its entries when it opens.
    QAction* deactivate = window->FindAction(QStringLiteral("actionDeactivate_Seam_Line"));
    ASSERT_NE(deactivate, nullptr);
    // Triggering a disabled action does nothing, so it is enabled by hand in place of opening the
    // menu.
    deactivate->setEnabled(true);
    const size_t records = UndoCount();
    deactivate->trigger();
    ASSERT_FALSE(pair->IsActive());
    ASSERT_EQ(UndoCount(), records + 1);
    // The tree is not filled again after the command. The item taken above must still be this
    // seam's row, here and after the undo and redo.
    EXPECT_EQ(item->foreground(0).color(), inactiveRow);

    // The window's own commands are used, not the editor's calls, so the row's colour is checked
    // along the path a user takes.
    QAction* undo = window->FindAction(QStringLiteral("action_EditUndo"));
    QAction* redo = window->FindAction(QStringLiteral("action_EditRedo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    undo->trigger();
    ASSERT_TRUE(pair->IsActive());
    EXPECT_EQ(item->foreground(0).color(), activeRow);
    redo->trigger();
    ASSERT_FALSE(pair->IsActive());
    EXPECT_EQ(item->foreground(0).color(), inactiveRow);
}

TEST_F(ObjectBrowser, ButtonsHaveTheirSizesAndCallTheirTreesSlots)
{
    // The check of FIT's wiring takes the wiring away.
    SpendWindow();
    ObjectBrowserDockWidget* dock = window->GetObjectBrowser();
    struct Row {
        QWidget* tab;
        const char* name;
        QSize size;
    };
    // Sizes go by name: the add, delete and fit buttons are 50 wide, open and save 55. The point
    // tab has no fit button and the measure tab no add button listed.
    const Row rows[] = {
        {dock->m_tabArrangementPoint, "addButton", {50, 23}}, {dock->m_tabArrangementPoint, "delButton", {50, 23}},
        {dock->m_tabArrangementPoint, "openButton2", {55, 23}}, {dock->m_tabArrangementPoint, "saveButton2", {55, 23}},
        {dock->m_tabArrangementBV, "addButton", {50, 23}},     {dock->m_tabArrangementBV, "delButton", {50, 23}},
        {dock->m_tabArrangementBV, "fitButton", {50, 23}},     {dock->m_tabArrangementBV, "openButton2", {55, 23}},
        {dock->m_tabArrangementBV, "saveButton2", {55, 23}},   {dock->m_tabMeasure, "delButton", {50, 23}},
        {dock->m_tabMeasure, "fitButton", {50, 23}},           {dock->m_tabMeasure, "openButton2", {55, 23}},
        {dock->m_tabMeasure, "saveButton2", {55, 23}},
    };
    for (const Row& row : rows) {
        QPushButton* button = Button(row.tab, row.name);
        ASSERT_NE(button, nullptr) << row.name;
        // With the minimum equal to the maximum the button has a fixed size, whatever room its
        // layout has.
        EXPECT_EQ(button->minimumSize(), row.size) << row.name;
        EXPECT_EQ(button->maximumSize(), row.size) << row.name;
    }
    EXPECT_EQ(Button(dock->m_tabArrangementPoint, "fitButton"), nullptr);

    // FIT runs the board tree's fit and nothing of the point tree.
    QPushButton* fit = Button(dock->m_tabArrangementBV, "fitButton");
    // Qt's disconnect returns true if there was a connection to remove, so it serves as the test
    // of the wiring and undoes it as well. That makes the order matter: with the board tree's slot
    // gone, the last call, which matches any receiver, must find nothing left.
    EXPECT_TRUE(QObject::disconnect(fit, &QPushButton::clicked, window->GetBoardTree(), &SelectTreeCtrl::OnFitPan));
    EXPECT_FALSE(QObject::disconnect(fit, SIGNAL(clicked(bool)), window->GetPlacementTree(), nullptr));
    EXPECT_FALSE(QObject::disconnect(fit, SIGNAL(clicked(bool)), nullptr, nullptr));

    // ADD under each tree adds to its own list, with one undo record each.
    Library& library = Library::Instance();
    // All three counts are taken before the clicks; FIT alone has lost its connection, so both ADD
    // buttons still work.
    const size_t pans = library.GetPans().size();
    const size_t arrangements = library.GetArrangements().size();
    const size_t records = UndoCount();
    Button(dock->m_tabArrangementBV, "addButton")->click();
    EXPECT_EQ(library.GetPans().size(), pans + 1);
    // The board tab's button must leave the other list alone, which two buttons of the same name
    // could easily mix up.
    EXPECT_EQ(library.GetArrangements().size(), arrangements);
    Button(dock->m_tabArrangementPoint, "addButton")->click();
    EXPECT_EQ(library.GetArrangements().size(), arrangements + 1);
    EXPECT_EQ(UndoCount(), records + 2);
    ASSERT_NE(window->GetBoardTree()->FindItem(library.GetPans().back()->GetId()), nullptr);
}

TEST_F(ObjectBrowser, AMeasureDeletedFromItsTreeComesBackWithUndoAndGoesWithTheRecord)
{
    Avatar& avatar = Library::Instance().GetAvatar();
    auto* measure = new Measure();
    avatar.AppendMeasure(measure);
    // The handle watches the measure without keeping it alive, so it can tell at the end whether
    // the measure is gone.
    const ElementHandle handle(measure);
    SelectTreeCtrl* tree = window->GetMeasureTree();
    tree->FillMeasureTree({measure}, nullptr);
    measure->Select();

    const size_t records = UndoCount();
    tree->OnDeleteMeasure();
    EXPECT_TRUE(avatar.GetMeasures().empty());
    ASSERT_EQ(UndoCount(), records + 1);
    editor->Undo();
    ASSERT_EQ(avatar.GetMeasures().size(), 1u);
    // The same address comes back, so the undo record keeps the measure itself and does not make a
    // copy.
    EXPECT_EQ(avatar.GetMeasures()[0], measure);
    editor->Redo();
    EXPECT_TRUE(avatar.GetMeasures().empty());
    // Only the record counts the deleted measure now: closing the window
    // drops the record, and the measure with it.
    tree->FillMeasureTree({}, nullptr);
    // Closes the window inside the test, so that the handle can be checked once the undo record is
    // gone.
    CloseWindow();
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(ObjectBrowser, AfterAFocusedWideningTheNextReleaseScrollsToFourFifths)
{
    // Shown, with a tree resized and its header shown.
    SpendWindow();
    Built().frame->show();
    SelectTreeCtrl* tree = window->GetPlacementTree();
    std::vector<std::unique_ptr<Arrangement>> owned;
    std::vector<Arrangement*> list;
    for (int index = 0; index < 3; ++index) {
        owned.push_back(std::make_unique<Arrangement>());
        // A name of 200 wide letters is sure to outgrow the tree, which is made 120 wide below, so
        // there is something to scroll.
        owned.back()->SetName(QString(200, QLatin1Char('W')));
        list.push_back(owned.back().get());
    }
    window->GetObjectBrowser()->m_tabWidget->setCurrentWidget(window->GetObjectBrowser()->m_tabArrangementPoint);
    tree->setHeaderHidden(false);
    tree->resize(120, 200);
    tree->FillPlacementTree(list, nullptr);
    QFont font = tree->topLevelItem(0)->child(0)->font(0);
    // A fixed pixel size lets the least column width be computed, independent of the system's
    // font.
    font.setPixelSize(12);
    tree->topLevelItem(0)->child(0)->setFont(0, font);
    owned.front()->Select();
    Built().frame->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the widening tested here
    // needs a focused tree.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Built().frame.get()));
    tree->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->hasFocus());
    tree->SyncSelection(owned.front().get());
    // Comes to 36 + 2400 + 5 = 2441, where 200 is the length of the name and 12 the pixel size set
    // above.
    EXPECT_GE(tree->header()->sectionSize(0), 2 * 18 + 200 * 12 + 5);
    // Lets the pending layout work run, so that the scroll bar's range takes in the widened column
    // before it is read.
    QApplication::processEvents();
    QScrollBar* bar = tree->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Starts from the left edge, so the position found afterwards is due to the release.
    bar->setValue(0);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Multiplied before dividing, in whole numbers: a maximum of 2321 gives 9284 / 5 = 1856.
    EXPECT_EQ(bar->value(), 4 * bar->maximum() / 5);
    // Only the first release after a widening scrolls.
    bar->setValue(0);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar->value(), 0);
    // The tree is emptied while the arrangements still exist; they are freed when the test
    // returns.
    tree->FillPlacementTree({}, nullptr);
}

}  // namespace

TEST_F(ObjectBrowser, ANewGarmentEmptiesTheSceneTreeOfTheOldPieces)
{
    editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
    // Exactly one piece shows that the garment was empty before; the test ahead of this one spends
    // its window, so its changes do not carry over.
    ASSERT_EQ(editor->CollectPatterns().size(), 1u);
    // The id is kept as a number because the pattern's pointer must not be used once the garment
    // is cleared.
    const uint32_t piece = editor->CollectPatterns().front()->GetId();
    SelectTreeCtrl* tree = window->GetSceneTree();
    // The test never fills the tree itself: drawing the piece has to have added the row, or its
    // absence at the end would prove nothing.
    ASSERT_NE(tree->FindItem(piece), nullptr);

    window->ClearGarment();

    EXPECT_EQ(tree->FindItem(piece), nullptr);
}
