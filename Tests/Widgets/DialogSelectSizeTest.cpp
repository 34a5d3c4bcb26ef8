/*
 * Drives a size-choosing dialog on the three names S, M and L through its public widgets. Building
 * the dialog selects a row but records no choice; a double click or the Load button closes it as
 * accepted and fills in what GetSelectedSizeName returns, while Cancel leaves that name empty.
 * Rotation is checked straight on the two buttons.
 */
#include "Support/RecordingMessageSink.h"
#include "TRWidget/DialogSelectSize.h"

#include <QTest>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

const char kSelectSizeNoneMessage[] = "No Size selected - Select a Size.";

QStringList SelectSizeNames()
{
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")};
}

TEST(DialogSelectSize, ListsTheNamesWithTheFirstSelected)
{
    DialogSelectSize dialog(SelectSizeNames());
    EXPECT_EQ(dialog.windowTitle(), "Import Pattern");
    EXPECT_EQ(dialog.objectName(), "DialogSelectSize");
    ASSERT_EQ(dialog.sizeList->count(), 3);
    EXPECT_EQ(dialog.sizeList->item(0)->text(), "S");
    EXPECT_EQ(dialog.sizeList->item(2)->text(), "L");
    ASSERT_EQ(dialog.sizeList->selectedItems().size(), 1);
    EXPECT_EQ(dialog.sizeList->selectedItems()[0]->text(), "S");
    EXPECT_TRUE(dialog.NoRotation->isChecked());
    EXPECT_FALSE(dialog.Clockwise->isChecked());
    EXPECT_EQ(dialog.okButton->text(), "Load");
    EXPECT_TRUE(dialog.okButton->isEnabled());
    // S is highlighted, yet the name stays empty until the dialog is accepted.
    EXPECT_TRUE(dialog.GetSelectedSizeName().isEmpty());
}

TEST(DialogSelectSize, DoubleClickAcceptsThatName)
{
    DialogSelectSize dialog(SelectSizeNames());
    dialog.show();
    // Raises the list's signal directly, so no item position has to be worked out for a real
    // double click.
    emit dialog.sizeList->itemDoubleClicked(dialog.sizeList->item(1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedSizeName(), "M");
}

TEST(DialogSelectSize, LoadTakesTheSelectedNameAndRotation)
{
    DialogSelectSize dialog(SelectSizeNames());
    dialog.show();
    // S is cleared by hand so that L is the only selected item, whatever selection mode the list
    // uses.
    dialog.sizeList->item(0)->setSelected(false);
    dialog.sizeList->item(2)->setSelected(true);
    dialog.Clockwise->click();
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedSizeName(), "L");
    EXPECT_TRUE(dialog.Clockwise->isChecked());
    EXPECT_FALSE(dialog.NoRotation->isChecked());
}

TEST(DialogSelectSize, LoadWithNothingSelectedAcceptsWithAMessage)
{
    ::Tandrel::Test::RecordingMessageSink sink;
    DialogSelectSize dialog(SelectSizeNames());
    dialog.show();
    dialog.sizeList->item(0)->setSelected(false);
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    // Accepted does not imply a name: a caller has to test for an empty one as well.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetSelectedSizeName().isEmpty());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, kSelectSizeNoneMessage);
    EXPECT_EQ(sink.Messages()[0].kind, 0);
}

TEST(DialogSelectSize, CancelAndAnEmptyList)
{
    DialogSelectSize dialog(SelectSizeNames());
    dialog.show();
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.GetSelectedSizeName().isEmpty());

    // Braces are needed: with parentheses this line would declare a function instead of building a
    // dialog.
    DialogSelectSize empty{QStringList()};
    EXPECT_EQ(empty.sizeList->count(), 0);
    EXPECT_FALSE(empty.okButton->isEnabled());
}

}  // namespace
}  // namespace Tandrel
