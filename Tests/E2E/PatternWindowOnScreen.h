#pragma once
// The program's pattern window as a test finds it on a screen of its own:
// its background, the avatar's silhouette in it, and two panels drawn over
// the silhouette's chest.

#include "PrivateDisplay.h"
#include "ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cmath>
#include <optional>

namespace TandrelE2E {

// The pattern window's background and the avatar's silhouette on it.
inline constexpr QRgb kPatternBackground = qRgb(199, 199, 199);
inline constexpr QRgb kSilhouette = qRgb(187, 187, 187);

struct PatternWindowOnScreen {
    QRect window;
    QRect body;
};

// The pattern window, once the program's main window is alone on the screen
// (its start's progress has gone) and the avatar's silhouette is drawn in it.
inline std::optional<PatternWindowOnScreen> FindPatternWindow(const PrivateDisplay& display)
{
    if (display.CountWindows() != 1)
        return std::nullopt;
    const QImage screen = display.Grab();
    PatternWindowOnScreen found;
    found.window = FindArea(screen, kPatternBackground, screen.rect(), 100);
    found.body = FindArea(screen, kSilhouette, found.window, 2);
    if (found.window.width() <= 200 || found.window.height() <= 200 || found.body.height() <= 100)
        return std::nullopt;
    return found;
}

// The avatar editor opens beside the 3D window at a first start and covers
// the pattern window; the user of the folder has asked it not to.
inline bool KeepAvatarEditorClosed(const ProgramFolder& folder)
{
    QFile editor(folder.Path("config") + QStringLiteral("/Tandrel Loom 3 Pro/AvatarEditor.conf"));
    return editor.open(QIODevice::WriteOnly) && editor.write("[General]\ndialogOpenCheckBox=true\n") > 0;
}

// Two panels on each side of the avatar's middle, from the shoulders down,
// with a gap between them for a seam; low is a height near their bottom.
struct TwoPanels {
    QRect left;
    QRect right;
    int low = 0;
};

// The avatar stands about 1.7 m tall: the silhouette's height gives the
// millimetres of the screen.
inline TwoPanels PanelsOnTheChest(const QRect& body, int widthMm, int heightMm)
{
    const double mm = body.height() / 1700.0;
    const auto pixels = [mm](int millimetres) { return static_cast<int>(std::lround(millimetres * mm)); };
    const int middle = body.center().x();
    const int top = body.top() + pixels(250);
    const int bottom = top + pixels(heightMm);
    const int gap = pixels(20) + 2;
    TwoPanels panels;
    panels.left = QRect(QPoint(middle - gap - pixels(widthMm), top), QPoint(middle - gap, bottom));
    panels.right = QRect(QPoint(middle + gap, top), QPoint(middle + gap + pixels(widthMm), bottom));
    panels.low = bottom - (bottom - top) / 8;
    return panels;
}

}  // namespace TandrelE2E
