#include "HostCloth.h"
#include "HostEvents.h"
#include "HostTestWindow.h"

#include "WindowTools/AvatarWindowAction.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Animation/KeyPose.h"
#include "Ingredient/Animation/TransformerAnimation.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "WindowTools/AvatarWindowPickingBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>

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
    messages.SetAnswer(kButtonNo);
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

// A print placed from the 3D window is centred on the pattern point under
// the click: the middle of one triangle of the draped piece, seen head on.
TEST(QtView3DCommands, APrintTexturePlacedIn3DIsCentredWhereTheClickMetTheCloth)
{
    HostTestWindow window;
    window.AddAction(QStringLiteral("action_InsertPrintTexture3D"), true);
    ASSERT_TRUE(window.ShowAndWait());
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    Pattern* pattern = HostClothPatterns(*cloth).front();
    const std::vector<uint32_t>& corners = pattern->GetTriangleIndices();
    ASSERT_GE(corners.size(), 3u);
    const size_t first = 3 * (corners.size() / 6);
    vec3 onCloth;
    vec2 onPattern;
    for (size_t k = first; k < first + 3; ++k) {
        onCloth += pattern->GetPositions3D()[corners[k]] * (1.0f / 3.0f);
        onPattern += pattern->GetMeshPositions()[corners[k]] * (1.0f / 3.0f);
    }
    QtView3D* scene = window.Scene3D();
    Camera& camera = *scene->GetCamera();
    camera.SetPosition(onCloth + vec3(0.0f, 0.0f, 1500.0f));
    camera.SetOrientation(vec3(0.0f, 1.0f, 0.0f), 0.0f);
    const vec2 glPoint = camera.WorldToWindow(onCloth);
    const QPoint click(qRound(glPoint.x), qRound(static_cast<float>(camera.GetViewportHeight()) - glPoint.y));

    PatternEditor* editor = window.Scene2D()->GetEditor();
    window.prompts.rectangle = std::make_pair(40.0f, 40.0f);
    editor->SetEditMode(PatternEditor::ModeInsertPrintTexture);
    scene->SetInteractionMode(12);
    Press(window.Viewport3D(), click);
    Release(window.Viewport3D(), click);
    ASSERT_EQ(pattern->GetPrintTextures().size(), 1u);
    const PrintTexture* print = pattern->GetPrintTextures().front();
    mat3 world;
    print->GetWorldMatrix(world);
    vec2 centre;
    for (const Point* point : print->GetPoints())
        centre += world.TransformPoint2D(point->m_Position) * (1.0f / static_cast<float>(print->GetPoints().size()));
    EXPECT_NEAR(centre.x, onPattern.x, 1.0f);
    EXPECT_NEAR(centre.y, onPattern.y, 1.0f);
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
}

TEST(QtView3DCommands, RollUpTurnsTheSelectedVerticesAboutTheirCentreAsOneRecord)
{
    HostTestWindow window;
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    Pattern* pattern = HostClothPatterns(*cloth).front();
    QtView3D* scene = window.Scene3D();
    scene->OnBoxSelection();
    ASSERT_TRUE(Library::Instance().IsInteractionMode13To16());
    Pick3D(window, *pattern);
    std::vector<vec3>& positions = pattern->GetPositions3D();
    ASSERT_GE(positions.size(), 3u);
    cloth->SelectVertices({{0, 0}, {0, 2}}, true);
    const std::vector<vec3> before = positions;
    const vec3 centre = (before[0] + before[2]) * 0.5f;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    const int records = editor->GetCurrentStackPosition();

    scene->OnRollUpX();
    EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
    // Half a turn about the vertical through the centre, then the mirror
    // in the depth plane: the two vertices trade sides across the centre.
    for (const size_t vertex : {size_t{0}, size_t{2}}) {
        EXPECT_NEAR(positions[vertex].x, 2.0f * centre.x - before[vertex].x, 1e-2f);
        EXPECT_NEAR(positions[vertex].y, before[vertex].y, 1e-2f);
        EXPECT_NEAR(positions[vertex].z, before[vertex].z, 1e-2f);
    }
    EXPECT_NEAR(positions[1].x, before[1].x, 1e-4f);

    editor->Undo();
    for (const size_t vertex : {size_t{0}, size_t{2}})
        EXPECT_NEAR(positions[vertex].x, before[vertex].x, 1e-2f);
    scene->OnMovePattern();
}

TEST(QtView3DCommands, WindSwitchesFollowTheirActions)
{
    HostTestWindow window;
    Library& library = Library::Instance();
    QtView3D* scene = window.Scene3D();
    QAction* activate = window.AddAction(QStringLiteral("actionActivate_Wind"), false);
    QAction* show = window.AddAction(QStringLiteral("actionShow_Wind"), true);
    // Without a wind source the switches change nothing and do not fail.
    ASSERT_EQ(library.GetWindController(), nullptr);
    scene->OnActivateWind();
    scene->OnShowWind();

    auto* wind = new WindController;
    library.AddController(wind);
    ASSERT_EQ(library.GetWindController(), wind);
    wind->m_Active = true;
    wind->SetVisible(false);
    // Each switch takes its action's state, whatever the source had: the
    // activation is the wind's own switch (the one its page shows and the
    // solver reads), while the controller part keeps stepping.
    for (const bool on : {false, true}) {
        activate->setChecked(on);
        show->setChecked(!on);
        scene->OnActivateWind();
        scene->OnShowWind();
        EXPECT_EQ(wind->m_Active, on);
        EXPECT_TRUE(wind->IsActive());
        EXPECT_EQ(wind->IsVisible(), !on);
    }
    library.RemoveController(wind);
}

namespace {

// A stopped avatar motion, keyed at 0 and 4 on a node of its own: the held
// stretch of a recording shows as later keys.
std::unique_ptr<ArticulatedBodyAnimation> StoppedAvatarMotion(Transformer3D& node)
{
    auto motion = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("walk"));
    auto track = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix, std::vector<KeyPose>{KeyPose(0.0f, mat4::Identity()), KeyPose(4.0f, mat4::Identity())});
    track->SetTarget(&node);
    motion->AddTrack(std::move(track));
    motion->SetEnabled(false);
    return motion;
}

}  // namespace

TEST(QtView3DCommands, RecordingWithAStoppedMotionAsksToStartItOnceAndHoldsItOnce)
{
    struct Case {
        int answer;
        bool playing;
    };
    for (const Case& c : {Case{kButtonYes, true}, Case{kButtonNo, false}}) {
        HostTestWindow window;
        ASSERT_NE(MakeHostCloth(window), nullptr);
        Library& library = Library::Instance();
        // Recording is an animation-mode command.
        library.SetApplicationMode(kAnimationMode);
        AnimationController& motion = library.GetMotionController();
        Transformer3D joint;
        motion.AddAnimation(StoppedAvatarMotion(joint), true);
        motion.SetCurrentTimeValue(0.0f);
        RecordingMessageSink messages;
        messages.SetAnswer(c.answer);
        QAction* record = window.AddAction(QStringLiteral("action_RecordAnimation"), true);
        window.Scene3D()->OnRecordAnimation();
        ASSERT_TRUE(motion.IsRecording());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  QStringLiteral("Avatar's motion has been stopped. Do you want to start the motion?"));
        EXPECT_EQ(messages.Messages()[0].kind, 3);
        EXPECT_EQ(motion.IsActive(), c.playing);
        AnimationController& recording = library.GetRecordingController();
        EXPECT_EQ(motion.GetHoldStartTime(), recording.GetCurrentTime());

        // Two seconds of cloth recorded while the avatar stood.
        recording.SetCurrentTimeValue(2.0f);
        record->setChecked(false);
        window.Scene3D()->OnRecordAnimation();
        EXPECT_FALSE(motion.IsRecording());
        EXPECT_EQ(messages.Messages().size(), 1u);
        EXPECT_LT(motion.GetHoldStartTime(), 0.0f);
        // The walk starts after the two held seconds: keys at 0, 2, 2 and 6.
        EXPECT_FLOAT_EQ(motion.GetEndTime(), 6.0f);
        motion.SetActive(false);
        motion.RemoveAvatarAnimations();
    }
}

TEST(QtView3DCommands, ActivatingWithSeamLinesTakesTheSeamsOfThePickedPieceAlong)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({vec2(300, 0), vec2(500, 0), vec2(500, 200), vec2(300, 200)}, {0, 0, 0, 0});
    std::vector<SeamLinePair*> sewn;
    editor->SewWholeOutlines(editor->GetPatterns()[0], editor->GetPatterns()[1], sewn);
    SeamLinePairList pairs;
    pairs.SetOwnsElements(false);
    pairs.insert(pairs.end(), sewn.begin(), sewn.end());
    ASSERT_TRUE(editor->AddSeamLinePairs(pairs));
    pairs.clear();
    Library::Instance().Synchronize(true, false);
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->GetSeamLinePairs().size(), 1u);
    SeamLinePair* seam = cloth->GetSeamLinePairs().front();
    Pattern* piece = HostClothPatterns(*cloth).front();
    Library::Instance().UnselectAll();
    piece->Select();
    Pick3D(window, *piece);
    ASSERT_TRUE(piece->IsActive());
    ASSERT_TRUE(seam->IsActive());
    const int records = editor->GetCurrentStackPosition();

    // Off: the piece and its seam; on again: both, the other side being active.
    window.Scene3D()->OnActivatePatternWithSeamLine();
    EXPECT_FALSE(piece->IsActive());
    EXPECT_FALSE(seam->IsActive());
    EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
    window.Scene3D()->OnActivatePatternWithSeamLine();
    EXPECT_TRUE(piece->IsActive());
    EXPECT_TRUE(seam->IsActive());

    // Undo brings back the deactivated seam with its piece.
    editor->Undo();
    EXPECT_FALSE(piece->IsActive());
    EXPECT_FALSE(seam->IsActive());
}

TEST(QtView3DCommands, ShowShadowFollowsItsAction)
{
    HostTestWindow window;
    QtView3D* scene = window.Scene3D();
    QAction* shadow = window.AddAction(QStringLiteral("action_ShowShadow"), !scene->AreShadowsShown());
    for (const bool shown : {shadow->isChecked(), !shadow->isChecked()}) {
        shadow->setChecked(shown);
        scene->OnShowShadow();
        EXPECT_EQ(scene->AreShadowsShown(), shown);
    }
    EXPECT_FALSE(scene->AreShadowsOn());
}

// Pieces drawn while the cloth does not follow the patterns have no cloth
// yet: Simulate builds it from them and starts it.
TEST(QtView3DCommands, SimulatingPiecesDrawnWithoutSynchronisingBuildsTheirClothAndStartsIt)
{
    HostTestWindow window;
    QAction* simulate = window.AddAction(QStringLiteral("action_SimStop"), true);
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->SetSyncOn(false);
    editor->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    Library::Instance().SetApplicationMode(kSimulationMode);
    ASSERT_TRUE(simulate->isChecked());
    window.Scene3D()->OnPlaySimulationAndAnimation();
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    EXPECT_TRUE(cloth->IsActive());
    EXPECT_EQ(HostClothPatterns(*cloth).size(), 1u);
    EXPECT_TRUE(window.Scene3D()->IsClothSimulationOn());
    window.Scene3D()->SetSimulationOn(false, false);
}
