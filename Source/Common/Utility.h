#pragma once

#include <QSize>
#include <QString>
#include <memory>

class QAction;
class QActionGroup;
class QPixmap;

// Small stateless services of the start-up, the file writers, the views and
// the main window's menus.
namespace Tandrel {

// Language codes of the start-up language choice.
enum LanguageCode : int {
    kLanguageKorean = 5000,
    kLanguageArabic = 5001,
    kLanguageChinese = 5002,
    kLanguageJapanese = 5003,
    kLanguageFrench = 5004,
    kLanguageRussian = 5005,
    kLanguageTurkish = 5006,
    kLanguageEnglish = 5007,
    kLanguagePortugueseBrazil = 5008,
    kLanguageSpanish = 5009,
};

// The language whose menu action is stored as checked (2) under
// "menu_Setting"/"menuLanguage"/"check" of the "preference" settings, the
// first in menu order; English when none is. Writes the chosen language's
// name to "type" in the same group.
int ReadLanguageCode();

// Decodes any picture file the image library knows into a 32-bit pixmap.
// An unknown format or a decoding failure shows an information box naming
// the file and leaves the pixmap unchanged.
bool LoadPixmapFromImageFile(QPixmap& pixmap, const QString& path);

// How the view capture reaches the window: its thumbnail render (the main
// frame's CaptureThumbnail; null without a main window or 3D view) and the
// avatar display mode in force. The document installs them; until then
// nothing is captured.
struct ViewCaptureAccess {
    QPixmap* (*capture)(const QSize& size, int view, int avatarDisplayMode, bool showAvatar, bool showCloth,
                        bool showLoadedObjects, bool avatarXRay) = nullptr;
    int (*avatarDisplayMode)() = nullptr;
};
void SetViewCaptureAccess(const ViewCaptureAccess& access);

// Renders the 3D view once with the given display settings (see
// MainFrameBase::CaptureThumbnail); null without a main window or 3D view.
std::unique_ptr<QPixmap> CaptureViewPixmap(const QSize& size, int view, int avatarDisplayMode, bool showAvatar,
                                           bool showCloth, bool showLoadedObjects, bool avatarXRay);

// Captures the view as above and writes it as a PNG file. False for an empty
// path, without a capture, or when the file cannot be written.
bool SaveViewImagePNG(const QString& path, const QSize& size, int view, int avatarDisplayMode, bool showAvatar,
                      bool showCloth, bool showLoadedObjects, bool avatarXRay);

// Writes the thumbnail of a project (".RAze") or garment (".zpac") file
// beside it, same base name with the extension "png". False for any other
// extension (case ignored) and when nothing could be written.
bool SaveProjectThumbnail(const QString& path);

// Null-safe action helpers of the menus and tool bars: each does nothing when
// one of its pointers is null.
void AddActionToGroup(QActionGroup* group, QAction* action);
void SetActionVisible(QAction* action, bool visible);
void SetActionEnabled(QAction* action, bool enabled);
void SetActionChecked(QAction* action, bool checked);

// The current view mouse event is a plain selecting click: the left button
// alone, with any modifiers except Alt alone or the space bar alone.
bool IsSelectClick();

// Whether the extension loader initialises on the current GL context and the
// context offers OpenGL 1.1, 1.2 and 1.3. Needs a current context.
bool IsOpenGL13Supported();

// Render mode of a face side (0 front, 1 back, 2 side): the side itself when
// flag is set, the side + 3 when it is clear. Any other side fails the fatal
// assertion and gives the front's mode.
int MapSideToDrawMode(bool flag, int side);

}  // namespace Tandrel
