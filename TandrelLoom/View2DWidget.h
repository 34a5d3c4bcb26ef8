/*
 * Pairs a GL viewport widget with the graphics view around it and the 2D scene it owns.
 */
#pragma once

#include <GL/glew.h>

#include <QOpenGLWidget>
#include <memory>

class GraphicsView;
class HostWindow;
class QtView2D;
class View3DWidget;

// The 2D GL window, sharing the 3D window's context.
class View2DWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    View2DWidget(View3DWidget* shareWith, QWidget* parent, HostWindow* window);
    ~View2DWidget() override;

    GraphicsView* GetGraphicsView() const { return m_view; }
    QtView2D* GetScene() const { return m_scene.get(); }

private:
    std::unique_ptr<QtView2D> m_scene;
    // Not deleted here: as its viewport, this widget belongs to the view.
    GraphicsView* m_view = nullptr;
};
