#pragma once

#include "GuiBase/View2DBase.h"

#include <QGraphicsScene>

class HostWindow;
class View2DWidget;

// The 2D pattern window's host: the scene drawn into the 2D GL window.
class QtView2D : public QGraphicsScene, public Tandrel::View2DBase {
    Q_OBJECT

public:
    QtView2D(HostWindow* window, View2DWidget* widget);
    ~QtView2D() override;

    void RequestRedraw() override;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    HostWindow* m_window = nullptr;
    View2DWidget* m_widget = nullptr;
};
