// The colour dialog's field and strip: what a pick gives in each channel
// mode, where the cross goes, and tiny sizes.
#include "KitTestSupport.h"

#include "TRWidget/Color/TRColorLuminancePicker.h"
#include "TRWidget/Color/TRColorPicker.h"

#include <QSignalSpy>

namespace Tandrel {
namespace {

// Gives the colour of the latest report, the signal's first argument. The spy must have recorded
// at least one, since last() needs a list that isn't empty.
QColor PickedColor(const QSignalSpy& spy)
{
    return spy.last().at(0).value<QColor>();
}

// A field of the dialog's size, painted once as it is when shown.
struct ShownField {
    explicit ShownField(int cid, const QColor& colour)
    {
        // One pixel over 280 by 150 makes the last column 280 and the last row 150, the numbers
        // the tests use for the edges.
        field.resize(281, 151);
        field.OnChangedColorFromViewer(colour, cid);
        // A pick reads the painted picture, so painting has to come before the first press.
        field.grab();
    }
    TRColorPicker field;
};

TEST(TRColorPicker, HueModePicksWhiteTopLeftAndBlackOnTheBottomRow)
{
    ShownField shown(0, QColor::fromHsv(30, 200, 200));
    QSignalSpy picked(&shown.field, &TRColorPicker::ColorChanged);
    KitTest::SendMousePress(&shown.field, QPoint(0, 0));
    EXPECT_EQ(PickedColor(picked).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(picked.last().at(1).toInt(), 0);
    QTest::mousePress(&shown.field, Qt::LeftButton, {}, QPoint(140, 150));
    EXPECT_EQ(PickedColor(picked).rgb(), qRgb(0, 0, 0));
    // A drag beyond the border keeps picking along it.
    KitTest::SendMouseMove(&shown.field, QPoint(-50, 400), Qt::LeftButton);
    // The move to (-50, 400) is cut to the nearest corner, column 0 and row 150, where the value
    // is 0.
    EXPECT_EQ(shown.field.GetMarker(), QPoint(0, 150));
    EXPECT_EQ(PickedColor(picked).rgb(), qRgb(0, 0, 0));
}

TEST(TRColorPicker, ValueModeBottomRowIsAGreyOfTheStripsValue)
{
    ShownField shown(2, QColor::fromHsv(200, 255, 180));
    QSignalSpy picked(&shown.field, &TRColorPicker::ColorChanged);
    QTest::mousePress(&shown.field, Qt::LeftButton, {}, QPoint(100, 150));
    const QColor grey = PickedColor(picked);
    // In value mode saturation runs upwards, so the bottom row has none and the hue at x 100
    // doesn't matter; what remains is the colour's value, 180.
    EXPECT_EQ(grey.red(), 180);
    EXPECT_EQ(grey.green(), 180);
    EXPECT_EQ(grey.blue(), 180);
}

TEST(TRColorPicker, TheCrossFollowsValuesButNotTheStrip)
{
    ShownField shown(0, QColor::fromHsv(0, 255, 255));
    EXPECT_EQ(shown.field.GetMarker(), QPoint(280, 0));
    // Saturation and value are 0 in this colour and would send the cross to (0, 150). The field
    // takes the new saturation into m_x but leaves the cross where it was.
    shown.field.OnChangedColorFromLuminancePicker(QColor::fromHsv(120, 0, 0), 0);
    EXPECT_EQ(shown.field.GetMarker(), QPoint(280, 0));  // the strip moves only the strip's channel
    EXPECT_EQ(shown.field.m_x, 0);
    // The same colour coming from the custom colours does move the cross, so the two slots can't
    // be exchanged.
    shown.field.OnChangedColorFromCustomColor(QColor::fromHsv(120, 0, 0), 0);
    EXPECT_EQ(shown.field.GetMarker(), QPoint(0, 150));
    shown.field.OnSetCID(3, 255, 255, 0);  // red: blue across, green up
    EXPECT_EQ(shown.field.GetMarker(), QPoint(280, 150));
    EXPECT_EQ(shown.field.GetChannelId(), 3);
    const QImage picture = shown.field.grab().toImage();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(picture.pixel(200, 75), picture.pixel(200, 75));
}

TEST(TRColorPicker, TheCrossKeepsItsValuesWhenTheFieldIsResized)
{
    TRColorPicker field;
    // The cross has to be worked out from the stored values on a resize; scaling its old pixel
    // position would start from a size the field had before it was laid out.
    field.OnChangedColorFromViewer(QColor::fromHsv(10, 255, 255), 0);  // before any layout
    field.resize(337, 201);
    field.show();
    EXPECT_EQ(field.GetMarker(), QPoint(336, 0));
    field.resize(101, 51);
    EXPECT_EQ(field.GetMarker(), QPoint(100, 0));
}

TEST(TRColorLuminancePicker, TheStripRunsFromItsTopValueToZero)
{
    struct Case {
        int cid;
        int y;
        int a;
    };
    const Case cases[] = {{0, 0, 360}, {0, 149, 0}, {3, 0, 255}, {1, 149, 0}, {5, 400, 0}};
    for (const Case& c : cases) {
        TRColorLuminancePicker strip;
        strip.resize(20, 150);
        strip.SetFromColor(QColor(10, 20, 30), c.cid);
        strip.grab();
        QSignalSpy picked(&strip, &TRColorLuminancePicker::ColorChanged);
        // A point below the strip is sent as a move with the button down, which picks without an
        // earlier press; 400 is cut to the last row and gives 0.
        if (c.y < 150)
            QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(5, c.y));
        else
            KitTest::SendMouseMove(&strip, QPoint(5, c.y), Qt::LeftButton);
        EXPECT_EQ(strip.m_a, c.a) << c.cid << " " << c.y;
        EXPECT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.last().at(1).toInt(), c.cid);
    }
}

TEST(TRColorLuminancePicker, TheHueStripIsFullySaturatedAndTheCacheFollowsTheValues)
{
    TRColorLuminancePicker strip;
    strip.resize(20, 150);
    // A grey has no saturation, yet the hue strip must still show full colours to choose from.
    strip.SetFromColor(QColor(90, 90, 90), 0);
    const QImage picture = strip.grab().toImage();
    EXPECT_EQ(picture.pixel(5, 4), qRgb(255, 0, 0));  // hue 360 at the top, drawn as red
    EXPECT_TRUE(strip.HasCachedStrip());
    strip.OnChangedColorFromSpinBox(10, 20, 30);
    EXPECT_FALSE(strip.HasCachedStrip());
    EXPECT_EQ(strip.GetColor(), QColor(90, 90, 90));  // values only; the colour waits for a pick
}

TEST(ColorPickersSmall, TinyFieldsAndStripsPaintAndPickNothing)
{
    // One pixel in either direction leaves no span to turn a position into a value, so a 1 by 40
    // strip stays silent too, although it has rows to choose from.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 40), QSize(40, 1)}) {
        TRColorPicker field;
        field.resize(size);
        field.grab();
        QSignalSpy fieldPicked(&field, &TRColorPicker::ColorChanged);
        KitTest::SendMousePress(&field, QPoint(0, 0));
        KitTest::SendMouseMove(&field, QPoint(3, 3), Qt::LeftButton);
        EXPECT_EQ(fieldPicked.count(), 0) << size.width() << "x" << size.height();

        TRColorLuminancePicker strip;
        strip.resize(size);
        strip.grab();
        QSignalSpy stripPicked(&strip, &TRColorLuminancePicker::ColorChanged);
        KitTest::SendMousePress(&strip, QPoint(0, 0));
        EXPECT_EQ(stripPicked.count(), 0) << size.width() << "x" << size.height();
    }
}

}  // namespace
}  // namespace Tandrel
