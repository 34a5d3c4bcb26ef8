// Writes the default avatar the program ships: a mannequin made here from
// rounded cones along a generated skeleton, meshed as one closed surface,
// skinned, and measured at three heights and three builds for sizing.
//
//     MannequinGenerator [--report] folder
//
// writes folder/mannequin.dae, its size file folder/mannequin.avs, its
// arrangement boards folder/mannequin.pan and points folder/mannequin.arr, its
// bind pose folder/mannequin.pos, two poses under folder/Pose and a walk under
// folder/Motion and the avatar style file folder/AVT/woman_west_V0_2_7.avt. The same build of the generator always
// writes the same bytes: the files' headers carry a fixed date.
#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinBody.h"
#include "Mannequin/MannequinBoards.h"
#include "Mannequin/MannequinColladaWriter.h"
#include "Mannequin/MannequinPoses.h"
#include "Mannequin/MannequinSizeGrid.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"

#include <QByteArray>
#include <QColor>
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

// Marching-cubes cell size (mm): about 30,000 triangles for the body.
constexpr double kCellSize = 12.5;
constexpr std::size_t kMinTriangles = 20000;
constexpr std::size_t kMaxTriangles = 40000;
// 2026-12-01 00:00 UTC, in seconds.
constexpr qint64 kFileDate = 1796083200;

bool WriteAside(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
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

// The size file, written by the program itself: the avatar takes the
// mannequin just written, as the program would load it, and the grid.
bool SaveMannequinSizeFile(const std::vector<SkeletonJoint>& joints, const SizeGrid& grid, const QString& daePath,
                           const QString& path)
{
    MannequinAvatar mannequin(daePath);
    std::string error;
    if (!mannequin.IsLoaded())
        error = "the written mannequin does not load as an avatar";
    else
        mannequin.TakeSizeGrid(joints, grid, error);
    if (!error.empty()) {
        std::fprintf(stderr, "MannequinGenerator: size file: %s\n", error.c_str());
        return false;
    }
    if (!mannequin.GetAvatar().SaveSizeFile(path)) {
        std::fprintf(stderr, "MannequinGenerator: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// The default arrangement boards (beside the model, where the avatar loader
// looks for them) and arrangement points, written by the program itself on
// the mannequin just written.
bool SaveMannequinBoardFiles(const SizeGrid& grid, const QString& daePath, const QString& folder)
{
    MannequinAvatar mannequin(daePath);
    std::string error;
    if (!mannequin.IsLoaded())
        error = "the written mannequin does not load as an avatar";
    else
        SaveMannequinBoards(mannequin, grid, QDir(folder).filePath(QStringLiteral("mannequin.pan")),
                            QDir(folder).filePath(QStringLiteral("mannequin.arr")), error);
    if (!error.empty()) {
        std::fprintf(stderr, "MannequinGenerator: boards: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The default avatar style file, written by the program's own style writer:
// the mannequin loaded as the program loads an avatar (its boards come with
// it), its size file and arrangement points, and its bind pose.
bool SaveMannequinStyleFile(const QString& folder, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "MannequinGenerator: cannot create the folder of %s\n", path.toLocal8Bit().constData());
        return false;
    }
    Library& library = Library::Instance();
    bool saved = false;
    // The container and its pose carry a plain picture: the same bytes on
    // every run.
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(QColor(200, 200, 200));
        return picture;
    });
    {
        SceneGraph scene;
        const QString dae = QDir(folder).filePath(QStringLiteral("mannequin.dae"));
        if (scene.LoadAvatar(dae, 1.0f, false, 0, 1, 2, false, false, false, false)) {
            const QString size = QDir(folder).filePath(QStringLiteral("mannequin.avs"));
            const QString points = QDir(folder).filePath(QStringLiteral("mannequin.arr"));
            if (library.GetAvatar().LoadSizeFile(size, true))
                library.GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(size);
            if (library.LoadArrangementFile(points, false))
                library.GetRecentFileInfo(Library::kRecentArrangement).SetFile(points);
            saved = SaveAvatarStyleFile(path);
        }
        library.ClearAvatar();
    }
    SetViewCaptureFunction(nullptr);
    if (!saved)
        std::fprintf(stderr, "MannequinGenerator: cannot write %s\n", path.toLocal8Bit().constData());
    return saved;
}

void PrintMeasures(const SizeGrid& grid)
{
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
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: MannequinGenerator [--report] folder\n");
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "MannequinGenerator: cannot create %s\n", folder.toLocal8Bit().constData());
        return 1;
    }

    std::vector<SkeletonJoint> joints = BuildSkeleton({});
    for (SkeletonJoint& joint : joints)
        joint.position = {RoundToFile(joint.position.x), RoundToFile(joint.position.y), RoundToFile(joint.position.z)};
    std::vector<BodyPrimitive> primitives = BuildPrimitives(joints);
    const BodyModel model(joints, std::move(primitives));
    BodyMesh mesh = model.Mesh(kCellSize);
    for (V3& p : mesh.positions)
        p = {RoundToFile(p.x), RoundToFile(p.y), RoundToFile(p.z)};

    std::string error;
    if (!IsClosedManifold(mesh, error)) {
        std::fprintf(stderr, "MannequinGenerator: the body is not a closed surface: %s\n", error.c_str());
        return 1;
    }
    if (mesh.triangles.size() < kMinTriangles || mesh.triangles.size() > kMaxTriangles) {
        std::fprintf(stderr, "MannequinGenerator: %zu triangles, outside %zu-%zu\n", mesh.triangles.size(),
                     kMinTriangles, kMaxTriangles);
        return 1;
    }
    const std::vector<VertexWeights> weights = model.Weights(mesh);

    SizeGrid grid;
    const bool gridBuilt = BuildSizeGrid(model, mesh, weights, grid, error);
    if (report)
        PrintMeasures(grid);
    if (!gridBuilt) {
        std::fprintf(stderr, "MannequinGenerator: size grid: %s\n", error.c_str());
        return 1;
    }

    const QString daePath = QDir(folder).filePath(QStringLiteral("mannequin.dae"));
    const std::string text = WriteMannequinCollada(joints, mesh, weights);
    if (!WriteAside(daePath, QByteArray::fromStdString(text))) {
        std::fprintf(stderr, "MannequinGenerator: cannot write %s\n", daePath.toLocal8Bit().constData());
        return 1;
    }
    if (!SaveMannequinSizeFile(joints, grid, daePath, QDir(folder).filePath(QStringLiteral("mannequin.avs"))))
        return 1;
    if (!SaveMannequinBoardFiles(grid, daePath, folder))
        return 1;
    if (!SaveMannequinPosesAndWalk(daePath, folder, error)) {
        std::fprintf(stderr, "MannequinGenerator: poses: %s\n", error.c_str());
        return 1;
    }
    if (!SaveMannequinStyleFile(folder, QDir(folder).filePath(QStringLiteral("AVT/woman_west_V0_2_7.avt"))))
        return 1;
    std::printf("MannequinGenerator: %zu joints, %zu vertices, %zu triangles\n", joints.size(),
                mesh.positions.size(), mesh.triangles.size());
    return 0;
}
