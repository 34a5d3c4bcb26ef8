// The dialog base on a shown dialog: the first press into a spin box's text
// selects it all, only for spin boxes reached through frames; the list
// selector and the fixed names its Designer form cannot override.
#include "KitTestSupport.h"

#include "TRWidget/DialogSelector.h"
#include "TRWidget/TRDialog.h"
#include "TRWidget/TRSubFrame.h"
#include "TRWidget/TitleBar.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tandrel {
namespace {

using KitTest::ModalAnswer;
using KitTest::SpinLineEdit;

// Spin boxes as the program's forms hold them: two in nested frames, one
// disabled, and one in a group box placed straight on the dialog.
class SpinBoxDialog : public TRDialog {
public:
    SpinBoxDialog() : TRDialog(nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        auto* outer = new QFrame(this);
        auto* outerLayout = new QVBoxLayout(outer);
        auto* inner = new QFrame(outer);
        auto* innerLayout = new QVBoxLayout(inner);
        a = new QSpinBox(inner);
        // A QSpinBox ends at 99 by default and would cut 1234 down to that, so the range is
        // widened first. The grouped box needs the same for 4321.
        a->setRange(0, 99999);
        a->setValue(1234);
        innerLayout->addWidget(a);
        b = new QDoubleSpinBox(outer);
        b->setValue(56.5);
        outerLayout->addWidget(inner);
        outerLayout->addWidget(b);
        disabled = new QSpinBox(outer);
        disabled->setValue(7);
        disabled->setEnabled(false);
        outerLayout->addWidget(disabled);
        layout->addWidget(outer);
        // A QGroupBox is a plain QWidget and no QFrame, so a search that goes down through frames
        // does not reach the spin box in it.
        auto* group = new QGroupBox(this);
        auto* groupLayout = new QVBoxLayout(group);
        grouped = new QSpinBox(group);
        grouped->setRange(0, 99999);
        grouped->setValue(4321);
        groupLayout->addWidget(grouped);
        layout->addWidget(group);
        // Comes last because the filters can only go on spin boxes that already exist below the
        // dialog.
        InstallSpinBoxFilters();
    }

    QSpinBox* a = nullptr;
    QDoubleSpinBox* b = nullptr;
    QSpinBox* disabled = nullptr;
    QSpinBox* grouped = nullptr;
};

class DialogBase : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, since clicks and focus mean nothing in a window
    // that is not active.
    void SetUp() override { ASSERT_TRUE(KitTest::ShowActive(dialog)); }

    static QString PressAndSelection(QAbstractSpinBox* spinBox)
    {
        // The click goes to the line edit inside the spin box, which is the widget that receives
        // the mouse. It includes the release, so a selection must survive that too. An ordinary
        // click at this point only places the caret and selects nothing.
        QTest::mouseClick(SpinLineEdit(spinBox), Qt::LeftButton, {}, QPoint(3, 5));
        return SpinLineEdit(spinBox)->selectedText();
    }

    SpinBoxDialog dialog;
};

TEST_F(DialogBase, EachFirstPressIntoAnotherSpinBoxSelectsItsWholeText)
{
    EXPECT_EQ(PressAndSelection(dialog.a), QStringLiteral("1234"));
    // Compared with the field's own text, because a QDoubleSpinBox adds decimals to 56.5 and takes
    // the decimal sign from the locale. The next line rules out two empty strings being equal.
    EXPECT_EQ(PressAndSelection(dialog.b), SpinLineEdit(dialog.b)->text());
    EXPECT_FALSE(SpinLineEdit(dialog.b)->text().isEmpty());
    // The visit to the other field makes this a first press again, so only the field pressed last
    // is remembered, not every field ever pressed.
    EXPECT_EQ(PressAndSelection(dialog.a), QStringLiteral("1234"));
    // A second press into the same field places the caret as usual.
    EXPECT_EQ(PressAndSelection(dialog.a), QString());
    EXPECT_TRUE(dialog.a->hasFocus());
}

TEST_F(DialogBase, APressIntoADisabledFieldIsNotConsumed)
{
    QLineEdit* field = SpinLineEdit(dialog.disabled);
    // Built by hand and passed straight to the filter, as Qt does not deliver a mouse press to a
    // disabled widget in the normal way. A return of false lets the event go on to its target.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 5), QPointF(field->mapToGlobal(QPoint(3, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(dialog.eventFilter(field, &press));
    EXPECT_FALSE(field->hasSelectedText());
    // It was not remembered either: the next enabled field still selects.
    EXPECT_EQ(PressAndSelection(dialog.a), QStringLiteral("1234"));
}

TEST_F(DialogBase, ASpinBoxInAGroupBoxOnTheDialogKeepsTheUsualPress)
{
    EXPECT_EQ(PressAndSelection(dialog.grouped), QString());
    // The focus shows that the click did arrive, so the empty selection comes from the missing
    // filter and not from a missed press.
    EXPECT_TRUE(dialog.grouped->hasFocus());
}

TEST(DialogSelectorTest, AFramelessSelectorWithTheFormsFixedFrames)
{
    DialogSelector selector(nullptr);
    EXPECT_EQ(selector.size(), QSize(329, 312));
    EXPECT_EQ(selector.windowTitle(), QStringLiteral("Selector"));
    EXPECT_EQ(selector.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint), Qt::Dialog | Qt::FramelessWindowHint);
    auto* titleBar = selector.findChild<TitleBar*>();
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(titleBar->GetTitle(), QStringLiteral("Selector"));
    // The title bar sits in the layout's menu bar slot, which keeps it above the contents without
    // being one of the layout's items.
    EXPECT_EQ(selector.layout()->menuBar(), titleBar);
    // The form names the frames; the frames keep the names their sheets select.
    EXPECT_EQ(selector.frame_Outter->objectName(), QStringLiteral("frame_Outter"));
    EXPECT_EQ(selector.frame_Inner->objectName(), QStringLiteral("frame_Sub"));
    // The sheet selects its frame by object name. Naming frame_Inner after its member would leave
    // this rule without a match, and the frame would lose its look.
    EXPECT_TRUE(selector.frame_Inner->styleSheet().startsWith(QStringLiteral("QFrame#frame_Sub {")));
    EXPECT_EQ(selector.okButton->minimumSize(), QSize(73, 29));
    EXPECT_EQ(selector.okButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(selector.cancelButton->text(), QStringLiteral("CANCEL"));
}

TEST(DialogSelectorTest, OkOnAnEmptyListAcceptsWithNoRow)
{
    DialogSelector selector(nullptr);
    // Has to be set up before exec, which returns only after the click has closed the dialog.
    ModalAnswer<DialogSelector> answer(
        [](DialogSelector* shown) { QTest::mouseClick(shown->okButton, Qt::LeftButton); });
    EXPECT_EQ(selector.exec(), QDialog::Accepted);
    // QListWidget reports -1 when no row is current. Accepted therefore does not promise a choice,
    // and a caller has to check the row as well.
    EXPECT_EQ(selector.listWidget->currentRow(), -1);
}

TEST(DialogSelectorTest, TheTitleBarsCloseRejectsLikeCancel)
{
    struct Case {
        const char* name;
        bool titleBar;
    };
    for (const Case& c : {Case{"title bar", true}, Case{"CANCEL", false}}) {
        DialogSelector selector(nullptr);
        selector.listWidget->addItem(QStringLiteral("Body A"));
        ModalAnswer<DialogSelector> answer([&](DialogSelector* shown) {
            // A row is chosen first, so the rejection comes from the way of closing and not from
            // an empty choice.
            shown->listWidget->setCurrentRow(0);
            // The two branches have different button types, and the cast gives the conditional
            // expression one common type.
            QTest::mouseClick(c.titleBar ? static_cast<QAbstractButton*>(shown->findChild<TitleBar*>()->GetCloseButton())
                                         : shown->cancelButton,
                              Qt::LeftButton);
        });
        EXPECT_EQ(selector.exec(), QDialog::Rejected) << c.name;
    }
}

TEST(DialogSelectorTest, TenThousandRowsOpenAndGiveTheChosenOne)
{
    DialogSelector selector(nullptr);
    for (int row = 0; row < 10000; ++row)
        selector.listWidget->addItem(QStringLiteral("Entry %1").arg(row));
    ModalAnswer<DialogSelector> answer([](DialogSelector* shown) {
        // The rows count from 0, so 9999 is the last of the ten thousand.
        shown->listWidget->setCurrentRow(9999);
        QTest::mouseClick(shown->okButton, Qt::LeftButton);
    });
    EXPECT_EQ(selector.exec(), QDialog::Accepted);
    // The list belongs to the selector, which is only hidden after exec, so the choice can still
    // be read here.
    EXPECT_EQ(selector.listWidget->currentItem()->text(), QStringLiteral("Entry 9999"));
}

}  // namespace
}  // namespace Tandrel
