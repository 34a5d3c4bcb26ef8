// Writes the files the avatar editor's catalogues name, all made here from
// the generated mannequin:
//
//     AvatarCatalogueGenerator folder
//
// with folder the data tree's "Model/Avatar" that already holds the
// mannequin (mannequin.dae and mannequin.avs):
// - four more avatar styles under AVT/, each the mannequin under the model
//   name its catalogue row knows, sized to another body of its body space;
// - the hair files under Accessory/Hair/: small caps around the head, hung
//   on the head joint by their node name "hair";
// - the shoes under Accessory/Shoes/: a sole and an upper around each foot,
//   left and right, each with the accessory map that binds it to the body;
// - the prop under Accessory/Body/: a table with a box, as OBJ.
// The same build always writes the same bytes.
#include "Mannequin/MannequinColladaWriter.h"

#include "Avatar/AccessoryMapMaker.h"
#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/SkinController.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec3.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QString>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

// 2026-12-01 00:00 UTC, in seconds.
constexpr qint64 kFileDate = 1796083200;
constexpr const char* kBodyNode = "bodyShape_skin";

struct Triangle {
    int a, b, c;
};

struct Mesh {
    std::vector<vec3> positions;
    std::vector<Triangle> triangles;
};

bool WriteAside(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QByteArray Number(double value)
{
    return QByteArray::number(std::round(value * 100.0) / 100.0, 'g', 10);
}

// One node of the given name holding the mesh, in millimetres, Y up.
QByteArray ColladaOf(const Mesh& mesh, const char* nodeName)
{
    QByteArray values;
    for (const vec3& p : mesh.positions)
        values += Number(p.x) + ' ' + Number(p.y) + ' ' + Number(p.z) + ' ';
    QByteArray corners;
    for (const Triangle& t : mesh.triangles)
        corners += QByteArray::number(t.a) + ' ' + QByteArray::number(t.b) + ' ' + QByteArray::number(t.c) + ' ';
    const QByteArray count = QByteArray::number(static_cast<qsizetype>(mesh.positions.size()));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><contributor><authoring_tool>Tandrel Loom AvatarCatalogueGenerator</authoring_tool></contributor>"
           "<created>2026-12-01T00:00:00Z</created><modified>2026-12-01T00:00:00Z</modified>"
           "<unit name=\"millimeter\" meter=\"0.001\"/><up_axis>Y_UP</up_axis></asset>\n"
           "<library_geometries><geometry id=\"g\"><mesh><source id=\"g-p\"><float_array id=\"g-a\" count=\"" +
           QByteArray::number(static_cast<qsizetype>(3 * mesh.positions.size())) + "\">" + values +
           "</float_array><technique_common><accessor source=\"#g-a\" count=\"" + count +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
           "<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-p\"/></vertices><triangles count=\"" +
           QByteArray::number(static_cast<qsizetype>(mesh.triangles.size())) +
           "\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/><p>" + corners +
           "</p></triangles></mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"" +
           nodeName + "\" name=\"" + nodeName + "\"><instance_geometry url=\"#g\"/></node></visual_scene>"
           "</library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

// A ring-and-cap surface: rings of the given radii (x, z) at the given
// heights around an axis along y, closed at both ends.
Mesh Lathe(const vec3& centre, const std::vector<std::array<double, 3>>& rings, int segments)
{
    Mesh mesh;
    for (const auto& [height, rx, rz] : rings) {
        for (int s = 0; s < segments; ++s) {
            const double angle = 2.0 * std::numbers::pi * s / segments;
            mesh.positions.push_back(vec3(static_cast<float>(centre.x + rx * std::cos(angle)),
                                          static_cast<float>(centre.y + height),
                                          static_cast<float>(centre.z + rz * std::sin(angle))));
        }
    }
    const int ringCount = static_cast<int>(rings.size());
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * segments + s;
            const int b = r * segments + (s + 1) % segments;
            mesh.triangles.push_back({a, a + segments, b});
            mesh.triangles.push_back({b, a + segments, b + segments});
        }
    }
    const auto cap = [&mesh, segments](int ring, double height, const vec3& at, bool top) {
        const int centreIndex = static_cast<int>(mesh.positions.size());
        mesh.positions.push_back(vec3(at.x, static_cast<float>(at.y + height), at.z));
        for (int s = 0; s < segments; ++s) {
            const int a = ring * segments + s;
            const int b = ring * segments + (s + 1) % segments;
            mesh.triangles.push_back(top ? Triangle{centreIndex, b, a} : Triangle{centreIndex, a, b});
        }
    };
    cap(0, rings.front()[0], centre, false);
    cap(ringCount - 1, rings.back()[0], centre, true);
    return mesh;
}

// ---- Hair ---------------------------------------------------------------------

// A cap over the head in the frame of the head's top joint, so that it sits
// on the head wherever the joint goes: from the hair's lower edge (reach
// below the head's middle) over the crown. Styles differ in reach and
// fullness.
Mesh HairCap(double reach, double fullness)
{
    constexpr double kHeadRadius = 95.0;
    constexpr double kCentre = -kHeadRadius;
    const double r = kHeadRadius + 6.0 + fullness;
    const std::vector<std::array<double, 3>> rings = {
        {kCentre - reach, r - 10.0, (r - 10.0) * 1.1},
        {kCentre, r, r * 1.1},
        {kCentre + 0.5 * r, r * 0.87, r * 0.95},
        {kCentre + 0.85 * r, r * 0.53, r * 0.58},
    };
    return Lathe(vec3(0.0f, 0.0f, -8.0f), rings, 16);
}

// ---- Shoes --------------------------------------------------------------------

struct ShoeShape {
    double height;  // of the upper above the sole, mm
    double heel;    // heel lift, mm
};

// A sole and an upper around a foot, from behind the ankle to past the toes.
Mesh Shoe(const vec3& ankle, const vec3& toeTip, const ShoeShape& shape)
{
    const double length = toeTip.z - ankle.z + 95.0;
    const vec3 middle(ankle.x, 0.0f, static_cast<float>(ankle.z - 60.0 + length / 2.0));
    std::vector<std::array<double, 3>> rings = {
        {-2.0, 52.0, length / 2.0},
        {shape.heel * 0.5 + 12.0, 56.0, length / 2.0 + 4.0},
        {shape.heel + shape.height, 48.0, length / 2.0 - 12.0},
    };
    return Lathe(middle, rings, 20);
}

// ---- The prop -----------------------------------------------------------------

QByteArray TableAndBoxObj()
{
    QByteArray text = "# A table with a box on it, in millimetres.\n";
    int base = 0;
    const auto box = [&text, &base](double x0, double y0, double z0, double x1, double y1, double z1) {
        for (int i = 0; i < 8; ++i) {
            text += "v " + Number(i & 1 ? x1 : x0) + ' ' + Number(i & 2 ? y1 : y0) + ' ' + Number(i & 4 ? z1 : z0) +
                    '\n';
        }
        static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& face : kFaces) {
            text += 'f';
            for (int corner : face)
                text += ' ' + QByteArray::number(base + corner + 1);
            text += '\n';
        }
        base += 8;
    };
    box(-600, 720, -400, 600, 760, 400);
    for (const double x : {-560.0, 520.0}) {
        for (const double z : {-360.0, 320.0})
            box(x, 0, z, x + 40, 720, z + 40);
    }
    box(-200, 760, -150, 200, 960, 150);
    return text;
}

// ---- Writing ------------------------------------------------------------------

QString RowFile(AvatarStyleCatalogue::Kind kind, std::size_t row)
{
    return QLatin1String(AvatarStyleCatalogue::Rows(kind)[row].file);
}

// A catalogue file's place under the folder that stands for "Model/Avatar/".
QString UnderFolder(const QString& folder, const QString& relative)
{
    return QDir(folder).filePath(relative.mid(QStringLiteral("Model/Avatar/").size()));
}

bool WriteHair(const QString& folder)
{
    const double reaches[] = {60, 150, 90, 40, 110, 30, 45, 70, 25, 20, 35, 30, 55};
    int style = 0;
    for (std::size_t row = 0; row < AvatarStyleCatalogue::Rows(AvatarStyleCatalogue::kHair).size(); ++row) {
        const QString relative = RowFile(AvatarStyleCatalogue::kHair, row);
        if (relative.isEmpty() || relative == QLatin1String(AvatarStyleCatalogue::kNone))
            continue;
        const double reach = reaches[style % std::size(reaches)];
        ++style;
        if (!WriteAside(UnderFolder(folder, relative), ColladaOf(HairCap(reach, 4.0 * (style % 4)), "hair")))
            return false;
    }
    return true;
}

// Writes one shoe and its map against the loaded mannequin's body skin.
bool WriteShoe(const QString& path, const Mesh& mesh, const SkinController& body)
{
    if (!WriteAside(path, ColladaOf(mesh, QFileInfo(path).fileName().contains(QStringLiteral("_r."))
                                              ? "shoes_r"
                                              : "shoes_l")))
        return false;
    const AccessoryMapMaker maker(body, AccessoryMapMaker::kDefaultOffset);
    const std::vector<AccessoryMapMaker::Record> records = maker.MapVertices(mesh.positions);
    return AccessoryMapMaker::WriteMap(AccessoryMapMaker::MapPathFor(path),
                                       AccessoryMapMaker::FormatMap(QLatin1String(kBodyNode), records));
}

bool WriteShoes(const QString& folder, const SkinController& body)
{
    const std::vector<Mannequin::SkeletonJoint> joints = Mannequin::FileSkeleton();
    const auto position = [&joints](const char* name) {
        for (const Mannequin::SkeletonJoint& joint : joints) {
            if (joint.name == name)
                return vec3(static_cast<float>(joint.position.x), static_cast<float>(joint.position.y),
                            static_cast<float>(joint.position.z));
        }
        return vec3();
    };
    const ShoeShape shapes[] = {{70, 10}, {55, 15}, {160, 20}, {45, 50}, {60, 12}, {70, 80}, {90, 60}};
    int style = 0;
    for (std::size_t row = 0; row < AvatarStyleCatalogue::Rows(AvatarStyleCatalogue::kShoes).size(); ++row) {
        const QString relative = RowFile(AvatarStyleCatalogue::kShoes, row);
        if (relative.isEmpty() || relative == QLatin1String(AvatarStyleCatalogue::kNone))
            continue;
        const ShoeShape& shape = shapes[style % std::size(shapes)];
        ++style;
        const QString left = UnderFolder(folder, relative);
        const QString right = UnderFolder(folder, AvatarStyleCatalogue::RightShoePath(relative));
        if (!WriteShoe(left, Shoe(position("j_l_ankle"), position("j_l_toeTip"), shape), body) ||
            !WriteShoe(right, Shoe(position("j_r_ankle"), position("j_r_toeTip"), shape), body))
            return false;
    }
    return true;
}

// The style of an avatar row: the mannequin under the model name the row
// knows, sized to one body of its body space.
struct StyleVariant {
    std::size_t row;
    const char* model;
    std::size_t frame;
    std::size_t sample;
};

bool WriteStyles(const QString& folder)
{
    const StyleVariant variants[] = {
        {0, "woman_east_body_V0_2.dae", 0, 0},
        {2, "man_east_body_V0_1.dae", 1, 1},
        {3, "man_west_body_V0_1.dae", 2, 1},
        {4, "kid_body_V0_1.dae", 0, 0},
    };
    Library& library = Library::Instance();
    const QString mannequin = QDir(folder).filePath(QStringLiteral("mannequin.dae"));
    for (const StyleVariant& variant : variants) {
        const QString model = QDir(folder).filePath(QStringLiteral("Variants/") + QLatin1String(variant.model));
        QFile::remove(model);
        if (!QDir().mkpath(QFileInfo(model).absolutePath()) || !QFile::copy(mannequin, model))
            return false;
        bool saved = false;
        {
            SceneGraph scene;
            if (scene.LoadAvatar(model, 1.0f, false, 0, 1, 2, false, false, false, false)) {
                Avatar& avatar = library.GetAvatar();
                const QString size = ReplaceFileExtension(model, QStringLiteral("avs"));
                if (avatar.LoadSizeFile(QDir(folder).filePath(QStringLiteral("mannequin.avs")), true)) {
                    avatar.SelectBodySample(variant.frame, variant.sample, true);
                    if (avatar.SaveSizeFile(size))
                        library.GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(size);
                }
                saved = SaveAvatarStyleFile(UnderFolder(folder, RowFile(AvatarStyleCatalogue::kAvatar, variant.row)));
            }
            library.ClearAvatar();
        }
        if (!saved)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        qputenv("SOURCE_DATE_EPOCH", QByteArray::number(kFileDate));
    if (argc != 2) {
        std::fprintf(stderr, "usage: AvatarCatalogueGenerator folder\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(QColor(200, 200, 200));
        return picture;
    });
    bool written = WriteHair(folder) &&
                   WriteAside(UnderFolder(folder, RowFile(AvatarStyleCatalogue::kAvatar, 5)), TableAndBoxObj());
    if (written) {
        SceneGraph scene;
        const QString mannequin = QDir(folder).filePath(QStringLiteral("mannequin.dae"));
        const SkinController* body = nullptr;
        if (scene.LoadAvatar(mannequin, 1.0f, false, 0, 1, 2, false, false, false, false))
            body = Library::Instance().GetAvatar().GetMainSkin();
        written = body != nullptr && WriteShoes(folder, *body);
        Library::Instance().ClearAvatar();
    }
    written = written && WriteStyles(folder);
    SetViewCaptureFunction(nullptr);
    if (!written) {
        std::fprintf(stderr, "AvatarCatalogueGenerator: cannot write the catalogue files under %s\n",
                     folder.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
