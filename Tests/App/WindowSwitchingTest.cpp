// The main window's window switch (Ctrl+Tab) with its feature switched on:
// from the pattern window to the 3D window with its tool bars, and back to
// the pattern window in pattern editing.
#include <GL/glew.h>

#include "ShownMainWindowSuite.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/FeatureSwitches.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRToolBar.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// Coarse enough for the sanitizer build.
constexpr float kParticleDistance = 150.0f;

class WindowSwitching : public ShownMainWindowSuite<WindowSwitching> {
protected:
    static void SetUpTestSuite()
    {
        TandrelLoom::SwitchedOnForTests() = {kFeatureWindowSwitching};
        ShownMainWindowSuite<WindowSwitching>::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
    }

    static QWidget* Dock(const char* name) { return s_built->window->findChild<QWidget*>(QLatin1String(name)); }
    // Shown in its own window: the 3D window's bars stand in a hidden dock
    // while the pattern window is up.
    static bool ToolBarShown(const char* name)
    {
        const auto* bar = s_built->window->findChild<TRToolBar*>(QLatin1String(name));
        EXPECT_NE(bar, nullptr) << name;
        return bar != nullptr && !bar->isHidden();
    }
    static QAction* Action(const char* name) { return s_built->window->FindAction(QLatin1String(name)); }
};

TEST_F(WindowSwitching, TheSwitchShowsThe3DWindowThenThePatternWindowInPatternEditing)
{
    QAction* switching = Action("actionSwitching_Window");
    ASSERT_NE(switching, nullptr);
    QWidget* pattern = Dock("dockWidget_Pattern");
    QWidget* avatar = Dock("dockWidget_Avatar");
    ASSERT_TRUE(pattern && avatar);
    pattern->show();
    QCoreApplication::processEvents();

    // To the 3D window: its tool bars come, the pattern window's go.
    switching->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pattern->isVisible());
    EXPECT_TRUE(avatar->isVisible());
    for (const char* name : {"Simulation ToolBar", "Pattern Select ToolBar", "Cloth ToolBar", "Avatar ToolBar"})
        EXPECT_TRUE(ToolBarShown(name)) << name;
    for (const char* name : {"Pattern Sync ToolBar", "Pattern Edit ToolBar", "Line Edit ToolBar",
                             "Pattern Create ToolBar", "Seam Line ToolBar", "Fabric ToolBar"})
        EXPECT_FALSE(ToolBarShown(name)) << name;

    // Back to the pattern window, with the simulation running: it stops, and
    // pattern editing is the one tool left in its tool bar.
    QtView3D* scene = s_built->window->GetView3DWidget()->GetScene();
    PatternEditor* editor = s_built->window->GetView2DWidget()->GetScene()->GetEditor();
    const QString garment = QStringLiteral(TANDREL_APP_FIXTURES "/two-panels-sewn.zpac");
    ASSERT_TRUE(s_built->window->LoadGarment(garment, false, false, false, false));
    for (Pattern* piece : editor->CollectPatterns())
        ASSERT_TRUE(piece->SetMeshResolution(kParticleDistance));
    ASSERT_TRUE(editor->PrepareForSimulation(true, false));
    scene->CreateClothFromPatterns(editor);
    editor->SetEditMode(0);
    scene->SetSimulationOn(true, false);
    ASSERT_TRUE(scene->IsClothSimulationOn());
    switching->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pattern->isVisible());
    EXPECT_FALSE(avatar->isVisible());
    EXPECT_FALSE(scene->IsClothSimulationOn());
    EXPECT_EQ(editor->GetEditMode(), 7);
    for (const char* name : {"Pattern Edit ToolBar", "Seam Line ToolBar", "Fabric ToolBar", "Fabric Edit ToolBar"})
        EXPECT_TRUE(ToolBarShown(name)) << name;
    QAction* patternEdit = Action("action_PatternEdit");
    QAction* transform = Action("action_TransformShape");
    ASSERT_TRUE(patternEdit && transform);
    EXPECT_TRUE(patternEdit->isVisible() && patternEdit->isEnabled() && patternEdit->isChecked());
    EXPECT_FALSE(transform->isVisible());
    EXPECT_FALSE(transform->isEnabled());
    transform->setVisible(true);
    transform->setEnabled(true);
    editor->ClearAll();
}

}  // namespace
