/*
 * Holds the state shared by icon panels and decides when one may open. A hover sets which icons
 * react and, if the panel's object is shown, calls AnimateOpen, which does nothing here and is
 * left to derived panels, as are MoveBy and the background. ShowOpen sets visibility, rectangle
 * and m_open together. KeepInStep, meant to be called repeatedly, closes the panel when its object
 * is no longer shown and repaints it if the state behind its icons differs from the last call.
 */
#include "BasePanel.h"

#include "BaseIcon.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QAction>
#include <QGraphicsScene>

BasePanel::BasePanel(QGraphicsScene* scene, int kind) : m_kind(kind), m_scene(scene) {}

BasePanel::~BasePanel() = default;

QRectF BasePanel::boundingRect() const
{
    // An empty rectangle gets no hover events; a derived panel that wants them has to return an
    // area of its own.
    return QRectF();
}

void BasePanel::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void BasePanel::AddIcon(BaseIcon* icon)
{
    if (icon != nullptr && !icon->GetPixmap().isNull())
        m_icons.append(icon);
}

void BasePanel::SetAllIconsVisible(bool visible)
{
    for (BaseIcon* icon : m_icons) {
        icon->setVisible(visible);
        icon->update();
    }
    m_open = visible;
}

void BasePanel::SetHeadIconsVisible(bool visible)
{
    for (BaseIcon* icon : m_icons) {
        if (icon->IsHead())
            icon->setVisible(visible);
    }
}

void BasePanel::ShowOpen(bool open)
{
    for (BaseIcon* icon : m_icons) {
        if (!icon->IsHead()) {
            icon->setVisible(open);
            icon->update();
        }
    }
    // The rectangle follows the visible icons, so a derived panel that returns it as its bounds
    // does not react to the pointer over hidden ones.
    SetPanelRect(ComputeRect(open));
    SetBackgroundOpen(open);
    m_open = open;
    update();
}

void BasePanel::AnimateOpen(bool) {}

void BasePanel::SetVertical(bool vertical)
{
    m_vertical = vertical;
}

void BasePanel::SetPanelRect(const QRectF& rect)
{
    // Must come before the assignment, since a derived boundingRect may return m_panelRect.
    prepareGeometryChange();
    m_panelRect = rect;
}

void BasePanel::SetKind(int kind)
{
    m_kind = kind;
}

void BasePanel::SetIconsInteractive(bool available, bool on)
{
    for (BaseIcon* icon : m_icons)
        icon->SetInteractive(icon->IsHead() && on ? true : available);
}

void BasePanel::OnHoverChanged(bool entered)
{
    const bool available = IsAvailable(m_kind);
    const bool on = IsOn(m_kind);
    SetIconsInteractive(available, on);
    // With the object hidden, nothing is animated on entering or leaving; a panel still open is
    // then closed by KeepInStep.
    if (on)
        AnimateOpen(entered);
}

int BasePanel::GetX() const
{
    return static_cast<int>(pos().x());
}

int BasePanel::GetY() const
{
    return static_cast<int>(pos().y());
}

int BasePanel::GetHeight() const
{
    return static_cast<int>(boundingRect().height());
}

int BasePanel::GetWidth() const
{
    return static_cast<int>(boundingRect().width());
}

BaseIcon* BasePanel::FindIcon(const QAction* action) const
{
    for (BaseIcon* icon : m_icons) {
        if (icon->GetAction() == action)
            return icon;
    }
    return nullptr;
}

QRectF BasePanel::ComputeRect(bool open) const
{
    // The first icon alone gives the closed size. Three 40 x 40 icons make 40 x 40 closed, 120 x
    // 40 open in a row and 40 x 120 open in a column.
    if (m_icons.isEmpty())
        return QRectF();
    QSizeF size = m_icons.front()->boundingRect().size();
    if (open) {
        for (qsizetype i = 1; i < m_icons.size(); ++i) {
            const QSizeF more = m_icons[i]->boundingRect().size();
            if (m_vertical)
                size.rheight() += more.height();
            else
                size.rwidth() += more.width();
        }
    }
    return QRectF(0.0, 0.0, static_cast<int>(size.width()), static_cast<int>(size.height()));
}

BaseIcon* BasePanel::GetHeadIcon() const
{
    for (qsizetype i = m_icons.size(); i-- > 0;) {
        if (m_icons[i]->IsHead())
            return m_icons[i];
    }
    return nullptr;
}

bool BasePanel::IsAvailable(int kind) const
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    if (kind == 1)
        return library.GetAvatar().GetRoot() != nullptr;
    return library.GetClothController() != nullptr && !library.IsInteractionMode13To16();
}

bool BasePanel::IsOn(int kind) const
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    if (kind == 1) {
        const Tandrel::Transformer3D* root = library.GetAvatar().GetRoot();
        return root != nullptr && root->IsVisible();
    }
    const Tandrel::ClothController* cloth = library.GetClothController();
    return cloth != nullptr && cloth->GetRenderTransformer() != nullptr &&
           cloth->GetRenderTransformer()->IsVisible() && !library.IsInteractionMode13To16();
}

void BasePanel::MoveBy(const QPointF&) {}

void BasePanel::SetBackgroundOpen(bool) {}

void BasePanel::UpdateSceneItems()
{
    update();
    for (BaseIcon* icon : m_icons)
        icon->update();
}

std::vector<int> BasePanel::Fingerprint() const
{
    // After the two object flags comes one number per icon: 1 for checked plus 2 for enabled. A
    // shown object with one checked and one unchecked icon, both enabled, gives {1, 1, 3, 2}.
    // Adding an icon changes the length and so counts as a change too.
    std::vector<int> state{IsAvailable(m_kind) ? 1 : 0, IsOn(m_kind) ? 1 : 0};
    for (const BaseIcon* icon : m_icons) {
        const QAction* action = icon->GetAction();
        state.push_back((action->isChecked() ? 1 : 0) | (action->isEnabled() ? 2 : 0));
    }
    return state;
}

bool BasePanel::KeepInStep()
{
    bool changed = false;
    // ShowOpen clears m_open, so the closing happens once and not on each tick.
    if (m_open && !IsOn(m_kind)) {
        ShowOpen(false);
        changed = true;
    }
    std::vector<int> state = Fingerprint();
    // m_lastFingerprint starts empty while a fingerprint has at least two numbers, so the first
    // call repaints.
    if (state != m_lastFingerprint) {
        m_lastFingerprint = std::move(state);
        UpdateSceneItems();
        changed = true;
    }
    return changed;
}

void BasePanel::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverEnterEvent(event);
    OnHoverChanged(true);
}

void BasePanel::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    OnHoverChanged(false);
}
