#pragma once

#include <GL/glew.h>

#include "GLWindowWidget.h"

class GraphicsView;
class HostWindow;
class QtView2D;
class View3DWidget;

// The GL window of the pattern view: the viewport of a graphics view that
// shows the 2D host's scene. Its context shares with the 3D window's, so
// textures made in one window draw in the other.
class View2DWidget : public GLWindowWidget {
    Q_OBJECT
public:
    View2DWidget(View3DWidget* shareWith, QWidget* parent, HostWindow* window);
    ~View2DWidget() override;

    GraphicsView* GetGraphicsView() const { return m_view; }
    QtView2D* GetScene() const { return m_scene; }
    // Whether the contexts of the two windows share; known once both have
    // shown.
    bool IsSharing() const;

protected:
    void initializeGL() override;
    // A grab of the window renders what the graphics view paints.
    void paintGL() override;

private:
    View3DWidget* m_shareWith = nullptr;
    QtView2D* m_scene = nullptr;
    GraphicsView* m_view = nullptr;
};
