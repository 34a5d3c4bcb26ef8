/*
 * Checks the icon panels of the 3D view by registering actions in a HostTestWindow, letting
 * IconPanelSetup build the panels from them, and then moving the pointer, checking an action or
 * grabbing the framebuffer. The actions have to exist before the panels are created. Tests that
 * send pointer moves or read pixels show the window first; the others look at panel state alone.
 * Animations are checked by their end values and moved on by hand, so no test waits for one to
 * play.
 */
#include "HostCloth.h"
#include "HostEvents.h"
#include "HostTestWindow.h"

#include "TRGraphicsItem/BaseIcon.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "TRGraphicsItem/IconPanelSetup.h"

#include <QActionGroup>
#include <QPropertyAnimation>

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// The four panels' actions and menus as the main window's form has them.
struct PanelActions {
    explicit PanelActions(HostTestWindow& window)
    {
        // Nine actions, five for the cloth panel and four for the avatar panel. The first one
        // registered gets icon seed 0, which the framebuffer test relies on for its expected
        // colour, so action_ShowCloth has to stay in front.
        for (const char* name : {"action_ShowCloth", "action_ShowContactPoint", "action_ShowClothSeamLine",
                                 "actionShow_Seam_Spring", "action_ShowClothFixedPoint", "action_AvatarHide",
                                 "action_ShowArrangement", "action_ShowPan", "actionX_Ray"})
            window.AddAction(QString::fromLatin1(name), true);
        for (const char* menuName : {"menuCloth_Rendering_Style", "menuAvatar_Rendering_Style"}) {
            QMenu* menu = window.AddMenu(QString::fromLatin1(menuName));
            // An action group is exclusive by default, so checking one style unchecks the one
            // before. The first of the three starts checked.
            auto* group = new QActionGroup(menu);
            for (int i = 0; i < 3; ++i) {
                QAction* style = window.AddAction(QStringLiteral("%1_%2").arg(QLatin1String(menuName)).arg(i), i == 0);
                group->addAction(style);
                menu->addAction(style);
                // The fifth letter tells the menus apart: C in menuCloth goes to index 0, A in
                // menuAvatar to index 1.
                styles[menuName[4] == 'C' ? 0 : 1].push_back(style);
            }
        }
    }
    std::array<std::vector<QAction*>, 2> styles;
};

}  // namespace

TEST(IconPanel, FourPanelsStandInTheTopLeftCorner)
{
    HostTestWindow window;
    PanelActions actions(window);
    window.AddAction(QStringLiteral("actionShow_Measure"), true, false);
    IconPanelSetup::CreateView3DIconPanels(window);
    QtView3D* scene = window.Scene3D();
    const std::array<BasePanel*, 4> panels{scene->GetClothCheckPanel(), scene->GetAvatarCheckPanel(),
                                           scene->GetClothGroupPanel(), scene->GetAvatarGroupPanel()};
    // Written out because the steps are uneven: 41 pixels from the first panel to the second, then
    // 39 and 39.
    const std::array<int, 4> ys{10, 51, 90, 129};
    for (size_t i = 0; i < panels.size(); ++i) {
        ASSERT_NE(panels[i], nullptr);
        EXPECT_EQ(panels[i]->GetX(), 10);
        EXPECT_EQ(panels[i]->GetY(), ys[i]);
        EXPECT_FALSE(panels[i]->IsOpen());
    }
    EXPECT_EQ(scene->GetClothCheckPanel()->GetIcons().size(), 5);
    // The measure action has no picture: no icon for it.
    EXPECT_EQ(scene->GetAvatarCheckPanel()->GetIcons().size(), 4);
    // The head of a group panel is its checked style, here the first.
    EXPECT_EQ(scene->GetClothGroupPanel()->GetHeadIcon()->GetAction(), actions.styles[0][0]);
}

TEST(IconPanel, ClothPanelOpensOnlyOverAGarment)
{
    HostTestWindow window;
    PanelActions actions(window);
    ASSERT_TRUE(window.ShowAndWait());
    IconPanelSetup::CreateView3DIconPanels(window);
    CheckIconPanel* panel = window.Scene3D()->GetClothCheckPanel();
    QWidget* view = window.Viewport3D();
    // The point is 20 pixels into a panel that starts at (10, 10), so it is over the head icon.
    Move(view, QPoint(30, 30));
    EXPECT_FALSE(panel->IsOpen());
    // Leaves the panel again, so that the next move to it comes from outside once a garment
    // exists.
    Move(view, QPoint(600, 400));

    ASSERT_NE(MakeHostCloth(window), nullptr);
    // Only the panel is watched: the scene under it need not be drawn.
    Library::Instance().SetRenderEnabled(false);
    Move(view, QPoint(30, 30));
    ASSERT_TRUE(panel->IsOpen());
    const QList<BaseIcon*> icons = panel->GetIcons();
    // Runs along the row: each icon that is not the head ends one icon width plus 2 further right.
    // Icons 40 wide would end at 42, 84 and so on. After the loop x is the place of the last icon,
    // which the checks below use.
    qreal x = 0.0;
    for (BaseIcon* icon : icons) {
        if (icon->IsHead())
            continue;
        x += icon->boundingRect().width() + 2.0;
        QPropertyAnimation* grow = icon->GetPosAnimation();
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(grow->endValue().toPointF(), QPointF(x, 0.0));
        // The flight starts 20 pixels to the right of the final place and 20 below it.
        EXPECT_EQ(grow->startValue().toPointF(), QPointF(x + 20.0, 20.0));
        EXPECT_EQ(grow->duration(), 600);
        EXPECT_EQ(grow->easingCurve().type(), QEasingCurve::OutBounce);
        EXPECT_EQ(icon->GetScaleAnimation()->duration(), 600);
    }
    // At its end the animation has put the icon in its place, at full size.
    QPropertyAnimation* last = icons.back()->GetPosAnimation();
    EXPECT_EQ(last->state(), QAbstractAnimation::Running);
    // Jumps to the end of the animation instead of waiting 600 ms for it.
    last->setCurrentTime(last->duration());
    icons.back()->GetScaleAnimation()->setCurrentTime(600);
    EXPECT_EQ(icons.back()->pos(), QPointF(x, 0.0));
    EXPECT_EQ(icons.back()->transform().m11(), 1.0);

    Move(view, QPoint(600, 400));
    EXPECT_FALSE(panel->IsOpen());
    for (BaseIcon* icon : icons) {
        if (icon->IsHead())
            continue;
        // Hidden at once, although the way back to the head is still set up as a 200 ms animation.
        EXPECT_FALSE(icon->isVisible());
        EXPECT_EQ(icon->GetPosAnimation()->duration(), 200);
        EXPECT_EQ(icon->GetPosAnimation()->endValue().toPointF(), QPointF(0.0, 0.0));
    }
}

TEST(IconPanel, AStyleChangeSwapsTheHeadWithoutOpening)
{
    HostTestWindow window;
    PanelActions actions(window);
    IconPanelSetup::CreateView3DIconPanels(window);
    GroupIconPanel* panel = window.Scene3D()->GetClothGroupPanel();
    BaseIcon* oldHead = panel->GetHeadIcon();
    QAction* chosen = actions.styles[0][2];
    // Fetched before the change, to show that the same icon object becomes the head and no new one
    // is made.
    BaseIcon* chosenIcon = panel->FindIcon(chosen);
    ASSERT_NE(chosenIcon, nullptr);
    chosen->setChecked(true);
    EXPECT_EQ(panel->GetHeadIcon(), chosenIcon);
    EXPECT_EQ(panel->GetIcons().front(), chosenIcon);
    // The new head is stacked above the old one while they change places.
    EXPECT_EQ(chosenIcon->zValue(), 2.0);
    EXPECT_EQ(oldHead->zValue(), 0.0);
    EXPECT_EQ(chosenIcon->GetPosAnimation()->duration(), 250);
    EXPECT_FALSE(panel->IsOpen());
}

TEST(IconPanel, HiddenPanelsLeaveNoIconInAGrab)
{
    HostTestWindow window;
    PanelActions actions(window);
    ASSERT_TRUE(window.ShowAndWait());
    IconPanelSetup::CreateView3DIconPanels(window);
    QTest::qWait(100);
    // Without a garment the cloth panel's head draws disabled.
    const QColor head =
        HostTestWindow::MakeIcon(0).pixmap(40, 40, QIcon::Disabled, QIcon::On).toImage().pixelColor(20, 20);
    // Pixel (30, 30) of the view is pixel (20, 20) of the head icon, as the panel starts at (10,
    // 10).
    QImage image = window.Widget3D()->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(30, 30), head);

    IconPanelSetup::SetView3DIconPanelsVisible(*window.Scene3D(), false);
    image = window.Widget3D()->grabFramebuffer();
    // Hiding has to change this pixel, or the match after showing the panels again would prove
    // nothing.
    EXPECT_NE(image.pixelColor(30, 30), head);

    IconPanelSetup::SetView3DIconPanelsVisible(*window.Scene3D(), true);
    image = window.Widget3D()->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(30, 30), head);
}

TEST(IconPanel, ToolTipsShowTheirShortcut)
{
    HostTestWindow window;
    QAction* undo = window.AddAction(QStringLiteral("actionUndo"));
    // Replaces the tool tip AddAction set, which is the action's name.
    undo->setToolTip(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    QAction* plain = window.AddAction(QStringLiteral("actionPlain"));
    plain->setToolTip(QStringLiteral("Plain"));
    IconPanelSetup::AddShortcutHintsToToolTips({undo, plain});
    // The hint is added in brackets after the text; an action without a shortcut keeps its tool
    // tip unchanged.
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo ( Ctrl+Z )"));
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Plain"));
    // A second reload, after the shortcut changed, names the new one alone.
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    IconPanelSetup::AddShortcutHintsToToolTips({undo, plain});
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo ( Ctrl+U )"));
}
