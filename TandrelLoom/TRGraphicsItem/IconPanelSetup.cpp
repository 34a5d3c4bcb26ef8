/*
 * Builds the icon panels over the 3D view from the main window's actions and menus, then shows,
 * hides and refreshes them as a group. CreateView3DIconPanels looks its actions and menus up by
 * object name and stores the panels in the 3D host, and the later calls fetch them from there and
 * skip the null ones. The class keeps no state of its own: the host holds the panels, and each
 * action carries its plain tool tip as a dynamic property.
 */
#include "IconPanelSetup.h"

#include "BasePanel.h"
#include "CheckIconPanel.h"
#include "GroupIconPanel.h"
#include "HostWindow.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>

#include <array>

namespace {

// Keeps the order of the names and drops those the window does not find. An empty result makes the
// caller leave that check panel out.
QList<QAction*> CollectActions(const HostWindow& window, std::initializer_list<const char*> names)
{
    QList<QAction*> actions;
    for (const char* name : names) {
        if (QAction* action = window.FindAction(QString::fromLatin1(name)))
            actions.append(action);
    }
    return actions;
}

}  // namespace

void IconPanelSetup::AddShortcutHintsToToolTips(const std::vector<QAction*>& actions)
{
    static constexpr const char* kPlainToolTip = "plainToolTip";
    for (QAction* action : actions) {
        QVariant plain = action->property(kPlainToolTip);
        // An invalid value marks an action not seen before. With the tip "Show" and the shortcut
        // Ctrl+1 the result is "Show ( Ctrl+1 )"; after a change to Ctrl+2 the stored "Show" gives
        // "Show ( Ctrl+2 )", with no second hint appended. A tip set elsewhere in between is
        // overwritten from the stored one.
        if (!plain.isValid()) {
            plain = action->toolTip();
            action->setProperty(kPlainToolTip, plain);
        }
        const QString tip = plain.toString();
        if (tip.isEmpty())
            continue;
        const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
        action->setToolTip(shortcut.isEmpty() ? tip : tip + QStringLiteral(" ( ") + shortcut + QStringLiteral(" )"));
    }
}

void IconPanelSetup::CreateView3DIconPanels(HostWindow& window)
{
    View3DWidget* widget = window.GetView3DWidget();
    QtView3D* host = widget != nullptr ? widget->GetScene() : nullptr;
    // Built once: a second set would stand over the first.
    if (host == nullptr || host->GetClothCheckPanel() != nullptr || host->GetAvatarCheckPanel() != nullptr ||
        host->GetClothGroupPanel() != nullptr || host->GetAvatarGroupPanel() != nullptr)
        return;
    const QList<QAction*> cloth =
        CollectActions(window, {"action_ShowCloth", "action_ShowContactPoint", "action_ShowClothSeamLine",
                                "actionShow_Seam_Spring", "action_ShowClothFixedPoint"});
    const QList<QAction*> avatar = CollectActions(
        window, {"action_AvatarHide", "action_ShowArrangement", "action_ShowPan", "actionX_Ray", "actionShow_Measure"});
    // The four panels are given fixed places in one column, at y 10, 51, 90 and 129, so a missing
    // one does not shift the others.
    CheckIconPanel* clothPanel =
        cloth.isEmpty() ? nullptr : QtView3D::CreateCheckIconPanel(host, cloth, QPointF(10.0, 10.0), 0);
    CheckIconPanel* avatarPanel =
        avatar.isEmpty() ? nullptr : QtView3D::CreateCheckIconPanel(host, avatar, QPointF(10.0, 51.0), 1);
    GroupIconPanel* clothStyles = QtView3D::CreateGroupIconPanel(
        host, window.FindMenu(QStringLiteral("menuCloth_Rendering_Style")), QPointF(10.0, 90.0), 0);
    GroupIconPanel* avatarStyles = QtView3D::CreateGroupIconPanel(
        host, window.FindMenu(QStringLiteral("menuAvatar_Rendering_Style")), QPointF(10.0, 129.0), 1);
    // Some of these may be null, which is why the check at the top looks at all four panels before
    // it builds.
    host->SetIconPanels(clothPanel, avatarPanel, clothStyles, avatarStyles);
}

void IconPanelSetup::SetView3DIconPanelsVisible(QtView3D& host, bool visible)
{
    for (CheckIconPanel* panel : {host.GetClothCheckPanel(), host.GetAvatarCheckPanel()}) {
        if (panel != nullptr)
            panel->SetHeadIconsVisible(visible);
    }
    for (GroupIconPanel* panel : {host.GetClothGroupPanel(), host.GetAvatarGroupPanel()}) {
        if (panel == nullptr)
            continue;
        // Besides their head icons, the group panels have a background to switch and a flag that
        // records the state.
        panel->SetBackgroundVisible(visible);
        panel->SetHeadIconsVisible(visible);
        panel->SetOpenFlag(visible);
    }
    host.RequestRedraw();
}

void IconPanelSetup::KeepView3DIconsInStep(QtView3D& host)
{
    const std::array<BasePanel*, 4> panels{host.GetClothCheckPanel(), host.GetAvatarCheckPanel(),
                                           host.GetClothGroupPanel(), host.GetAvatarGroupPanel()};
    // Both kinds of panel are refreshed through their common base; a null entry is a panel the
    // host does not have.
    for (BasePanel* panel : panels) {
        if (panel != nullptr)
            panel->KeepInStep();
    }
}
