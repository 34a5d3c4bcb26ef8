#pragma once

#include "GuiBase/View3DBase.h"

#include <QGraphicsScene>

class HostWindow;
class QTimer;
class View3DWidget;

// The 3D window's host: the scene drawn into the 3D GL window.
class QtView3D : public QGraphicsScene, public Tandrel::View3DBase {
    Q_OBJECT

public:
    QtView3D(HostWindow* window, View3DWidget* widget);
    ~QtView3D() override;

    // The 15 ms frame timer, started.
    void CreateTimer();
    bool IsTimerActive() const override;
    void SetTimerActive(bool active) override;
    void RequestRedraw() override;

public slots:
    void OnTimer();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    HostWindow* m_window = nullptr;
    View3DWidget* m_widget = nullptr;
    QTimer* m_timer = nullptr;
};
