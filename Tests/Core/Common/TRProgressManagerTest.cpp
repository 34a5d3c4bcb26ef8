/*
 * Tests how TRProgressManager brackets a long operation: Begin opens a progress window and can
 * suspend the 3D view, updates go to the window, and End closes it and restores the view. The
 * suspended state lives in two places, the main frame's view timer and the Library's render flag,
 * and the fixture replaces or saves both. A recording display factory logs what the window was
 * told, so tests compare whole sequences of calls. Failed assertions end up in a message sink and,
 * by line number, in a list filled by the installed report writer.
 */
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

using Test::RecordingMessageSink;
using Test::RecordingProgressDisplayFactory;

// A main window whose 3D view has nothing but its frame timer.
class FakeMainFrame : public MainFrameBase {
public:
    bool IsViewTimerActive() override { return m_timerActive; }
    void SetViewTimerActive(bool active) override
    {
        m_timerActive = active;
        // Counts calls even when the value stays the same. Tests that write m_timerActive directly
        // bypass the count, so a count of 0 proves the manager never called the setter.
        ++m_timerSwitches;
    }

    bool m_timerActive = true;
    int m_timerSwitches = 0;
};

// Counts the posted events it receives, to tell whether an update let the
// event loop run.
class EventCounter : public QObject {
public:
    static constexpr QEvent::Type kType = QEvent::User;

    // The event queue takes ownership of the new event. It is delivered when events are next
    // processed, not here.
    void Post() { QCoreApplication::postEvent(this, new QEvent(kType)); }

    bool event(QEvent* e) override
    {
        // Other event types go to the base class, so they work as usual and do not disturb the
        // count.
        if (e->type() != kType)
            return QObject::event(e);
        ++m_count;
        return true;
    }

    int m_count = 0;
};

// Gives each test a recording sink, a recording display factory and a fake main frame. The Library
// is a singleton that outlives the test, so its main frame and render flag are saved in SetUp and
// put back in TearDown.
class TRProgressManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_savedMainFrame = library.GetMainFrame();
        m_savedRenderEnabled = library.IsRenderEnabled();
        library.SetMainFrame(&m_mainFrame);
        library.SetRenderEnabled(true);
        // Failed assertions must not leave report files behind.
        SetBugReportWriter([this](bool, const char*, int line) {
            m_assertedLines.push_back(line);
            return QStringLiteral("report.txt");
        });
    }

    void TearDown() override
    {
        // Destroying a manager whose display is open fails an assertion, so a test that stopped
        // early is closed first. This runs while the fake frame and the report writer are still
        // installed, so End acts on the fake timer and a failure leaves no report file.
        if (m_manager && m_manager->IsShowing())
            m_manager->End();
        m_manager.reset();
        SetBugReportWriter(nullptr);
        Library& library = Library::Instance();
        library.SetMainFrame(m_savedMainFrame);
        library.SetRenderEnabled(m_savedRenderEnabled);
    }

    TRProgressManager& Manager()
    {
        // Created on first use and then kept, so successive calls within a test act on the same
        // manager and its open display.
        if (!m_manager)
            m_manager = std::make_unique<TRProgressManager>(nullptr);
        return *m_manager;
    }

    static bool Drawing() { return Library::Instance().IsRenderEnabled(); }

    RecordingMessageSink m_sink;
    RecordingProgressDisplayFactory m_displays;
    FakeMainFrame m_mainFrame;
    std::unique_ptr<TRProgressManager> m_manager;
    std::vector<int> m_assertedLines;  // the place each failed assertion reported

private:
    MainFrameBase* m_savedMainFrame = nullptr;
    bool m_savedRenderEnabled = true;
};

TEST_F(TRProgressManagerTest, SuspendingDisplayStopsTheViewUntilItEnds)
{
    // The position is given before Begin and shows up in the log as "open 120,80". Without this
    // call the window opens at 0,0, as the nesting test expects.
    Manager().SetPosition(120, 80);
    Manager().Begin(true);
    EXPECT_TRUE(Manager().IsShowing());
    EXPECT_FALSE(m_mainFrame.m_timerActive);
    EXPECT_FALSE(Drawing());

    Manager().SetProgress(QStringLiteral("Loading"), 40);
    Manager().End();
    EXPECT_FALSE(Manager().IsShowing());
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    EXPECT_TRUE(Drawing());
    EXPECT_EQ(m_displays.Log(),
              QStringList({"open 120,80", "show", "progress Loading 40", "hide", "close"}));
    EXPECT_EQ(m_sink.FatalCount(), 0);
}

TEST_F(TRProgressManagerTest, NonSuspendingDisplayLeavesTheViewRunning)
{
    Manager().Begin(false);
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    EXPECT_TRUE(Drawing());
    Manager().End();
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    EXPECT_TRUE(Drawing());
}

// Runs through all four combinations of timer and drawing, because End must bring back what was
// there before and not simply switch both on. With the timer off and drawing on beforehand, for
// example, the timer stays off after End while drawing returns.
TEST_F(TRProgressManagerTest, SuspendsAndRestoresTheViewTimerAndDrawingAlsoWhenBracketsNest)
{
    struct Case {
        bool timerBefore;
        bool drawingBefore;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timerBefore << " drawing " << c.drawingBefore);
        m_mainFrame.m_timerActive = c.timerBefore;
        Library::Instance().SetRenderEnabled(c.drawingBefore);
        m_displays.ClearLog();

        // This first Begin records the state to restore. If the later Begin(true) recorded it
        // again, it would save the already suspended view and End would leave it stopped.
        Manager().Begin(true);
        Manager().Begin(false);  // only shows the open window again
        EXPECT_FALSE(m_mainFrame.m_timerActive);
        EXPECT_FALSE(Drawing());
        Manager().Begin(true);
        Manager().SetPercent(50);
        Manager().End();  // the first End closes, whatever the depth
        EXPECT_FALSE(Manager().IsShowing());
        EXPECT_EQ(m_mainFrame.m_timerActive, c.timerBefore);
        EXPECT_EQ(Drawing(), c.drawingBefore);

        Manager().End();  // the callers' further Ends change nothing
        Manager().End();
        EXPECT_EQ(m_mainFrame.m_timerActive, c.timerBefore);
        EXPECT_EQ(Drawing(), c.drawingBefore);
        EXPECT_EQ(m_displays.Log(),
                  QStringList({"open 0,0", "show", "show", "show", "percent 50", "hide", "close"}));
    }
    // Three Begins in each of four cases open one window per case, so 4 and not 12.
    EXPECT_EQ(m_displays.OpenCount(), 4);
    EXPECT_EQ(m_sink.FatalCount(), 0);
}

TEST_F(TRProgressManagerTest, InnerSuspendingBeginDoesNotStopAViewTheOuterLeftRunning)
{
    Manager().Begin(false);
    // The Begin that opens the window decides whether the view is suspended; a nested one can't
    // change that.
    Manager().Begin(true);
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    EXPECT_TRUE(Drawing());
    Manager().End();
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    EXPECT_EQ(m_displays.OpenCount(), 1);
}

// End puts back the timer state seen at Begin even if this display never suspended the view. The
// timer was running at Begin, so it runs again although something else stopped it in between.
TEST_F(TRProgressManagerTest, EndRestartsATimerAModalDialogStoppedMeanwhile)
{
    Manager().Begin(false);
    m_mainFrame.SetViewTimerActive(false);  // a file dialog pauses the view
    Manager().End();
    EXPECT_TRUE(m_mainFrame.m_timerActive);
}

TEST_F(TRProgressManagerTest, EndWithNothingOpenLeavesTheViewAlone)
{
    m_mainFrame.m_timerActive = false;
    Library::Instance().SetRenderEnabled(false);
    Manager().End();
    EXPECT_FALSE(m_mainFrame.m_timerActive);
    EXPECT_FALSE(Drawing());
    // Checks for no call at all, since setting the timer to the value it already has would escape
    // the checks above.
    EXPECT_EQ(m_mainFrame.m_timerSwitches, 0);
    EXPECT_TRUE(m_displays.Log().isEmpty());
}

TEST_F(TRProgressManagerTest, UpdatesWithoutAWindowDoNothing)
{
    EventCounter counter;
    counter.Post();
    Manager().SetProgress(QStringLiteral("Saving"), 10);
    Manager().SetPercent(20);
    EXPECT_TRUE(m_displays.Log().isEmpty());
    EXPECT_FALSE(Manager().IsShowing());
    // The event is still queued, which shows that an update without a window does not run the
    // event loop either.
    EXPECT_EQ(counter.m_count, 0);
    QCoreApplication::removePostedEvents(&counter);
}

TEST_F(TRProgressManagerTest, PercentsShowClampedTo0To100)
{
    struct Case {
        int percent;
        int shown;
    };
    Manager().Begin(true);
    for (const Case c : {Case{250, 100}, Case{101, 100}, Case{100, 100}, Case{0, 0}, Case{-5, 0}}) {
        // Drops the entries of the previous case, and in the first round also those of Begin, so
        // the log holds just the two updates below.
        m_displays.ClearLog();
        Manager().SetPercent(c.percent);
        Manager().SetProgress(QStringLiteral("Step"), c.percent);
        EXPECT_EQ(m_displays.Log(), QStringList({QStringLiteral("percent %1").arg(c.shown),
                                                 QStringLiteral("progress Step %1").arg(c.shown)}))
            << c.percent;
    }
    Manager().End();
}

// Processing events during an update lets posted work run in the middle of the operation. With a
// non-suspending display the event therefore stays queued through both kinds of update, while with
// a suspending one each update delivers it.
TEST_F(TRProgressManagerTest, OnlyUpdatesOfASuspendingDisplayProcessEvents)
{
    EventCounter counter;

    Manager().Begin(false);
    counter.Post();
    Manager().SetProgress(QStringLiteral("Exporting"), 30);
    Manager().SetPercent(60);
    EXPECT_EQ(counter.m_count, 0);
    Manager().End();
    // Begin processes events too. An event left over from the first half would be delivered by the
    // next Begin, and the count would be 2 instead of 1 after the first update.
    QCoreApplication::removePostedEvents(&counter);

    Manager().Begin(true);
    counter.Post();
    Manager().SetProgress(QStringLiteral("Loading"), 30);
    EXPECT_EQ(counter.m_count, 1);
    counter.Post();
    Manager().SetPercent(60);
    EXPECT_EQ(counter.m_count, 2);
    Manager().End();
}

TEST_F(TRProgressManagerTest, BeginProcessesEvents)
{
    EventCounter counter;
    counter.Post();
    // Unlike the updates, Begin lets events through even when the display does not suspend the
    // view.
    Manager().Begin(false);
    EXPECT_EQ(counter.m_count, 1);
    Manager().End();
}

TEST_F(TRProgressManagerTest, SuspendingDisplayFindingTheTimerRestartedFailsTheAssertion)
{
    Manager().Begin(true);
    // Written directly to the field, as if other code had restarted the timer behind the manager's
    // back.
    m_mainFrame.m_timerActive = true;  // something restarted the view inside the operation

    Manager().SetPercent(70);
    EXPECT_EQ(m_sink.FatalCount(), 1);
    Manager().SetProgress(QStringLiteral("Draping"), 80);
    EXPECT_EQ(m_sink.FatalCount(), 2);
    // Both updates were shown before the assertion.
    EXPECT_TRUE(m_displays.Log().contains(QStringLiteral("percent 70")));
    EXPECT_TRUE(m_displays.Log().contains(QStringLiteral("progress Draping 80")));
    // Reports already received name these places; they do not move with the code.
    EXPECT_EQ(m_assertedLines, (std::vector<int>{213, 250}));

    m_sink.Clear();
    // With the timer stopped again the next update passes, so the check looks at the current state
    // and does not remember the earlier failure.
    m_mainFrame.m_timerActive = false;
    Manager().SetPercent(90);
    EXPECT_EQ(m_sink.FatalCount(), 0);
    Manager().End();
}

TEST_F(TRProgressManagerTest, DestroyingTheManagerWithAnOpenDisplayFailsTheAssertion)
{
    {
        // Uses managers of its own, because the fixture's manager is ended before it is destroyed
        // and so would not reach this assertion.
        TRProgressManager manager(nullptr);
        manager.Begin(false);
        manager.End();
    }
    EXPECT_EQ(m_sink.FatalCount(), 0);
    {
        TRProgressManager manager(nullptr);
        manager.Begin(false);
    }
    EXPECT_EQ(m_sink.FatalCount(), 1);
    // A single entry: the first manager, ended properly, added none. The second still closed its
    // window on destruction, as the end of the log shows.
    EXPECT_EQ(m_assertedLines, (std::vector<int>{37}));
    EXPECT_TRUE(m_displays.Log().endsWith(QStringLiteral("close")));
}

TEST_F(TRProgressManagerTest, EndGivesTheFocusBackOnce)
{
    QObject focused;
    m_displays.SetFocusedChild(&focused);
    Manager().Begin(true);
    // Clears the current focus so that End can find the object only if Begin remembered it. The
    // second End must not restore it again.
    m_displays.SetFocusedChild(nullptr);
    Manager().End();
    Manager().End();
    ASSERT_EQ(m_displays.RestoredFocus().size(), 1u);
    EXPECT_EQ(m_displays.RestoredFocus()[0], &focused);
}

TEST_F(TRProgressManagerTest, EachBeginReplacesTheRememberedFocus)
{
    QObject first;
    m_displays.SetFocusedChild(&first);
    Manager().Begin(true);
    m_displays.SetFocusedChild(nullptr);
    // Remembers "no focus" in place of the first object, so End has nothing to give back.
    Manager().Begin(true);  // nothing has the focus now
    Manager().End();
    EXPECT_TRUE(m_displays.RestoredFocus().empty());
}

TEST_F(TRProgressManagerTest, AFocusWidgetDestroyedMeanwhileIsNotRestored)
{
    auto focused = std::make_unique<QObject>();
    m_displays.SetFocusedChild(focused.get());
    Manager().Begin(true);
    m_displays.SetFocusedChild(nullptr);
    // The object dies between Begin and End, so the manager must notice its destruction; a plain
    // pointer would dangle here.
    focused.reset();
    Manager().End();
    EXPECT_TRUE(m_displays.RestoredFocus().empty());
}

TEST_F(TRProgressManagerTest, WithoutAMainFrameOnlyDrawingIsSwitched)
{
    Library::Instance().SetMainFrame(nullptr);
    Manager().Begin(true);
    EXPECT_FALSE(Drawing());
    Manager().SetPercent(10);  // no view timer: nothing to complain about
    Manager().End();
    EXPECT_TRUE(Drawing());
    EXPECT_EQ(m_sink.FatalCount(), 0);
    // The fake frame is no longer registered, so a switch counted here would mean the manager had
    // kept hold of it.
    EXPECT_EQ(m_mainFrame.m_timerSwitches, 0);
}

TEST_F(TRProgressManagerTest, WithoutAnInstalledFactoryBracketsStillWork)
{
    SetProgressDisplayFactory(nullptr);
    Manager().Begin(true);
    // Whether a display counts as showing does not depend on a window: without a factory the
    // bracket still opens, suspends the view and restores it.
    EXPECT_TRUE(Manager().IsShowing());
    Manager().SetProgress(QStringLiteral("Loading"), 50);
    Manager().End();
    EXPECT_FALSE(Manager().IsShowing());
    EXPECT_TRUE(m_mainFrame.m_timerActive);
    SetProgressDisplayFactory(&m_displays);
}

}  // namespace
}  // namespace Tandrel
