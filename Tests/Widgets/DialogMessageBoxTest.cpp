/*
 * Checks the message box dialog, from its titles, buttons and result codes to its remembered
 * notices, and the sink through which the plain message functions run it. A box holds a preset
 * result from its construction on, and a pressed button replaces it, so the tests read m_result
 * once exec is over. Since exec blocks, a test first queues its action with MessageBoxWhenShown,
 * and that action must end by closing the box. The product data, URL opener, message sink and
 * rendering access are global, so each is put back after use.
 */
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/ProductInfo.h"
#include "TRWidget/DialogMessageBox.h"
#include "TRWidget/DialogMessageSink.h"
#include "TRWidget/TRUrlOpener.h"
#include "TRWidget/TitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// Each test names its own product, so its "messagebox" settings are its own.
class DialogMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name becomes part of the product name, for example "MessageBoxTest
        // TitlesAndFlags".
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_product = QStringLiteral("MessageBoxTest %1").arg(QString::fromLatin1(info->name()));
        ProductInfo::Instance().Set(1, 4, 0, 7014, m_product);
    }
    // The openers set by the tests hold references to local variables, so they must not stay
    // installed after the test that owns those variables.
    void TearDown() override
    {
        ProductInfo::Instance().Set(0, 0, 0, 0, QString());
        TRUrlOpener::SetOpener(nullptr);
        TRUrlOpener::SetSupportAddress(QString());
    }
    // The product is the organisation and "messagebox" the application of the settings. A new
    // object is made for each read, and a missing key gives an invalid QVariant.
    QVariant Stored(const QString& key) const { return QSettings(m_product, QStringLiteral("messagebox")).value(key); }

    QString m_product;
};

// Runs the action on the modal box once its event loop runs.
void MessageBoxWhenShown(std::function<void(DialogMessageBox*)> action)
{
    // A timer of 0 fires as soon as an event loop runs, which here is the one inside exec, so this
    // has to be called before exec. The action is copied into the lambda because the parameter is
    // gone by then.
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<DialogMessageBox*>(QApplication::activeModalWidget());
        // With no box on screen this leaves the lambda, so the action never gets a null pointer.
        ASSERT_NE(box, nullptr);
        action(box);
    });
}

// Finds the buttons that have no standard code, such as "Report" or "Save As", by their exact
// text. Gives null if there is none.
QAbstractButton* MessageBoxButton(const DialogMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.GetButtonBox()->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST_F(DialogMessageBoxTest, TitlesAndFlags)
{
    DialogMessageBox information(QStringLiteral("Saved"), kMessageInformation);
    // The information title carries the product name and the version, the warning title below only
    // the version.
    EXPECT_EQ(information.GetTitleBar()->GetTitle(),
              QStringLiteral("Information - %1 - Version 1.4.0.7014").arg(m_product));
    EXPECT_TRUE(information.windowTitle().isEmpty());
    // The whole flag value is compared, so an extra flag fails the test just like a missing one.
    EXPECT_EQ(int(information.windowFlags()), 0x40803);
    EXPECT_EQ(information.GetMessageLabel()->text(), QStringLiteral("Saved"));
    DialogMessageBox warning(QStringLiteral("Careful"), kMessageWarning);
    EXPECT_EQ(warning.GetTitleBar()->GetTitle(), QStringLiteral("Warning - Version 1.4.0.7014"));
    EXPECT_EQ(warning.m_doNotShowAgain, nullptr);
}

TEST_F(DialogMessageBoxTest, ButtonsAndPresetsByKind)
{
    struct Case {
        int kind;
        int buttons;
        int preset;
    };
    // Each entry is the kind, its number of buttons and its preset result. Kind 6 has the most
    // buttons, four, and kind 5 gets a single button with the preset 0.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 2, 1}, Case{4, 3, 2}, Case{6, 4, 2},
                          Case{7, 3, 2}, Case{5, 1, 0}}) {
        DialogMessageBox box(QStringLiteral("text"), c.kind);
        EXPECT_EQ(box.GetButtonBox()->buttons().size(), c.buttons) << c.kind;
        EXPECT_EQ(box.m_result, c.preset) << c.kind;
        // The tick box belongs to kind 1 alone; for every other kind the pointer stays null.
        EXPECT_EQ(box.m_doNotShowAgain != nullptr, c.kind == 1) << c.kind;
    }
}

TEST_F(DialogMessageBoxTest, ClosingKeepsTheKindsPreset)
{
    // Closing by the title bar leaves the preset in place, which makes it an answer too: 1 for
    // kind 3 is the same as pressing no, and 2 for kind 4 the same as cancel.
    for (const auto& [kind, expected] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {6, 2}, {7, 2}}) {
        DialogMessageBox box(QStringLiteral("text"), kind);
        MessageBoxWhenShown([](DialogMessageBox* shown) {
            QTest::mouseClick(shown->GetTitleBar()->GetCloseButton(), Qt::LeftButton);
        });
        box.exec();
        EXPECT_EQ(box.m_result, expected) << kind;
    }
}

TEST_F(DialogMessageBoxTest, PressedButtonsGiveTheirCodes)
{
    struct Case {
        int kind;
        QString button;
        int code;
    };
    // A code means the same in every kind: 0 for yes and ok, 1 for no, 2 for cancel, 3 for
    // "Overwrite" and 4 for "Save As".
    const std::vector<Case> cases{{3, QStringLiteral("yes"), 0},        {3, QStringLiteral("no"), 1},
                                  {4, QStringLiteral("cancel"), 2},     {6, QStringLiteral("Overwrite"), 3},
                                  {6, QStringLiteral("Save As"), 4},    {7, QStringLiteral("Save As"), 4},
                                  {7, QStringLiteral("no"), 1},         {0, QStringLiteral("ok"), 0}};
    for (const Case& c : cases) {
        DialogMessageBox box(QStringLiteral("text"), c.kind);
        QAbstractButton* button = nullptr;
        const QDialogButtonBox* buttons = box.GetButtonBox();
        // Standard buttons are looked up by their code, because their labels can differ with style
        // and language. The remaining ones can only be found by their text.
        if (c.button == QLatin1String("yes"))
            button = buttons->button(QDialogButtonBox::Yes);
        else if (c.button == QLatin1String("no"))
            button = buttons->button(QDialogButtonBox::No);
        else if (c.button == QLatin1String("cancel"))
            button = buttons->button(QDialogButtonBox::Cancel);
        else if (c.button == QLatin1String("ok"))
            button = buttons->button(QDialogButtonBox::Ok);
        else
            button = MessageBoxButton(box, c.button);
        ASSERT_NE(button, nullptr) << c.button.toStdString();
        MessageBoxWhenShown([button](DialogMessageBox*) { QTest::mouseClick(button, Qt::LeftButton); });
        box.exec();
        EXPECT_EQ(box.m_result, c.code) << c.kind << ' ' << c.button.toStdString();
        // A pressed button must also close the box, not just set the result.
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(DialogMessageBoxTest, TranslatedYesStillGivesYes)
{
    DialogMessageBox box(QStringLiteral("Save the changes?"), kMessageYesNoCancel);
    QAbstractButton* yes = box.GetButtonBox()->button(QDialogButtonBox::Yes);
    ASSERT_NE(yes, nullptr);
    // Only the label changes. The result has to follow from which button was pressed, since a
    // comparison with "Yes" would no longer match.
    yes->setText(QStringLiteral("&Ja"));
    box.GetButtonBox()->button(QDialogButtonBox::No)->setText(QStringLiteral("&Nein"));
    MessageBoxWhenShown([yes](DialogMessageBox*) { QTest::mouseClick(yes, Qt::LeftButton); });
    box.exec();
    EXPECT_EQ(box.m_result, 0);
}

TEST_F(DialogMessageBoxTest, ReportOpensTheSupportPageAndStaysOpen)
{
    std::vector<QUrl> opened;
    // Replaces the opener so that no browser starts and the address can be checked.
    TRUrlOpener::SetOpener([&opened](const QUrl& url) { opened.push_back(url); });
    TRUrlOpener::SetSupportAddress(QStringLiteral("https://support.example.org/report"));
    DialogMessageBox box(QStringLiteral("Broken"), kMessageWarning);
    bool stayedOpen = false;
    MessageBoxWhenShown([&stayedOpen](DialogMessageBox* shown) {
        QTest::mouseClick(MessageBoxButton(*shown, QStringLiteral("Report")), Qt::LeftButton);
        // Read between the two clicks, while the box should still be open. The click on Ok then
        // ends exec, which Report alone does not do.
        stayedOpen = shown->isVisible();
        QTest::mouseClick(shown->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    box.exec();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://support.example.org/report")));
    // The result is that of Ok; pressing Report before it left no trace.
    EXPECT_EQ(box.m_result, 0);
}

TEST_F(DialogMessageBoxTest, ReportWithoutAddressOpensNothing)
{
    int opened = 0;
    TRUrlOpener::SetOpener([&opened](const QUrl&) { ++opened; });
    DialogMessageBox box(QStringLiteral("Broken"), kMessageWarning);
    // Calling the slot directly needs no visible box and no event loop. The test sets no support
    // address, so the opener must not be called.
    box.OnReport();
    EXPECT_EQ(opened, 0);
}

TEST_F(DialogMessageBoxTest, SimulationQualityNoticeRemembersItsBox)
{
    {
        DialogMessageBox box(QStringLiteral("Quality changes"), kMessageNotice, nullptr, QStringLiteral("SimulationQuality"));
        ASSERT_NE(box.m_doNotShowAgain, nullptr);
        EXPECT_FALSE(box.m_doNotShowAgain->isChecked());
        box.m_doNotShowAgain->setChecked(true);
        // The stored number is the Qt check state: 2 for ticked and 0 for not ticked.
        EXPECT_EQ(Stored(QStringLiteral("SimulationQuality")), QVariant(2));  // at once, box still open
        box.m_doNotShowAgain->setChecked(false);
        EXPECT_EQ(Stored(QStringLiteral("SimulationQuality")), QVariant(0));
        // Ticked once more, so that the store holds 2 when the block destroys this box and the
        // next one reads its state.
        box.m_doNotShowAgain->setChecked(true);
    }
    DialogMessageBox again(QStringLiteral("Quality changes"), kMessageNotice, nullptr, QStringLiteral("SimulationQuality"));
    EXPECT_TRUE(again.m_doNotShowAgain->isChecked());

    // The sink skips a ticked notice: no box runs, so no modal loop is needed.
    DialogMessageSink sink;
    SetMessageSink(&sink);
    // No action is queued here. If the sink did run the box, exec would wait with nobody to close
    // it; the skipped notice returns 0 instead.
    EXPECT_EQ(ShowNoticeOnce(QStringLiteral("Quality changes"), kMessageNotice, QStringLiteral("SimulationQuality")), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The sink is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetMessageSink(nullptr);
}

TEST_F(DialogMessageBoxTest, OtherKeysStoreNothing)
{
    // The store already has a ticked state under this key, yet the box starts unticked: the key is
    // not looked up.
    QSettings(m_product, QStringLiteral("messagebox")).setValue(QStringLiteral("Other"), 2);
    DialogMessageBox box(QStringLiteral("Notice"), kMessageNotice, nullptr, QStringLiteral("Other"));
    EXPECT_FALSE(box.m_doNotShowAgain->isChecked());
    box.m_doNotShowAgain->setChecked(true);
    EXPECT_EQ(Stored(QStringLiteral("Other")), QVariant(2));  // untouched
    DialogMessageBox unkeyed(QStringLiteral("Notice"), kMessageNotice);
    unkeyed.m_doNotShowAgain->setChecked(true);
    // A box without a key must not write its state under an empty name. The list of all keys below
    // then shows that nothing else was added either.
    EXPECT_FALSE(QSettings(m_product, QStringLiteral("messagebox")).contains(QString()));
    EXPECT_EQ(QSettings(m_product, QStringLiteral("messagebox")).allKeys(), QStringList{QStringLiteral("Other")});
}

// The two access functions in the next test capture nothing, so the flag they share has to live
// outside the test.
bool g_messageBoxRenderFlag = true;

TEST_F(DialogMessageBoxTest, SinkRunsTheBoxAndInformationRestoresRendering)
{
    DialogMessageSink sink;
    SetMessageSink(&sink);
    SetRenderEnabledAccess({[] { return g_messageBoxRenderFlag; }, [](bool on) { g_messageBoxRenderFlag = on; }});
    // Both starting values are needed: with false, a box that simply switched rendering on at the
    // end would be found out.
    for (const bool before : {true, false}) {
        g_messageBoxRenderFlag = before;
        // Starts as true, so the check after the box fails if the action never ran.
        bool renderingWhileOpen = true;
        MessageBoxWhenShown([&renderingWhileOpen](DialogMessageBox* shown) {
            renderingWhileOpen = g_messageBoxRenderFlag;
            EXPECT_EQ(shown->GetKind(), kMessageInformation);
            shown->close();
        });
        // Closing without a button leaves the preset of 0, and the function returns it through the
        // sink.
        EXPECT_EQ(ShowInformationMessage(QStringLiteral("Done")), 0);
        EXPECT_FALSE(renderingWhileOpen);
        EXPECT_EQ(g_messageBoxRenderFlag, before);
    }
    // A pressed button comes back the same way: No has the code 1, and ShowMessageBox returns it.
    MessageBoxWhenShown([](DialogMessageBox* shown) {
        QTest::mouseClick(shown->GetButtonBox()->button(QDialogButtonBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Save?"), kMessageYesNoCancel), 1);
    // Empty access functions and a null sink undo the setup, so a later message does not reach
    // objects of this test.
    SetRenderEnabledAccess({});
    SetMessageSink(nullptr);
}

}  // namespace
}  // namespace Tandrel
