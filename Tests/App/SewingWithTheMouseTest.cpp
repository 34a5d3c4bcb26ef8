// The sewing tools in the real main window, with the mouse and the keys, in
// the ways a designer sews: segment and free sewing between two pieces, to
// the same piece, crosswise, many to one, undo and redo and deletion while a
// seam is half made, and sewing while the cloth simulates. Whatever the
// order, no sewing may end in the fatal assertion.
#include "DesignerWindowSuite.h"
#include "ProgramProgress.h"

#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Coarse enough for the sanitizer build.
constexpr float kSewingParticleDistance = 150.0f;
// Two panels side by side over the avatar's torso: A on the left, B on the
// right, 40 mm apart.
constexpr float kTop = 1600.0f;
constexpr float kBottom = 900.0f;
constexpr float kLow = 1000.0f;
constexpr float kHigh = 1500.0f;
constexpr float kAOuter = -520.0f;
constexpr float kAInner = -20.0f;
constexpr float kBInner = 20.0f;
constexpr float kBOuter = 520.0f;
constexpr int kTicksBetweenClicks = 3;

class SewingWithTheMouse : public DesignerWindowSuite<SewingWithTheMouse> {
public:
    // What the running program does between two inputs: a frame of the 3D
    // window and a paint of both windows, the half-made seam included.
    void Settle() const
    {
        QCoreApplication::processEvents();
        Scene3D()->OnTimerTick();
        s_built->window->GetView2DWidget()->grab();
        s_built->window->GetView3DWidget()->grab();
    }
    // The view that takes the pattern window's keys.
    QWidget* View2D() const { return Viewport2D()->parentWidget(); }

protected:
    void SetUp() override
    {
        DesignerWindowSuite::SetUp();
        if (!::testing::Test::IsSkipped())
            ASSERT_TRUE(Library::Instance().SetParticleDistance(kSewingParticleDistance));
    }

    // A new garment with the two panels drawn with the rectangle tool.
    void DrawTwoPanels()
    {
        Editor()->ClearAll();
        Choose("action_CreateRectanglePattern");
        Mouse().Drag(vec2(kAOuter, kTop), vec2(kAInner, kBottom));
        Mouse().Drag(vec2(kBInner, kTop), vec2(kBOuter, kBottom));
        ASSERT_EQ(Editor()->CollectPatterns().size(), 2u);
    }
    size_t Seams() const { return Editor()->GetSeamLinePairs().size(); }
    // The garment's seams in the 3D window match the pattern window's.
    void ExpectSeamsInThe3DWindow() const
    {
        ClothController* cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        EXPECT_EQ(cloth->GetSeamLinePairs().size(), Seams());
    }
};

using Step = std::function<void(SewingWithTheMouse&)>;

struct SewingCase {
    const char* what;
    const char* tool;
    std::vector<Step> steps;
    size_t seams;
};

std::string FirstText(const RecordingMessageSink& messages)
{
    return messages.Messages().empty() ? std::string() : messages.Messages().front().text.toStdString();
}

Step ClickAt(float x, float y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=](SewingWithTheMouse& test) {
        test.Mouse().Hover(vec2(x, y));
        test.Settle();
        test.Mouse().ClickHere(vec2(x, y), modifiers);
    };
}

Step DoubleClickAt(float x, float y)
{
    return [=](SewingWithTheMouse& test) {
        test.Mouse().Hover(vec2(x, y));
        test.Settle();
        test.Mouse().DoubleClickHere(vec2(x, y));
    };
}

Step Key(Qt::Key key, bool release = false)
{
    return [=](SewingWithTheMouse& test) {
        if (release)
            QTest::keyRelease(test.View2D(), key);
        else
            QTest::keyPress(test.View2D(), key);
    };
}

Step Action(const char* name)
{
    return [=](SewingWithTheMouse& test) { test.Choose(name); };
}

}  // namespace

TEST_F(SewingWithTheMouse, EveryWayOfSewingMakesItsSeamsOrRefusesThemWithoutTheFatalAssertion)
{
    const SewingCase cases[] = {
        {"facing edges of two pieces", "action_SeamAdd", {ClickAt(kAInner, kLow), ClickAt(kBInner, kLow)}, 1},
        {"crosswise", "action_SeamAdd", {ClickAt(kAInner, kHigh), ClickAt(kBInner, kLow)}, 1},
        {"two edges of the same piece", "action_SeamAdd", {ClickAt(kAOuter, kLow), ClickAt(kAInner, kLow)}, 1},
        {"an edge to itself", "action_SeamAdd", {ClickAt(kAInner, kLow), ClickAt(kAInner, kHigh)}, 0},
        {"a click beside the pieces first",
         "action_SeamAdd",
         {ClickAt(0.0f, 2000.0f), ClickAt(kAInner, kLow), ClickAt(kBInner, kLow)},
         1},
        {"both sides, one after the other",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), ClickAt(kBInner, kLow), ClickAt(kAOuter, kLow), ClickAt(kBOuter, kLow)},
         2},
        {"many to one",
         "action_SeamAdd",
         {ClickAt((kAOuter + kAInner) / 2, kBottom, Qt::ShiftModifier),
          ClickAt(kAInner, kLow, Qt::ShiftModifier), ClickAt(kBInner, kLow, Qt::ShiftModifier),
          Key(Qt::Key_Shift, true)},
         2},
        {"a double click on each edge",
         "action_SeamAdd",
         {DoubleClickAt(kAInner, kLow), DoubleClickAt(kBInner, kLow)},
         0},
        {"an edge sewn again",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), ClickAt(kBInner, kLow), ClickAt(kAInner, kHigh), ClickAt(kBInner, kHigh)},
         1},
        {"free sewing of whole outlines with double clicks",
         "actionFree_Sewing",
         {DoubleClickAt(kAInner, kLow), DoubleClickAt(kBInner, kLow)},
         1},
        {"free spans of two pieces",
         "actionFree_Sewing",
         {ClickAt(kAInner, kHigh), ClickAt(kAInner, kLow), ClickAt(kBInner, kHigh), ClickAt(kBInner, kLow)},
         1},
        {"free spans crosswise",
         "actionFree_Sewing",
         {ClickAt(kAInner, kHigh), ClickAt(kAInner, kLow), ClickAt(kBInner, kLow), ClickAt(kBInner, kHigh)},
         1},
        {"free spans of one piece",
         "actionFree_Sewing",
         {ClickAt(kAOuter, kHigh), ClickAt(kAOuter, kLow), ClickAt(kAInner, kHigh), ClickAt(kAInner, kLow)},
         1},
        {"undo while the first side is chosen",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), Action("action_EditUndo"), ClickAt(kBInner, kLow)},
         0},
        {"undo of the piece that holds the first side",
         "action_SeamAdd",
         {ClickAt(kBInner, kLow), Action("action_EditUndo"), ClickAt(kAInner, kLow), ClickAt(kAOuter, kLow)},
         1},
        // An undo or a redo starts the seam over: the click after it is a
        // first side again.
        {"undo and redo between the two sides",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), Action("action_EditUndo"), Action("action_EditRedo"), ClickAt(kBInner, kLow),
          ClickAt(kAInner, kLow)},
         1},
        {"undo and redo of a seam just made",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), ClickAt(kBInner, kLow), Action("action_EditUndo"), Action("action_EditRedo"),
          ClickAt(kAOuter, kLow), ClickAt(kBOuter, kLow)},
         2},
        {"undo during free sewing",
         "actionFree_Sewing",
         {ClickAt(kBInner, kHigh), ClickAt(kBInner, kLow), Action("action_EditUndo"), ClickAt(kAInner, kHigh),
          ClickAt(kAInner, kLow)},
         0},
        {"delete while a side is chosen",
         "action_SeamAdd",
         {ClickAt(kBInner, kLow), Key(Qt::Key_Delete), ClickAt(kAInner, kLow), ClickAt(kAOuter, kLow)},
         1},
        {"escape between the sides",
         "action_SeamAdd",
         {ClickAt(kAInner, kLow), Key(Qt::Key_Escape), ClickAt(kBInner, kLow), ClickAt(kAInner, kLow)},
         1},
        {"the other tool between the sides",
         "action_SeamAdd",
         {ClickAt(kAInner, kHigh), Action("actionFree_Sewing"), ClickAt(kAInner, kHigh), ClickAt(kAInner, kLow),
          ClickAt(kBInner, kHigh), ClickAt(kBInner, kLow)},
         1},
    };
    for (const SewingCase& c : cases) {
        SCOPED_TRACE(c.what);
        DrawTwoPanels();
        RecordingMessageSink messages;
        Choose(c.tool);
        for (const Step& step : c.steps) {
            step(*this);
            Settle();
        }
        EXPECT_EQ(messages.FatalCount(), 0) << FirstText(messages);
        EXPECT_EQ(Seams(), c.seams);
        ExpectSeamsInThe3DWindow();
    }
}

TEST_F(SewingWithTheMouse, SeamsSewnWhileTheClothSimulatesJoinItAtOnce)
{
    DrawTwoPanels();
    RecordingMessageSink messages;
    Choose("action_SimStop");
    ASSERT_TRUE(Scene3D()->IsClothSimulationOn());
    const auto ticks = [this] {
        for (int tick = 0; tick < kTicksBetweenClicks; ++tick)
            Settle();
    };
    ticks();
    Choose("action_SeamAdd");
    for (const vec2& point : {vec2(kAInner, kLow), vec2(kBInner, kLow), vec2(kAOuter, kLow), vec2(kBOuter, kLow)}) {
        Mouse().Click(point);
        ticks();
    }
    EXPECT_EQ(Seams(), 2u);
    ExpectSeamsInThe3DWindow();
    // Undone and made again while the frames go on.
    Choose("action_EditUndo");
    ticks();
    EXPECT_EQ(Seams(), 1u);
    Choose("action_EditRedo");
    ticks();
    EXPECT_EQ(Seams(), 2u);
    ExpectSeamsInThe3DWindow();
    EXPECT_EQ(messages.FatalCount(), 0) << FirstText(messages);
}

// On a busy machine a second start's message (here a save) arrives while the
// program still works through the designer's clicks. The seam's
// synchronisation shows a progress that serves timers and posted events; the
// message waits until the seam is sewn instead of running inside it, where
// the frame timer it starts again breaks the synchronisation.
TEST_F(SewingWithTheMouse, ASecondStartsMessageWaitsUntilTheSeamIsSewn)
{
    DrawTwoPanels();
    const TandrelAppTest::ProgramProgress progress(s_built->window);
    // As the start-up does once the window shows.
    Scene3D()->CreateTimer();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath(QStringLiteral("sewn.pacx"));
    RecordingMessageSink messages;
    Choose("action_SeamAdd");
    Mouse().Click(vec2(kAInner, kLow));
    TandrelLoom* window = s_built->window;
    QMetaObject::invokeMethod(
        window, [window, saved] { window->AppMessage(QStringLiteral("TandrelLoom^-s^%1^").arg(saved)); },
        Qt::QueuedConnection);
    Mouse().Click(vec2(kBInner, kLow));
    EXPECT_EQ(messages.FatalCount(), 0) << FirstText(messages);
    EXPECT_EQ(Seams(), 1u);
    EXPECT_FALSE(QFile::exists(saved)) << "the save ran inside the seam's synchronisation";
    EXPECT_TRUE(QTest::qWaitFor([&saved] { return QFile::exists(saved); }));
    EXPECT_EQ(messages.FatalCount(), 0) << FirstText(messages);
    Scene3D()->SetTimerActive(false);
}
