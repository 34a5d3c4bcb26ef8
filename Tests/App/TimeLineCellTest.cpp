// The animation editor's timeline cells as a user meets them: the ruler,
// scrubbing, the range handles, the animation bars, the eyes, scrolling and
// frame stepping, checked at probe pixels of the painted cells.
#include "AnimationEditorFixture.h"

#include "HostEvents.h"

#include <QAction>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSlider>

namespace AnimationEditorTest {

using Tandrel::Test::Move;
using Tandrel::Test::Press;
using Tandrel::Test::Release;

class TimeLine : public AnimationEditorFixture {
protected:
    void Zoom(int step) { m_editor->GetZoomSlider()->setValue(step); }

    void Click(QWidget* cell, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(cell, at, button, Qt::NoButton, modifiers);
        Release(cell, at, button, Qt::NoButton, modifiers);
    }

    // Four animations of two seconds: a3 in the top row, a0 in the last.
    void AddFour()
    {
        for (int i = 0; i < 4; ++i)
            m_animations[i] = AddAnimation(QStringLiteral("a%1").arg(i), 0.0f, 2.0f);
    }

    // A point on the bar of the animation with that index (of four).
    QPoint OnBar(int index) const { return QPoint(30, m_track->RowTop(3 - index) + 8); }

    std::vector<int> Selected() const
    {
        std::vector<int> selected;
        for (int i = 0; i < 4; ++i) {
            if (m_animations[i] && m_animations[i]->IsSelected())
                selected.push_back(i);
        }
        return selected;
    }

    static bool IsBlack(const QColor& colour) { return colour == QColor(Qt::black); }

    Tandrel::Animation* m_animations[4] = {};
};

TEST_F(TimeLine, TheRulerDrawsTicksByFrameRateAndZoom)
{
    const struct {
        int rate;
        int zoomStep;
        std::vector<int> longTicks;   // x with a tick from y 13
        std::vector<int> shortTicks;  // x with a tick from y 15 only
        std::vector<int> bare;        // x without any tick
    } cases[] = {
        // Frames a pixel apart: only the long ticks, every tenth frame.
        {30, 5, {0, 10, 20, 30}, {}, {1, 5, 9, 11}},
        // 20 pixels a frame: long ticks every eighth frame.
        {24, 1, {0, 160, 320}, {20, 40, 140}, {10, 150}},
        // Two frames a second: every frame is long.
        {2, 5, {0, 15, 30}, {}, {7, 22}},
        // A rate of 0 from a file counts as 30.
        {0, 5, {0, 10, 20}, {}, {1, 5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Playback().SetFramesPerSecond(c.rate);
        Zoom(c.zoomStep);
        ASSERT_EQ(m_track->GetViewStart(), 0.0f);
        const QImage painted = Painted(m_track);
        for (int x : c.longTicks)
            EXPECT_TRUE(IsBlack(painted.pixelColor(x, 14)) && IsBlack(painted.pixelColor(x, 18))) << x;
        for (int x : c.shortTicks)
            EXPECT_TRUE(!IsBlack(painted.pixelColor(x, 14)) && IsBlack(painted.pixelColor(x, 16))) << x;
        for (int x : c.bare)
            EXPECT_FALSE(IsBlack(painted.pixelColor(x, 16))) << x;
    }
}

TEST_F(TimeLine, ARulerClickJumpsToTheNearestFrameAndThePointerScrubs)
{
    AddAnimation(QStringLiteral("walk"), 0.0f, 4.0f);
    Playback().SetCurrentTimeValue(-1.0f);
    Playback().SetActive(true);
    Zoom(3);  // 120 pixels a second: four pixels a frame
    // 95 pixels is 23.75 frames: the nearest frame, not the one it is in.
    Click(m_track, QPoint(95, 5));
    EXPECT_FLOAT_EQ(Playback().GetCurrentTime(), 24.0f / 30.0f);
    EXPECT_FALSE(Playback().IsActive());

    // The pointer dragged to the right, frame by frame.
    const int at = m_track->TimeToX(Playback().GetCurrentTime());
    Press(m_track, QPoint(at, 40));
    EXPECT_EQ(m_track->GetDragMode(), TimeLineCell::kDragPointer);
    Move(m_track, QPoint(at + 64, 40), Qt::LeftButton);
    EXPECT_FLOAT_EQ(Playback().GetCurrentTime(), 40.0f / 30.0f);
    Release(m_track, QPoint(at + 64, 40));
    const QImage painted = Painted(m_track);
    EXPECT_EQ(painted.pixelColor(m_track->TimeToX(40.0f / 30.0f), 60), QColor(255, 0, 0));

    // The arrows step a frame; at 0 the left arrow stays there.
    Click(m_track, QPoint(0, 5));
    EXPECT_EQ(Playback().GetCurrentTime(), 0.0f);
    QTest::keyClick(m_track, Qt::Key_Left);
    EXPECT_EQ(Playback().GetCurrentTime(), 0.0f);
    QTest::keyClick(m_track, Qt::Key_Right);
    EXPECT_FLOAT_EQ(Playback().GetCurrentTime(), 1.0f / 30.0f);
}

TEST_F(TimeLine, TheRangeHandlesStayThreePixelsApartAndNeverCross)
{
    AddAnimation(QStringLiteral("walk"), 0.0f, 2.0f);
    Zoom(5);  // 30 pixels a second: one pixel a frame
    ASSERT_EQ(m_track->TimeToX(Playback().GetEndTime()), 60);
    Press(m_track, QPoint(1, 15));
    ASSERT_EQ(m_track->GetDragMode(), TimeLineCell::kDragRangeStart);
    Move(m_track, QPoint(59, 15), Qt::LeftButton);
    EXPECT_EQ(Playback().GetStartTime(), 0.0f);
    Move(m_track, QPoint(56, 15), Qt::LeftButton);
    EXPECT_FLOAT_EQ(Playback().GetStartTime(), 56.0f / 30.0f);
    Move(m_track, QPoint(70, 15), Qt::LeftButton);
    EXPECT_FLOAT_EQ(Playback().GetStartTime(), 56.0f / 30.0f);
    Release(m_track, QPoint(70, 15));
    // The boxes follow the drag.
    EXPECT_DOUBLE_EQ(m_editor->GetStartBox()->value(), 56.0);

    // The end handle cannot pass the start either.
    Press(m_track, QPoint(60, 15));
    ASSERT_EQ(m_track->GetDragMode(), TimeLineCell::kDragRangeEnd);
    Move(m_track, QPoint(30, 15), Qt::LeftButton);
    Release(m_track, QPoint(30, 15));
    EXPECT_FLOAT_EQ(Playback().GetEndTime(), 2.0f);
    EXPECT_LE(m_track->TimeToX(Playback().GetStartTime()), m_track->TimeToX(Playback().GetEndTime()) - 3);
}

TEST_F(TimeLine, BarsAreSelectedByClicksWithCtrlAndShift)
{
    AddFour();
    Zoom(5);
    Click(m_track, OnBar(1));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    Click(m_track, OnBar(1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), std::vector<int>{});
    Click(m_track, OnBar(2), Qt::LeftButton, Qt::ControlModifier);
    Click(m_track, OnBar(0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    Click(m_track, OnBar(2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), std::vector<int>{0});

    Click(m_track, OnBar(2));
    Click(m_track, OnBar(0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));

    // A click beside the bars unselects them all.
    Click(m_track, QPoint(300, OnBar(0).y()));
    EXPECT_EQ(Selected(), std::vector<int>{});
}

TEST_F(TimeLine, ARightClickOnABarOffersToDeleteIt)
{
    AddFour();
    Zoom(5);
    Click(m_track, OnBar(0));
    Click(m_track, OnBar(1), Qt::LeftButton, Qt::ControlModifier);
    // A right click on a selected bar keeps the selection.
    Click(m_track, OnBar(1), Qt::RightButton);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    QMenu* menu = m_editor->GetContextMenu();
    ASSERT_TRUE(menu->isVisible());
    menu->close();

    // On an unselected bar it selects only that one and opens "Delete" on release.
    Press(m_track, OnBar(3), Qt::RightButton);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_FALSE(menu->isVisible());
    Release(m_track, OnBar(3), Qt::RightButton);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Delete"));
    menu->actions()[0]->trigger();
    menu->close();
    m_animations[3] = nullptr;
    ASSERT_EQ(Playback().GetAnimationCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Playback().GetAnimation(i)->GetName(), QStringLiteral("a%1").arg(i));
}

TEST_F(TimeLine, TheEyeHidesAndShowsAnAnimation)
{
    AddFour();
    Zoom(5);
    const int top = m_layer->RowTop(0);  // a3
    const QPoint bar(30, m_track->RowTop(0) + 10);
    const QRect eye(5, top + 5, 11, 9);
    const QImage shown = Painted(m_layer).copy(eye);
    EXPECT_EQ(Painted(m_track).pixelColor(bar), QColor(120, 120, 235));
    Click(m_layer, QPoint(10, top + 8));
    EXPECT_FALSE(m_animations[3]->IsEnabled());
    EXPECT_EQ(Painted(m_track).pixelColor(bar), QColor(130, 130, 130));
    EXPECT_NE(Painted(m_layer).copy(eye), shown);
    Click(m_layer, QPoint(10, top + 8));
    EXPECT_TRUE(m_animations[3]->IsEnabled());
    EXPECT_EQ(Painted(m_track).pixelColor(bar), QColor(120, 120, 235));
}

TEST_F(TimeLine, OneScrollStepMovesTheRowsOfBothCells)
{
    AddFour();
    m_animations[2]->SetEnabled(false);
    Zoom(5);
    const QPoint firstRow(30, m_track->RowTop(0) + 10);
    EXPECT_EQ(Painted(m_track).pixelColor(firstRow), QColor(120, 120, 235));
    m_track->GetVerticalScrollBar()->setValue(1);
    EXPECT_EQ(m_track->GetRowOffset(), 1);
    EXPECT_EQ(m_layer->GetRowOffset(), 1);
    // The grey a2 moved up into a3's place; a3 is under the ruler, not drawn.
    const QImage painted = Painted(m_track);
    EXPECT_EQ(painted.pixelColor(firstRow), QColor(130, 130, 130));
    EXPECT_NE(painted.pixelColor(30, 8), QColor(120, 120, 235));
    EXPECT_EQ(m_layer->RowTop(2), 40);
}

TEST_F(TimeLine, PressesDoNothingWhileRecording)
{
    AddFour();
    Zoom(5);
    Playback().SetCurrentTimeValue(1.0f);
    Playback().SetRecording(true);
    Click(m_track, QPoint(45, 5));
    Click(m_track, OnBar(1));
    Click(m_layer, QPoint(10, m_layer->RowTop(0) + 8));
    Playback().SetRecording(false);
    EXPECT_EQ(Playback().GetCurrentTime(), 1.0f);
    EXPECT_EQ(Selected(), std::vector<int>{});
    EXPECT_TRUE(m_animations[3]->IsEnabled());
}

TEST_F(TimeLine, TheMiddleButtonPansTheTrack)
{
    AddAnimation(QStringLiteral("long"), 0.0f, 100.0f);
    Zoom(5);
    Press(m_track, QPoint(500, 60), Qt::MiddleButton);
    EXPECT_EQ(m_track->GetDragMode(), TimeLineCell::kDragPan);
    Move(m_track, QPoint(440, 60), Qt::MiddleButton);
    Release(m_track, QPoint(440, 60), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(m_track->GetViewStart(), 2.0f);
    EXPECT_EQ(m_track->TimeToX(3.0), 30);
}

TEST_F(TimeLine, OddControllersStillPaint)
{
    Zoom(5);
    // No animations and no range: the scroll range follows the current time.
    Playback().SetCurrentTimeValue(50.0f);
    Painted(m_track);
    m_track->UpdateScrollRange();
    EXPECT_EQ(m_track->GetHorizontalScrollBar()->maximum(), 3000 - m_track->width() + 10);

    // A range that starts after its end, read from a file, draws no bar.
    AddAnimation(QStringLiteral("odd"), 0.0f, 2.0f);
    Playback().SetStartTime(3.0f);
    Playback().SetEndTime(1.0f);
    Playback().SetFramesPerSecond(0);
    Playback().SetCurrentTimeValue(1.0e30f);
    m_editor->UpdateStartEndFields();
    const QImage painted = Painted(m_track);
    EXPECT_TRUE(IsBlack(painted.pixelColor(10, 14)));
    EXPECT_EQ(painted.pixelColor(m_track->TimeToX(2.0) + 1, 15), painted.pixelColor(201, 15));
    Painted(m_layer);
}

// Writes down the regions of the paints its object receives.
class PaintRegions : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    std::vector<QRegion> regions;
};

TEST_F(TimeLine, AMovedPointerPaintsOnlyTheColumnsItLeftAndReached)
{
    Zoom(1);
    AddAnimation(QStringLiteral("walk"), 0.0f, 4.0f);
    Playback().SetCurrentTimeValue(0.1f);
    Painted(m_track);
    const int left = m_track->TimeToX(0.1);
    const int reached = m_track->TimeToX(0.2);
    ASSERT_GT(reached - left, 20);
    PaintRegions paints;
    m_track->installEventFilter(&paints);
    Playback().SetCurrentTimeValue(0.2f);
    m_track->FollowCurrentTime();
    QCoreApplication::processEvents();
    // Still: nothing to paint.
    m_track->FollowCurrentTime();
    QCoreApplication::processEvents();
    m_track->removeEventFilter(&paints);
    ASSERT_EQ(paints.regions.size(), 1u);
    const QRegion& painted = paints.regions.front();
    const int y = m_track->GetPointerImage().height() + 20;
    EXPECT_TRUE(painted.contains(QPoint(left, y)));
    EXPECT_TRUE(painted.contains(QPoint(reached, 0)));
    EXPECT_TRUE(painted.contains(QPoint(reached, m_track->height() - 1)));
    EXPECT_FALSE(painted.contains(QPoint((left + reached) / 2, y)));
    EXPECT_FALSE(painted.contains(QPoint(reached + 20, y)));
    // The pointer stands in the columns reached.
    const QImage whole = Painted(m_track);
    EXPECT_EQ(whole.pixelColor(reached, y), QColor(255, 0, 0));
    EXPECT_NE(whole.pixelColor(left, y), QColor(255, 0, 0));
}

TEST_F(TimeLine, APaintThatLeftThePointerOutPaintsTheWholeCellAtTheNextMove)
{
    Zoom(1);
    AddAnimation(QStringLiteral("walk"), 0.0f, 4.0f);
    Playback().SetCurrentTimeValue(0.1f);
    Painted(m_track);
    // The time moved, and something else had a far part of the cell paint
    // before the pointer followed: the old pointer stays on the screen.
    Playback().SetCurrentTimeValue(0.2f);
    const int far = m_track->TimeToX(0.2) + 100;
    ASSERT_LT(far, m_track->width() - 10);
    m_track->repaint(QRect(far, 0, 4, m_track->height()));
    PaintRegions paints;
    m_track->installEventFilter(&paints);
    Playback().SetCurrentTimeValue(0.3f);
    m_track->FollowCurrentTime();
    QCoreApplication::processEvents();
    m_track->removeEventFilter(&paints);
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions.front(), QRegion(m_track->rect()));
}

}  // namespace AnimationEditorTest
