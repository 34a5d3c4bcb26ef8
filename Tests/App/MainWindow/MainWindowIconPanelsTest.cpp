// The four icon panels over the 3D window in the running main window: the
// first frame builds them from the window's actions, and a click on an icon
// switches its action and shows the new state.
#include <GL/glew.h>

#include "ViewHost/GraphicsView.h"
#include "MainWindowFixture.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/BaseIcon.h"
#include "TRGraphicsItem/BasePanel.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "ViewHost/View3DWidget.h"

#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using TandrelAppTest::RunFirstTick;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

class MainWindowIconPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        Tandrel::Library::Instance().SetApplicationMode(1);
        m_built = std::make_unique<WindowInFrame<>>();
        m_built->frame->resize(1600, 1000);
        m_built->frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_built->frame.get()));
        m_widget = m_built->window->GetView3DWidget();
        ASSERT_NE(m_widget, nullptr);
        ASSERT_TRUE(TandrelAppTest::WaitForSceneGL(*m_widget));
    }
    void TearDown() override
    {
        // The avatar's nodes go with the window's scene.
        if (m_built)
            Tandrel::Library::Instance().ClearAvatar();
        m_built.reset();
    }

    QtView3D& Scene() const { return *m_widget->GetScene(); }

    // Where the middle of the icon stands in the 3D window.
    QPoint WindowPoint(const BaseIcon& icon) const
    {
        return m_widget->GetGraphicsView()->mapFromScene(icon.mapToScene(icon.boundingRect().center()));
    }

    QColor ShownAt(const QPoint& point) const { return m_widget->grabFramebuffer().pixelColor(point); }

    static QColor Middle(const QAction& action, QIcon::Mode mode, QIcon::State state)
    {
        const QImage picture =
            action.icon().pixmap(BaseIcon::kIconSize, BaseIcon::kIconSize, mode, state).toImage();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }

    // How many pixels differ between the two pictures right of the given column.
    static int DifferingPixels(const QImage& a, const QImage& b, int fromColumn)
    {
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
            for (int x = fromColumn; x < std::min(a.width(), b.width()); ++x)
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        return count;
    }

    ScopedSettingsFolder m_settings;
    std::unique_ptr<WindowInFrame<>> m_built;
    View3DWidget* m_widget = nullptr;
};

TEST_F(MainWindowIconPanels, TheFirstFrameBuildsTheFourPanelsFromTheWindowsActions)
{
    EXPECT_EQ(Scene().GetClothCheckPanel(), nullptr);
    RunFirstTick(*m_built->window);

    const std::array<BasePanel*, 4> panels{Scene().GetClothCheckPanel(), Scene().GetAvatarCheckPanel(),
                                           Scene().GetClothGroupPanel(), Scene().GetAvatarGroupPanel()};
    const std::array<int, 4> ys{10, 51, 90, 129};
    for (size_t i = 0; i < panels.size(); ++i) {
        ASSERT_NE(panels[i], nullptr) << i;
        EXPECT_EQ(panels[i]->GetX(), 10) << i;
        EXPECT_EQ(panels[i]->GetY(), ys[i]) << i;
    }
    EXPECT_EQ(Scene().GetClothCheckPanel()->GetHeadIcon()->GetAction(),
              m_built->window->FindAction(QStringLiteral("action_ShowCloth")));
    EXPECT_EQ(Scene().GetAvatarCheckPanel()->GetHeadIcon()->GetAction(),
              m_built->window->FindAction(QStringLiteral("action_AvatarHide")));
    EXPECT_EQ(Scene().GetClothGroupPanel()->GetHeadIcon()->GetAction(),
              m_built->window->FindAction(QStringLiteral("action_ClothTexture")));
    EXPECT_EQ(Scene().GetAvatarGroupPanel()->GetHeadIcon()->GetAction(),
              m_built->window->FindAction(QStringLiteral("action_AvatarFill")));

    // A later reload of the preferences builds no second set.
    m_built->window->ReloadPreferences();
    EXPECT_EQ(Scene().GetClothCheckPanel(), panels[0]);
    EXPECT_EQ(Scene().GetAvatarGroupPanel(), panels[3]);
}

TEST_F(MainWindowIconPanels, AClickOnTheAvatarsIconHidesAndShowsTheAvatar)
{
    RunFirstTick(*m_built->window);
    // The avatar panel's icons take clicks while there is an avatar.
    ASSERT_TRUE(Scene().LoadAvatarStyle(
        Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
    const CheckIconPanel* panel = Scene().GetAvatarCheckPanel();
    ASSERT_NE(panel, nullptr);
    const BaseIcon* head = panel->GetHeadIcon();
    ASSERT_NE(head, nullptr);
    QAction& shown = *head->GetAction();
    ASSERT_EQ(shown.objectName(), QStringLiteral("action_AvatarHide"));
    ASSERT_TRUE(shown.isChecked());

    // Away from the mouse, the icon shows its action's state: checked and
    // bright while the avatar shows, unchecked and dimmed while it is hidden.
    const QPoint at = WindowPoint(*head);
    const QPoint away = at + QPoint(0, 300);
    const auto clickAndLeave = [this, &at, &away] {
        QTest::mouseMove(m_widget, at);
        QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(m_widget, away);
        return m_widget->grabFramebuffer();
    };
    QTest::mouseMove(m_widget, away);
    const QImage withAvatar = m_widget->grabFramebuffer();
    ASSERT_EQ(withAvatar.pixelColor(at), Middle(shown, QIcon::Normal, QIcon::On));
    ASSERT_NE(Middle(shown, QIcon::Normal, QIcon::On), Middle(shown, QIcon::Disabled, QIcon::Off));

    const QImage withoutAvatar = clickAndLeave();
    EXPECT_FALSE(shown.isChecked());
    EXPECT_EQ(withoutAvatar.pixelColor(at), Middle(shown, QIcon::Disabled, QIcon::Off));
    // Right of the panels the avatar is gone from the picture.
    EXPECT_GT(DifferingPixels(withAvatar, withoutAvatar, 60), 0);

    const QImage again = clickAndLeave();
    EXPECT_TRUE(shown.isChecked());
    EXPECT_EQ(again.pixelColor(at), Middle(shown, QIcon::Normal, QIcon::On));
    EXPECT_GT(DifferingPixels(withoutAvatar, again, 60), 0);
}

}  // namespace
