#pragma once

#include <QGraphicsView>

class GLWindowWidget;
class QGraphicsScene;

// The graphics view whose viewport is one of the GL windows. It starts as a
// window of its own; the main window's layout makes it a child.
class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent);

    // Takes the GL window as viewport and shows the scene on it, one scene
    // unit a viewport pixel, the scene's origin at the top left.
    void Attach(GLWindowWidget* viewport, QGraphicsScene* scene);
    // The view's own paint into the viewport's framebuffer, so that a grab
    // of it shows what the window shows.
    void PaintInto(GLWindowWidget* viewport);
    // Deletes the viewport's scene with its GL context current (the scene
    // frees GL objects), when it has one.
    static void DeleteScene(GLWindowWidget* viewport, QGraphicsScene* scene);

protected:
    // The scene keeps the viewport's size, so the view never scrolls: items
    // placed in window pixels (the sketch's notes) stay over what the GL
    // window draws there.
    void resizeEvent(QResizeEvent* event) override;
    // The GL window's screen follows the view.
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    // A paint of the viewport goes to the screen when it is done; a grab
    // of a window that holds the view takes the GL window's picture.
    bool viewportEvent(QEvent* event) override;

private:
    GLWindowWidget* GLViewport() const;
    // The screen lies over the viewport, in the view's parent: inside the
    // view, a scroll area, every widget up the chain would become native.
    void PlaceScreen(bool visible);
};
