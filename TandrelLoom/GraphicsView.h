#pragma once

#include <QGraphicsView>

// The graphics view whose viewport is one of the GL windows. It starts as a
// window of its own; the main window's layout makes it a child.
class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent);
};
