// The application's answers to the core's choices: the seam-line menu at
// the pointer, the size dialog, and a run without a user, which shows
// nothing and declines.
#include "AnswerShown.h"
#include "AppMessageUnattendedSink.h"
#include "AppPromptSink.h"
#include "TRWidget/DialogSelectSize.h"

#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

using TandrelAppTest::AnswerWhenShown;

// The run has no user while it lives.
class UnattendedRun {
public:
    // The variable belongs to the whole process, so the destructor lifts it even when a failed
    // ASSERT leaves the test early; otherwise later tests in the same process would run unattended
    // too.
    UnattendedRun() { qputenv(AppMessageUnattendedSink::kVariable, "1"); }
    ~UnattendedRun() { qunsetenv(AppMessageUnattendedSink::kVariable); }
    // A copy's destructor would unset the variable while the other object still lives, so there is
    // just one owner.
    UnattendedRun(const UnattendedRun&) = delete;
    UnattendedRun& operator=(const UnattendedRun&) = delete;
};

// Three floats from 0 to 1 per swatch, red, green and blue: the entry at index 1 starts at float 3
// and reads 0, 0, 1, which is blue.
const std::vector<float> kTwoSwatches = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
const QStringList kTwoNames = {QStringLiteral("Side seam"), QStringLiteral("Shoulder")};

}  // namespace

TEST(AppPromptSink, OverlappingSeamLinesAreChosenFromAMenuOfTheirNamesAndColoursAtThePointer)
{
    AppPromptSink sink;
    QPoint shownAt;
    std::vector<QColor> colours;
    QStringList titles;
    // Neither an index nor the -1 of a declined menu, so a call that never assigned its result
    // fails the check below.
    int chosen = -2;
    EXPECT_TRUE(AnswerWhenShown([&] { chosen = sink.ChooseSeamLine(120, 90, kTwoNames, kTwoSwatches); },
                                [&](QWidget& open) {
                                    auto* menu = qobject_cast<QMenu*>(&open);
                                    if (menu == nullptr)
                                        return false;
                                    // Read while the menu is still open, since the Return key
                                    // below closes it.
                                    shownAt = menu->pos();
                                    for (QAction* entry : menu->actions()) {
                                        titles.push_back(entry->text());
                                        // An icon may give a pixmap of another size than asked
                                        // for, so the middle is worked out from the image's own
                                        // width and height.
                                        const QImage swatch = entry->icon().pixmap(QSize(8, 8)).toImage();
                                        colours.push_back(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2));
                                    }
                                    // Making the entry active only highlights it; the Return key
                                    // then triggers it, and index 1 is "Shoulder".
                                    menu->setActiveAction(menu->actions().at(1));
                                    QTest::keyClick(menu, Qt::Key_Return);
                                    return true;
                                }));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(titles, kTwoNames);
    // The fourth number is the alpha: the swatches are opaque in hue but drawn about 70 percent
    // solid (178 of 255).
    EXPECT_EQ(colours, (std::vector<QColor>{QColor(255, 0, 0, 178), QColor(0, 0, 255, 178)}));
    EXPECT_EQ(shownAt, QPoint(120, 90));

    // Closed without a choice: declined.
    EXPECT_TRUE(AnswerWhenShown([&] { chosen = sink.ChooseSeamLine(120, 90, kTwoNames, kTwoSwatches); },
                                [](QWidget& open) { return open.close(); }));
    // The first menu left 1 here, so -1 can only come from this second call.
    EXPECT_EQ(chosen, -1);
}

TEST(AppPromptSink, TheSizeDialogGivesTheChosenSizeAndTurn)
{
    AppPromptSink sink;
    const QStringList sizes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")};
    // Goes in as the current row and comes back as the chosen one: 1 preselects "M", and row 2
    // returns "L".
    int size = 1;
    int turn = 0;
    bool chose = false;
    EXPECT_TRUE(AnswerWhenShown([&] { chose = sink.ChooseSizeAndTurn(sizes, size, turn); },
                                [](QWidget& open) {
                                    auto* dialog = qobject_cast<Tandrel::DialogSelectSize*>(&open);
                                    if (dialog == nullptr)
                                        return false;
                                    // The size offered is the one current.
                                    EXPECT_EQ(dialog->sizeList->currentRow(), 1);
                                    dialog->sizeList->setCurrentRow(2);
                                    dialog->CounterClockwise->setChecked(true);
                                    dialog->okButton->click();
                                    return true;
                                }));
    EXPECT_TRUE(chose);
    EXPECT_EQ(size, 2);
    // Counterclockwise is reported as 2, while 0 stands for no turn.
    EXPECT_EQ(turn, 2);

    EXPECT_TRUE(AnswerWhenShown([&] { chose = sink.ChooseSizeAndTurn(sizes, size, turn); },
                                [](QWidget& open) {
                                    static_cast<QDialog&>(open).reject();
                                    return true;
                                }));
    EXPECT_FALSE(chose);
    // Still the 2 from the accepted dialog: a rejected one leaves the caller's size alone.
    EXPECT_EQ(size, 2);
}

TEST(AppPromptSink, LoadWithNoSizeSelectedLoadsThePiecesAsDrawn)
{
    Tandrel::Test::RecordingMessageSink messages;
    AppPromptSink sink;
    const QStringList sizes = {QStringLiteral("S"), QStringLiteral("M")};
    int size = 0;
    int turn = 0;
    bool chose = false;
    EXPECT_TRUE(AnswerWhenShown([&] { chose = sink.ChooseSizeAndTurn(sizes, size, turn); },
                                [](QWidget& open) {
                                    auto* dialog = qobject_cast<Tandrel::DialogSelectSize*>(&open);
                                    if (dialog == nullptr)
                                        return false;
                                    // Ctrl+click takes the selection off the only selected size.
                                    QListWidget* list = dialog->sizeList;
                                    // Item rectangles are in viewport coordinates, which is why
                                    // the click goes to the viewport and not to the list itself.
                                    const QRect row = list->visualItemRect(list->item(0));
                                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                                      row.center());
                                    EXPECT_TRUE(list->selectedItems().isEmpty());
                                    // A turn is picked on purpose, so that the 0 expected below
                                    // shows it is dropped when no size is selected.
                                    dialog->Clockwise->setChecked(true);
                                    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
                                    return true;
                                }));
    EXPECT_TRUE(chose);
    // Loading without a size still counts as a choice, so callers must expect -1 here together
    // with a true result.
    EXPECT_EQ(size, -1);
    EXPECT_EQ(turn, 0);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("No Size selected - Select a Size."));
}

TEST(AppPromptSink, AnUnattendedRunShowsNothingAndDeclines)
{
    UnattendedRun unattended;
    AppPromptSink sink;
    int size = 0;
    int turn = 0;
    QString text = QStringLiteral("kept");
    int chosen = -2;
    bool chose = true;
    bool edited = true;
    // False here means that no window came up to be answered. The starting values above are the
    // opposite of a decline, so each call must really have returned one.
    EXPECT_FALSE(AnswerWhenShown(
        [&] {
            chosen = sink.ChooseSeamLine(0, 0, kTwoNames, kTwoSwatches);
            chose = sink.ChooseSizeAndTurn({QStringLiteral("S")}, size, turn);
            edited = sink.EditNoteText(text);
        },
        [](QWidget& open) { return open.close(); }));
    EXPECT_EQ(chosen, -1);
    EXPECT_FALSE(chose);
    EXPECT_FALSE(edited);
    EXPECT_EQ(text, QStringLiteral("kept"));
}
