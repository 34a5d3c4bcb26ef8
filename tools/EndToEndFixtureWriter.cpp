// Writes the files the end-to-end runs of the program feed it, with the
// program's own writers:
//   g.zpac  two rectangles of a saturated fabric, sewn along both sides
//           into a tube and arranged on the front and back of the torso
//           (placed there on the avatar, so the file holds them around it);
//   skirt.zpac  a front and a back skirt panel, trapezoids on the hip
//           points, sewn at both sides, as a designer draws them;
//   a.obj   the default avatar's body as OBJ, a morph target of the same
//           vertex count as the avatar's skin.
//
//     EndToEndFixtureWriter avatar.avt folder          g.zpac and a.obj
//     EndToEndFixtureWriter avatar.avt folder skirt    skirt.zpac
// (one garment a run: the process holds one document).
#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/ObjExporter.h"
#include "GuiBase/SceneGraph.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// The fabric's colour: a hue the grey background and the skin never show.
const QColor kFabricColor(40, 80, 220);
// Each rectangle, in millimetres: wide enough to wrap half the torso.
constexpr float kWidth = 420.0f;
constexpr float kHeight = 500.0f;

// Both views over one pattern editor, for the garment writer.
class FixtureFrame : public MainFrameBase {
public:
    explicit FixtureFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }
    View3DBase* GetScene3D() override { return &m_scene; }
    View2DBase* GetView2D() override { return &m_view; }
    // The garment's thumbnail: a plain picture, there is no view to draw.
    QPixmap* CaptureThumbnail(const QSize& size, int, int, bool, bool, bool, bool) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(QColor(102, 102, 102));
        return picture;
    }

private:
    View3DBase m_scene;
    View2DBase m_view;
};

std::vector<vec2> Rectangle(float x)
{
    return {vec2(x, 0.0f), vec2(x + kWidth, 0.0f), vec2(x + kWidth, kHeight), vec2(x, kHeight)};
}

// A skirt panel: 600 mm at the hem, 360 mm at the waist, 450 mm long; its
// lines 1 and 3 are the sides, as a rectangle's are.
std::vector<vec2> SkirtPanel(float x)
{
    return {vec2(x, 0.0f), vec2(x + 600.0f, 0.0f), vec2(x + 480.0f, 450.0f), vec2(x + 120.0f, 450.0f)};
}

// A garment of two pieces, a front and a back, each on its arrangement
// point and sewn to the other at both sides.
struct TwoPieceGarment {
    std::vector<vec2> (*outline)(float x);
    QString frontPoint;
    QString backPoint;
};

// A seam from one piece's outline line to another's, both sides running
// the same way in space. Facing sides of two rectangles run opposite ways
// along their outlines, so side B walks its line backwards, from its end.
SeamLinePair* Sew(Pattern& a, int lineA, Pattern& b, int lineB)
{
    auto* seam = new SeamLinePair();
    seam->m_SideA.ParametricLine::Set(&a, a.GetLines()[lineA], a.GetLines()[lineA], 0.0f, 1.0f, true);
    seam->m_SideB.ParametricLine::Set(&b, b.GetLines()[lineB], b.GetLines()[lineB], 1.0f, 0.0f, false);
    return seam;
}

// The avatar's own arrangement point of that name: its board and the place
// on the board's perimeter, so the front and back pieces face each other.
const Arrangement* FindArrangementPoint(const QString& name)
{
    for (const Arrangement* point : Library::Instance().GetArrangements()) {
        if (point != nullptr && point->GetName() == name)
            return point;
    }
    return nullptr;
}

bool WriteGarment(const QString& path, const TwoPieceGarment& garment)
{
    Library& library = Library::Instance();
    // The editor and its frame stay with the document until the process
    // ends: the writer exits without taking the document apart.
    auto* editor = new PatternEditor;
    library.GetSceneRoot().AddChild(editor);
    auto* frame = new FixtureFrame(*editor);
    library.SetMainFrame(frame);
    library.CreateDefaultFabric();
    Fabric* fabric = library.GetFabric(0);
    bool written = false;
    const std::array<QString, 2> names{QStringLiteral("Front"), QStringLiteral("Back")};
    const std::array<const Arrangement*, 2> places{FindArrangementPoint(garment.frontPoint),
                                                   FindArrangementPoint(garment.backPoint)};
    if (places[0] == nullptr || places[1] == nullptr) {
        std::fprintf(stderr, "EndToEndFixtureWriter: the avatar has no points %s and %s\n",
                     qPrintable(garment.frontPoint), qPrintable(garment.backPoint));
        return false;
    }
    if (fabric != nullptr && fabric->GetMaterial(0) != nullptr) {
        fabric->GetMaterial(0)->SetColorFromQColor(kFabricColor);
        std::vector<Pattern*> pieces;
        for (size_t i = 0; i < names.size(); ++i) {
            auto* piece = new Pattern(garment.outline(700.0f * static_cast<float>(i)));
            piece->SetName(names[i]);
            piece->SetFabric(fabric);
            piece->SetArrangement(*places[i]);
            pieces.push_back(piece);
        }
        // Lines 1 and 3 are the right and left sides: the front's right to
        // the back's left and the other way round close the tube.
        const std::vector<SeamLinePair*> seams{Sew(*pieces[0], 1, *pieces[1], 3),
                                               Sew(*pieces[0], 3, *pieces[1], 1)};
        editor->AddPatternsAndSeams(pieces, seams, {}, {});
        // The cloth meshes the pieces; a garment file carries their meshes.
        library.Synchronize(true, false);
        written = library.GetClothController() != nullptr && frame->SaveZpac(path, QString());
    }
    return written;
}

bool WriteBody(const QString& path)
{
    Avatar& avatar = Library::Instance().GetAvatar();
    if (avatar.FindSkinMatShape() == nullptr)
        return false;
    ObjExportOptions options;
    ObjExporter exporter(nullptr, options);
    return exporter.Export(path, {avatar.FindSkinMatShape()}, nullptr, 0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const bool skirtRun = argc == 4 && std::strcmp(argv[3], "skirt") == 0;
    if (argc != 3 && !skirtRun) {
        std::fprintf(stderr, "usage: EndToEndFixtureWriter avatar.avt folder [skirt]\n");
        return 2;
    }
    const QString avatar = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "EndToEndFixtureWriter: cannot make %s\n", argv[2]);
        return 1;
    }
    // What the avatar's load unpacks and the writers' work go into a folder
    // of this run's own: the quick exit below runs no destructor, so it is
    // removed by hand before that.
    QTemporaryDir runTemp;
    if (!runTemp.isValid())
        return 1;
    qputenv("TMPDIR", QFile::encodeName(runTemp.path()));
    // The writers remember folders in the user's settings; a build keeps
    // out of them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, runTemp.filePath(QStringLiteral("settings")));
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(QColor(102, 102, 102));
        return picture;
    });
    int result = 0;
    // The avatar stays for the garment: its boards place the pieces.
    SceneGraph scene;
    const bool loaded = scene.LoadAvatarStyle(avatar, false, true);
    if (!loaded || (!skirtRun && !WriteBody(folder + QStringLiteral("/a.obj")))) {
        std::fprintf(stderr, "EndToEndFixtureWriter: the body was not written from %s\n", argv[1]);
        result = 1;
    }
    const TwoPieceGarment tube{Rectangle, QStringLiteral("Waist Front"), QStringLiteral("Waist Back")};
    const TwoPieceGarment skirt{SkirtPanel, QStringLiteral("Hip Front"), QStringLiteral("Hip Back")};
    const bool garmentWritten = skirtRun ? WriteGarment(folder + QStringLiteral("/skirt.zpac"), skirt)
                                         : WriteGarment(folder + QStringLiteral("/g.zpac"), tube);
    if (!garmentWritten) {
        std::fprintf(stderr, "EndToEndFixtureWriter: the garment was not written\n");
        result = 1;
    }
    SetViewCaptureFunction(nullptr);
    // The files are whole; the process-wide document is not taken apart
    // piece by piece (its teardown checks the counts of a window's editor).
    std::fflush(nullptr);
    runTemp.remove();
    std::_Exit(result);
}
