/*
 * Draws one picture at its natural size and animates its position and its two-axis scale through
 * Qt properties. Stretch and Unstretch drive "pieceScale", whose setter turns each step into a
 * transform, while MoveBackground drives "pos". Each of them stops its own animation before
 * setting new values, so a quick open and close replaces the earlier run.
 */
#include "GroupIconBackgroundImage.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTransform>

GroupIconBackgroundImage::GroupIconBackgroundImage(QGraphicsItem* parent, const QString& imagePath, int index)
    : QGraphicsObject(parent), m_index(index)
{
    // If the picture does not load, both rectangles are empty and the piece takes no room.
    m_pixmap.load(imagePath);
    setCacheMode(DeviceCoordinateCache);
    m_targetRect = QRect(QPoint(0, 0), m_pixmap.size());
    m_sourceRect = m_targetRect;
    m_posAnimation = new QPropertyAnimation(this, "pos", this);
    m_rotationAnimation = new QPropertyAnimation(this, "rotation", this);
    m_scaleAnimation = new QPropertyAnimation(this, "pieceScale", this);
}

GroupIconBackgroundImage::~GroupIconBackgroundImage()
{
    for (QPropertyAnimation* animation : {m_posAnimation, m_rotationAnimation, m_scaleAnimation}) {
        animation->stop();
        // Detached from the item, the animation is deleted later by the event loop and not at once
        // with the item's children.
        animation->setParent(nullptr);
        animation->deleteLater();
    }
}

QRectF GroupIconBackgroundImage::boundingRect() const
{
    // This is the size before the scale transform, so GroupIconPanel measures the same values
    // whether the piece is stretched or not.
    return QRectF(m_targetRect);
}

void GroupIconBackgroundImage::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_shown)
        painter->drawPixmap(m_targetRect, m_pixmap, m_sourceRect);
}

void GroupIconBackgroundImage::SetShown(bool shown)
{
    m_shown = shown;
    setVisible(shown);
    update();
}

void GroupIconBackgroundImage::MoveBackground(const QPointF& from, const QPointF& to, bool open)
{
    m_posAnimation->stop();
    m_posAnimation->setDuration(open ? 400 : 100);
    m_posAnimation->setEasingCurve(open ? QEasingCurve::OutBounce : QEasingCurve::Linear);
    m_posAnimation->setStartValue(from);
    m_posAnimation->setEndValue(to);
    m_posAnimation->start();
}

void GroupIconBackgroundImage::Stretch(const QPointF& scale)
{
    m_scaleAnimation->stop();
    m_scaleAnimation->setDuration(400);
    m_scaleAnimation->setEasingCurve(QEasingCurve::OutBounce);
    m_scaleAnimation->setStartValue(QPointF(1.0, 1.0));
    m_scaleAnimation->setEndValue(scale);
    m_scaleAnimation->start();
    // Holds the scale the animation is heading for; GetPieceScale does not follow the steps in
    // between.
    m_storedScale = scale;
}

void GroupIconBackgroundImage::Unstretch(const QPointF& from)
{
    m_scaleAnimation->stop();
    m_scaleAnimation->setDuration(100);
    m_scaleAnimation->setEasingCurve(QEasingCurve::Linear);
    m_scaleAnimation->setStartValue(from);
    m_scaleAnimation->setEndValue(QPointF(1.0, 1.0));
    m_scaleAnimation->start();
    m_storedScale = QPointF(1.0, 1.0);
}

void GroupIconBackgroundImage::SetPieceScale(const QPointF& scale)
{
    // Replaces the previous transform, so successive animation steps do not multiply up.
    setTransform(QTransform::fromScale(scale.x(), scale.y()));
}
