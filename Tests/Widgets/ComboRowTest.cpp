// The combo row: "not assigned", silent selections by the owner, typed text
// taken only when it names an entry, and a wheel that never changes it.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "TRWidget/TRComboBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>

namespace Tandrel {
namespace {

using KitTest::KitPage;
using KitTest::ModalAnswer;

// The overrides only note their argument and do not call the base class. The two lists thus show
// which changes reached the row's slots, in order, for the index and the text separately.
class CountingComboRow : public TRComboBox {
public:
    using TRComboBox::TRComboBox;
    void OnCurrentIndexChanged(int index) override { indices.push_back(index); }
    void OnCurrentIndexChanged(const QString& text) override { texts.push_back(text); }
    std::vector<int> indices;
    std::vector<QString> texts;
};

CountingComboRow* MakeComboRow(const QStringList& entries, bool editable)
{
    // The row starts without a parent. A test either deletes it or hands it to a page or a layout.
    auto* row = new CountingComboRow(QStringLiteral("Yarn"));
    row->comboBox->addItems(entries);
    row->comboBox->setEditable(editable);
    // Filling an empty combo box makes its first entry current, which is a change of index too.
    // Both lists are emptied so that tests count only what they cause themselves.
    row->indices.clear();
    row->texts.clear();
    return row;
}

// The box a refused text brings up: its title and text, answered with Ok.
struct SeenMessage {
    QString title;
    QString text;
};

// The handler keeps a reference to seen, so seen must outlive the returned answer. Title and text
// are read before the click, while the box is still open.
std::unique_ptr<ModalAnswer<QMessageBox>> AnswerMessage(SeenMessage& seen)
{
    return std::make_unique<ModalAnswer<QMessageBox>>([&seen](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

void TypeInto(QComboBox* combo, const QString& text)
{
    // Ten pixels from the left is inside the text. The arrow at the other end would open the list
    // instead of placing the caret.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(10, combo->height() / 2));
    ASSERT_TRUE(combo->hasFocus());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, text);
    ASSERT_EQ(combo->currentText(), text);
}

TEST(TRComboBox, NotAssignedStandsForNoValue)
{
    CountingComboRow* plain = MakeComboRow({QStringLiteral("Tex"), QStringLiteral("Denier")}, false);
    plain->SetIndex(1);
    plain->SetIndex(-1);  // no "not assigned" entry: nothing changes
    EXPECT_EQ(plain->GetIndex(), 1);
    plain->SetText(QStringLiteral("tex"));  // differs in case only
    EXPECT_EQ(plain->GetText(), QStringLiteral("Denier"));
    // An unknown text leaves the selection alone, just as -1 and the wrong case did before. The
    // exact "Tex" below does move it, to 0.
    plain->SelectText(QStringLiteral("Nm"));
    EXPECT_EQ(plain->GetText(), QStringLiteral("Denier"));
    plain->SelectText(QStringLiteral("Tex"));
    EXPECT_EQ(plain->GetIndex(), 0);

    // "not assigned" stands in the middle, so the row must find it by its text and not by a fixed
    // place. The entry is number 1 in the combo box, but GetIndex reports it as -1.
    CountingComboRow* withNone =
        MakeComboRow({QStringLiteral("Tex"), QStringLiteral("not assigned"), QStringLiteral("Denier")}, false);
    withNone->SetIndex(2);
    withNone->SetIndex(-1);
    EXPECT_EQ(withNone->GetText(), QStringLiteral("not assigned"));
    EXPECT_EQ(withNone->GetIndex(), -1);
    withNone->SetText(QStringLiteral("Denier"));
    EXPECT_EQ(withNone->GetIndex(), 2);
    // Where a "not assigned" entry exists, a text without an exact match selects it. The row
    // above, which has none, kept its old entry for the same kind of input.
    withNone->SetText(QStringLiteral("denier"));
    EXPECT_EQ(withNone->GetIndex(), -1);
    EXPECT_EQ(withNone->comboBox->currentIndex(), 1);

    // None of the owner's selections reached the slots.
    EXPECT_TRUE(plain->indices.empty());
    EXPECT_TRUE(withNone->indices.empty());
    EXPECT_TRUE(withNone->texts.empty());
    // Called on the row and not on its combo box, this selection is reported once by index and
    // once by text.
    withNone->setCurrentIndex(0);  // the row's own slot goes through them
    EXPECT_EQ(withNone->indices, std::vector<int>{0});
    EXPECT_EQ(withNone->texts, std::vector<QString>{QStringLiteral("Tex")});
    delete plain;
    delete withNone;
}

TEST(TRComboBox, AnExactTypedEntryIsTakenWhenTheFocusLeaves)
{
    KitPage page;
    CountingComboRow* row = page.Add(MakeComboRow({QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")}, true));
    ASSERT_TRUE(page.Show());
    // The spy is made after the row is filled and shown, so signals from the setup are not
    // counted.
    QSignalSpy changed(row, &TRComboBox::editingFinishedWithChanges);
    TypeInto(row->comboBox, QStringLiteral("40"));
    // Clicking the other widget takes the focus away, and that is the moment the typed text is
    // looked up: "40" is entry 2.
    QTest::mouseClick(page.next, Qt::LeftButton);
    EXPECT_EQ(row->comboBox->currentIndex(), 2);
    EXPECT_EQ(row->indices, std::vector<int>{2});
    EXPECT_EQ(changed.count(), 1);
    // An editable QComboBox can add typed text as a new entry. The count of three shows that the
    // row did not let it.
    EXPECT_EQ(row->comboBox->count(), 3);
}

TEST(TRComboBox, AnUnknownTextIsRefusedWhenTheFocusLeaves)
{
    KitPage page;
    CountingComboRow* row = page.Add(MakeComboRow({QStringLiteral("20"), QStringLiteral("30")}, true));
    ASSERT_TRUE(page.Show());
    // Starting from entry 1 separates restoring the old entry from falling back to the first one,
    // which would show "20".
    row->comboBox->setCurrentIndex(1);
    // Forgets the report of the selection just made, so the list can be checked for emptiness at
    // the end.
    row->indices.clear();
    QSignalSpy changed(row, &TRComboBox::editingFinishedWithChanges);
    SeenMessage seen;
    TypeInto(row->comboBox, QStringLiteral("35"));
    QString shownWhenAsked;
    // This handler does what AnswerMessage does and also reads the combo box while the message is
    // open, which tells the order of restoring and asking.
    ModalAnswer<QMessageBox> answer([&seen, &shownWhenAsked, row](QMessageBox* box) {
        shownWhenAsked = row->comboBox->currentText();
        seen.title = box->windowTitle();
        seen.text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(page.next, Qt::LeftButton);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(shownWhenAsked, QStringLiteral("30"));  // restored before the user is told
    EXPECT_EQ(seen.title, QStringLiteral("Invalid String"));
    EXPECT_EQ(seen.text, QStringLiteral("Returning to the original string"));
    EXPECT_EQ(row->comboBox->currentText(), QStringLiteral("30"));
    EXPECT_EQ(row->comboBox->count(), 2);
    EXPECT_EQ(changed.count(), 0);
    // Putting "30" back must stay silent, otherwise the owner would hear of a change that did not
    // happen.
    EXPECT_TRUE(row->indices.empty());
}

TEST(TRComboBox, ReturnOnAnUnknownTextAsksForAValidOne)
{
    // Nothing else on the window takes the focus, so Return cannot move it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    CountingComboRow* row = MakeComboRow({QStringLiteral("Ply 1"), QStringLiteral("Ply 2")}, true);
    // The layout makes the window the parent of the row, so the row is deleted together with the
    // window at the end of the test.
    layout->addWidget(row);
    ASSERT_TRUE(KitTest::ShowActive(window));
    QSignalSpy changed(row, &TRComboBox::editingFinishedWithChanges);
    SeenMessage seen;
    TypeInto(row->comboBox, QStringLiteral("Ply 9"));
    // Created after the typing and before Return, since the key press does not come back until the
    // message has been answered.
    auto answer = AnswerMessage(seen);
    QTest::keyClick(row->comboBox, Qt::Key_Return);
    EXPECT_EQ(answer->Answered(), 1);
    EXPECT_EQ(seen.title, QStringLiteral("Please input valid string"));
    EXPECT_EQ(seen.text, QStringLiteral("Failed to find matched itemt. Please input the string which exsts in the list"));
    EXPECT_EQ(row->comboBox->currentText(), QStringLiteral("Ply 9"));  // the typed text stays
    EXPECT_EQ(row->comboBox->count(), 2);
    EXPECT_EQ(changed.count(), 0);

    // An exact entry and Return: taken at once.
    row->comboBox->lineEdit()->selectAll();
    // The refused "Ply 9" is selected and typed over. The refusal must leave the field usable, and
    // the one signal counted below belongs to this second Return.
    QTest::keyClicks(row->comboBox, QStringLiteral("Ply 2"));
    QTest::keyClick(row->comboBox, Qt::Key_Return);
    EXPECT_EQ(row->comboBox->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(TRComboBox, EscapeBringsBackTheEntryFromFocusIn)
{
    KitPage page;
    CountingComboRow* row = page.Add(MakeComboRow({QStringLiteral("A"), QStringLiteral("B")}, true));
    ASSERT_TRUE(page.Show());
    // "Bx" is no entry, and entry 0 was current when the click gave the focus. Escape therefore
    // brings back "A", not the nearest match "B".
    TypeInto(row->comboBox, QStringLiteral("Bx"));
    QTest::keyClick(row->comboBox, Qt::Key_Escape);
    EXPECT_EQ(row->comboBox->currentText(), QStringLiteral("A"));
    // Escape drops the text without a complaint, so no message box may be open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TRComboBox, AChoiceFromTheListSinceFocusInIsReportedWhenTheFocusLeaves)
{
    KitPage page;
    CountingComboRow* row = page.Add(MakeComboRow({QStringLiteral("A"), QStringLiteral("B")}, false));
    ASSERT_TRUE(page.Show());
    QSignalSpy changed(row, &TRComboBox::editingFinishedWithChanges);
    // The focus has to come before the selection, because the change is judged against the entry
    // the box had at focus in.
    row->comboBox->setFocus();
    ASSERT_TRUE(row->comboBox->hasFocus());
    row->comboBox->setCurrentIndex(1);  // as a pick from the list does
    // Leaving is what sends the signal. The index slot already ran at the selection, and its
    // single 1 shows that leaving does not report the index again.
    QTest::mouseClick(page.next, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row->indices, std::vector<int>{1});
}

TEST(TRComboBox, NoWheelEverChangesTheEntry)
{
    KitPage page;
    CountingComboRow* plain = page.Add(MakeComboRow({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, false));
    CountingComboRow* editable = page.Add(MakeComboRow({QStringLiteral("A"), QStringLiteral("B")}, true));
    ASSERT_TRUE(page.Show());
    // The first entry is current and others follow, so a downward turn taken by the box would show
    // as index 1.
    KitTest::TurnWheel(plain->comboBox, -120);
    EXPECT_EQ(plain->comboBox->currentIndex(), 0);
    // The unused turn has to reach the page, which scrolls.
    EXPECT_GT(page.Scrolled(), 0);
    // Tried again with the focus in the box, since a combo box usually takes the wheel then. The
    // editable one is turned without the focus.
    plain->comboBox->setFocus();
    KitTest::TurnWheel(plain->comboBox, -120);
    KitTest::TurnWheel(editable->comboBox, -120);
    EXPECT_EQ(plain->comboBox->currentIndex(), 0);
    EXPECT_EQ(editable->comboBox->currentIndex(), 0);
    EXPECT_TRUE(plain->indices.empty());
}

TEST(TRComboBox, ReadOnlyDisablesTheBoxButNotTheRow)
{
    CountingComboRow* row = MakeComboRow({QStringLiteral("A")}, false);
    row->SetReadOnly(true);
    EXPECT_FALSE(row->comboBox->isEnabled());
    EXPECT_TRUE(row->isEnabled());
    // The row is never shown here, so its style has to be applied by hand before the label's
    // palette can be read.
    row->ensurePolished();
    EXPECT_EQ(row->label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#5C5C5F")));
    EXPECT_EQ(row->comboBox->height(), 20);
    delete row;
}

}  // namespace
}  // namespace Tandrel
