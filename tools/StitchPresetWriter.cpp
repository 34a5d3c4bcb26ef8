// Writes the stitch presets the program ships into a folder (by default the
// source tree's Model/Cloth/StitchPreset/): a picture per stitch type with
// its thread-thickness variants, drawn here, and a ".STP" preset of each
// type saved with the program's own preset writer.
//
//     xvfb-run -a StitchPresetWriter [folder]
//
// The pictures load as the program loads them, which takes a GL context:
// the writer needs a display (a virtual one will do).
#include <GL/glew.h>

#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

using namespace Tandrel;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
const QColor kThread(40, 40, 48);

// Thread widths in pixels of the picture and its variants.
struct Variant {
    const char* suffix;
    double width;
};
const Variant kVariants[] = {{".verythin", 1.0}, {".thin", 1.5}, {"", 2.5}, {".thick", 3.5}, {".verythick", 5.0}};

using Drawing = std::function<void(QPainter&, double width)>;

void DrawBasic(QPainter& painter, double width)
{
    painter.setPen(QPen(kThread, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, kHeight / 2.0), QPointF(kWidth - 4, kHeight / 2.0));
}

void DrawZigzag(QPainter& painter, double width)
{
    painter.setPen(QPen(kThread, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(0, kHeight - 3));
    path.lineTo(kWidth / 2.0, 3);
    path.lineTo(kWidth, kHeight - 3);
    painter.drawPath(path);
}

void DrawOverlock(QPainter& painter, double width)
{
    DrawZigzag(painter, width);
    painter.setPen(QPen(kThread, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, 2), QPointF(kWidth, 2));
    painter.drawLine(QPointF(0, kHeight - 2), QPointF(kWidth, kHeight - 2));
}

void DrawButtonHole(QPainter& painter, double width)
{
    painter.setPen(QPen(kThread, width, Qt::SolidLine, Qt::FlatCap));
    for (int x = 4; x < kWidth; x += 8)
        painter.drawLine(QPointF(x, 2), QPointF(x, kHeight - 2));
    painter.drawLine(QPointF(0, kHeight - 2), QPointF(kWidth, kHeight - 2));
}

void DrawPickStitch(QPainter& painter, double width)
{
    painter.setPen(QPen(kThread, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(kWidth / 2.0 - 3, kHeight / 2.0), QPointF(kWidth / 2.0 + 3, kHeight / 2.0));
}

bool DrawPictures(const QString& folder, const QString& name, const Drawing& draw)
{
    for (const Variant& variant : kVariants) {
        QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, variant.width);
        painter.end();
        const QString path = folder + name + QLatin1String(variant.suffix) + QStringLiteral(".png");
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

// The document's image list gives every picture a GL texture and keeps none
// it cannot give one: without a current context a preset's texture would
// hold no picture and its record would name none.
class PictureContext {
public:
    bool MakeCurrent()
    {
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_context.create() || !m_context.makeCurrent(&m_surface))
            return false;
        glewExperimental = GL_TRUE;
        return glewInit() == GLEW_OK;
    }

private:
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
};

struct Preset {
    const char* name;
    const char* type;
    Drawing draw;
    float length;
    float space;
    float thickness;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                              : QStringLiteral(TANDREL_SOURCE_DIR "/Model/Cloth/StitchPreset");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot make %s\n", qPrintable(folder));
        return 1;
    }
    PictureContext context;
    if (!context.MakeCurrent()) {
        std::fputs("No OpenGL context: run the writer with a display (xvfb-run -a)\n", stderr);
        return 1;
    }
    // The pictures go by their file names alone (below): the preset writer
    // reads them for the archive and the swatch from the presets' folder.
    if (!QDir::setCurrent(folder)) {
        std::fprintf(stderr, "Cannot enter %s\n", qPrintable(folder));
        return 1;
    }
    const Preset presets[] = {
        {"Basic", "Basic", DrawBasic, 3.0f, 0.0f, 0.3f},
        {"Zigzag", "Zigzag", DrawZigzag, 3.0f, 0.0f, 2.0f},
        {"Overlock", "Overlock", DrawOverlock, 2.0f, 0.0f, 4.0f},
        {"ButtonHole", "ButtonHole", DrawButtonHole, 1.0f, 0.0f, 3.0f},
        {"Pick Stitch", "Pick Stitch", DrawPickStitch, 0.8f, 6.35f, 0.4f},
    };
    for (const Preset& preset : presets) {
        const QString name = QLatin1String(preset.name);
        if (!DrawPictures(folder, name, preset.draw))
            return 1;
        const QString picture = name + QStringLiteral(".png");
        auto* texture = new Texture(folder + picture, folder, Texture::kPreviewWidth, Texture::kPreviewHeight);
        Image* image = texture->GetImage();
        if (image == nullptr) {
            std::fprintf(stderr, "Cannot load the picture %s\n", qPrintable(folder + picture));
            return 1;
        }
        // The texture record names the picture by its file name alone, which
        // the reader finds beside the body it unpacks: no folder of the
        // machine that wrote the presets goes into the files we ship.
        image->SetFile(picture, image->GetModified());
        // Listed with the document's textures, which release it with its image.
        Library::Instance().AddTextureToList(texture);
        StitchProperty stitch;
        stitch.InitPropertyDefaults();
        stitch.SetFaceMaterial(Material2D::kFront, new FaceMaterial);
        stitch.GetFaceMaterial(Material2D::kFront)->SetTexture(texture);
        stitch.SetImagePath(picture);
        stitch.SetPresetName(name);
        stitch.m_TypeName = QLatin1String(preset.type);
        stitch.m_Length = preset.length;
        stitch.m_Space = preset.space;
        stitch.m_Period = preset.length + preset.space;
        stitch.m_Thickness = preset.thickness;
        stitch.m_Offset = stitch.IsZigzagLike() ? 5.1f + 0.5f * preset.thickness : 5.1f;
        if (!stitch.SavePreset(folder + name + QStringLiteral(".STP"))) {
            std::fprintf(stderr, "Cannot write the preset %s\n", preset.name);
            return 1;
        }
    }
    return 0;
}
