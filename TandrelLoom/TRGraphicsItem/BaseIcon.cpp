/*
 * Draws one action's icon as a graphics item and turns clicks on it into triggers of that action.
 * A click triggers the action, its toggled signal reaches OnChangeIconState, the panel refreshes,
 * and the next paint reads the action afresh; hover and press are kept as flags that help choose
 * the picture. Animations are created on demand, and the moving methods assert that those they
 * need exist, so the matching Create call must come first.
 */
#include "BaseIcon.h"

#include "BasePanel.h"
#include "CheckIconPanel.h"
#include "GroupIconPanel.h"

#include "Common/TRAssert.h"

#include <QAction>
#include <QEasingCurve>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTransform>

BaseIcon::BaseIcon(QGraphicsItem* parent, QAction* action) : QGraphicsObject(parent), m_action(action)
{
    setAcceptHoverEvents(true);
    setFlag(ItemIsSelectable);
    setCacheMode(DeviceCoordinateCache);
    if (!Tandrel::trAssert(action != nullptr, __FILE__, __LINE__))
        return;
    setToolTip(action->toolTip());
    UpdatePixmap();
    OnChangeIconState(action->isChecked());
    connect(action, &QAction::toggled, this, &BaseIcon::OnChangeIconState);
}

BaseIcon::~BaseIcon()
{
    // deleteLater leaves each animation to the event loop, so one that is calling into this icon
    // is not destroyed inside its own call; clearing the parent keeps QObject from deleting it
    // along with the icon.
    for (QPropertyAnimation* animation : {m_posAnimation, m_rotationAnimation, m_scaleAnimation}) {
        if (animation != nullptr) {
            animation->stop();
            animation->setParent(nullptr);
            animation->deleteLater();
        }
    }
}

QRectF BaseIcon::boundingRect() const
{
    return QRectF(m_targetRect);
}

void BaseIcon::UpdatePixmap()
{
    if (m_action == nullptr)
        return;
    m_pixmap = m_action->icon().pixmap(kIconSize, kIconSize, QIcon::Normal, QIcon::Off);
    // boundingRect returns m_targetRect, so the scene must be told before the rectangle changes,
    // or it would keep stale bounds.
    prepareGeometryChange();
    m_targetRect = QRect(QPoint(0, 0), m_pixmap.size());
    m_sourceRect = m_targetRect;
}

// Hover outranks press, and press outranks the resting picture. A hovered, pressed icon with a
// checked, enabled action in a panel whose object is shown gives Selected/On; pressed without
// hover, it keeps the last painted picture. Without a panel, only the enabling counts, not the
// check.
QPixmap BaseIcon::ChoosePixmap() const
{
    const QIcon icon = m_action->icon();
    const auto* panel = dynamic_cast<const BasePanel*>(parentItem());
    const bool checked = m_action->isChecked();
    const bool enabled = m_action->isEnabled();
    const bool kindOn = panel != nullptr && panel->IsOn(panel->GetKind());
    const QIcon::State checkedState = checked ? QIcon::On : QIcon::Off;
    const auto pick = [&icon](QIcon::Mode mode, QIcon::State state) {
        return icon.pixmap(kIconSize, kIconSize, mode, state);
    };
    if (m_hover) {
        const bool isCheckPanel = dynamic_cast<const CheckIconPanel*>(parentItem()) != nullptr;
        // Icons in a CheckIconPanel stay live under the pointer while the object is hidden; in
        // other panels they look disabled then.
        if ((!kindOn && !isCheckPanel) || !enabled)
            return pick(QIcon::Disabled, QIcon::On);
        return pick(m_pressed ? QIcon::Selected : QIcon::Active, checkedState);
    }
    if (m_pressed)
        return m_pixmap;
    if (panel != nullptr) {
        if (!enabled)
            return pick(QIcon::Disabled, QIcon::Off);
        return pick(kindOn ? QIcon::Normal : QIcon::Disabled, checkedState);
    }
    return pick(enabled ? QIcon::Normal : QIcon::Disabled, enabled ? QIcon::On : QIcon::Off);
}

void BaseIcon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_action == nullptr)
        return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_pixmap = ChoosePixmap();
    painter->drawPixmap(m_targetRect, m_pixmap, m_sourceRect);
}

void BaseIcon::CreatePosAnimation()
{
    if (m_posAnimation == nullptr)
        m_posAnimation = new QPropertyAnimation(this, "pos", this);
}

void BaseIcon::CreateRotationAnimation()
{
    if (m_rotationAnimation == nullptr)
        m_rotationAnimation = new QPropertyAnimation(this, "rotation", this);
}

void BaseIcon::CreateScaleAnimation()
{
    if (m_scaleAnimation == nullptr)
        m_scaleAnimation = new QPropertyAnimation(this, "iconScale", this);
}

void BaseIcon::Animate(QPropertyAnimation* animation, const QVariant& from, const QVariant& to, int milliseconds,
                       int easing)
{
    // start() does nothing on a running animation, so the old move must be stopped first; callers
    // that pass pos() continue from where the icon has got to.
    animation->stop();
    animation->setDuration(milliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(static_cast<QEasingCurve::Type>(easing));
    animation->start();
}

void BaseIcon::MoveWithBounce(const QPointF& to, float milliseconds)
{
    if (!Tandrel::trAssert(m_posAnimation != nullptr, __FILE__, __LINE__))
        return;
    Animate(m_posAnimation, pos(), to, static_cast<int>(milliseconds), QEasingCurve::OutBounce);
}

void BaseIcon::MoveLinear(const QPointF& to, float milliseconds)
{
    if (!Tandrel::trAssert(m_posAnimation != nullptr, __FILE__, __LINE__))
        return;
    Animate(m_posAnimation, pos(), to, static_cast<int>(milliseconds), QEasingCurve::Linear);
}

void BaseIcon::Slide(const QPointF& to)
{
    if (!Tandrel::trAssert(m_posAnimation != nullptr, __FILE__, __LINE__))
        return;
    Animate(m_posAnimation, pos(), to, 250, QEasingCurve::Linear);
}

void BaseIcon::Appear(const QPointF& to)
{
    if (!Tandrel::trAssert(m_posAnimation != nullptr && m_scaleAnimation != nullptr, __FILE__, __LINE__))
        return;
    // Scaling works from the top left corner, so position and scale must share duration and curve
    // to hold the centre still. A 40 x 40 icon going to (42, 0) starts at (62, 20) with scale 0;
    // at scale 0.5 it is at (52, 10), still centred on (62, 20).
    const QPointF centre = to + QPointF(m_targetRect.width() / 2, m_targetRect.height() / 2);
    Animate(m_posAnimation, centre, to, 600, QEasingCurve::OutBounce);
    Animate(m_scaleAnimation, QPointF(0.0, 0.0), QPointF(1.0, 1.0), 600, QEasingCurve::OutBounce);
    m_storedScale = QPointF(1.0, 1.0);
}

void BaseIcon::Disappear(const QPointF& to)
{
    if (!Tandrel::trAssert(m_posAnimation != nullptr && m_scaleAnimation != nullptr, __FILE__, __LINE__))
        return;
    Animate(m_posAnimation, pos(), to, 200, QEasingCurve::OutBounce);
    Animate(m_scaleAnimation, QPointF(1.0, 1.0), QPointF(0.0, 0.0), 200, QEasingCurve::OutBounce);
    m_storedScale = QPointF(0.0, 0.0);
}

void BaseIcon::SetIconScale(const QPointF& scale)
{
    setTransform(QTransform::fromScale(scale.x(), scale.y()));
}

void BaseIcon::OnChangeIconState(bool checked)
{
    // Turning an icon on may give its group a new head; turning it off only asks the panel, if
    // there is one, for a repaint.
    if (auto* group = dynamic_cast<GroupIconPanel*>(parentItem()); group != nullptr && checked) {
        group->UpdateCheckedIcon();
        group->SwapHeadIcons();
        if (!group->IsBackgroundOpen())
            group->ShowOpen(false);
    } else if (auto* panel = dynamic_cast<BasePanel*>(parentItem())) {
        panel->UpdateSceneItems();
    }
    update();
}

bool BaseIcon::AcceptsClicks() const
{
    // Clicks are refused while the panel's head is moving. No head, or one without a position
    // animation, refuses nothing.
    const auto* panel = dynamic_cast<const BasePanel*>(parentItem());
    if (panel == nullptr || !m_interactive)
        return false;
    const BaseIcon* head = panel->GetHeadIcon();
    return head == nullptr || head->m_posAnimation == nullptr ||
           head->m_posAnimation->state() != QAbstractAnimation::Running;
}

void BaseIcon::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverEnterEvent(event);
    if (!m_interactive)
        return;
    m_hover = true;
    update();
}

void BaseIcon::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    if (!m_interactive)
        return;
    m_hover = false;
    update();
}

void BaseIcon::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepted in every case, so that the window under the icon never sees
    // a click meant for the panel.
    event->accept();
    if (!AcceptsClicks())
        return;
    m_pressed = true;
    update();
}

void BaseIcon::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!AcceptsClicks())
        return;
    m_pressed = false;
    // The release arrives here even when the pointer has left the icon, so the action fires only
    // if it ends inside the scene rectangle, edges included; dragging off the icon cancels the
    // click.
    const QRectF area = mapRectToScene(boundingRect());
    const QPointF point = event->scenePos();
    if (point.x() >= area.left() && point.x() <= area.right() && point.y() >= area.top() &&
        point.y() <= area.bottom())
        m_action->trigger();
    update();
}
