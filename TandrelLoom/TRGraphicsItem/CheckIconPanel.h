#pragma once

#include "BasePanel.h"

// A panel of independent on/off options: opened, its icons grow out of
// their centres into a row with 2-pixel gaps (or a column without gaps).
class CheckIconPanel : public BasePanel {
    Q_OBJECT
public:
    CheckIconPanel(QGraphicsScene* scene, int kind);

    QRectF boundingRect() const override;
    void AnimateOpen(bool open) override;
    void MoveBy(const QPointF& offset) override;
};
