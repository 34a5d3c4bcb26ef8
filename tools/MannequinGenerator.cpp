// Writes the avatars the program ships: for each kind of body (woman, man,
// child) a figure made here from rounded cones along a generated skeleton,
// meshed as one closed surface and skinned; each catalogue avatar is its
// kind's body, or that body carried to a shorter and slighter build, with a
// size grid of three heights and three builds measured on it, and its
// arrangement boards, points and measures fitted to its own lines.
//
//     MannequinGenerator [--report] [--until-mannequin] folder
//
// writes, for every catalogue avatar, its body folder/Bodies/<model>.dae
// with the size file, boards, points and measures beside it (.avs, .pan,
// .arr, .mea) and its avatar style file folder/AVT/<style>.avt, which holds
// them all and the bind pose. The western woman is also the default
// mannequin: folder/mannequin.dae with its size file, boards, points and
// bind pose beside it, two poses under folder/Pose and a walk under
// folder/Motion. The same build of the generator always writes the same
// bytes: the files' headers carry a fixed date. --until-mannequin stops
// once the mannequin's files are written, with those of the avatars made
// before it: all that a check of the mannequin's bytes reads, in a third of
// the time.
#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinBody.h"
#include "Mannequin/MannequinBodyLines.h"
#include "Mannequin/MannequinBoards.h"
#include "Mannequin/MannequinColladaWriter.h"
#include "Mannequin/MannequinFigures.h"
#include "Mannequin/MannequinMeasures.h"
#include "Mannequin/MannequinPoses.h"
#include "Mannequin/MannequinSizeGrid.h"
#include "Mannequin/TilePicture.h"

#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Common/FileHeader.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

using namespace Tandrel;
using namespace Tandrel::Mannequin;

namespace {

constexpr std::size_t kMinTriangles = 20000;
constexpr std::size_t kMaxTriangles = 40000;
// 2026-12-01 00:00 UTC, in seconds.
constexpr qint64 kFileDate = 1796083200;
// The skin's colour in the pictures, as the body model's material has it.
constexpr TilePicture::Colour kSkinColour{0.8, 0.74, 0.68};

bool WriteAside(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// The file of the given extension beside the body model.
QString BesideModel(const QString& daePath, const char* extension)
{
    const QFileInfo model(daePath);
    return model.dir().filePath(model.completeBaseName() + QLatin1Char('.') + QLatin1String(extension));
}

bool Fail(const std::string& what)
{
    std::fprintf(stderr, "MannequinGenerator: %s\n", what.c_str());
    return false;
}

// Every edge joins exactly two triangles that run along it in opposite
// directions: the surface is closed, two-sided and consistently turned.
bool IsClosedManifold(const BodyMesh& mesh, std::string& error)
{
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : mesh.triangles) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (++directed[{t[k], t[(k + 1) % 3]}] > 1) {
                error = "an edge is used twice in one direction";
                return false;
            }
        }
    }
    for (const auto& [edge, count] : directed) {
        if (directed.find({edge.second, edge.first}) == directed.end()) {
            error = "the surface has a border";
            return false;
        }
    }
    return true;
}

// One kind's figure, meshed once, with what carries its mesh to another
// build.
struct KindBody {
    FigureKind kind;
    BodyFigure figure;
    BodyModel model;
    BodyMesh mesh;
    std::vector<VertexWeights> weights;
    std::vector<std::vector<ConeAnchor>> anchors;

    explicit KindBody(FigureKind k)
        : kind(k)
        , figure(FigureOf(k))
        , model(FileSkeleton({}, figure), BuildPrimitives(FileSkeleton({}, figure), figure))
        , mesh(FileMesh(model, CellSizeOf(k)))
        , weights(model.Weights(mesh))
        , anchors(model.Anchors(mesh))
    {
    }
};

// One catalogue avatar's body: its joints and skin as its files hold them.
struct AvatarBody {
    std::vector<SkeletonJoint> joints;
    BodyMesh mesh;
};

AvatarBody BodyOf(const KindBody& kind, const BodyProportions& proportions)
{
    AvatarBody body{FileSkeleton(proportions, kind.figure), kind.mesh};
    if (proportions.heightScale == 1.0 && proportions.girth == 1.0)
        return body;
    body.mesh.positions = kind.model.Reshape(kind.anchors, body.joints, proportions);
    for (V3& p : body.mesh.positions)
        p = {RoundToFile(p.x), RoundToFile(p.y), RoundToFile(p.z)};
    body.mesh.normals = MeshNormals(body.mesh.positions, body.mesh.triangles);
    return body;
}

// The size file, written by the program itself: the avatar takes the body
// just written, as the program would load it, and the grid.
bool SaveSizeFile(const std::vector<SkeletonJoint>& joints, const SizeGrid& grid, const QString& daePath,
                  const QString& path)
{
    MannequinAvatar mannequin(daePath);
    std::string error;
    if (!mannequin.IsLoaded())
        error = "the written body does not load as an avatar";
    else
        mannequin.TakeSizeGrid(joints, grid, error);
    if (!error.empty())
        return Fail("size file: " + error);
    if (!mannequin.GetAvatar().SaveSizeFile(path))
        return Fail("cannot write " + path.toStdString());
    return true;
}

// The boards (beside the model, where the avatar loader looks for them),
// points and measures, written by the program itself on the body just
// written.
bool SaveFittedFiles(const QString& daePath, const BodyLines& lines, bool withMeasures)
{
    MannequinAvatar mannequin(daePath);
    std::string error;
    if (!mannequin.IsLoaded())
        return Fail("the written body does not load as an avatar");
    if (!SaveMannequinBoards(mannequin, lines, BesideModel(daePath, "pan"), BesideModel(daePath, "arr"), error))
        return Fail("boards: " + error);
    if (withMeasures && !SaveMannequinMeasures(mannequin, lines, BesideModel(daePath, "mea"), error))
        return Fail("measures: " + error);
    return true;
}

// The avatar style file, written by the program's own style writer: the
// body loaded as the program loads an avatar (its boards come with it),
// its size file, points and measures, and its bind pose. The container's
// picture shows the body.
bool SaveStyleFile(const QString& daePath, const AvatarBody& body, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Fail("cannot create the folder of " + path.toStdString());
    SetViewCaptureFunction([&body](const QSize& size, const ThumbnailView&) {
        TilePicture picture(size.width(), size.height());
        picture.AddMesh(body.mesh.positions, body.mesh.triangles, kSkinColour);
        return QPixmap::fromImage(
            picture.Draw(TilePicture::BoxAround(body.mesh.positions), 0.0, 0.0, size.height() / 20));
    });
    Library& library = Library::Instance();
    bool saved = false;
    {
        SceneGraph scene;
        const auto part = [&daePath](const char* extension) { return BesideModel(daePath, extension); };
        if (scene.LoadAvatar(daePath, 1.0f, false, 0, 1, 2, false, false, false, false)) {
            Avatar& avatar = library.GetAvatar();
            if (avatar.LoadSizeFile(part("avs"), true))
                library.GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(part("avs"));
            if (library.LoadArrangementFile(part("arr"), false))
                library.GetRecentFileInfo(Library::kRecentArrangement).SetFile(part("arr"));
            if (avatar.LoadMeasuresFile(part("mea"), false))
                library.GetRecentFileInfo(Library::kRecentMeasures).SetFile(part("mea"));
            saved = !library.GetPans().empty() && !library.GetArrangements().empty() &&
                    !avatar.GetMeasures().empty() && SaveAvatarStyleFile(path);
        }
        library.ClearAvatar();
    }
    SetViewCaptureFunction(nullptr);
    return saved || Fail("cannot write " + path.toStdString());
}

void PrintMeasures(const char* name, const SizeGrid& grid, const BodyLines& lines)
{
    std::printf("%s lines: crown %.0f shoulder %.0f underarm %.0f chest %.0f (%.0f) waist %.0f (%.0f) hip %.0f "
                "(%.0f) crotch %.0f knee %.0f\n",
                name, lines.crown, lines.shoulder, lines.underarm, lines.chest, lines.chestGirth, lines.waist,
                lines.waistGirth, lines.hip, lines.hipGirth, lines.crotch, lines.knee);
    for (const auto& frame : grid.frames) {
        for (const SizeSample& sample : frame) {
            std::printf("%s lengths", sample.name.c_str());
            for (double value : sample.measures.lengths)
                std::printf(" %.0f", value);
            std::printf("\n%s widths ", sample.name.c_str());
            for (double value : sample.measures.widths)
                std::printf(" %.0f", value);
            std::printf("\n");
        }
    }
}

// Whether the avatar's body is also written as the default mannequin: the
// western woman's, of the kind's own build.
bool IsMannequin(const KindBody& kind, const CatalogueAvatar& entry)
{
    return kind.kind == FigureKind::kWoman && entry.proportions.heightScale == 1.0 && entry.proportions.girth == 1.0;
}

// Everything of one catalogue avatar, and of the mannequin where it is the
// mannequin's body.
bool WriteAvatar(const KindBody& kind, const CatalogueAvatar& entry, const QString& folder, bool report)
{
    const AvatarBody body = BodyOf(kind, entry.proportions);
    std::string error;
    const GridSubject subject{entry.name, kind.figure, entry.proportions, &SizeLimitsOf(entry.ranges)};
    SizeGrid grid;
    const bool gridBuilt = BuildSizeGrid(kind.model, kind.anchors, body.mesh, kind.weights, subject, grid, error);
    BodyLines lines;
    if (!MeasureBodyLines(body.joints, body.mesh.positions, body.mesh.triangles, lines, error))
        return Fail(std::string(entry.name) + ": " + error);
    if (report)
        PrintMeasures(entry.name, grid, lines);
    if (!gridBuilt)
        return Fail(std::string(entry.name) + ": size grid: " + error);

    const QString bodies = QDir(folder).filePath(QStringLiteral("Bodies"));
    if (!QDir().mkpath(bodies))
        return Fail("cannot create " + bodies.toStdString());
    const QString daePath = QDir(bodies).filePath(QLatin1String(entry.model));
    const QByteArray text = QByteArray::fromStdString(WriteMannequinCollada(body.joints, body.mesh, kind.weights));
    if (!WriteAside(daePath, text))
        return Fail("cannot write " + daePath.toStdString());
    if (!SaveSizeFile(body.joints, grid, daePath, BesideModel(daePath, "avs")) ||
        !SaveFittedFiles(daePath, lines, true))
        return false;
    const auto& row = AvatarStyleCatalogue::Rows(AvatarStyleCatalogue::kAvatar)[static_cast<std::size_t>(entry.row)];
    const QString style = QDir(folder).filePath(QLatin1String(row.file).mid(QStringLiteral("Model/Avatar/").size()));
    if (!SaveStyleFile(daePath, body, style))
        return false;

    if (!IsMannequin(kind, entry))
        return true;
    const QString mannequin = QDir(folder).filePath(QStringLiteral("mannequin.dae"));
    if (!WriteAside(mannequin, text))
        return Fail("cannot write " + mannequin.toStdString());
    if (!SaveSizeFile(body.joints, grid, mannequin, BesideModel(mannequin, "avs")) ||
        !SaveFittedFiles(mannequin, lines, false))
        return false;
    if (!SaveMannequinPosesAndWalk(mannequin, folder, error))
        return Fail("poses: " + error);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The program's loader makes its materials' images: a GUI application,
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Unless the build gives one, the date of the generator's first release.
    if (qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        qputenv("SOURCE_DATE_EPOCH", QByteArray::number(kFileDate));
    bool report = false;
    bool untilMannequin = false;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else if (std::strcmp(argv[i], "--until-mannequin") == 0)
            untilMannequin = true;
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: MannequinGenerator [--report] [--until-mannequin] folder\n");
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "MannequinGenerator: cannot create %s\n", folder.toLocal8Bit().constData());
        return 1;
    }

    for (const FigureKind kind : {FigureKind::kWoman, FigureKind::kMan, FigureKind::kChild}) {
        const KindBody body(kind);
        std::string error;
        if (!IsClosedManifold(body.mesh, error)) {
            Fail("a body is not a closed surface: " + error);
            return 1;
        }
        if (body.mesh.triangles.size() < kMinTriangles || body.mesh.triangles.size() > kMaxTriangles) {
            std::fprintf(stderr, "MannequinGenerator: %zu triangles, outside %zu-%zu\n", body.mesh.triangles.size(),
                         kMinTriangles, kMaxTriangles);
            return 1;
        }
        for (const CatalogueAvatar& entry : CatalogueAvatars()) {
            if (entry.kind != kind)
                continue;
            if (!WriteAvatar(body, entry, folder, report))
                return 1;
            if (untilMannequin && IsMannequin(body, entry))
                return 0;
        }
        std::printf("MannequinGenerator: %zu joints, %zu vertices, %zu triangles\n", body.model.GetJoints().size(),
                    body.mesh.positions.size(), body.mesh.triangles.size());
    }
    return 0;
}
