// The seam menu of the pattern window, opened with the right button on a
// seam of the shown main window.
#include <GL/glew.h>

#include "HostEvents.h"
#include "KeptPatternTool.h"
#include "ShownMainWindowSuite.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <string>

namespace {

using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::PatternEditor;
using Tandrel::vec2;

// The window in s_built belongs to the suite and outlives each test, so whatever SetUp installs on
// it has to be taken off in TearDown.
class SeamContextMenu : public ShownMainWindowSuite<SeamContextMenu> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        // A skip in the base SetUp does not end this function by itself, and s_built may not be
        // used then; TearDown checks the same.
        if (IsSkipped())
            return;
        // The menu is only remembered, not shown, so no popup waits for input. The lambda holds
        // this fixture, which is why TearDown removes it.
        s_built->window->SetContextMenuShower([this](QMenu* menu, const QPoint&) { shown = menu; });
        // The commands are about the garment, not the 3D cloth: the window
        // does not keep the cloth in step with the test's pieces.
        Editor()->SetSyncOn(false);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            s_built->window->SetContextMenuShower(nullptr);
            DeleteGarment();
        }
        ShownMainWindowSuite::TearDown();
    }
    // Runs at the end of each case and again from TearDown, so it has to cope with an editor that
    // is already empty. The second call also cleans up when an ASSERT leaves a case early.
    void DeleteGarment()
    {
        Library& library = Library::Instance();
        Tandrel::Test::ReleaseEditorRecords(*Editor());
        library.RemoveController(library.GetClothController());
        Tandrel::Test::DeleteEditorGarment(*Editor());
    }
    PatternEditor* Editor() const { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }
    Pattern* MakeSquare(float x0)
    {
        Editor()->CreateDrawnPattern({vec2(x0, 0), vec2(x0 + 200, 0), vec2(x0 + 200, 200), vec2(x0, 200)},
                                     {0, 0, 0, 0});
        return Editor()->GetPatterns().back();
    }
    QMenu* shown = nullptr;
};

}  // namespace

// Its commands act on the seam the menu was opened on, whether or not a
// left click had selected that seam first.
TEST_F(SeamContextMenu, ItsCommandsActOnTheSeamItWasOpenedOn)
{
    const struct {
        const char* command;
        bool selectedFirst;
        size_t seamsAfter;
    } cases[] = {
        {"action_Delete_SeamLine", false, 0},
        {"action_Delete_SeamLine", true, 0},
        {"action_Reverse_SeamLine", false, 1},
        {"action_Reverse_SeamLine", true, 1},
    };
    const KeptPatternTool kept(*Editor(), s_built->window);
    QWidget* view = s_built->window->GetView2DWidget();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.selectedFirst ? ", selected first" : ""));
        Pattern* left = MakeSquare(0);
        Pattern* right = MakeSquare(300);
        auto* seam = new Tandrel::SeamLinePair();
        Tandrel::Line* a = left->GetLines()[1];
        Tandrel::Line* b = right->GetLines()[3];
        // The facing edges run in opposite directions, so side B is taken from 1 to 0; both sides
        // then go from y = 0 to y = 200.
        seam->m_SideA.ParametricLine::Set(left, a, a, 0.0f, 1.0f, true);
        seam->m_SideB.ParametricLine::Set(right, b, b, 1.0f, 0.0f, false);
        Editor()->GetSeamLinePairs().push_back(seam);
        Library::Instance().UnselectAll();
        Editor()->SetEditMode(PatternEditor::ModeEditSewing);
        Editor()->ZoomToAllPatterns();
        // The middle of the left square's sewn right line.
        vec2 window;
        Editor()->GetCamera().WorldToWindow(window, vec2(200, 100));
        // The camera counts y from the bottom and Qt from the top: in a view 600 high, a window y
        // of 250 becomes 350.
        const QPoint at(static_cast<int>(std::lround(window.x)),
                        view->height() - static_cast<int>(std::lround(window.y)));
        Tandrel::Test::Move(view, at);
        if (c.selectedFirst) {
            Tandrel::Test::Press(view, at);
            Tandrel::Test::Release(view, at);
            ASSERT_TRUE(seam->IsSelected());
        }
        // Forgets the menu of the previous case, which would otherwise satisfy the check below
        // even if none opened now.
        shown = nullptr;
        Tandrel::Test::Press(view, at, Qt::RightButton);
        Tandrel::Test::Release(view, at, Qt::RightButton);
        ASSERT_EQ(shown, s_built->window->GetContextMenu(QStringLiteral("PopupView2DSeamMenu")));
        const bool directionBefore = seam->m_SideA.m_Direction;
        s_built->window->FindAction(QLatin1String(c.command))->trigger();
        ASSERT_EQ(Editor()->GetSeamLinePairs().size(), c.seamsAfter);
        // The seam is looked at only while the editor still lists it; after a delete command the
        // pointer must not be read.
        if (c.seamsAfter == 1)
            EXPECT_NE(seam->m_SideA.m_Direction, directionBefore);
        DeleteGarment();
    }
}
