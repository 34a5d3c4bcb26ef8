#pragma once

#include <QGraphicsView>

class QGraphicsScene;
class QOpenGLWidget;

// The graphics view whose viewport is one of the GL windows. It starts as a
// window of its own; the main window's layout makes it a child.
class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent);

    // Takes the GL window as viewport and shows the scene on it, one scene
    // unit a viewport pixel, the scene's origin at the top left.
    void Attach(QOpenGLWidget* viewport, QGraphicsScene* scene);
    // The view's own paint into the viewport's framebuffer, so that a grab
    // of it shows what the window shows.
    void PaintInto(QOpenGLWidget* viewport);
    // Deletes the viewport's scene with its GL context current (the scene
    // frees GL objects), when it has one.
    static void DeleteScene(QOpenGLWidget* viewport, QGraphicsScene* scene);

protected:
    // The scene keeps the viewport's size, so the view never scrolls: items
    // placed in window pixels (the sketch's notes) stay over what the GL
    // window draws there.
    void resizeEvent(QResizeEvent* event) override;
};
