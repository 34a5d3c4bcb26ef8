// The animation editor dock: its tool row, zoom, display unit and playback
// range boxes, speed, quality and its place in the main window.
#include "AnimationEditorFixture.h"
#include "EventCounter.h"

#include "GuiBase/View3DBase.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace AnimationEditorTest {

// Inside this namespace the name hides the dock's global class of the same name, so a test that
// needs the dock's type must write ::AnimationEditor. It also gives the tests their suite name.
class AnimationEditor : public AnimationEditorFixture {
protected:
    // Adds a 4 s walk and plays from time 0 through the window's play
    // action, which it returns for the test to stop the playback with;
    // null when the window has none.
    QAction* PlayAWalkFromTheStart()
    {
        AddAnimation(QStringLiteral("walk"), 0.0f, 4.0f);
        // Set after the animation is added and before the action runs, so that playback begins at
        // 0 whatever time the controller held.
        Playback().SetCurrentTimeValue(0.0f);
        QAction* play = m_window->FindAction(QStringLiteral("actionAnimation_Play"));
        if (play != nullptr)
            play->trigger();
        return play;
    }
};

TEST_F(AnimationEditor, AnimationModeShowsTheEditorAtTheBottomAndSimulationModeClosesIt)
{
    EXPECT_EQ(m_editor->objectName(), QStringLiteral("animationEditor"));
    EXPECT_EQ(m_window->dockWidgetArea(m_editor), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(m_editor->isEnabled());
    EXPECT_TRUE(m_track->isVisible());
    EXPECT_TRUE(m_layer->isVisible());
    m_window->OnChangeToSimulationMode();
    EXPECT_FALSE(m_editor->isVisible());
    m_window->OnChangeToAnimationMode();
    EXPECT_TRUE(m_editor->isVisible());
    // The editor's own command shows and hides it.
    QAction* command = m_window->FindAction(QStringLiteral("actionAnimation_Editor"));
    ASSERT_NE(command, nullptr);
    // Checking first gives the command a known state. A QAction signals only a change, so
    // unchecking one that was already unchecked would do nothing and the dock would stay open.
    command->setChecked(true);
    command->setChecked(false);
    EXPECT_FALSE(m_editor->isVisible());
}

TEST_F(AnimationEditor, EachZoomStepHalvesThePixelsPerSecond)
{
    // Step n shows 480 / 2^(n-1) pixels per second: step 1 gives 480, step 5 gives 30 and step 6
    // gives 15.
    const float expected[] = {480.0f, 240.0f, 120.0f, 60.0f, 30.0f, 15.0f};
    // The suite starts at step 5, read here before the loop moves the slider.
    EXPECT_EQ(m_editor->GetZoom(), 30.0f);
    QSlider* slider = m_editor->GetZoomSlider();
    for (int step = 1; step <= 6; ++step) {
        slider->setValue(step);
        EXPECT_EQ(m_editor->GetZoom(), expected[step - 1]) << step;
    }
    // The wheel moves the slider a step and stops at its ends.
    const auto wheel = [this](int delta) {
        // A delta of 120 is one notch of a usual wheel. The event goes straight to the dock, so
        // the result does not depend on where the real pointer is.
        QWheelEvent event(QPointF(10, 10), m_editor->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_editor, &event);
    };
    // The loop left the slider at step 6, its upper end, so a notch up changes nothing; the notch
    // down then leads back to step 5.
    wheel(120);
    EXPECT_EQ(m_editor->GetZoom(), 15.0f);
    wheel(-120);
    EXPECT_EQ(m_editor->GetZoom(), 30.0f);
}

TEST_F(AnimationEditor, ZoomingKeepsTheCurrentTimeInTheMiddle)
{
    AddAnimation(QStringLiteral("long"), 0.0f, 60.0f);
    const float width = float(m_track->width());
    // The second half of the test needs this width too: at step 3, 100 pixels span 0.83 s, and
    // half of that is already more than the 0.2 s before the current time.
    ASSERT_GT(width, 100.0f);
    Playback().SetCurrentTimeValue(20.0f);
    m_editor->GetZoomSlider()->setValue(1);
    // Half the width in seconds lies left of the current time. A track 960 pixels wide shows 2 s
    // at 480 pixels per second, so its view starts at 19.
    EXPECT_FLOAT_EQ(m_track->GetViewStart(), 20.0f - width / 480.0f * 0.5f);
    // Adding 0.5 before the cast rounds to the nearest pixel: a width of 961 gives 481, not 480.
    EXPECT_EQ(m_track->TimeToX(20.0), int(width / 2.0f + 0.5f));
    // Near the start the view begins at 0.
    Playback().SetCurrentTimeValue(0.2f);
    // At 120 pixels per second a track of 1200 pixels would start at 0.2 - 5 = -4.8 s, which has
    // to be held at 0.
    m_editor->GetZoomSlider()->setValue(3);
    EXPECT_EQ(m_track->GetViewStart(), 0.0f);
}

TEST_F(AnimationEditor, TheRangeBoxesShowFramesOrSecondsAndRefuseAReversedRange)
{
    AnimationController& playback = Playback();
    // At the fixture's 30 frames per second these are frames 45 and 90. They are set on the
    // controller directly, so the boxes need the refresh below to show them.
    playback.SetStartTime(1.5f);
    playback.SetEndTime(3.0f);
    m_window->RefreshAnimationEditor();
    QDoubleSpinBox* start = m_editor->GetStartBox();
    QDoubleSpinBox* end = m_editor->GetEndBox();
    const QString refusal = QStringLiteral("End Frame's value should be higher than the Start Frame's");

    // The cases form a sequence: each one starts from the range and the unit that the one before
    // it left, so they can't be reordered or run alone. A null text only switches the unit, and
    // startBox then plays no part. Equal ends are accepted, as "start on end" shows; only a start
    // above the end is refused. The value 1.75 s is frame 52.5, so it also proves that seconds are
    // not rounded to whole frames.
    const struct {
        const char* what;
        const char* unit;
        bool startBox;
        const char* typed;
        bool refused;
        double shownStart;
        double shownEnd;
        float storedStart;
        float storedEnd;
    } cases[] = {
        {"frames shown", "Frame", true, nullptr, false, 45, 90, 1.5f, 3.0f},
        {"typed end", "Frame", false, "60", false, 45, 60, 1.5f, 2.0f},
        {"start above end", "Frame", true, "61", true, 45, 60, 1.5f, 2.0f},
        {"start on end", "Frame", true, "60", false, 60, 60, 2.0f, 2.0f},
        {"back to seconds", "Second", true, "1.5", false, 1.5, 2.0, 1.5f, 2.0f},
        {"fractions kept", "Second", false, "1.75", false, 1.5, 1.75, 1.5f, 1.75f},
        // The refused value comes back as it was accepted, fractions and all.
        {"end below start", "Second", false, "1", true, 1.5, 1.75, 1.5f, 1.75f},
        {"longer end", "Second", false, "1.8", false, 1.5, 1.8, 1.5f, 1.8f},
        {"frames again", "Frame", true, nullptr, false, 45, 54, 1.5f, 1.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages of earlier cases would otherwise count towards this one.
        m_boxes.Clear();
        // The unit comes before the typing because the text is read in the unit shown: "60" as
        // frames is 2 s.
        m_editor->GetUnitBox()->setCurrentIndex(m_editor->GetUnitBox()->findText(QLatin1String(c.unit)));
        const bool seconds = QLatin1String(c.unit) == QLatin1String("Second");
        EXPECT_EQ(start->decimals(), seconds ? 2 : 0);
        EXPECT_EQ(m_editor->GetStartLabel()->text(), seconds ? QStringLiteral("Start Time : ") : QStringLiteral("Start Frame : "));
        if (c.typed)
            Type(c.startBox ? start : end, QLatin1String(c.typed));
        EXPECT_EQ(m_boxes.Messages().size(), c.refused ? 1u : 0u);
        // The size is checked again because a failed EXPECT goes on, and reading the first message
        // of an empty list would crash the run.
        if (c.refused && !m_boxes.Messages().empty())
            EXPECT_EQ(m_boxes.Messages()[0].text, refusal);
        // Both boxes are checked after every case, whichever was typed into, so an edit that
        // disturbs the other end is noticed. A refused value must leave the boxes and the
        // controller as they were.
        EXPECT_DOUBLE_EQ(start->value(), c.shownStart);
        EXPECT_DOUBLE_EQ(end->value(), c.shownEnd);
        EXPECT_FLOAT_EQ(playback.GetStartTime(), c.storedStart);
        EXPECT_FLOAT_EQ(playback.GetEndTime(), c.storedEnd);
    }
}

TEST_F(AnimationEditor, TheSpeedActionsSetTheSpeedAndTheButtonsPicture)
{
    const struct {
        // The name must match the action's object name letter for letter, since it is used for the
        // lookup.
        const char* action;
        float speed;
        const char* picture;
    } cases[] = {
        {"action_QuarterTime", 0.25f, "025x"}, {"action_harfTime", 0.5f, "05x"}, {"action_normalTime", 1.0f, "1x"},
        {"action_2Times", 2.0f, "2x"},         {"action_4Times", 4.0f, "4x"},    {"action_8Times", 8.0f, "8x"},
    };
    // The icon's pixmap is compared with the picture file at its own size, so a picture that has
    // to be scaled to fit 24 by 24 would not match.
    const QSize size(24, 24);
    for (const auto& c : cases) {
        QAction* action = m_window->FindAction(QLatin1String(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        action->trigger();
        // An exact comparison works because every speed in the table is a power of two, which a
        // float holds without rounding.
        EXPECT_EQ(Playback().GetSpeed(), c.speed) << c.action;
        const QIcon icon = m_editor->GetSpeedButton()->icon();
        // The first case looks for names such as "ani_btn_025x_none.png".
        const QString stem = QStringLiteral(":TandrelLoom/Resources/Animation/ani_btn_%1_").arg(QLatin1String(c.picture));
        for (const auto& [state, mode, onOff] :
             {std::tuple{"none", QIcon::Normal, QIcon::Off}, std::tuple{"over", QIcon::Normal, QIcon::On},
              std::tuple{"on", QIcon::Active, QIcon::Off}})
            EXPECT_EQ(icon.pixmap(size, mode, onOff).toImage(),
                      QPixmap(stem + QLatin1String(state) + QStringLiteral(".png")).toImage())
                << c.action << state;
    }
}

TEST_F(AnimationEditor, TheQualityBoxTriggersTheQualityActionOnceAndAMirrorTriggersNothing)
{
    QAction* normal = m_window->FindAction(QStringLiteral("actionNormal_Simulation"));
    QAction* complete = m_window->FindAction(QStringLiteral("actionComplete_Simulation"));
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(complete, nullptr);
    // Entering animation mode chose "Complete" for high-quality animations.
    QComboBox* quality = m_editor->GetQualityBox();
    EXPECT_EQ(quality->currentText(), QStringLiteral("Complete"));
    // The spies start after the switch into animation mode, so whatever that switch triggered is
    // not counted.
    QSignalSpy normals(normal, &QAction::triggered);
    QSignalSpy completes(complete, &QAction::triggered);

    // Changing the index stands for a user's choice and must trigger the matching action, and no
    // other.
    quality->setCurrentIndex(quality->findText(QStringLiteral("Normal")));
    EXPECT_EQ(normals.count(), 1);
    EXPECT_EQ(completes.count(), 0);

    // This is the way the box is made to mirror a quality set elsewhere. The counts stay at 1 and
    // 0: if mirroring triggered the action, a change of quality would be carried out a second
    // time.
    m_editor->SetSimulationQualityText(QStringLiteral("Complete"));
    EXPECT_EQ(quality->currentText(), QStringLiteral("Complete"));
    EXPECT_EQ(normals.count(), 1);
    EXPECT_EQ(completes.count(), 0);
}

TEST_F(AnimationEditor, TheToolRowHoldsItsPositionsInOrder)
{
    QToolBar* row = m_editor->GetToolRow();
    const QList<QAction*> items = row->actions();
    // This ends the test on another count, because the checks below index the list up to position
    // 25.
    ASSERT_EQ(items.size(), 25);
    // Positions count from 1, as they are numbered in the checks, hence the - 1 in each of these
    // helpers.
    const auto widget = [row, &items](int position) { return row->widgetForAction(items[position - 1]); };
    // Comparing pointers shows that the row holds the window's own action and not a copy, so its
    // enabled and checked states are shared with the menus.
    const auto action = [this, &items](int position, const char* name) {
        return items[position - 1] == m_window->FindAction(QLatin1String(name));
    };
    const auto separator = [&items](int position) { return items[position - 1]->isSeparator(); };
    // The policy is checked with the size because a stretching spacer could happen to be 20 by 20
    // as well.
    const auto fixedSpacer = [&widget](int position) {
        return widget(position)->size() == QSize(20, 20) &&
               widget(position)->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
    };
    const auto stretching = [&widget](int position) {
        return widget(position)->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding;
    };
    EXPECT_TRUE(fixedSpacer(1));
    EXPECT_TRUE(action(2, "action_RecordAnimation"));
    EXPECT_TRUE(separator(3));
    EXPECT_EQ(qobject_cast<QLabel*>(widget(4))->text(), QStringLiteral("Simulation Quality "));
    EXPECT_EQ(widget(5), m_editor->GetQualityBox());
    EXPECT_TRUE(stretching(6));
    EXPECT_TRUE(action(7, "actionGo_to_Start"));
    EXPECT_TRUE(action(8, "actionAnimation_Play"));
    EXPECT_TRUE(action(9, "actionGo_to_End"));
    EXPECT_TRUE(action(10, "actionRepeat"));
    EXPECT_EQ(widget(11), m_editor->GetSpeedButton());
    EXPECT_EQ(m_editor->GetSpeedButton()->menu(), m_window->FindMenu(QStringLiteral("menuPlay_Speed")));
    EXPECT_TRUE(separator(12));
    EXPECT_EQ(widget(13), m_editor->GetPlayModeBox());
    EXPECT_TRUE(stretching(14));
    EXPECT_EQ(widget(15), m_editor->GetStartLabel());
    EXPECT_EQ(widget(16), m_editor->GetStartBox());
    EXPECT_TRUE(fixedSpacer(17));
    EXPECT_EQ(widget(18), m_editor->GetEndLabel());
    EXPECT_EQ(widget(19), m_editor->GetEndBox());
    EXPECT_TRUE(separator(20));
    EXPECT_EQ(qobject_cast<QLabel*>(widget(21))->text(), QStringLiteral("Display Unit "));
    EXPECT_EQ(widget(22), m_editor->GetUnitBox());
    EXPECT_EQ(widget(23)->objectName(), QStringLiteral("zoomIn"));
    EXPECT_EQ(widget(24), m_editor->GetZoomSlider());
    EXPECT_EQ(widget(25)->objectName(), QStringLiteral("zoomOut"));
}

TEST_F(AnimationEditor, ThePlayModeBoxSwitchesRealTimePlayback)
{
    QComboBox* mode = m_editor->GetPlayModeBox();
    // Looking the entries up by text keeps the test independent of their order in the box.
    mode->setCurrentIndex(mode->findText(QStringLiteral("Real Time")));
    EXPECT_TRUE(Playback().IsRealTime());
    mode->setCurrentIndex(mode->findText(QStringLiteral("Frame Stepping")));
    EXPECT_FALSE(Playback().IsRealTime());
}

TEST_F(AnimationEditor, TheDockIsDisabledWhenShownInSimulationModeAndItsKeysGoOn)
{
    Library& library = Library::Instance();
    // In animation mode the arrows step the current time a frame.
    AddAnimation(QStringLiteral("walk"), 0.0f, 2.0f);
    Playback().SetCurrentTimeValue(1.0f);
    QTest::keyClick(m_editor, Qt::Key_Right);
    // One frame at 30 per second is about 0.0333 s, so Right leads to 1.0333. The two Left keys
    // then go back through 1.0 to 0.9667, which shows steps on both sides of the starting time.
    EXPECT_NEAR(Playback().GetCurrentTime(), 1.0f + 1.0f / 30.0f, 1e-5f);
    QTest::keyClick(m_editor, Qt::Key_Left);
    QTest::keyClick(m_editor, Qt::Key_Left);
    EXPECT_NEAR(Playback().GetCurrentTime(), 1.0f - 1.0f / 30.0f, 1e-5f);

    // The mode is set on the Library alone, without the window's own switch, so nothing tells the
    // dock about it. Hiding and showing it makes it look at the mode again.
    library.SetApplicationMode(1);
    m_editor->hide();
    m_editor->show();
    EXPECT_FALSE(m_editor->isEnabled());
    // Outside animation mode a key passes the dock on to the main window.
    library.GetHeldKeys()[Qt::Key_Q] = false;
    // A press without its release, so that the held-key table can be read while the key is down.
    QTest::keyPress(m_editor, Qt::Key_Q);
    EXPECT_TRUE(library.GetHeldKeys()[Qt::Key_Q]);
    // The table is shared by the whole program, so the press must not be left open for what runs
    // next.
    QTest::keyRelease(m_editor, Qt::Key_Q);
    const float time = Playback().GetCurrentTime();
    QTest::keyClick(m_editor, Qt::Key_Right);
    // Compared exactly: outside animation mode the arrow key must not touch the time at all.
    EXPECT_EQ(Playback().GetCurrentTime(), time);

    // Brings animation mode back the same way, and shows that the dock becomes usable again, not
    // just disabled once.
    library.SetApplicationMode(0);
    m_editor->hide();
    m_editor->show();
    EXPECT_TRUE(m_editor->isEnabled());
}

TEST_F(AnimationEditor, AMotionLoadedThroughTheWindowFillsTheRangeBoxes)
{
    LoadWalk();
    m_window->RefreshAnimationEditor();
    // The transition from the current pose and the walk itself.
    ASSERT_EQ(Playback().GetAnimationCount(), 2u);
    const int rate = TimeLineCell::FramesPerSecond(Playback());
    // The boxes show frames here, rounded to whole ones: a time of 1.49 s at 30 frames per second
    // is 44.7 and shows as 45.
    EXPECT_DOUBLE_EQ(m_editor->GetStartBox()->value(), std::round(Playback().GetStartTime() * rate));
    EXPECT_DOUBLE_EQ(m_editor->GetEndBox()->value(), std::round(Playback().GetEndTime() * rate));
    // Without this, an empty range with both boxes at 0 would pass the two checks above.
    EXPECT_GT(m_editor->GetEndBox()->value(), m_editor->GetStartBox()->value());
}

TEST_F(AnimationEditor, ThePointerFollowsThePlayingTime)
{
    Tandrel::View3DBase* scene = m_window->GetScene3D();
    ASSERT_NE(scene, nullptr);
    QAction* play = PlayAWalkFromTheStart();
    ASSERT_NE(play, nullptr);
    // If playback had not started, the ticks would move nothing and the paint count would fail for
    // a misleading reason.
    ASSERT_TRUE(Playback().IsActive());
    // Nothing but the playing time asks the track to paint.
    EventCounter paints(QEvent::Paint);
    m_track->installEventFilter(&paints);
    // Events are processed after every tick because Qt merges pending updates of a widget; twelve
    // ticks in a row could end in a single paint.
    for (int tick = 0; tick < 12; ++tick) {
        scene->OnTimerTick();
        QCoreApplication::processEvents();
    }
    m_track->removeEventFilter(&paints);
    // Half the ticks are enough, which leaves room for ticks that bring no paint.
    EXPECT_GE(paints.count, 6);
    // Playback is stopped and one more tick run before the time is read, so the time compared and
    // the time painted are the same.
    play->trigger();
    scene->OnTimerTick();
    QCoreApplication::processEvents();
    const float now = Playback().GetCurrentTime();
    // At the starting zoom of 30 pixels per second, 0.1 s is 3 pixels. That keeps the line clear
    // of the column beside time 0, which is checked below as one that must not be red.
    EXPECT_GT(now, 0.1f);
    // The red line under the pointer stands at the time's column.
    const QImage painted = m_track->grab().toImage();
    const int x = m_track->TimeToX(now);
    // 20 pixels below the pointer's picture, where only the line itself can give the red.
    const int y = m_track->GetPointerImage().height() + 20;
    EXPECT_EQ(painted.pixelColor(x, y), QColor(255, 0, 0));
    EXPECT_NE(painted.pixelColor(m_track->TimeToX(0.0) + 1, y), QColor(255, 0, 0));
}

TEST_F(AnimationEditor, APlayedFramePaintsTheRestOfTheEditorOnlyWhenTheRangeMoved)
{
    // The end moved between two frames (a range changed while it plays)
    // or not: the boxes follow it, and only then does the editor paint
    // what shows no time.
    for (const float laterEnd : {4.0f, 3.0f}) {
        // An end of 4 is the one the walk already has, so that pass changes nothing; 3 really
        // moves it.
        SCOPED_TRACE(laterEnd);
        // Drops the walk of the pass before; two of them would give a different range.
        ResetControllers();
        Tandrel::View3DBase* scene = m_window->GetScene3D();
        ASSERT_NE(scene, nullptr);
        QAction* play = PlayAWalkFromTheStart();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(Playback().IsActive());
        // A first tick before counting lets the paints caused by starting the playback happen, so
        // they are not taken for paints of a played frame.
        scene->OnTimerTick();
        QCoreApplication::processEvents();
        // The end shown before the change, 4 s or frame 120 at 30 per second.
        const double endShown = m_editor->GetEndBox()->value();
        EventCounter trackPaints(QEvent::Paint);
        EventCounter otherPaints(QEvent::Paint);
        m_track->installEventFilter(&trackPaints);
        // One counter serves all three, since the test asks only whether anything besides the
        // track was painted.
        for (QWidget* other : std::initializer_list<QWidget*>{m_layer, m_editor->GetZoomSlider(), m_editor->GetUnitBox()})
            other->installEventFilter(&otherPaints);
        Playback().SetEndTime(laterEnd);
        for (int tick = 0; tick < 6; ++tick) {
            scene->OnTimerTick();
            QCoreApplication::processEvents();
        }
        // The filters come off before playback is stopped, because stopping may repaint the editor
        // and would spoil the count of 0.
        for (QWidget* watched : std::initializer_list<QWidget*>{m_track, m_layer, m_editor->GetZoomSlider(),
                                                                 m_editor->GetUnitBox()})
            watched->removeEventFilter(watched == m_track ? &trackPaints : &otherPaints);
        play->trigger();
        // The track must keep painting in both passes, or the 0 for the other widgets would prove
        // nothing.
        EXPECT_GE(trackPaints.count, 3);
        if (laterEnd == 4.0f) {
            EXPECT_EQ(otherPaints.count, 0);
            EXPECT_EQ(m_editor->GetEndBox()->value(), endShown);
        } else {
            EXPECT_GT(otherPaints.count, 0);
            // 3 s at 30 frames per second shows as 90.
            EXPECT_EQ(m_editor->GetEndBox()->value(), laterEnd * TimeLineCell::FramesPerSecond(Playback()));
        }
    }
}

}  // namespace AnimationEditorTest
