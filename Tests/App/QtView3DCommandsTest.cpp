#include "HostCloth.h"
#include "HostEvents.h"
#include "HostTestWindow.h"

#include "Ingredient/Action/AvatarWindowAction.h"
#include "Ingredient/Action/AvatarWindowPickingBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "PatternEditor/Pin.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

void Pick3D(HostTestWindow& window, const Pattern& pattern)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(window.Scene3D()->GetCurrentAction());
    ASSERT_NE(picking, nullptr);
    picking->SetPickedElementId(pattern.GetId());
}

}  // namespace

TEST(QtView3DCommands, PlayAnimationSwitchesBetweenSimulationAndAnimation)
{
    HostTestWindow window;
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    window.Scene3D()->OnPlayAnimation();
    EXPECT_EQ(library.GetApplicationMode(), 0);
    EXPECT_TRUE(library.GetMotionController().IsActive());
    window.Scene3D()->OnPlayAnimation();
    EXPECT_EQ(library.GetApplicationMode(), 1);
    library.GetMotionController().SetActive(false);
}

TEST(QtView3DCommands, ZoomToSelectedWithNothingPickedCentresOnTheOrigin)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QTest::qWait(100);
    Camera* camera = window.Scene3D()->GetCamera();
    camera->SetTarget(vec3(5.0f, 6.0f, 7.0f));
    const int paints = window.Scene3D()->GetPaintCount();
    window.Scene3D()->OnZoomToSelected();
    QTest::qWait(150);
    EXPECT_EQ(camera->GetTarget().x, 0.0f);
    EXPECT_EQ(camera->GetTarget().y, 0.0f);
    EXPECT_EQ(camera->GetTarget().z, 0.0f);
    EXPECT_EQ(window.Scene3D()->GetPaintCount(), paints);
}

TEST(QtView3DCommands, MotionPlayAsksToStartTheSimulation)
{
    HostTestWindow window;
    RecordingMessageSink messages;
    messages.SetAnswer(0x10000);  // No
    window.AddAction(QStringLiteral("action_MotionStart"), true);
    Library::Instance().SetApplicationMode(1);
    window.Scene3D()->OnToggleMotionPlay();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("The cloth simulation has been off. Do you want to start the simulation?"));
    EXPECT_EQ(messages.Messages()[0].kind, 3);
    Library::Instance().GetMotionController().SetActive(false);
}

TEST(QtView3DCommands, DisplayModesWaitWhileAClothVertexToolIsOn)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    window.Scene3D()->OnClothWireframe();
    EXPECT_EQ(Library::Instance().GetClothController()->GetDisplayMode(), 3);
    window.Scene3D()->OnBoxSelection();
    ASSERT_TRUE(Library::Instance().IsInteractionMode13To16());
    const int shown = Library::Instance().GetClothController()->GetDisplayMode();
    for (void (QtView3D::*slot)() : {&QtView3D::OnClothThick, &QtView3D::OnClothFill, &QtView3D::OnClothPressure,
                                     &QtView3D::OnStrainMap, &QtView3D::OnFitMap}) {
        (window.Scene3D()->*slot)();
        EXPECT_EQ(Library::Instance().GetClothController()->GetDisplayMode(), shown);
    }
    window.Scene3D()->OnMovePattern();
}

TEST(QtView3DCommands, HidingWithNothingSelectedStillRecordsOnce)
{
    HostTestWindow window;
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    Library::Instance().UnselectAll();
    PatternEditor* editor = window.Scene2D()->GetEditor();
    const int position = editor->GetCurrentStackPosition();
    window.Scene3D()->OnHide3DPattern();
    EXPECT_EQ(editor->GetCurrentStackPosition(), position + 1);
}

TEST(QtView3DCommands, ArrangingAFlatAndACurvedPatternMakesBothFlat)
{
    HostTestWindow window;
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    std::vector<Pattern*> patterns = HostClothPatterns(*cloth);
    ASSERT_EQ(patterns.size(), 2u);
    patterns[0]->SetArrangementType(0);
    patterns[1]->SetArrangementType(1);
    Library::Instance().UnselectAll();
    patterns[0]->Select();
    patterns[1]->Select();
    Pick3D(window, *patterns[0]);
    EXPECT_TRUE(window.Scene3D()->PickedPatternIsFlat());
    window.Scene3D()->OnArrangePlane();
    EXPECT_EQ(patterns[0]->GetArrangementType(), 0);
    EXPECT_EQ(patterns[1]->GetArrangementType(), 0);
}

TEST(QtView3DCommands, PatternCommandsWithoutAPickedPatternDoNothing)
{
    HostTestWindow window;
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    Library::Instance().UnselectAll();
    for (Pattern* pattern : HostClothPatterns(*cloth))
        pattern->Select();
    PatternEditor* editor = window.Scene2D()->GetEditor();
    const int position = editor->GetCurrentStackPosition();
    const std::vector<Pattern*> patterns = HostClothPatterns(*cloth);
    const bool active = patterns[0]->IsActive();
    const bool strengthened = patterns[0]->IsStrengthened();
    QtView3D* scene = window.Scene3D();
    for (void (QtView3D::*slot)() :
         {&QtView3D::OnRollUpX, &QtView3D::OnRollUpY, &QtView3D::OnActivate3DPattern,
          &QtView3D::OnActivatePatternWithSeamLine, &QtView3D::OnSetFreezePattern, &QtView3D::OnSetUnFreezePattern,
          &QtView3D::OnPatternStrengthen, &QtView3D::OnReverseX, &QtView3D::OnArrangePlane})
        (scene->*slot)();
    EXPECT_EQ(editor->GetCurrentStackPosition(), position);
    EXPECT_EQ(patterns[0]->IsActive(), active);
    EXPECT_FALSE(patterns[0]->IsFrozen());
    EXPECT_EQ(patterns[0]->IsStrengthened(), strengthened);

    // Roll-up also needs a selection or pinning tool: with only a pick it
    // rolls nothing either.
    Pick3D(window, *patterns[0]);
    scene->OnRollUpX();
    EXPECT_EQ(editor->GetCurrentStackPosition(), position);
}

TEST(QtView3DCommands, RemovingAPinWhoseOwnerIsGoneSkipsIt)
{
    HostTestWindow window;
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    // A pin as a loaded garment holds it, on the first vertex of the first
    // pattern, but naming an owner that no longer resolves.
    Pattern* pattern = HostClothPatterns(*cloth).front();
    auto* orphan = new Pin(vec2(0.0f, 0.0f), 0, 1, 0x7ffffff0);
    pattern->GetPins().push_back(orphan);
    orphan->Select();
    window.Scene3D()->OnRemovePin();
    ASSERT_EQ(pattern->GetPins().size(), 1u);
    EXPECT_EQ(pattern->GetPins().front(), orphan);
}

TEST(QtView3DCommands, APrintTextureClickAfterTheGarmentClosedCancelsThePlacement)
{
    HostTestWindow window;
    QAction* action = window.AddAction(QStringLiteral("action_InsertPrintTexture3D"), true);
    ASSERT_TRUE(window.ShowAndWait());
    QtView3D* scene = window.Scene3D();
    scene->CreateTimer();
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->SetSyncOn(true);
    editor->SetEditMode(PatternEditor::ModeInsertPrintTexture);
    scene->SetInteractionMode(12);
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);

    Press(window.Viewport3D(), QPoint(500, 350));
    Release(window.Viewport3D(), QPoint(500, 350));
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(Library::Instance().GetToolKind3D(), 0);
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(scene->IsTimerActive());
    ASSERT_FALSE(window.checkedPatternTools.empty());
    EXPECT_EQ(window.checkedPatternTools.back(), PatternEditor::ModeEditPattern);
    editor->SetSyncOn(false);
}
