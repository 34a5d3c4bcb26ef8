/*
 * Checks the message box functions without opening a window. A recording sink installs itself for
 * its lifetime, notes each message and replies with a preset button, or with none to act as a box
 * closed by its frame. The tests follow how the kind of a box decides its result, when a notice is
 * shown at all, and how drawing is switched off around an information message.
 */
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Test::RecordingMessageSink;

// Kind 3 closes as 1, the same result as its No button, and kinds 4, 6 and 7 close as 2, which for
// kind 4 is also the result of Cancel.
TEST(MessageBox, CloseCodesFollowTheKinds)
{
    const struct {
        int kind;
        int closeCode;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {6, 2}, {7, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxCloseCode(c.kind), c.closeCode) << "kind " << c.kind;
}

TEST(MessageBox, ShowMessageBoxReturnsButtonExceptForInformationAndWarning)
{
    RecordingMessageSink sink;
    const struct {
        int kind;
        int pressed;
        int expected;
    } cases[] = {
        {2, kButtonOk, 0},  {2, 5, 0},  // the Report button still gives 0
        {0, kButtonOk, 0},  {3, kButtonNo, 1},
        {3, kButtonYes, 0}, {4, kButtonCancel, 2},
        {6, kButtonOverwrite, 3}, {7, kButtonSaveAs, 4},
    };
    for (const auto& c : cases) {
        sink.SetAnswer(c.pressed);
        EXPECT_EQ(ShowMessageBox("text", c.kind), c.expected) << "kind " << c.kind;
    }
    ASSERT_EQ(sink.Messages().size(), std::size(cases));
    // Index 3 is the fourth row of the table, the kind 3 box answered with No.
    EXPECT_EQ(sink.Messages()[3].kind, 3);
    EXPECT_TRUE(sink.Messages()[3].key.isEmpty());

    // Closing by the frame gives the kind's close code.
    sink.SetAnswer(std::nullopt);
    EXPECT_EQ(ShowMessageBox("text", 3), 1);
    EXPECT_EQ(ShowMessageBox("text", 4), 2);
}

TEST(MessageBox, NoticeOnceShowsOnlyKindOneWithItsKey)
{
    RecordingMessageSink sink;
    EXPECT_EQ(ShowNoticeOnce("not shown", 0, "someKey"), 0);
    EXPECT_EQ(ShowNoticeOnce("not shown", 3, "someKey"), 0);
    EXPECT_TRUE(sink.Messages().empty());

    // The button pressed does not reach the caller: No gives 1 for a kind 3 box but 0 here.
    sink.SetAnswer(kButtonNo);
    EXPECT_EQ(ShowNoticeOnce("notice", 1, "someKey"), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "notice");
    EXPECT_EQ(sink.Messages()[0].kind, 1);
    EXPECT_EQ(sink.Messages()[0].key, "someKey");
}

// The first flag stands in for the program's drawing switch; the second keeps the value seen while
// a message was up. They are globals so that the captureless lambdas and the sink can both reach
// them.
bool g_renderEnabled = true;
bool g_renderEnabledWhileShown = true;

class InformationMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRenderEnabledAccess({[] { return g_renderEnabled; }, [](bool on) { g_renderEnabled = on; }});
    }
    // Clears the access functions, so later tests do not go on switching this file's flag.
    void TearDown() override { SetRenderEnabledAccess({}); }
};

class DrawingObserverSink : public RecordingMessageSink {
public:
    int ShowMessageBox(const QString& text, int kind, const QString& key) override
    {
        // Sampled before the base class answers, because after the call returns the switch is
        // already back at its earlier value.
        g_renderEnabledWhileShown = g_renderEnabled;
        return RecordingMessageSink::ShowMessageBox(text, kind, key);
    }
};

TEST_F(InformationMessageTest, DrawingIsOffWhileShownAndRestoredAfter)
{
    DrawingObserverSink sink;
    for (const bool before : {true, false}) {
        g_renderEnabled = before;
        // Reset to true so that the false expected below can only come from the sink's own sample
        // in this round.
        g_renderEnabledWhileShown = true;
        sink.SetAnswer(kButtonCancel);
        EXPECT_EQ(ShowInformationMessage("info"), 0);
        EXPECT_FALSE(g_renderEnabledWhileShown);
        EXPECT_EQ(g_renderEnabled, before);
    }
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].kind, 0);
}

// With a recorder in place the call returns, which is what lets the test go on and inspect the
// message.
TEST(MessageBox, FatalErrorGoesToTheSink)
{
    RecordingMessageSink sink;
    ShowFatalErrorAndQuit("fatal");
    ASSERT_EQ(sink.FatalCount(), 1);
    EXPECT_EQ(sink.Messages()[0].text, "fatal");
    EXPECT_EQ(sink.Messages()[0].kind, 2);
}

TEST(MessageBox, SinkIsRestoredWhenTheRecorderEnds)
{
    MessageSink* const before = GetMessageSink();
    {
        RecordingMessageSink sink;
        EXPECT_EQ(GetMessageSink(), &sink);
    }
    EXPECT_EQ(GetMessageSink(), before);
    // Without a sink of its own the program still answers with the close code.
    EXPECT_EQ(ShowMessageBox("printed on stderr", 4), 2);
}

}  // namespace
}  // namespace Tandrel
