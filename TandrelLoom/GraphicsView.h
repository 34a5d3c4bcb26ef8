#pragma once

#include <QGraphicsView>

// The graphics view whose viewport is a GL window; it is what the main
// window lays out.
class GraphicsView : public QGraphicsView {
    Q_OBJECT

public:
    explicit GraphicsView(QWidget* parent);
    ~GraphicsView() override;
};
