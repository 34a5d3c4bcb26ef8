#pragma once

#include <GL/glew.h>

#include "GLWindowWidget.h"

class GraphicsView;
class HostWindow;
class QSurfaceFormat;
class QtView3D;

// The GL window of the 3D view: the viewport of a graphics view that shows
// the 3D host's scene. It owns the host; the graphics view is a child of
// the parent widget, which the main window lays out.
class View3DWidget : public GLWindowWidget {
    Q_OBJECT
public:
    View3DWidget(const QSurfaceFormat& format, QWidget* parent, HostWindow* window);
    ~View3DWidget() override;

    GraphicsView* GetGraphicsView() const { return m_view; }
    QtView3D* GetScene() const { return m_scene; }

protected:
    // A grab of the window renders what the graphics view paints.
    void paintGL() override;

private:
    QtView3D* m_scene = nullptr;
    GraphicsView* m_view = nullptr;
};
