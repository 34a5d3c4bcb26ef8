// The modal colour dialog: its run and result, the live preview, and the
// field, strip, channel boxes, colour code and custom colours in step.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "TRWidget/Color/TRColorLuminancePicker.h"
#include "TRWidget/Color/TRColorMath.h"
#include "TRWidget/Color/TRColorPalette.h"
#include "TRWidget/Color/TRColorPaletteColorView.h"
#include "TRWidget/Color/TRColorPicker.h"
#include "TRWidget/Color/TRColorShow.h"
#include "TRWidget/Color/TRCustomColor.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TitleBar.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace Tandrel {
namespace {

using KitTest::ModalAnswer;
using KitTest::SettingsScope;

// Finds a box by its object name, searching the whole colour view. An unknown name gives null, so
// the name must match the one the view sets.
QSpinBox* Box(const TRColorPalette& dialog, const char* name)
{
    return dialog.m_colorView->findChild<QSpinBox*>(QLatin1String(name));
}

QRadioButton* Radio(const TRColorPalette& dialog, const char* name)
{
    return dialog.m_colorView->findChild<QRadioButton*>(QLatin1String(name));
}

QPushButton* Button(const TRColorPalette& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.m_buttons->button(which);
}

// Types a number into a channel box as the user does: the first click
// selects the whole text.
void TypeInto(QSpinBox* box, int value)
{
    // The click has to reach the line edit inside the box. Without the selection it makes, the
    // digits would be added to the number already there.
    QTest::mouseClick(KitTest::SpinLineEdit(box), Qt::LeftButton);
    QTest::keyClicks(box, QString::number(value));
}

void TypeCode(const TRColorPalette& dialog, const QString& code)
{
    // Relies on this click selecting the old code. No Enter follows, so the dialog must react to
    // the text as it changes.
    QTest::mouseClick(dialog.m_colorView->m_code, Qt::LeftButton);
    QTest::keyClicks(dialog.m_colorView->m_code, code);
}

QColor ShownRgb(const TRColorPalette& dialog)
{
    return QColor(Box(dialog, "Sp_Red")->value(), Box(dialog, "Sp_Green")->value(), Box(dialog, "Sp_Blue")->value());
}

// Every view shows the dialog's colour; colours rebuilt through HSV may be a
// step off in a channel.
void ExpectInStep(const TRColorPalette& dialog, const char* after)
{
    const QColor colour = dialog.GetResultColor();
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(dialog.m_colorView->m_swatch->GetColor(), colour)) << after;
    EXPECT_TRUE(near(ShownRgb(dialog), colour)) << after;
    EXPECT_TRUE(near(dialog.m_customColor->GetCurrentColor(), colour)) << after;
    EXPECT_EQ(dialog.m_picker->GetChannelId(), dialog.GetChannelId()) << after;
    EXPECT_EQ(dialog.m_luminance->GetChannelId(), dialog.GetChannelId()) << after;
    EXPECT_EQ(dialog.m_customColor->GetChannelId(), dialog.GetChannelId()) << after;
    // m_a is the strip's channel, m_x and m_y the field's two. Both widgets hold the full triple,
    // so rebuilding a colour from each catches a value left behind even when the swatch and the
    // boxes are right.
    const QColor strip = TRColorMath::ColorFromTriple(dialog.GetChannelId(), dialog.m_luminance->m_a,
                                                      dialog.m_luminance->m_x, dialog.m_luminance->m_y);
    EXPECT_TRUE(near(strip, colour)) << after;
    const QColor field = TRColorMath::ColorFromTriple(dialog.GetChannelId(), dialog.m_picker->m_a, dialog.m_picker->m_x,
                                                      dialog.m_picker->m_y);
    EXPECT_TRUE(near(field, colour)) << after;
}

class ColorPaletteDialog : public ::testing::Test {
protected:
    SettingsScope scope;
};

TEST_F(ColorPaletteDialog, OkWithoutAChangeGivesTheInitialColour)
{
    const QColor initial(255, 128, 0);
    TRColorPalette dialog(nullptr, initial);
    // Must stand before GetColor, which blocks until the dialog closes. The callback runs
    // meanwhile and has to close the dialog, or the call would not return.
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        QTest::mouseClick(Button(*shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.GetColor(initial), initial);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(dialog.IsAccepted());
}

TEST_F(ColorPaletteDialog, PreviewsEveryShownColourAndCancelGivesTheInitialOne)
{
    const QColor initial(255, 128, 0);
    TRColorPalette dialog(nullptr, initial);
    std::vector<QColor> previews;
    // Connected before the run, since the first preview is the initial colour itself.
    QObject::connect(&dialog, &TRColorPalette::colorChanged, [&previews](QColor colour) { previews.push_back(colour); });
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));  // the field picks from what it painted
        Radio(*shown, "RadioRed")->click();
        TypeInto(Box(*shown, "Sp_Green"), 20);
        QTest::mouseClick(shown->m_picker, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(Button(*shown, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.GetColor(initial), initial);
    EXPECT_FALSE(dialog.IsAccepted());
    // A lower bound, so the test doesn't depend on how many previews one edit causes, for instance
    // one per typed digit.
    ASSERT_GE(previews.size(), 4u);
    EXPECT_EQ(previews.front(), initial);
    EXPECT_TRUE(std::find(previews.begin(), previews.end(), QColor(255, 20, 0)) != previews.end());
    // After Cancel the dialog still holds the last previewed colour. The initial one comes back
    // through GetColor's return value, which is what a caller must use to undo the preview.
    EXPECT_EQ(previews.back(), dialog.GetResultColor());
    EXPECT_NE(previews.back(), initial);
}

TEST_F(ColorPaletteDialog, TheTitleBarsCloseGivesTheInitialColour)
{
    const QColor initial(12, 34, 56);
    TRColorPalette dialog(nullptr, initial);
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        // The edit makes the dialog's colour differ from the initial one; without it, a close that
        // counted as Ok would pass too.
        TypeInto(Box(*shown, "Sp_Blue"), 200);
        QTest::mouseClick(shown->m_titleBar->GetCloseButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.GetColor(initial), initial);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ColorPaletteDialog, OkAfterAnEditGivesTheEditedColour)
{
    const QColor initial(255, 128, 0);
    TRColorPalette dialog(nullptr, initial);
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        // In blue mode the colour is kept as whole RGB values, so the result can be compared
        // exactly instead of within a step.
        Radio(*shown, "RadioBlue")->click();
        TypeInto(Box(*shown, "Sp_Blue"), 77);
        QTest::mouseClick(Button(*shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.GetColor(initial), QColor(255, 128, 77));
}

TEST_F(ColorPaletteDialog, TheViewsStayInStepAfterEveryKindOfEdit)
{
    TRColorPalette dialog(nullptr, QColor(40, 160, 90));
    dialog.resize(400, 560);
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    ExpectInStep(dialog, "opening");

    Radio(dialog, "RadioRed")->click();
    EXPECT_EQ(dialog.GetChannelId(), 3);
    ExpectInStep(dialog, "channel red");
    TypeInto(Box(dialog, "Sp_Green"), 200);
    EXPECT_EQ(dialog.GetResultColor(), QColor(40, 200, 90));
    ExpectInStep(dialog, "green typed");

    QTest::mouseClick(dialog.m_picker, Qt::LeftButton, {}, QPoint(30, 40));
    ExpectInStep(dialog, "field pick");
    QTest::mouseClick(dialog.m_luminance, Qt::LeftButton, {}, QPoint(8, 60));
    ExpectInStep(dialog, "strip pick");

    Radio(dialog, "RadioSat")->click();
    EXPECT_EQ(dialog.GetChannelId(), 1);
    ExpectInStep(dialog, "channel saturation");
    // The code arrives in saturation mode: the boxes show the parsed numbers exactly, while the
    // strip and the field hold them as HSV and may be a step off.
    TypeCode(dialog, QStringLiteral("ff8000"));
    EXPECT_EQ(ShownRgb(dialog), QColor(255, 128, 0));
    ExpectInStep(dialog, "code");

    // The button stores the current colour, (255, 128, 0), in the first cell. Clicking a filled
    // cell does the reverse and makes its colour the dialog's.
    dialog.m_customColor->GetButton()->click();
    dialog.m_customColor->GetCells()[5]->SetColor(QColor(1, 99, 250));
    QTest::mouseClick(dialog.m_customColor->GetCells()[5], Qt::LeftButton);
    EXPECT_EQ(dialog.GetResultColor(), QColor(1, 99, 250));
    ExpectInStep(dialog, "custom cell");
    // The stored colour doesn't follow the later change to (1, 99, 250). rgb() leaves out the
    // colour model, which QColor's own comparison takes into account.
    EXPECT_EQ(dialog.m_customColor->GetCells()[0]->GetColor().rgb(), qRgb(255, 128, 0));
}

TEST_F(ColorPaletteDialog, TheColourCodeIsTakenOnlyWhenSixDigitsStand)
{
    TRColorPalette dialog(nullptr, QColor(10, 20, 30));
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    QLineEdit* code = dialog.m_colorView->m_code;
    EXPECT_EQ(code->text(), QStringLiteral("0A141E"));
    // Four digits pass through four incomplete states, and none may reach the boxes or the result.
    TypeCode(dialog, QStringLiteral("ff80"));
    EXPECT_EQ(ShownRgb(dialog), QColor(10, 20, 30));
    EXPECT_EQ(dialog.GetResultColor(), QColor(10, 20, 30));
    // A pick changes the colour while the half typed code stands: the boxes follow, but the text
    // must not be overwritten under the user's hands.
    QTest::mouseClick(dialog.m_picker, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(code->text(), QStringLiteral("ff80"));  // an incomplete code stays as typed
    EXPECT_EQ(ShownRgb(dialog).rgb(), dialog.GetResultColor().rgb());

    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("ff8000"));
    EXPECT_EQ(ShownRgb(dialog), QColor(255, 128, 0));
    EXPECT_EQ(code->text(), QStringLiteral("ff8000"));  // until the next refresh
    Box(dialog, "Sp_Blue")->setValue(1);
    EXPECT_EQ(code->text(), QStringLiteral("FF8001"));

    const QColor before = dialog.GetResultColor();
    for (const char* bad : {"ff80001", "gg8000", "ff 800", "ff800"}) {
        // The handler is called directly so that the text arrives whole; typing ff80001 would pass
        // through ff8000 on the way and be taken there.
        dialog.m_colorView->OnChangedText_ColorCode(QLatin1String(bad));
        EXPECT_EQ(dialog.GetResultColor(), before) << bad;
        EXPECT_EQ(ShownRgb(dialog), QColor(255, 128, 1)) << bad;
    }
}

TEST_F(ColorPaletteDialog, PercentsHueAndGreys)
{
    TRColorPalette dialog(nullptr, QColor(128, 128, 128));
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    EXPECT_EQ(Box(dialog, "Sp_Val")->value(), 50);
    EXPECT_EQ(Box(dialog, "Sp_Hue")->value(), 0);  // a grey shows hue 0
    // The black part of grey 128 is 127, or 49.8 percent, so 50 shows that the box rounds.
    EXPECT_EQ(Box(dialog, "Sp_Black")->value(), 50);

    // 50 percent becomes 127, cut from 127.5. The grey turns into a shade of hue 0, which the next
    // step sets to 360 and finds folded back to 0.
    Box(dialog, "Sp_Sat")->setValue(50);
    EXPECT_EQ(dialog.GetResultColor().hsvSaturation(), 127);
    Box(dialog, "Sp_Hue")->setValue(360);
    EXPECT_EQ(dialog.GetResultColor().hsvHue(), 0);
    EXPECT_EQ(Box(dialog, "Sp_Hue")->value(), 0);
    Box(dialog, "Sp_Cyan")->setValue(50);
    EXPECT_EQ(dialog.m_colorView->GetColor().cyan(), 127);
}

TEST_F(ColorPaletteDialog, TheChannelButtonsReexpressTheColour)
{
    const QColor initial(200, 60, 30);
    TRColorPalette dialog(nullptr, initial);
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    // Spelling out std::pair in the first entry gives the list its element type; the bare braces
    // after it rely on that.
    for (const auto& [name, cid] : {std::pair{"RadioRed", 3}, {"RadioGreen", 4}, {"RadioBlue", 5}, {"RadioVal", 2},
                                    {"RadioSat", 1}, {"RadioHue", 0}}) {
        Radio(dialog, name)->click();
        EXPECT_EQ(dialog.GetChannelId(), cid) << name;
        EXPECT_EQ(dialog.m_picker->GetChannelId(), cid) << name;
        EXPECT_EQ(dialog.m_luminance->GetChannelId(), cid) << name;
        // The hue channels go through whole-number HSV: a step or two off.
        const QColor colour = dialog.GetResultColor();
        // The colour is carried from one button to the next without a reset, so rounding from
        // earlier switches counts against the same two steps.
        EXPECT_NEAR(colour.red(), 200, 2) << name;
        EXPECT_NEAR(colour.green(), 60, 2) << name;
        EXPECT_NEAR(colour.blue(), 30, 2) << name;
    }
}

TEST_F(ColorPaletteDialog, AnInvalidInitialColourKeepsTheStartValues)
{
    TRColorPalette dialog(nullptr, QColor());
    // The boxes open on white, yet the code stays empty, as no colour has been set.
    EXPECT_EQ(Box(dialog, "Sp_Red")->value(), 255);
    EXPECT_EQ(Box(dialog, "Sp_Val")->value(), 100);
    EXPECT_TRUE(dialog.m_colorView->m_code->text().isEmpty());
    EXPECT_EQ(dialog.m_customColor->GetCurrentColor().rgb(), qRgb(255, 255, 255));
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        QTest::mouseClick(Button(*shown, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Ok without an edit hands back what was passed in, so the result is invalid although the
    // dialog shows white.
    EXPECT_FALSE(dialog.GetColor(QColor()).isValid());
}

TEST_F(ColorPaletteDialog, APressIntoABoxOrTheCodeSelectsItAll)
{
    TRColorPalette dialog(nullptr, QColor(1, 2, 3));
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    for (const char* name : {"Sp_Red", "Sp_Hue", "Sp_Black"}) {
        QLineEdit* edit = KitTest::SpinLineEdit(Box(dialog, name));
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_EQ(edit->selectedText(), edit->text()) << name;
    }
    QTest::mouseClick(dialog.m_colorView->m_code, Qt::LeftButton);
    EXPECT_EQ(dialog.m_colorView->m_code->selectedText(), QStringLiteral("010203"));
}

// Probe pixels of the shown dialog and of a page of rows, as users see them.
TEST_F(ColorPaletteDialog, ScreenshotOfTheDialogAndAPageOfRows)
{
    const QColor orange(255, 128, 0);
    TRColorPalette dialog(nullptr, orange);
    dialog.resize(420, 600);
    ASSERT_TRUE(KitTest::ShowActive(dialog));
    const QImage shot = dialog.grab().toImage();
    // Maps a point in a child widget to the dialog's picture. The points are used as image pixels,
    // which holds at a device pixel ratio of 1.
    const auto at = [&dialog, &shot](const QWidget* widget, const QPoint& point) {
        return shot.pixelColor(widget->mapTo(&dialog, point));
    };
    TRColorPicker* field = dialog.m_picker;
    // The field opens in hue mode: the top left corner has no saturation at full value, and the
    // bottom row has value 0. The cross for this orange, with both at their maximum, lies in the
    // top right corner, away from the two probes.
    EXPECT_EQ(at(field, QPoint(0, 0)), QColor(Qt::white));
    EXPECT_EQ(at(field, QPoint(field->width() / 2 + 30, field->height() - 1)), QColor(Qt::black));
    TRColorShow* swatch = dialog.m_colorView->m_swatch;
    EXPECT_EQ(at(swatch, swatch->rect().center()), orange);
    QWidget* patch = reinterpret_cast<QWidget*>(dialog.m_colorView->m_initialPatch);
    EXPECT_EQ(at(patch, patch->rect().center()), orange);
    for (TRColorShow* cell : dialog.m_customColor->GetCells())
        EXPECT_EQ(at(cell, cell->rect().center()), QColor(Qt::white));

    KitTest::KitPage page;
    auto* focused = page.Add(new TRDoubleSpinbox(QStringLiteral("Thickness")));
    auto* mixed = page.Add(new TRDoubleSpinbox(QStringLiteral("Mixed value")));
    mixed->label->setStyleSheet(QStringLiteral("color: #E35B00;"));
    ASSERT_TRUE(page.Show());
    QTest::mouseClick(KitTest::SpinLineEdit(focused->doubleSpinBox), Qt::LeftButton);
    const QImage rows = page.window.grab().toImage();
    QDoubleSpinBox* field2 = focused->doubleSpinBox;
    EXPECT_EQ(rows.pixelColor(field2->mapTo(&page.window, QPoint(field2->width() - 4, field2->height() / 2))),
              QColor(QStringLiteral("#515153")));
    // The caption's ink: antialiased glyphs, so near the colour, not only on it.
    int orangeInk = 0;
    const QRect caption(mixed->label->mapTo(&page.window, QPoint(0, 0)), mixed->label->size());
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            const QColor ink = rows.pixelColor(x, y);
            // Adds one when the three channel distances to #E35B00 sum to 48 or less; its blue is
            // 0, so the pixel's blue counts whole. #F06A08 is 13 + 15 + 8 = 36 away and counts,
            // white is 447 away and doesn't.
            orangeInk += std::abs(ink.red() - 0xE3) + std::abs(ink.green() - 0x5B) + std::abs(ink.blue()) <= 48;
        }
    EXPECT_GT(orangeInk, 10);
}

}  // namespace
}  // namespace Tandrel
