// The spin slider rows on a shown page: value, position and real-value line
// in step, the slider's reports, the wheel and the keys.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "TRWidget/TRDoubleSpinSlider.h"
#include "TRWidget/TRSpinSlider.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>
#include <limits>

namespace Tandrel {
namespace {

using KitTest::KitPage;
using KitTest::SpinLineEdit;
using KitTest::TurnWheel;

// Both overrides replace the base behaviour and only count, so a test can tell which of the two
// apply paths ran and how often.
class CountingDoubleSlider : public TRDoubleSpinSlider {
public:
    CountingDoubleSlider(int scale) : TRDoubleSpinSlider(QStringLiteral("Stretch-Weft"), QStringLiteral("g/s2"), nullptr, scale) {}
    void ApplyShownValue() override { ++applied; }
    void ApplyShownRealValue() override { ++appliedReal; }
    int applied = 0;
    int appliedReal = 0;
};

// Unlike the class above, these overrides pass the call on after counting, so the box and the
// slider still follow each other.
class CountingIntSlider : public TRSpinSlider {
public:
    using TRSpinSlider::TRSpinSlider;
    void OnSetSpinValue() override
    {
        ++spinSlot;
        TRSpinSlider::OnSetSpinValue();
    }
    void OnSetSliderValue() override
    {
        ++sliderSlot;
        TRSpinSlider::OnSetSliderValue();
    }
    int spinSlot = 0;
    int sliderSlot = 0;
};

// A move names no button as its cause, while a press and a release name the left one. The held
// buttons are the state after the event, which is why the release is sent with none.
void SendSliderMouse(QSlider* slider, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(slider->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(slider, &event);
}

// The style option is filled by hand because QSlider's own function for it is protected. The style
// then says where the handle really is, style sheet included; the answer holds only for the
// slider's current value.
QPoint HandleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Presses the handle, drags it right pixel by pixel and lets it go.
void DragHandle(QSlider* slider, int pixels)
{
    // The starting point is taken once, before the press, and each move is measured from it, since
    // the handle itself travels during the drag.
    const QPoint start = HandleCentre(slider);
    SendSliderMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int dx = 1; dx <= pixels; ++dx)
        SendSliderMouse(slider, QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
    SendSliderMouse(slider, QEvent::MouseButtonRelease, start + QPoint(pixels, 0), Qt::NoButton);
}

class SpinSliders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows go in before Show, which adds the filler below them. The page owns both, so the
        // fixture never deletes them.
        real = page.Add(new CountingDoubleSlider(0));
        integer = page.Add(new CountingIntSlider(QStringLiteral("Offset")));
        ASSERT_TRUE(page.Show());
    }

    // Sets a value the way the program does, with the row disconnected meanwhile. Connecting it
    // again matters: the tests go on to move the slider and expect the other fields to follow.
    void SetRealValue(float value)
    {
        real->SetConnected(false);
        real->SetValue(value);
        real->SetConnected(true);
    }

    KitPage page;
    CountingDoubleSlider* real = nullptr;
    CountingIntSlider* integer = nullptr;
};

TEST_F(SpinSliders, AValueShowsExactlyUntilThePositionMoves)
{
    real->m_realDecimals = 0;
    // 1500 falls on position 1, whose own value is 2000, yet the line must show the 1500 that was
    // set.
    SetRealValue(1500.0f);
    EXPECT_EQ(real->lineReal->text(), QStringLiteral("1500"));
    EXPECT_EQ(real->hSlider->value(), 1);
    EXPECT_EQ(real->spinBox->value(), 1);
    // The slider already stands at 1, and setting the same value again would signal nothing. Going
    // by way of 0 makes a real move, and the line then shows the position's own value.
    real->hSlider->setValue(0);
    real->hSlider->setValue(1);
    EXPECT_EQ(real->lineReal->text(), QStringLiteral("2000"));
    EXPECT_EQ(real->spinBox->value(), 1);

    real->m_realDecimals = 2;
    SetRealValue(1500.0f);
    EXPECT_EQ(real->lineReal->text(), QStringLiteral("1500.00"));
}

TEST_F(SpinSliders, ValuesThatAreNotNumbersOrOffTheTableGivePositionZero)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        // A good value first moves the row away from 0, so the zeros checked below can only come
        // from the bad one.
        SetRealValue(5000.0f);
        SetRealValue(bad);
        EXPECT_EQ(real->hSlider->value(), 0);
        EXPECT_EQ(real->spinBox->value(), 0);
    }
    // With no scale behind it the slider still moves to 40, but each position is worth 0.
    CountingDoubleSlider unknown(-1);
    unknown.SetValue(3.0f);
    EXPECT_EQ(unknown.hSlider->value(), 0);
    unknown.hSlider->setValue(40);
    EXPECT_EQ(unknown.lineReal->text(), QStringLiteral("0.00"));
}

TEST_F(SpinSliders, ATypedPositionMovesTheSliderAndTheRealValue)
{
    real->OnShowRealValue();
    QTest::mouseClick(SpinLineEdit(real->spinBox), Qt::LeftButton);
    ASSERT_TRUE(real->spinBox->hasFocus());
    QTest::keyClicks(real->spinBox, QStringLiteral("100"));
    QTest::keyClick(real->spinBox, Qt::Key_Return);
    EXPECT_EQ(real->spinBox->value(), 100);
    // The box takes 100 while the slider ends at 99, so the two differ here, and the real value is
    // that of the last position.
    EXPECT_EQ(real->hSlider->value(), 99);
    EXPECT_EQ(real->lineReal->text(), QStringLiteral("10000000.00"));
    // A changed position goes through the value change and not through ApplyShownValue, which is
    // kept for Return on an unchanged one.
    EXPECT_EQ(real->applied, 0);
}

TEST_F(SpinSliders, ReturnOnAnUnchangedPositionAppliesTheShownValueOnce)
{
    QTest::mouseClick(SpinLineEdit(real->spinBox), Qt::LeftButton);
    QTest::keyClick(real->spinBox, Qt::Key_Return);
    // Return without a change gives no value signal, so the row has to apply the shown value
    // itself, and it then gives up the focus.
    EXPECT_EQ(real->applied, 1);
    EXPECT_FALSE(real->spinBox->hasFocus());
}

TEST_F(SpinSliders, EscapeBringsBackThePositionFromFocusIn)
{
    SetRealValue(10000.0f);
    QTest::mouseClick(SpinLineEdit(real->spinBox), Qt::LeftButton);
    QTest::keyClicks(real->spinBox, QStringLiteral("50"));
    QTest::keyClick(real->spinBox, Qt::Key_Escape);
    // 10000 lies at position 9, which was shown when the box took the focus. Escape drops the
    // typed 50 and, unlike Return, leaves the focus where it is.
    EXPECT_EQ(real->spinBox->text(), QStringLiteral("9"));
    EXPECT_TRUE(real->spinBox->hasFocus());
}

TEST_F(SpinSliders, TheWheelMovesAPositionPerNotchOnlyAfterAClick)
{
    SetRealValue(10000.0f);
    // The row has not been clicked, so the turn passes through the slider to the page, which
    // scrolls down.
    TurnWheel(real->hSlider, -120);
    EXPECT_EQ(real->hSlider->value(), 9);
    EXPECT_GT(page.Scrolled(), 0);

    page.area->verticalScrollBar()->setValue(0);
    QTest::mouseClick(SpinLineEdit(real->spinBox), Qt::LeftButton);
    // 240 is two notches of 120, so the position goes from 9 to 11.
    TurnWheel(real->spinBox, 240);
    EXPECT_EQ(real->spinBox->value(), 11);
    EXPECT_EQ(real->hSlider->value(), 11);
    EXPECT_EQ(page.Scrolled(), 0);
    // When the pointer leaves, the permission given by the click ends, and a further notch no
    // longer changes the box.
    KitTest::SendLeave(real->spinBox);
    TurnWheel(real->spinBox, 120);
    EXPECT_EQ(real->spinBox->value(), 11);
}

TEST_F(SpinSliders, TheRealValueLineOpensAndClosesFromItsIcons)
{
    EXPECT_FALSE(real->lineReal->isVisible());
    EXPECT_TRUE(real->lbOpen->isVisible());
    QTest::mouseClick(real->lbOpen, Qt::LeftButton);
    EXPECT_TRUE(real->lineReal->isVisible());
    EXPECT_TRUE(real->lbPropertyScale->isVisible());
    EXPECT_FALSE(real->lbOpen->isVisible());
    QTest::mouseClick(real->lbClose, Qt::LeftButton);
    EXPECT_FALSE(real->lineReal->isVisible());
}

TEST_F(SpinSliders, TheRealValueLineAppliesAnUnchangedTextOnReturn)
{
    // The line starts out hidden, and a hidden field cannot take the focus, so it is opened before
    // the click.
    real->OnShowRealValue();
    SetRealValue(20000.0f);
    QTest::mouseClick(real->lineReal, Qt::LeftButton);
    ASSERT_TRUE(real->lineReal->hasFocus());
    EXPECT_EQ(real->lineReal->selectedText(), real->lineReal->text());
    QTest::keyClick(real->lineReal, Qt::Key_Return);
    EXPECT_EQ(real->appliedReal, 1);
    EXPECT_EQ(real->hSlider->value(), 11);  // the skipped commit leaves the position
}

// A drag reports 1 at the press, 0 for each change of position and 3 at the release; 2 does not
// occur. The spy on the slider's own signal gives the number of zeros to expect, so no move is
// reported twice or lost.
TEST_F(SpinSliders, TheRealNumberSliderReportsPressPositionsAndRelease)
{
    std::vector<int> reports;
    QObject::connect(real, &TRDoubleSpinSlider::SliderChanged,
                     [&reports](TRSubPropertyItemT::SliderEventType type) { reports.push_back(int(type)); });
    QSignalSpy moved(real->hSlider, &QSlider::valueChanged);
    DragHandle(real->hSlider, 30);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), 1);
    EXPECT_EQ(reports.back(), 3);
    const auto positions = std::count(reports.begin(), reports.end(), 0);
    EXPECT_GT(positions, 0);
    EXPECT_EQ(positions, moved.count());
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 2), 0);
    EXPECT_EQ(real->spinBox->value(), real->hSlider->value());
    EXPECT_EQ(real->lineReal->text(), QString::number(double(real->PositionToValue(real->hSlider->value())), 'f', 2));
}

TEST_F(SpinSliders, TheIntegerSliderReportsPressAndRelease)
{
    integer->SetRange(0, 255);
    QSignalSpy changed(integer, &TRSpinSlider::SliderChanged);
    // A drag over no pixels sends only the press and the release, which accounts for the two
    // signals.
    DragHandle(integer->hSlider, 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SpinSliders, TheIntegerRangePagesATenthAndClampsSilently)
{
    integer->spinBox->setValue(90);
    // Setting 90 runs the slots itself, so the counters are cleared afterwards and the later sum
    // counts only what SetRange causes.
    integer->spinSlot = integer->sliderSlot = 0;
    integer->SetRange(-50, 50);
    // The page step is a tenth of the span, cut to a whole number: 100 gives 10 and 255 gives 25.
    // The 90 set before is pulled down to the new maximum of 50.
    EXPECT_EQ(integer->hSlider->pageStep(), 10);
    EXPECT_EQ(integer->spinBox->value(), 50);
    EXPECT_EQ(integer->hSlider->value(), 50);
    integer->SetRange(0, 255);
    EXPECT_EQ(integer->hSlider->pageStep(), 25);
    EXPECT_EQ(integer->spinSlot + integer->sliderSlot, 0);
    integer->spinBox->setValue(200);
    EXPECT_EQ(integer->hSlider->value(), 200);
    integer->SetRange(40, -40);  // upside down: no crash, slider and box agree
    EXPECT_EQ(integer->spinBox->value(), integer->hSlider->value());
}

// A number typed beyond the range ends at the range's nearer end, never as
// the digits that happened to fit.
TEST_F(SpinSliders, ATypedValueBeyondTheRangeIsLimitedToIt)
{
    struct Case {
        int minimum;
        int maximum;
        const char* typed;
        int shown;
    };
    const Case cases[] = {
        {0, 100, "150", 100},
        {0, 100, "100", 100},
        {0, 100, "42", 42},
        {-50, 50, "-80", -50},
        {-50, 50, "75", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        integer->SetRange(c.minimum, c.maximum);
        // The start value lies just past the middle, 51 for 0 to 100 and 1 for -50 to 50. It
        // differs from each expected result, so Return always has a change to report.
        integer->spinBox->setValue((c.minimum + c.maximum) / 2 + 1);
        integer->spinSlot = 0;
        QTest::mouseClick(SpinLineEdit(integer->spinBox), Qt::LeftButton);
        ASSERT_TRUE(integer->spinBox->hasFocus());
        integer->spinBox->selectAll();
        QTest::keyClicks(integer->spinBox, QLatin1String(c.typed));
        QTest::keyClick(integer->spinBox, Qt::Key_Return);
        EXPECT_EQ(integer->spinBox->value(), c.shown);
        EXPECT_EQ(integer->spinBox->text(), QString::number(c.shown));
        EXPECT_EQ(integer->hSlider->value(), c.shown);
        // One call for the whole entry: the single digits do not run the slot, and limiting the
        // number does not run it a second time.
        EXPECT_EQ(integer->spinSlot, 1);
    }
}

TEST_F(SpinSliders, TheIntegerRowFollowsItsRulesForKeysAndWheel)
{
    integer->SetRange(0, 100);
    integer->spinBox->setValue(30);
    TurnWheel(integer->spinBox, 120);
    EXPECT_EQ(integer->spinBox->value(), 30);
    QTest::mouseClick(SpinLineEdit(integer->spinBox), Qt::LeftButton);
    ASSERT_TRUE(integer->spinBox->hasFocus());
    TurnWheel(integer->spinBox, 120);
    EXPECT_EQ(integer->spinBox->value(), 31);
    EXPECT_EQ(integer->hSlider->value(), 31);
    QTest::keyClicks(integer->spinBox, QStringLiteral("7"));
    QTest::keyClick(integer->spinBox, Qt::Key_Escape);
    // Escape goes back to the 30 from before the click, not to the 31 the wheel made, since the
    // value is remembered when the focus comes in.
    EXPECT_EQ(integer->spinBox->text(), QStringLiteral("30"));
}

}  // namespace
}  // namespace Tandrel
