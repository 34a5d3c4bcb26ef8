// The graphic option dialog: what it shows for a store, what OK and CANCEL
// write, and the sample count a stored choice gives the next main window.
#include <GL/glew.h>

#include "Dialog/DialogGraphicOption.h"
#include "MainWindowFixture.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"

#include <QButtonGroup>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace DialogGraphicOptionTests {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Writes straight to the settings group the dialog reads. Call it once a ScopedSettingsFolder
// exists and before ReadSettings or the main window's construction. Keys left out of the map stay
// unset, which is how a case reaches the defaults.
void Store(const QVariantMap& values)
{
    QSettings store = OpenProgramSettings("Graphic Option");
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
}

TEST(DialogGraphicOption, AnEmptyStoreShowsShadowShaderAndFourSamplesAndOkStoresThem)
{
    ScopedSettingsFolder folder;
    DialogGraphicOption dialog;
    dialog.ReadSettings();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // expandedTo takes the larger width and the larger height separately: a minimum hint of 340 by
    // 200 would make the expected size 340 by 249.
    EXPECT_EQ(dialog.size(), QSize(335, 249).expandedTo(dialog.minimumSizeHint()));
    // 0x803 is Qt::Dialog (0x3) together with Qt::FramelessWindowHint (0x800).
    EXPECT_EQ(static_cast<int>(dialog.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)), 0x803);
    EXPECT_TRUE(dialog.ViewShadow->isChecked());
    EXPECT_TRUE(dialog.UseShader->isChecked());
    EXPECT_TRUE(dialog.XFourButton->isChecked());
    EXPECT_FALSE(dialog.TurnOffOption->isChecked());
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QSettings store = OpenProgramSettings("Graphic Option");
    EXPECT_EQ(store.allKeys().size(), 5);
    EXPECT_EQ(store.value("registryVersion").toInt(), 1);
    EXPECT_TRUE(store.value("viewShadow").toBool());
    EXPECT_TRUE(store.value("useShader").toBool());
    // The store holds an index, not a count: 2 belongs to the four-sample button, and 5 leads to
    // 32 samples in the last test.
    EXPECT_EQ(store.value("samples").toInt(), 2);
    EXPECT_FALSE(store.value("turnOffOption").toBool());
}

TEST(DialogGraphicOption, CancelWritesNothing)
{
    ScopedSettingsFolder folder;
    DialogGraphicOption dialog;
    dialog.ReadSettings();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.XThirtyTwoButton, Qt::LeftButton, {}, QPoint(6, dialog.XThirtyTwoButton->height() / 2));
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(OpenProgramSettings("Graphic Option").allKeys().isEmpty());
    // The click ticked another button, but the getter still gives the index read from the empty
    // store, so a tick alone does not change the dialog's answer.
    EXPECT_EQ(dialog.GetSampleIndex(), 2);
}

TEST(DialogGraphicOption, EachLayoutReadsItsDefaultsAndANewerOneNothing)
{
    struct Case {
        QVariantMap stored;
        bool shadow;
        bool shader;
        int samples;
        bool turnOff;
        int shownSamples;  // the button ticked afterwards
    };
    // Without a version, missing keys default to shadow, shader and index 2; with version 1 they
    // default to false and 0. An index out of range (9, 99, -1) becomes 0 in either layout, while
    // 5 is kept. "abc" converts to 0 and reads like a missing version.
    const Case cases[] = {
        {{{"registryVersion", 1}}, false, false, 0, false, 0},
        {{{"registryVersion", 1}, {"samples", 9}}, false, false, 0, false, 0},
        {{{"samples", 9}}, true, true, 0, false, 0},
        {{{"samples", 99}}, true, true, 0, false, 0},
        {{{"registryVersion", 1}, {"samples", -1}, {"viewShadow", true}}, true, false, 0, false, 0},
        {{{"registryVersion", QStringLiteral("abc")}, {"useShader", false}}, true, false, 2, false, 2},
        {{{"registryVersion", 1}, {"samples", 5}, {"turnOffOption", true}}, false, false, 5, true, 5},
        // Written by a newer program: nothing read, the form's ticks stay.
        {{{"registryVersion", 2}, {"viewShadow", true}, {"useShader", true}, {"samples", 3}}, false, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each pass keeps one case's keys out of the next, where they would hide
        // a default.
        ScopedSettingsFolder folder;
        Store(c.stored);
        DialogGraphicOption dialog;
        dialog.ReadSettings();
        EXPECT_EQ(dialog.IsViewShadow(), c.shadow);
        EXPECT_EQ(dialog.IsUseShader(), c.shader);
        EXPECT_EQ(dialog.GetSampleIndex(), c.samples);
        EXPECT_EQ(dialog.IsTurnOffOption(), c.turnOff);
        EXPECT_EQ(dialog.OffButton->group()->checkedId(), c.shownSamples);
        // In the newer layout the getters say false while the form's boxes stay ticked, so the two
        // are checked separately.
        if (c.stored.value("registryVersion").toInt() == 2) {
            EXPECT_TRUE(dialog.ViewShadow->isChecked());
            EXPECT_TRUE(dialog.UseShader->isChecked());
            EXPECT_TRUE(dialog.OffButton->isChecked());
        }
    }
}

TEST(DialogGraphicOption, ThirtyTwoSamplesAreAskedForByTheNextMainWindow)
{
    ScopedSettingsFolder folder;
    // The store must be filled before the window is built, because the view's sample count is part
    // of the format its OpenGL context is created with.
    Store({{"registryVersion", 1}, {"viewShadow", true}, {"useShader", true}, {"samples", 5}});
    WindowInFrame<> built;
    EXPECT_EQ(built.window->GetGraphicOptionDialog()->GetSampleIndex(), 5);
    EXPECT_EQ(Tandrel::Library::Instance().GetSampleCount(), 32u);
    EXPECT_EQ(built.window->GetView3DWidget()->format().samples(), 32);
}

}  // namespace DialogGraphicOptionTests
