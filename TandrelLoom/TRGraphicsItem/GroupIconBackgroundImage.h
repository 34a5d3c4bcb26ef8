#pragma once

#include <QGraphicsObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>

class QPropertyAnimation;

// One of the nine pieces of a group panel's stretchable background. Its
// point scale is the property "pieceScale" (QGraphicsObject's "scale" is a
// single number); it scales about its origin.
class GroupIconBackgroundImage : public QGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(QPointF pieceScale READ GetPieceScale WRITE SetPieceScale)
public:
    GroupIconBackgroundImage(QGraphicsItem* parent, const QString& imagePath, int index);
    ~GroupIconBackgroundImage() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // To the point: OutBounce over 400 ms when opening, linear 100 ms else.
    void MoveBackground(const QPointF& from, const QPointF& to, bool open);
    void Stretch(const QPointF& scale);
    void Unstretch(const QPointF& from);

    int GetIndex() const { return m_index; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown);
    const QPixmap& GetPixmap() const { return m_pixmap; }
    QPropertyAnimation* GetPosAnimation() const { return m_posAnimation; }

    QPointF GetPieceScale() const { return m_storedScale; }
    void SetPieceScale(const QPointF& scale);

private:
    QPixmap m_pixmap;
    QRect m_targetRect;
    QRect m_sourceRect;
    QPropertyAnimation* m_posAnimation = nullptr;
    QPropertyAnimation* m_rotationAnimation = nullptr;
    QPropertyAnimation* m_scaleAnimation = nullptr;
    int m_index = 0;
    QPointF m_storedScale{1.0, 1.0};
    bool m_shown = true;
};
