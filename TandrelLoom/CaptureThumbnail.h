#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class View3DWidget;

namespace Tandrel {
class AvatarWindowGizmoAction;
struct ThumbnailView;
}

// Pictures of the 3D window. Each one is rendered once more into a
// framebuffer object of the asked size, so the window keeps its own size and
// nothing of the screen (other windows, the cursor) reaches the picture.
class CaptureThumbnail {
public:
    static constexpr int kMaxSide = 8192;

    // What one capture changes and gives back when it ends: the Library's
    // render switch is on (a modal box turns it off) and a shown gizmo
    // handle of the current tool is hidden, to be shown again after.
    // Another tool's handle is left as it is.
    class Scope {
    public:
        explicit Scope(View3DWidget* widget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        View3DWidget* m_widget;
        bool m_renderEnabled;
        Tandrel::AvatarWindowGizmoAction* m_hiddenHandle = nullptr;
    };

    // The largest side a picture may have on this context: 8192 or less
    // when the GL limits are smaller. Needs the context current.
    static int MaxSide();
    // Whether a picture of this size can be made (1 to MaxSide on each side).
    static bool IsSizeAllowed(const QSize& size, int maxSide);
    // The largest size of the window's aspect inside the asked size (at least 1 x 1).
    static QSize FitAspect(const QSize& window, const QSize& asked);

    // Renders the widget's scene at the size, without the window's status
    // lines (polygon count, speed, remaining time); with alpha the picture
    // keeps the coverage the scene writes there. A null image for a refused size
    // or without a GL context.
    static QImage Render(View3DWidget* widget, const QSize& size, bool withAlpha);

    // The thumbnail of the program's own files: the scene as the camera
    // shows it now, with the window's aspect inside the size. Null without a
    // main window or for a refused size.
    static QPixmap Capture(const QSize& size, const Tandrel::ThumbnailView& view);
    // Makes Capture the thumbnail maker of the file headers.
    static void Install();
    static void Uninstall();

    // Writes one picture, or eight around the avatar (0, 45, ... 315 degrees
    // into the folder path, "<base>_<angle>.png"), with the camera at
    // (0, 920 - heightOffset, 3000 - distanceOffset) turned by the angle
    // about the vertical axis. The camera stays where the last picture left
    // it. True only when every picture was written.
    static bool SavePictures(View3DWidget* widget, const QString& path, const QSize& size, float angle,
                             bool eightDirections, const QString& baseName, int distanceOffset, int heightOffset);
};
