// The application modes, the context menus and the edit services of the
// main window, with boxes answered by a script.
#include <GL/glew.h>

#include "HostCloth.h"
#include "KeptPatternTool.h"
#include "MainWindowFixture.h"
#include "SharedWindowSuite.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "Support/RecordingMessageSink.h"
#include "SelectTreeCtrl.h"
#include "Avatar/Pan.h"
#include "Support/EditorGarment.h"
#include "Support/FabricTestScope.h"
#include "Support/TexturedFabric.h"
#include "Ingredient/SimulationProperties.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/MessageSink.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/WindController.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <typeinfo>

#include <algorithm>

namespace MainWindowModesTests {

using Tandrel::Library;
using Tandrel::Test::RecordingMessageSink;

// Compared whole with the text of the box that is raised, so any change to the wording in the
// window has to be made here too, down to the quotes and spaces.
const QString kRecordingQuestion = QStringLiteral(
    "Animation is currently being recorded. The recording will be stopped when turning into Selected mode. Do you "
    "want to continue?");
// Serves two checks: the exact text of the one box at the first switch to animation, and the count
// of such boxes over a whole row of switches.
const QString kQualityNotice =
    QStringLiteral("Simulation Quality will be changed to \"Complete\" for high-quality animation making.");

// A free function, because DeleteGarment and the static window hook have a window at hand but no
// fixture. The fixture's Editor() goes through it as well.
Tandrel::PatternEditor* EditorOf(TandrelLoom& window)
{
    return window.GetView2DWidget()->GetScene()->GetEditor();
}

// The garment goes with the test, before the document's fabrics.
void DeleteGarment(TandrelLoom& window)
{
    // The order matters. Recording is switched off first, since a test that stops at a failed
    // assertion can leave it on in the library, which outlives the window. The undo records are
    // released before the garment, because a record can hold pieces it took out of the editor.
    Library& library = Library::Instance();
    library.GetMotionController().SetRecording(false);
    Tandrel::Test::ReleaseEditorRecords(*EditorOf(window));
    library.RemoveController(library.GetClothController());
    Tandrel::Test::DeleteEditorGarment(*EditorOf(window));
}

// The modes' and the menus' tests share one window a suite (see
// SharedWindowSuite.h), unlinked from the 3D cloth: these commands are about
// the garment while the 3D cloth is not kept in step with it, and the window
// starts linked. The garment a test made goes with it.
template <typename Suite>
class UnlinkedWindowSuite : public SharedWindowSuite<Suite> {
    using Base = SharedWindowSuite<Suite>;

public:
    // Mode 1 is simulation mode, the one OnChangeToSimulationMode ends in. The library is one for
    // the whole process, so a mode left behind by an earlier test would otherwise still be in
    // force.
    static void BeforeEachWindow() { Library::Instance().SetApplicationMode(1); }
    // Works on the window it is given, not on the member of that name, which a static function
    // cannot reach and which SetUp fills in for each test.
    static void PrepareWindow(TandrelLoom& window) { EditorOf(window)->SetSyncOn(false); }

protected:
    void SetUp() override
    {
        // The base goes first, as Main() is asked for the window only after it has set up.
        // Everything below reads the pointer stored here, so a derived SetUp has to call this one
        // before it touches the window.
        Base::SetUp();
        window = Base::Main();
    }
    void TearDown() override
    {
        // The garment is reached through the window's editor, so it has to go before the base
        // tears down, and only if there still is a window to reach it through.
        if (Base::HasWindow())
            DeleteGarment(*window);
        Base::TearDown();
    }
    QAction* Action(const char* name) { return window->FindAction(QLatin1String(name)); }
    QtView3D* Scene() { return window->GetView3DWidget()->GetScene(); }
    Tandrel::PatternEditor* Editor() { return EditorOf(*window); }

    // GoogleTest builds a new fixture object for each test, so the messages and the answer set on
    // the sink belong to one test. Within a test Clear() separates what one command raised from
    // what the next one does.
    RecordingMessageSink boxes;
    TandrelLoom* window = nullptr;
};

// The suite hands itself to the template, so each suite gets its own instantiation and with it a
// window that is not shared with the other suites.
class MainWindowModes : public UnlinkedWindowSuite<MainWindowModes> {};

// ---- Context menus ------------------------------------------------------------

class MainWindowContextMenus : public UnlinkedWindowSuite<MainWindowContextMenus> {
public:
    // A context menu enables its entries for what it is opened on.
    static QSet<QString> SetAnewBeforeUse(TandrelLoom& window)
    {
        // Gathers the object names of the actions in every menu whose own name starts with
        // "Popup". As a set it holds an action that sits in several menus once, and all unnamed
        // actions, separators among them, as one empty name.
        QSet<QString> entries;
        // findChildren searches the whole tree below the window, so menus nested in other widgets
        // are found too.
        for (const QMenu* menu : window.findChildren<QMenu*>()) {
            if (!menu->objectName().startsWith(QLatin1String("Popup")))
                continue;
            for (const QAction* action : menu->actions())
                entries.insert(action->objectName());
        }
        return entries;
    }

protected:
    void SetUp() override
    {
        UnlinkedWindowSuite::SetUp();
        // The shower only notes the menu, so nothing opens on the screen and no test waits for a
        // click. It is installed anew for each test because the window is shared while the lambda
        // writes into this test's fixture object.
        window->SetContextMenuShower([this](QMenu* menu, const QPoint&) { shown = menu; });
    }
    QStringList Visible(QMenu* menu)
    {
        QStringList names;
        for (QAction* action : menu->actions()) {
            // Asks the action's own visible flag, which is meaningful although the menu is never
            // opened. Disabled entries count as visible; separators and unnamed actions are left
            // out. The names keep the order of the menu.
            if (action->isVisible() && !action->isSeparator() && !action->objectName().isEmpty())
                names << action->objectName();
        }
        return names;
    }
    Tandrel::Pattern* MakePiece(float x0)
    {
        // Draws a square of side 200 whose corner is at (x0, 0). Pieces made at 0 and 300 span 0
        // to 200 and 300 to 500, so they stay 100 apart. The new piece is read from the back of
        // the list.
        Editor()->CreateDrawnPattern({Tandrel::vec2(x0, 0), Tandrel::vec2(x0 + 200, 0), Tandrel::vec2(x0 + 200, 200),
                                      Tandrel::vec2(x0, 200)},
                                     {0, 0, 0, 0});
        return Editor()->GetPatterns().back();
    }
    // Null means that no menu was asked for. A test that opens menus in a loop resets it before
    // each case, or a menu left from the case before could pass for the new one.
    QMenu* shown = nullptr;
};

TEST_F(MainWindowContextMenus, ThePatternMenuEndsWithZoomToSelectedAndTheBackgroundMenuHasNoGrainLine)
{
    QMenu* patterns = window->GetContextMenu("PopupView2DPatternMenu");
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(patterns->actions().back()->objectName(), "actionShow_Selected_Patterns_in_Window");
    QMenu* background = window->GetContextMenu("PopupView2DMenu");
    ASSERT_NE(background, nullptr);
    for (QAction* action : background->actions())
        EXPECT_NE(action->objectName(), "actionShow_GrainLine");
    // The stitch and sketch menus belong to switched-off features.
    EXPECT_EQ(window->GetContextMenu("PopupStitchMenu"), nullptr);
    // Opening a menu the window does not have must come back without reaching the shower, which is
    // why shown is still null afterwards.
    window->PopupStitchMenu(0, 0);
    EXPECT_EQ(shown, nullptr);
}

TEST_F(MainWindowContextMenus, OneShownAndOneHiddenSeamOfferBothShowAndHide)
{
    MakePiece(0);
    MakePiece(300);
    // The pairs are not set on any lines. What the menu offers here follows from their flags
    // alone: both selected, both active, one shown and one hidden.
    auto* first = new Tandrel::SeamLinePair();
    auto* second = new Tandrel::SeamLinePair();
    Tandrel::SeamLinePairList& pairs = Editor()->GetSeamLinePairs();
    pairs.push_back(first);
    pairs.push_back(second);
    first->Select();
    second->Select();
    // The selection is now mixed: the first pair can still be hidden and the second can be shown,
    // so both entries fit. Both are active, so only deactivating is offered.
    second->SetSeamLineShown(false);
    window->PopupView2DSeamMenu(10, 10);
    ASSERT_EQ(shown, window->GetContextMenu("PopupView2DSeamMenu"));
    const QStringList entries = Visible(shown);
    EXPECT_TRUE(entries.contains("actionShow_Seam_Line"));
    EXPECT_TRUE(entries.contains("actionHide_Seam_Line"));
    EXPECT_TRUE(entries.contains("actionDeactivate_Seam_Line"));
    EXPECT_FALSE(entries.contains("actionActivate_Seam_Line"));
}

TEST_F(MainWindowContextMenus, TheConnectedSeamsMenuOpensOnlyOnAPieceItsCommandsActOn)
{
    Tandrel::Pattern* left = MakePiece(0);
    Tandrel::Pattern* right = MakePiece(300);
    Editor()->CreateDrawnInnerShape(Tandrel::vec2(50, 50),
                                    {Tandrel::vec2(40, 40), Tandrel::vec2(60, 40), Tandrel::vec2(60, 60),
                                     Tandrel::vec2(40, 60)},
                                    {0, 0, 0, 0}, false);
    // The shape spans 40 to 60 both ways and so lies inside the left piece, which spans 0 to 200.
    // The check also guards the index 0 on the next line.
    ASSERT_EQ(left->GetInternalShapes().size(), 1u);
    Tandrel::Shape2D* inner = left->GetInternalShapes()[0];
    auto* seam = new Tandrel::SeamLinePair();
    Tandrel::Line* a = left->GetLines()[1];
    Tandrel::Line* b = right->GetLines()[3];
    // The two sides run in opposite senses, 0 to 1 on the left piece and 1 to 0 on the right. The
    // seam gives the left piece something connected, without which the second half of the test
    // would have no entries to offer.
    seam->m_SideA.ParametricLine::Set(left, a, a, 0.0f, 1.0f, true);
    seam->m_SideB.ParametricLine::Set(right, b, b, 1.0f, 0.0f, false);
    Editor()->GetSeamLinePairs().push_back(seam);

    // Opened on the piece's internal shape: the commands would find no seam
    // of it, so nothing is offered.
    Editor()->SetPickedShape(inner);
    // Nothing has been shown before this call, so a null afterwards tells that the menu was not
    // opened for the internal shape, although its piece does have a seam.
    window->PopupConnectedSeamsMenu(10, 10);
    EXPECT_EQ(shown, nullptr);

    Editor()->SetPickedShape(left);
    window->PopupConnectedSeamsMenu(10, 10);
    ASSERT_EQ(shown, window->GetContextMenu("PopupConnectedSeamsMenu"));
    const QStringList entries = Visible(shown);
    // The one connected seam is active and shown, so of each pair of opposite commands only the
    // one that changes something is visible.
    EXPECT_TRUE(entries.contains("actionDeactivate_All_Connected_Seam_Lines2D"));
    EXPECT_FALSE(entries.contains("actionActivate_All_Connected_Seam_Lines2D"));
    EXPECT_TRUE(entries.contains("actionHide_All_Connected_Seam_Lines"));
    EXPECT_FALSE(entries.contains("actionShow_All_Connected_Seam_Lines"));
    // The editor belongs to the shared window, while the piece is deleted at the end of the test.
    // A picked shape left set would point at a deleted piece in the next test.
    Editor()->SetPickedShape(nullptr);
}

TEST_F(MainWindowContextMenus, InternalShapesOfferTheCopiesAndConversionsThatFitThem)
{
    // The two lists name the entries that must be visible and those that must not. An entry in
    // neither list is not checked.
    struct Case {
        const char* what;
        bool hole;
        bool pieceSelected;
        QStringList shown;
        QStringList hidden;
    };
    // The selection of the piece decides which copy is offered, as an internal polygon or as a
    // pattern. The conversion leads to the other kind: a hole can become an internal shape and the
    // reverse. With the piece selected, neither conversion is offered.
    const Case cases[] = {
        {"hole in a selected piece", true, true, {"action_Copy_As_Internal_Polygon"},
         {"action_Copy_As_Pattern", "action_Convert_to_Hole", "action_Convert_to_InternalShape"}},
        {"internal shape of an unselected piece", false, false, {"action_Copy_As_Pattern", "action_Convert_to_Hole"},
         {"action_Copy_As_Internal_Polygon", "action_Convert_to_InternalShape"}},
        {"hole of an unselected piece", true, false, {"action_Copy_As_Pattern", "action_Convert_to_InternalShape"},
         {"action_Copy_As_Internal_Polygon", "action_Convert_to_Hole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tandrel::Pattern* piece = MakePiece(0);
        Editor()->CreateDrawnInnerShape(Tandrel::vec2(100, 100),
                                        {Tandrel::vec2(80, 80), Tandrel::vec2(120, 80), Tandrel::vec2(120, 120),
                                         Tandrel::vec2(80, 120)},
                                        {}, c.hole);
        // A new piece comes selected, so it is unselected first and selected again only where the
        // case asks for it.
        piece->Unselect();
        if (c.pieceSelected)
            piece->Select();
        Editor()->SetEditMode(7);
        shown = nullptr;
        // The point lies on the left edge of the inner shape, which runs along x = 80 from y = 80
        // to y = 120, so the menu is opened on that shape and not merely on the piece around it.
        Tandrel::vec2 onTheShape(80, 100);
        window->PopupView2DPatternMenu(0, 0, &onTheShape);
        ASSERT_EQ(shown, window->GetContextMenu("PopupView2DPatternMenu"));
        const QStringList entries = Visible(shown);
        for (const QString& name : c.shown)
            EXPECT_TRUE(entries.contains(name)) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(entries.contains(name)) << name.toStdString();
        // The background menu brings back what the pattern menu hid.
        window->PopupView2DMenu(0, 0);
        // In the first and third cases the pattern menu has just hidden this entry, so seeing it
        // here shows that it was brought back. In the second case it was visible all along.
        EXPECT_TRUE(Action("action_Convert_to_Hole")->isVisible());
        // Each case draws its piece at the same place, so the piece of one case has to be gone
        // before the next is made. The records go first, as in DeleteGarment.
        Tandrel::Test::ReleaseEditorRecords(*Editor());
        Tandrel::Test::DeleteEditorGarment(*Editor());
    }
}

TEST_F(MainWindowContextMenus, TextureModeOffersOnlyTheTextureEntriesOfATexturedPiece)
{
    // The fabrics outlive the pieces, which go at the end of each case.
    Tandrel::Test::TexturedFabric textured;
    Tandrel::Fabric plain{QStringLiteral("Plain")};
    // Expected in both cases. The textured piece adds three more and so shows six entries, the
    // plain one shows just these three.
    const QStringList always = {"actionDelete", "actionReset_Fabric", "actionShow_Selected_Patterns_in_Window"};
    const struct {
        const char* what;
        Tandrel::Fabric* fabric;
        QStringList more;
    } cases[] = {
        {"textured", &textured,
         {"actionDelete_Texture", "action_Flip_Texture_Horizontally", "action_Flip_Texture_Vertically"}},
        {"plain", &plain, {}},
    };
    const KeptPatternTool kept(*Editor());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tandrel::Pattern* piece = MakePiece(0);
        piece->SetFabric(c.fabric);
        Editor()->SetEditMode(11);
        shown = nullptr;
        // The middle of the square, which spans 0 to 200 both ways, so the menu is opened on the
        // piece itself.
        Tandrel::vec2 inside(100, 100);
        window->PopupView2DPatternMenu(0, 0, &inside);
        ASSERT_EQ(shown, window->GetContextMenu("PopupView2DPatternMenu"));
        QStringList expected = always + c.more;
        QStringList entries = Visible(shown);
        // Both lists are sorted because the order in the menu is not the point here. Comparing
        // them whole, rather than looking for single names, also catches an entry that should have
        // been hidden.
        expected.sort();
        entries.sort();
        EXPECT_EQ(entries, expected);
        Editor()->SetEditMode(7);
        Tandrel::Test::ReleaseEditorRecords(*Editor());
        Tandrel::Test::DeleteEditorGarment(*Editor());
    }
}

TEST_F(MainWindowContextMenus, DeleteTextureOfThePatternMenuTakesEveryUsedFaceTextureOffTheSelectedPiece)
{
    // The program's records, as its start installs them.
    Tandrel::InstallUndoRecordBuilders();
    // The texture outlives the fabric and the records that count it.
    Tandrel::Texture texture;
    // Locals are destroyed in the reverse order of their declaration, so the fabrics go before the
    // texture declared above them. Swapping the two would leave fabrics with a pointer to a
    // texture that is gone.
    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Fabric* twill = fabrics.Make("Twill", false);
    // Puts the second face, number 1, to use as well. With both faces carrying the texture, the
    // command has more than the first face to clear.
    twill->SetFaceUsed(true, 1);
    for (const uint32_t side : {0u, 1u})
        twill->GetFaceMaterial(side)->SetTexture(&texture);
    const auto shows = [twill](uint32_t side) {
        return twill->GetFaceMaterial(side)->GetTexture(Tandrel::Texture::kBaseColor) != nullptr;
    };
    const KeptPatternTool kept(*Editor());
    Tandrel::Pattern* piece = MakePiece(0);
    piece->SetFabric(twill);
    Editor()->SetEditMode(11);
    Tandrel::vec2 inside(100, 100);
    window->PopupView2DPatternMenu(0, 0, &inside);
    ASSERT_EQ(shown, window->GetContextMenu("PopupView2DPatternMenu"));
    QAction* entry = Action("actionDelete_Texture");
    ASSERT_TRUE(Visible(shown).contains(QStringLiteral("actionDelete_Texture")));
    // Taken right before the trigger, as making the piece may leave records of its own. One more
    // afterwards means that a single undo covers both faces.
    const int position = Editor()->GetCurrentStackPosition();
    entry->trigger();
    EXPECT_FALSE(shows(0));
    EXPECT_FALSE(shows(1));
    // Both faces go in one step.
    EXPECT_EQ(Editor()->GetCurrentStackPosition(), position + 1);
    Editor()->SetEditMode(7);
    // The garment goes here and not in TearDown, which runs only after the body has ended and its
    // fabrics and texture are already destroyed.
    Tandrel::Test::ReleaseEditorRecords(*Editor());
    Tandrel::Test::DeleteEditorGarment(*Editor());
}

TEST_F(MainWindowContextMenus, UnfoldNeedsOnePieceWithAtMostOneSelectedLine)
{
    Tandrel::Pattern* a = MakePiece(0);
    Tandrel::Pattern* b = MakePiece(300);
    QAction* unfold = Action("action_FlipMirror");
    ASSERT_NE(unfold, nullptr);
    // A new piece comes selected; a piece counts as selected with any selected line.
    a->Unselect();
    b->Unselect();
    // The flag is set on the line directly, which is enough for the piece to count as selected.
    // One piece with one selected line is the largest selection of lines that still allows
    // unfolding.
    a->GetLines()[0]->m_Selected = true;
    window->PopupLineMenu(0, 0);
    EXPECT_TRUE(unfold->isEnabled());
    // Now two lines of the same piece are selected, one too many. The menu is opened again because
    // the entry is enabled or disabled at that moment.
    a->GetLines()[1]->m_Selected = true;
    window->PopupLineMenu(0, 0);
    EXPECT_FALSE(unfold->isEnabled());
    // Back to one selected line on the first piece, then one on the second: each piece alone would
    // do, but together they make two pieces.
    a->GetLines()[1]->m_Selected = false;
    b->GetLines()[0]->m_Selected = true;
    window->PopupLineMenu(0, 0);
    EXPECT_FALSE(unfold->isEnabled());
}

TEST_F(MainWindowContextMenus, TheWindMenuReadsDeactivateWhileTheWindBlows)
{
    // The wind blows by its own switch, the one its page shows and the solver
    // reads; the controller goes on stepping either way.
    auto* wind = new Tandrel::WindController();
    Library::Instance().AddController(wind);
    wind->m_Active = true;
    window->PopupWindMenu(0, 0);
    EXPECT_EQ(shown, window->GetContextMenu("PopupWindMenu"));
    EXPECT_EQ(Action("actionActivate_Wind")->text(), "Deactivate Wind");
    wind->m_Active = false;
    // The label is set when the menu opens, so the menu has to be opened again after the switch
    // before the new text can be read.
    window->PopupWindMenu(0, 0);
    EXPECT_EQ(Action("actionActivate_Wind")->text(), "Activate Wind");
    Library::Instance().RemoveController(wind);
}

// ---- Edits and services -------------------------------------------------------

TEST_F(MainWindowModes, InSketchModeWithoutASketchUndoActsOnThePatternEditor)
{
    const KeptPatternTool kept(*Editor());
    Editor()->CreateDrawnPattern({Tandrel::vec2(0, 0), Tandrel::vec2(100, 0), Tandrel::vec2(100, 100)}, {0, 0, 0});
    ASSERT_EQ(Editor()->GetPatterns().size(), 1u);
    // The mode is set in the library and not through the window's own command, so the docks are
    // not laid out anew and the window can be handed on to the next test.
    Library::Instance().SetApplicationMode(2);
    // The case rests on this: with an active sketch editor, undo would act on the sketch, as the
    // next test shows.
    ASSERT_EQ(Library::Instance().GetActiveSketchEditor(), nullptr);
    window->OnEditUndo();
    EXPECT_TRUE(Editor()->GetPatterns().empty());
    window->OnEditRedo();
    EXPECT_EQ(Editor()->GetPatterns().size(), 1u);
    // Mirror paste and plain paste are told apart by a flag of the editor, so the plain paste that
    // follows has to clear it again.
    window->OnEditMirrorpaste();
    EXPECT_TRUE(Editor()->IsMirrorPaste());
    EXPECT_EQ(Editor()->GetEditMode(), 17);
    window->OnEditPaste();
    EXPECT_FALSE(Editor()->IsMirrorPaste());
    Library::Instance().SetApplicationMode(1);
}

TEST_F(MainWindowModes, CutInSketchModeTakesTheSelectionOffTheSketchAndUndoBringsItBack)
{
    Library& library = Library::Instance();
    auto* sketch = new Tandrel::SketchEditor(Scene()->GetCamera(), Tandrel::SketchEditor::kSketchEditMode);
    library.AddSketchEditor(sketch);
    library.SetActiveSketchEditor(sketch);
    library.SetApplicationMode(2);
    using Tandrel::vec2;
    auto* whole = new Tandrel::Shape2D({vec2(0, 0), vec2(50, 0), vec2(50, 50)}, nullptr, false, false);
    auto* part = new Tandrel::Shape2D({vec2(100, 0), vec2(150, 0), vec2(150, 50)}, nullptr, false, false);
    sketch->AddShape(whole);
    sketch->AddShape(part);
    // Counted after both strokes were added, so that the comparison below sees only the step made
    // by the cut.
    const size_t steps = sketch->GetUndoStack().size();
    QAction* cut = Action("action_EditCut");
    ASSERT_NE(cut, nullptr);
    // Copies the strokes into a vector of pointers. Comparing these checks identity and order, so
    // undo has to bring back the very same stroke at its former place in front of the other.
    const auto strokes = [sketch] {
        return std::vector<Tandrel::Shape2D*>(sketch->GetShapes().begin(), sketch->GetShapes().end());
    };

    // A whole stroke goes to the clipboard and off the sketch, as one step.
    whole->Select();
    cut->trigger();
    EXPECT_EQ(strokes(), std::vector<Tandrel::Shape2D*>{part});
    EXPECT_EQ(sketch->GetClipboard().size(), 1u);
    EXPECT_EQ(sketch->GetUndoStack().size(), steps + 1);
    window->OnEditUndo();
    EXPECT_EQ(strokes(), (std::vector<Tandrel::Shape2D*>{whole, part}));

    // One point of a stroke: the stroke stays with the gap closed.
    library.UnselectAll();
    part->GetPoints()[1]->m_Selected = true;
    cut->trigger();
    EXPECT_EQ(strokes(), (std::vector<Tandrel::Shape2D*>{whole, part}));
    // The stroke had three points and loses the middle one, number 1. The list of strokes is
    // unchanged, as the stroke itself was not cut.
    EXPECT_EQ(part->GetPoints().size(), 2u);
    window->OnEditUndo();
    EXPECT_EQ(part->GetPoints().size(), 3u);

    // While the polyline pen draws, the cut takes back its last point only.
    library.UnselectAll();
    // Selected on purpose: while the pen draws, the cut has to leave this stroke alone although it
    // is selected.
    whole->Select();
    library.SetEditMode(Tandrel::SketchEditor::kPolylinePenMode);
    sketch->SetDrawnPoints({vec2(0, 100), vec2(40, 100)});
    sketch->SetDrawnPointKinds({0, 0});
    const size_t before = sketch->GetUndoStack().size();
    // Of the drawn points (0, 100) and (40, 100) only the first is left. Both strokes stay and the
    // undo stack does not grow, since the line being drawn is not yet part of the sketch.
    cut->trigger();
    EXPECT_EQ(sketch->GetDrawnPoints(), std::vector<vec2>{vec2(0, 100)});
    EXPECT_EQ(strokes().size(), 2u);
    EXPECT_EQ(sketch->GetUndoStack().size(), before);

    // Leaves the pen and the sketch mode before the sketch editor is deleted, so that neither is
    // still in force when the next test takes over the window.
    library.SetEditMode(Tandrel::SketchEditor::kSketchEditMode);
    library.SetApplicationMode(1);
    library.DeleteSketchEditor(sketch);
}

// Delete with the keyboard in the 3D window: the window is shown and active.
// Shown, the window goes with the test.
class MainWindowDeleteIn3D : public UnlinkedWindowSuite<MainWindowDeleteIn3D> {
protected:
    void SetUp() override
    {
        UnlinkedWindowSuite::SetUp();
        SpendWindow();
        TitleFrame* frame = Built().frame.get();
        frame->resize(1000, 700);
        frame->show();
        frame->activateWindow();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the deletion is
        // not tried in a window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidget_Avatar"));
        ASSERT_TRUE(dock && dock->widget());
        QWidget* container = dock->widget();
        window->FocusView3D();
        // Focus arrives through the event loop, so it is waited for. It may settle on the dock's
        // widget or on any widget inside it, and both count.
        ASSERT_TRUE(QTest::qWaitFor(
            [container] { return container->hasFocus() || container->isAncestorOf(QApplication::focusWidget()); }));
    }
    static bool IsPlainRecord(const Tandrel::UnReFunction* record)
    {
        // Compares the exact dynamic type, so a record of a derived class is not plain. The null
        // check has to come first, because typeid on a dereferenced null pointer throws.
        return record != nullptr && typeid(*record) == typeid(Tandrel::UnReFunction);
    }
};

TEST_F(MainWindowDeleteIn3D, PatternsAreSynchronisedFirstAndOnePlainRecordFollowsUnlessABoardIsSelected)
{
    const struct {
        const char* what;
        bool boardSelected;
    } cases[] = {{"patterns selected", false}, {"a board selected", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tandrel::PatternEditor* editor = Editor();
        editor->CreateDrawnPattern(
            {Tandrel::vec2(0, 0), Tandrel::vec2(200, 0), Tandrel::vec2(200, 200), Tandrel::vec2(0, 200)}, {0, 0, 0, 0});
        editor->GetPatterns().back()->Select();
        auto* board = new Tandrel::Pan();
        Library::Instance().GetPans().push_back(board);
        if (c.boardSelected)
            board->Select();
        editor->SetSyncOn(false);
        const int before = editor->GetCurrentStackPosition();
        const int syncedBefore = editor->GetSyncStackPosition();
        // The synchronised position has to lag behind the current one at the start, otherwise
        // catching up could not be told from standing still.
        ASSERT_NE(syncedBefore, before);

        Action("actionDelete")->trigger();

        EXPECT_TRUE(editor->GetPatterns().empty());
        EXPECT_FALSE(editor->IsSyncOn());
        const auto& stack = editor->GetUndoStack();
        ASSERT_GT(editor->GetCurrentStackPosition(), before);
        // The current position is the index of the newest record in the stack. The assertion above
        // makes sure that the deletion recorded something, so this is one of its own records.
        const Tandrel::UnReFunction* top = stack[static_cast<std::size_t>(editor->GetCurrentStackPosition())];
        if (c.boardSelected) {
            // With a board selected the cloth is not synchronised, and the newest record is of a
            // derived kind.
            EXPECT_EQ(editor->GetSyncStackPosition(), syncedBefore);
            EXPECT_FALSE(IsPlainRecord(top));
        } else {
            // Synchronised first, the deletion and the plain record after it
            // reach the cloth at once.
            EXPECT_NE(editor->GetSyncStackPosition(), syncedBefore);
            EXPECT_EQ(editor->GetSyncStackPosition(), editor->GetCurrentStackPosition());
            EXPECT_TRUE(IsPlainRecord(top));
            int plain = 0;
            // Walks the records the deletion added. With 3 before and 5 now, these are 4 and 5,
            // and exactly one of them may be plain.
            for (int i = before + 1; i <= editor->GetCurrentStackPosition(); ++i)
                plain += IsPlainRecord(stack[static_cast<std::size_t>(i)]) ? 1 : 0;
            EXPECT_EQ(plain, 1);
        }
        // As a new garment clears the editor: the deletion's record lets go
        // of the pieces it took with it.
        editor->ClearAll();
        // The boards are kept by the library and not by the editor, so clearing the editor leaves
        // them. Without this the second case would start with the first case's board still there.
        Library::Instance().GetPans().Clear(true);
    }
}

TEST_F(MainWindowModes, RebuildingForNothingRefillsEveryTreeAndForASceneElementOnlyTheSceneTree)
{
    SelectTreeCtrl* boards = window->GetBoardTree();
    ASSERT_NE(boards, nullptr);
    // The iterator visits the items at every depth, so the count includes nested rows and not just
    // the top ones.
    const auto rows = [](QTreeWidget* tree) {
        int count = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++count;
        return count;
    };
    window->RebuildObjectBrowser(nullptr);
    // Counted after a rebuild, so that the number stands for what the library holds now and not
    // for what the tree showed before.
    const int before = rows(boards);
    Library::Instance().GetPans().push_back(new Tandrel::Pan());
    window->RebuildObjectBrowser(nullptr);
    EXPECT_EQ(rows(boards), before + 1);

    // A pattern the scene tree answers for stops the walk there.
    Editor()->CreateDrawnPattern({Tandrel::vec2(0, 0), Tandrel::vec2(100, 0), Tandrel::vec2(100, 100)}, {0, 0, 0});
    Tandrel::Pattern* piece = Editor()->GetPatterns().back();
    piece->Select();
    // Leaves the board tree behind on purpose. Had the walk gone on to it, the count would be
    // before + 2; it stays at before + 1 because the scene tree answered for the piece.
    Library::Instance().GetPans().push_back(new Tandrel::Pan());
    window->RebuildObjectBrowser(piece);
    EXPECT_EQ(rows(boards), before + 1);
    Library::Instance().GetPans().Clear(true);
}

// ---- Modes --------------------------------------------------------------------

// A switch lays the window out for the mode it ends in, which a test spends:
// these come after the tests that hand their window on.
TEST_F(MainWindowModes, DecliningTheRecordingQuestionKeepsSimulationModeAndTheRecording)
{
    Tandrel::AnimationController& motion = Library::Instance().GetMotionController();
    motion.SetRecording(true);
    boxes.SetAnswer(Tandrel::kButtonNo);
    window->OnChangeToSketchMode();
    // Exactly one box, and its answer was No, so the mode stays 1 and the recording goes on.
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, kRecordingQuestion);
    EXPECT_EQ(boxes.Messages()[0].kind, Tandrel::kMessageQuestion);
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 1);
    EXPECT_TRUE(motion.IsRecording());

    // Yes goes on into sketch mode; without a recording nothing is asked.
    motion.SetRecording(false);
    boxes.Clear();
    window->OnChangeToSketchMode();
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 2);
    // A mode lays the docks and their commands out for itself.
    SpendWindow();
}

TEST_F(MainWindowModes, SketchModeClearsToWhiteWithoutPictureAndLeavingRestoresBoth)
{
    // Four different components, so a channel that was swapped or lost on the way back would show.
    Scene()->SetClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    QAction* picture = Action("actionShow_Background_Texture");
    ASSERT_NE(picture, nullptr);
    picture->setChecked(true);
    window->OnChangeToSketchMode();
    EXPECT_EQ(Scene()->GetClearColor(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(picture->isChecked());
    window->OnChangeToSimulationMode();
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 1);
    EXPECT_EQ(Scene()->GetClearColor(), (std::array<float, 4>{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_TRUE(picture->isChecked());
    // A colour chosen in simulation mode survives the way to animation mode.
    Scene()->SetClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    // The first switch to animation mode raises the notice about the quality, which needs an
    // answer.
    boxes.SetAnswer(Tandrel::kButtonOk);
    window->OnChangeToAnimationMode();
    EXPECT_EQ(Scene()->GetClearColor(), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    // A window's first switch to animation mode forces the complete quality
    // for good.
    SpendWindow();
}

// The picture the scene showed comes back, even where the menu entry had
// not yet been refreshed to show it.
TEST_F(MainWindowModes, LeavingSketchModeShowsAgainThePictureTheSceneShowed)
{
    QAction* picture = Action("actionShow_Background_Texture");
    ASSERT_NE(picture, nullptr);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "picture shown" : "picture hidden");
        Scene()->ShowBackgroundImage(shown);
        // The menu entry is set against the scene, so the two disagree when sketch mode is
        // entered. Only a window that remembers the scene's own state can bring back the right
        // one, and it has to correct the entry as well.
        picture->setChecked(!shown);
        window->OnChangeToSketchMode();
        EXPECT_FALSE(Scene()->IsBackgroundImageShown());
        window->OnChangeToSimulationMode();
        EXPECT_EQ(Scene()->IsBackgroundImageShown(), shown);
        EXPECT_EQ(picture->isChecked(), shown);
    }
    SpendWindow();
}

TEST_F(MainWindowModes, TheFirstSwitchToAnimationNoticesAndForcesCompleteQuality)
{
    // The first switch of a window's life, and one it keeps.
    StartAfresh();
    // Qt emits triggered when an action is activated, not when setChecked is called. The count
    // therefore tells that the quality command really ran and was not just ticked.
    int completes = 0;
    QObject::connect(Action("actionComplete_Simulation"), &QAction::triggered, [&completes] { ++completes; });
    // The simulation page shows the quality the settings hold: the forced
    // quality needs its preset.
    std::vector<Tandrel::SimulationProperties>& presets = Library::Instance().GetSimulationPresets();
    // A copy beside the reference above: the presets belong to the library, which outlives this
    // test, and are put back at the end together with the preset's name.
    const std::vector<Tandrel::SimulationProperties> savedPresets = presets;
    const QString savedName = Library::Instance().GetSimulationProperties().GetPresetName();
    presets.emplace_back().SetPresetName(QStringLiteral("Complete"));
    window->OnChangeToAnimationMode();
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 0);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, kQualityNotice);
    EXPECT_EQ(boxes.Messages()[0].kind, Tandrel::kMessageNotice);
    EXPECT_EQ(boxes.Messages()[0].key, "SimulationQuality");
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(Action("actionComplete_Simulation")->isChecked());

    // Animation mode hides the pattern editing and arrangement commands.
    for (const char* name : {"action_EditCopy", "actionDelete", "action_EditPaste", "action_EditMirrorPaste",
                             "actionArrange_to_Plane", "actionReverse_arrange_Horizontally",
                             "actionReset_To_2D_Arrangement", "actionPattern_Strengthen"}) {
        ASSERT_NE(Action(name), nullptr) << name;
        EXPECT_FALSE(Action(name)->isVisible()) << name;
    }

    // Going back shows the commands again, and a second switch to animation mode neither raises
    // the notice nor runs the quality command once more.
    window->OnChangeToSimulationMode();
    EXPECT_TRUE(Action("action_EditCopy")->isVisible());
    boxes.Clear();
    window->OnChangeToAnimationMode();
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_EQ(completes, 1);
    presets = savedPresets;
    Library::Instance().GetSimulationProperties().SetPresetName(savedName);
}

// Each mode brings back the quality it was left with, whether the quality
// was chosen by its menu entry or brought in by an earlier switch; the sketch
// mode has no quality of its own and keeps the one in force.
TEST_F(MainWindowModes, EachModeSwitchBringsBackTheQualityOfTheModeEntered)
{
    StartAfresh();
    Library& library = Library::Instance();
    std::vector<Tandrel::SimulationProperties>& presets = library.GetSimulationPresets();
    const std::vector<Tandrel::SimulationProperties> savedPresets = presets;
    const QString savedName = library.GetSimulationProperties().GetPresetName();
    for (const char* name : {"Normal", "Complete", "Best"}) {
        // A negative index means that there is no such preset. Only the missing ones are added, so
        // none appears twice.
        if (library.FindSimulationPreset(QLatin1String(name)) < 0)
            presets.emplace_back().SetPresetName(QLatin1String(name));
    }
    auto* simulation = Built().frame->findChild<QToolButton*>(QStringLiteral("SimulationButton"));
    auto* animation = Built().frame->findChild<QToolButton*>(QStringLiteral("AnimationButton"));
    ASSERT_TRUE(simulation && animation);
    boxes.SetAnswer(Tandrel::kButtonOk);
    const auto quality = [&] { return library.GetSimulationProperties().GetPresetName().toStdString(); };
    // Returns the name of the first checked entry, or an empty string if none is checked, which
    // then fails against every expected name.
    const auto checkedQuality = [&]() -> std::string {
        for (const char* name : {"actionNormal_Simulation", "actionComplete_Simulation", "actionBest_Simulation"}) {
            if (Action(name)->isChecked())
                return name;
        }
        return {};
    };

    Action("actionBest_Simulation")->trigger();
    ASSERT_EQ(quality(), "Best");
    // Between the switches the designer's selection goes elsewhere: the
    // property panel does not show the simulation's settings, and the
    // quality entries are left as the switches set them.
    const auto selectNothing = [&] {
        window->ShowProperties(nullptr);
        const auto& shown = window->GetCurrentPropertyElements();
        ASSERT_EQ(std::find(shown.begin(), shown.end(), &library.GetSimulationProperties()), shown.end());
    };
    // The sketch step takes over Complete from the animation step before it. The simulation step
    // after it must still find Best, so passing through sketch mode may not overwrite what
    // simulation mode was left with.
    const struct {
        const char* mode;
        const char* quality;
        const char* entry;
    } steps[] = {
        {"animation", "Complete", "actionComplete_Simulation"},
        {"simulation", "Best", "actionBest_Simulation"},
        {"animation", "Complete", "actionComplete_Simulation"},
        {"sketch", "Complete", "actionComplete_Simulation"},
        {"simulation", "Best", "actionBest_Simulation"},
        {"animation", "Complete", "actionComplete_Simulation"},
        {"simulation", "Best", "actionBest_Simulation"},
    };
    for (const auto& step : steps) {
        selectNothing();
        const QString mode = QLatin1String(step.mode);
        if (mode == QLatin1String("animation"))
            QTest::mouseClick(animation, Qt::LeftButton);
        else if (mode == QLatin1String("simulation"))
            QTest::mouseClick(simulation, Qt::LeftButton);
        else
            window->RunTitleBarCommand(mode);
        SCOPED_TRACE(step.mode);
        EXPECT_EQ(quality(), step.quality);
        EXPECT_EQ(checkedQuality(), step.entry);
    }
    // Only the first switch into animation mode tells the user.
    EXPECT_EQ(std::count_if(boxes.Messages().begin(), boxes.Messages().end(),
                            [](const auto& message) { return message.text == kQualityNotice; }),
              1);

    // A quality chosen anew in simulation mode is the one that comes back.
    Action("actionNormal_Simulation")->trigger();
    selectNothing();
    QTest::mouseClick(animation, Qt::LeftButton);
    EXPECT_EQ(quality(), "Complete");
    selectNothing();
    QTest::mouseClick(simulation, Qt::LeftButton);
    EXPECT_EQ(quality(), "Normal");
    EXPECT_TRUE(Action("actionNormal_Simulation")->isChecked());
    presets = savedPresets;
    library.GetSimulationProperties().SetPresetName(savedName);
}

}  // namespace MainWindowModesTests
