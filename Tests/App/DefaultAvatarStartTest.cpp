// A first start of the program, as the user meets it: the first frame opens
// the start-up project beside the program, whose scene holds the western
// woman with her boards, points and measures; she stands in the 3D window,
// head and feet within it, and the avatar editor opens over her with her
// row chosen.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/StyleListWidget.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "MainWindowFixture.h"

#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Support/RecordingMessageSink.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace default_avatar_start_test {

using Tandrel::Library;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// The window of this test stands for a start of the program.
struct FirstTick : Tandrel::View3DBase {
    using Tandrel::View3DBase::RearmFirstTick;
};

int Difference(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(DefaultAvatarStart, TheFirstFrameShowsTheWesternWomanFramedWithTheEditorOverHer)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink messages;
    WindowInFrame<> built;
    built.frame->resize(1400, 900);
    built.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(built.frame.get()));
    View3DWidget* widget = built.window->GetView3DWidget();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(TandrelAppTest::WaitForSceneGL(*widget));
    FirstTick::RearmFirstTick();
    widget->GetScene()->OnTimerTick();
    QApplication::processEvents();

    // The avatar with her parts, before the user did anything, and no
    // message about it.
    EXPECT_TRUE(messages.Messages().empty());
    Library& library = Library::Instance();
    Tandrel::Avatar& avatar = library.GetAvatar();
    ASSERT_TRUE(avatar.IsLoaded());
    ASSERT_NE(avatar.GetMainSkin(), nullptr);
    EXPECT_TRUE(library.GetRecentFileInfo(Library::kRecentAvatar)
                    .GetFilePath()
                    .endsWith(QStringLiteral("/woman_west_body_V0_2_7.dae")));
    EXPECT_EQ(library.GetPans().size(), 9u);
    EXPECT_EQ(library.GetArrangements().size(), 14u);
    EXPECT_FALSE(avatar.GetMeasures().empty());
    EXPECT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));

    // The editor over her, her row chosen.
    Tandrel::DialogAvatarEditor* editor = built.window->GetAvatarEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    const QList<QListWidgetItem*> chosen = editor->GetAvatarList()->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(editor->GetAvatarList()->row(chosen.front()), 1);

    // In the 3D window: the rows the body covers lie within the frame, with
    // background above the head and below the feet, and the body's middle
    // column shows her.
    widget->update();
    QApplication::processEvents();
    const QImage frame = widget->grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    const int middle = frame.width() / 2;
    const auto isBody = [&frame](int x, int y) {
        return Difference(frame.pixelColor(x, y), frame.pixelColor(1, y)) > 60;
    };
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        bool covered = false;
        for (int x = middle - frame.width() / 8; x <= middle + frame.width() / 8 && !covered; ++x)
            covered = isBody(x, y);
        if (covered) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0) << "no avatar in the 3D window";
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, frame.height() - 1);
    // Tall in the frame: more than half its height.
    EXPECT_GT(bottom - top, frame.height() / 2);
    EXPECT_TRUE(isBody(middle, (top + bottom) / 2));
}

}  // namespace default_avatar_start_test
