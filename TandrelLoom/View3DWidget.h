#pragma once

#include <GL/glew.h>

#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <memory>

class GraphicsView;
class HostWindow;
class QtView3D;

// The 3D GL window: the viewport of a graphics view whose scene is the 3D host.
class View3DWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    View3DWidget(const QSurfaceFormat& format, QWidget* parent, HostWindow* window);
    ~View3DWidget() override;

    GraphicsView* GetGraphicsView() const { return m_view; }
    QtView3D* GetScene() const { return m_scene.get(); }

private:
    std::unique_ptr<QtView3D> m_scene;
    GraphicsView* m_view = nullptr;
};
