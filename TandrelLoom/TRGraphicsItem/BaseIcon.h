#pragma once

#include <QGraphicsObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>

class QAction;
class QPropertyAnimation;

// One icon over the 3D window mirroring a checkable action of the main
// window: it draws the action's icon in the action's state and triggers the
// action when clicked. Icons are children of their panel and move with
// property animations. Their point scale has a property of its own,
// "iconScale", since QGraphicsObject's "scale" is a single number.
class BaseIcon : public QGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(QPointF iconScale READ GetIconScale WRITE SetIconScale)
public:
    static constexpr int kIconSize = 40;

    BaseIcon(QGraphicsItem* parent, QAction* action);
    ~BaseIcon() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QAction* GetAction() const { return m_action; }
    const QPixmap& GetPixmap() const { return m_pixmap; }
    // The action icon's picture at 40 x 40 in the normal, off state.
    void UpdatePixmap();

    void CreatePosAnimation();
    void CreateRotationAnimation();
    void CreateScaleAnimation();
    QPropertyAnimation* GetPosAnimation() const { return m_posAnimation; }
    QPropertyAnimation* GetScaleAnimation() const { return m_scaleAnimation; }

    void MoveWithBounce(const QPointF& to, float milliseconds);
    void MoveLinear(const QPointF& to, float milliseconds);
    void Slide(const QPointF& to);
    // Grows out of its own centre into place, or shrinks into the point.
    void Appear(const QPointF& to);
    void Disappear(const QPointF& to);

    bool IsHead() const { return m_head; }
    void SetHead(bool head) { m_head = head; }
    bool IsInteractive() const { return m_interactive; }
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    bool IsHovered() const { return m_hover; }

    // The last scale an appear or disappear animation aimed at.
    QPointF GetIconScale() const { return m_storedScale; }
    void SetIconScale(const QPointF& scale);

public slots:
    void OnChangeIconState(bool checked);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The picture for the icon's situation; the last one while pressed
    // outside the icon.
    QPixmap ChoosePixmap() const;
    bool AcceptsClicks() const;
    void Animate(QPropertyAnimation* animation, const QVariant& from, const QVariant& to, int milliseconds,
                 int easing);

    QAction* m_action = nullptr;
    QPixmap m_pixmap;
    QRect m_targetRect;
    QRect m_sourceRect;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_head = false;
    bool m_interactive = true;
    QPropertyAnimation* m_posAnimation = nullptr;
    QPropertyAnimation* m_rotationAnimation = nullptr;
    QPropertyAnimation* m_scaleAnimation = nullptr;
    // Set only by the appear and disappear animations.
    QPointF m_storedScale{1.0, 1.0};
};
