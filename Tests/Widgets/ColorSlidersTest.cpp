// The colour channel strips and groups, the hue bar with its squares, and
// the spectrum that keeps them in step.
#include "KitTestSupport.h"

#include "TRWidget/Color/ColorLabel.h"
#include "TRWidget/Color/TRCMYKColorSlider.h"
#include "TRWidget/Color/TRColorBar.h"
#include "TRWidget/Color/TRColorBarContainer.h"
#include "TRWidget/Color/TRColorSpectrum.h"
#include "TRWidget/Color/TRColorSpectrumColorView.h"
#include "TRWidget/Color/TRHSVColorSlider.h"
#include "TRWidget/Color/TRRGBColorSlider.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>

namespace Tandrel {
namespace {

// Reads the colour, the first argument of a report. A negative index means the latest one; either
// way the spy must hold the report asked for.
QColor SignalColor(const QSignalSpy& spy, int index = -1)
{
    const QList<QVariant>& arguments = index < 0 ? spy.last() : spy.at(index);
    return arguments.at(0).value<QColor>();
}

TEST(TRColorSlider, APickReportsTheValueUnderThePointerClampedToTheStrip)
{
    struct Case {
        TRColorSlider::SliderType type;
        int x;
        int value;
    };
    // On 200 pixels the last column, 199, stands for the full range: x 100 gives 100 * 255 / 199 =
    // 128, and hue ends at 360 instead of 255. Points outside are cut to the nearest end.
    const Case cases[] = {
        {TRColorSlider::Red, 0, 0},     {TRColorSlider::Red, 199, 255}, {TRColorSlider::Hue, 199, 360},
        {TRColorSlider::Hue, 0, 0},     {TRColorSlider::Sat, 100, 128}, {TRColorSlider::Black, 400, 255},
        {TRColorSlider::Cyan, -30, 0},
    };
    for (const Case& c : cases) {
        TRColorSlider strip(c.type);
        strip.resize(200, 40);
        QSignalSpy picked(&strip, &TRColorSlider::ChangeColorSlider);
        // The press must land on the widget, so its x is brought inside first; the move keeps the
        // raw x and tests the cut made by the strip.
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(std::clamp(c.x, 0, 199), 20));
        KitTest::SendMouseMove(&strip, QPoint(c.x, 20), Qt::LeftButton);
        ASSERT_EQ(picked.count(), 2);
        EXPECT_EQ(picked.at(0).at(0).toInt(), std::clamp(c.value, 0, c.type == TRColorSlider::Hue ? 360 : 255));
        EXPECT_TRUE(picked.at(0).at(2).toBool());  // the press
        EXPECT_EQ(picked.at(1).at(0).toInt(), c.value) << c.x;
        EXPECT_FALSE(picked.at(1).at(2).toBool());  // the drag
    }
}

TEST(TRColorSlider, TheGradientAndTheMarkerOfATwoHundredPixelStrip)
{
    TRColorSlider strip(TRColorSlider::Green);
    strip.m_channels = {40, 0, 90, 0};
    strip.resize(200, 40);
    QImage picture = strip.grab().toImage();
    // The strip's own channel varies along x while the others stand still: red stays 40 and blue
    // 90, green is 5 at x 0 and 249 at x 191.
    EXPECT_EQ(picture.pixel(0, 8), qRgb(40, 5, 90));
    EXPECT_EQ(picture.pixel(191, 8), qRgb(40, 249, 90));
    EXPECT_EQ(picture.pixel(100, 40 - 9), picture.pixel(100, 8 + 23));  // every row alike
    const QRgb ink = strip.palette().windowText().color().rgb();
    EXPECT_EQ(picture.pixel(1, 40 - 8), ink);  // value 0: the tip at x 1
    // The strip's own value moves the marker, from x 1 to x 192, but not the gradient, so the
    // pixel at 191 keeps its colour. grab() paints anew, so no update has to be asked for.
    strip.m_channels[1] = 255;
    picture = strip.grab().toImage();
    EXPECT_EQ(picture.pixel(192, 40 - 8), ink);
    EXPECT_EQ(picture.pixel(191, 8), qRgb(40, 249, 90));
}

TEST(TRColorSlider, TinyStripsPaintAndPickNothing)
{
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(8, 16)}) {
        TRColorSlider strip(TRColorSlider::Hue);
        strip.resize(size);
        strip.grab();
        QSignalSpy picked(&strip, &TRColorSlider::ChangeColorSlider);
        KitTest::SendMousePress(&strip, QPoint(0, 0));
        // Widths 0 and 1 have no span and report nothing, while 8 columns are enough for a pick.
        EXPECT_EQ(picked.count(), size.width() < 2 ? 0 : 1) << size.width();
    }
}

TEST(TRColorSliderGroups, StripsAndSpinBoxesReportTheGroupsColour)
{
    TRHSVColorSlider hsv;
    QSignalSpy reported(&hsv, &TRHSVColorSlider::ChangeHSVColor);
    // The spin box keeps the 360 it was given although the colour folds it to 0; refilling the box
    // from the colour would make it jump to the other end.
    hsv.OnChangeColorSlider(360, TRColorSlider::Hue, true);
    EXPECT_EQ(hsv.GetSpinBox(0)->value(), 360);
    EXPECT_EQ(SignalColor(reported).hue(), 0);  // 360 is hue 0
    EXPECT_TRUE(reported.last().at(1).toBool());

    // 128 is 50.2 percent and shows as 50, and 50 percent turns back into 127. The colour follows
    // the box while the strip keeps 128, so the marker doesn't slip from the pointer.
    hsv.OnChangeColorSlider(128, TRColorSlider::Sat, false);
    EXPECT_EQ(hsv.GetSpinBox(1)->value(), 50);
    EXPECT_EQ(SignalColor(reported).hsvSaturation(), 127);  // from the spin box, in whole percent
    EXPECT_EQ(hsv.GetSlider(0)->m_channels[1], 128);       // the marker keeps the raw value
    EXPECT_FALSE(reported.last().at(1).toBool());

    const int before = reported.count();
    // A foreign type leaves the saturation alone but still causes one report, so a report doesn't
    // prove that a channel changed.
    hsv.OnChangeColorSlider(10, TRColorSlider::Cyan, false);  // another group's type
    EXPECT_EQ(hsv.GetSlider(0)->m_channels[1], 128);
    EXPECT_EQ(reported.count(), before + 1);

    TRCMYKColorSlider cmyk;
    QSignalSpy cmykReported(&cmyk, &TRCMYKColorSlider::ChangeCMYKColor);
    cmyk.GetSpinBox(0)->setValue(50);  // typed into "SpCyan"
    // Strip 2 receives the channel of box 0: a strip carries its group's channels, since its
    // gradient is drawn from the others' values too.
    EXPECT_EQ(cmyk.GetSlider(2)->m_channels[0], 127);
    // Exactly one report: passing the new value on to the strips must not come back as a second
    // one.
    ASSERT_EQ(cmykReported.count(), 1);
    EXPECT_EQ(SignalColor(cmykReported).cyan(), 127);
    EXPECT_TRUE(cmykReported.last().at(1).toBool());
}

TEST(TRColorSliderGroups, AColourFromOutsideShowsAndReportsNothing)
{
    TRRGBColorSlider rgb;
    EXPECT_FALSE(rgb.GetColor().isValid());
    EXPECT_EQ(rgb.GetSpinBox(0)->value(), 0);
    TRHSVColorSlider hsv;
    EXPECT_EQ(hsv.GetColor(), QColor(255, 255, 255));
    TRCMYKColorSlider cmyk;
    // The spies stand ready before the colours are set, so a report caused by OnChangeColor would
    // be counted. Such a report would send the colour back to whoever set it.
    QSignalSpy hsvReported(&hsv, &TRHSVColorSlider::ChangeHSVColor);
    QSignalSpy cmykReported(&cmyk, &TRCMYKColorSlider::ChangeCMYKColor);
    hsv.OnChangeColor(QColor(100, 100, 100));  // a grey has no hue
    EXPECT_EQ(hsv.GetSpinBox(0)->value(), 0);
    EXPECT_EQ(hsv.GetSlider(1)->m_channels[0], 0);
    cmyk.OnChangeColor(QColor::fromCmyk(128, 0, 0, 0));
    EXPECT_EQ(cmyk.GetSpinBox(0)->value(), 50);
    EXPECT_EQ(hsvReported.count(), 0);
    EXPECT_EQ(cmykReported.count(), 0);
}

TEST(TRColorBar, TopRowWhiteBottomRowBlackAndDragsStopAtTheEdge)
{
    TRColorBar bar;
    bar.resize(300, 40);
    const QImage picture = bar.grab().toImage();
    for (const int x : {0, 77, 150, 299}) {
        EXPECT_EQ(picture.pixel(x, 0), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(picture.pixel(x, 39), qRgb(0, 0, 0)) << x;
    }
    EXPECT_EQ(QColor(picture.pixel(0, 20)).hue(), 0);

    QSignalSpy picked(&bar, &TRColorBar::ChangeColorBar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_TRUE(picked.last().at(1).toBool());
    // Row 500 is cut to the last one, 39, which is black; the later move to (-40, -40) ends in the
    // white top left corner.
    KitTest::SendMouseMove(&bar, QPoint(150, 500), Qt::LeftButton);
    EXPECT_EQ(SignalColor(picked), QColor(0, 0, 0));
    EXPECT_FALSE(picked.last().at(1).toBool());
    KitTest::SendMouseMove(&bar, QPoint(-40, -40), Qt::LeftButton);
    EXPECT_EQ(SignalColor(picked), QColor(255, 255, 255));
}

TEST(TRColorBar, TinyBarsPaintAndPickNothing)
{
    // A single column leaves no width to spread the hues over, so 1 by 30 reports nothing although
    // it has rows.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 30)}) {
        TRColorBar bar;
        bar.resize(size);
        bar.grab();
        QSignalSpy picked(&bar, &TRColorBar::ChangeColorBar);
        KitTest::SendMousePress(&bar, QPoint(0, 0));
        KitTest::SendMouseMove(&bar, QPoint(5, 5), Qt::LeftButton);
        EXPECT_EQ(picked.count(), 0) << size.width() << "x" << size.height();
    }
}

class ColorSpectrumTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can count on a
    // shown, active window.
    void SetUp() override
    {
        spectrum.resize(320, 160);
        ASSERT_TRUE(KitTest::ShowActive(spectrum));
    }
    TRColorSpectrum spectrum;
};

TEST_F(ColorSpectrumTest, TheSquaresReportWhiteAndBlackToTheSpectrumThenTheGroups)
{
    QSignalSpy reported(&spectrum, &TRColorSpectrum::ChangeColorSpectrum);
    QTest::mousePress(spectrum.m_barContainer->m_white, Qt::LeftButton);
    // One press gives one report, even though the groups and the square are updated as well; their
    // changes must not be reported again.
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(SignalColor(reported), QColor(255, 255, 255));
    EXPECT_EQ(spectrum.m_rgb->GetSpinBox(1)->value(), 255);
    EXPECT_EQ(spectrum.m_colorView->GetColor(), QColor(255, 255, 255));
    QTest::mousePress(spectrum.m_barContainer->m_black, Qt::LeftButton);
    EXPECT_EQ(SignalColor(reported), QColor(0, 0, 0));
    EXPECT_EQ(spectrum.m_hsv->GetSpinBox(2)->value(), 0);
    EXPECT_EQ(spectrum.m_cmyk->GetSpinBox(3)->value(), 100);
}

TEST_F(ColorSpectrumTest, ChoosingHsvShowsOnlyItsGroupOnTheCurrentColour)
{
    spectrum.SetCurrentColor(QColor(255, 128, 0));
    spectrum.m_modeCombo->setCurrentText(QStringLiteral("HSV"));
    EXPECT_TRUE(spectrum.m_hsv->isVisible());
    EXPECT_FALSE(spectrum.m_rgb->isVisible());
    EXPECT_FALSE(spectrum.m_cmyk->isVisible());
    EXPECT_EQ(spectrum.m_hsv->GetSpinBox(0)->value(), QColor(255, 128, 0).hue());
    EXPECT_EQ(spectrum.m_hsv->GetSpinBox(1)->value(), 100);
    // Lab is not a mode the handler knows, so the HSV group stays. The call is direct, as a list
    // lacking the entry could not deliver it.
    spectrum.OnChangeComboBox(QStringLiteral("Lab"));
    EXPECT_TRUE(spectrum.m_hsv->isVisible());
}

TEST_F(ColorSpectrumTest, TheOwnersAnswerToAPickIsSwallowedOnce)
{
    // A group's own change: the spectrum reports it, the owner answers.
    QObject::connect(&spectrum, &TRColorSpectrum::ChangeColorSpectrum, &spectrum, &TRColorSpectrum::SetCurrentColor);
    // SetCurrentColor answers in the owner's place before setValue returns. That answer is
    // swallowed, yet the other groups still have to follow the edit: (200, 0, 0) gives hue 0 and
    // magenta 100.
    spectrum.m_rgb->GetSpinBox(0)->setValue(200);
    EXPECT_EQ(spectrum.m_colorView->GetColor(), QColor(200, 0, 0));
    EXPECT_EQ(spectrum.m_hsv->GetSpinBox(0)->value(), 0);
    EXPECT_EQ(spectrum.m_cmyk->GetSpinBox(1)->value(), 100);
    // Were a second answer swallowed as well, this colour would be lost; seeing it in the box and
    // the square shows that the first one used up the exception.
    spectrum.SetCurrentColor(QColor(0, 0, 255));  // from outside: shown everywhere
    EXPECT_EQ(spectrum.m_rgb->GetSpinBox(2)->value(), 255);
    EXPECT_EQ(spectrum.m_colorView->GetColor(), QColor(0, 0, 255));
}

TEST_F(ColorSpectrumTest, ADoubleClickOnTheSquareAsksForTheDialog)
{
    QSignalSpy asked(&spectrum, &TRColorSpectrum::DoubleClicked);
    QTest::mouseDClick(spectrum.m_colorView, Qt::LeftButton);
    ASSERT_EQ(asked.count(), 1);
    // No colour was set before, so the request carries the starting black.
    EXPECT_EQ(SignalColor(asked), QColor(0, 0, 0));
}

}  // namespace
}  // namespace Tandrel
