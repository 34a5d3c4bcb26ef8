// Writes the accessory files the avatar editor's catalogues name, made here
// for the generated bodies, and the pictures of the editor's tiles:
//
//     AvatarCatalogueGenerator folder pictures
//
// with folder the data tree's "Model/Avatar" that already holds the
// catalogue's bodies (Bodies/, written by MannequinGenerator):
// - the hair files under Accessory/Hair/: caps round the head, hung on the
//   head joint by their node name "hair", sized to the head of the body
//   their row is for;
// - the shoes under Accessory/Shoes/: a sole and an upper round each foot
//   of the western body of their kind, left and right, each with the
//   accessory map that binds it to that body's skin (the eastern body of a
//   kind shares its vertex order, so the maps fit it too);
// - the prop under Accessory/Body/: a table with a box, as OBJ;
// - a picture of every row of the three catalogues under pictures, named
//   after the row's icon: the body, the hair on its head, the shoe on its
//   foot or the prop, drawn by the generator's own rasteriser.
// The same build always writes the same bytes.
#include "Mannequin/MannequinAvatar.h"
#include "Mannequin/MannequinFigures.h"
#include "Mannequin/TilePicture.h"

#include "Avatar/AccessoryMapMaker.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/SkinController.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Ingredient/Transformer3D.h"
#include "Math/vec3.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;
using Mannequin::TilePicture;
using Mannequin::V3;

namespace {

// 2026-12-01 00:00 UTC, in seconds.
constexpr qint64 kFileDate = 1796083200;
constexpr const char* kBodyNode = "bodyShape_skin";
// The tiles' sizes, as the lists show their icons.
constexpr int kAvatarTileWidth = 80;
constexpr int kAvatarTileHeight = 81;
constexpr int kAccessoryTile = 80;
constexpr int kTileMargin = 3;
// Three-quarter views, a little from above.
constexpr double kBodyYaw = 25.0;
constexpr double kHeadYaw = 35.0;
constexpr double kFootYaw = 55.0;
constexpr double kPitch = 8.0;
// The default avatar's head radius the hair caps are drawn for (mm).
constexpr double kAdultHeadRadius = 95.0;

constexpr TilePicture::Colour kSkin{0.8, 0.74, 0.68};
constexpr TilePicture::Colour kHairColours[] = {
    {0.30, 0.20, 0.13}, {0.12, 0.10, 0.09}, {0.55, 0.28, 0.14}, {0.78, 0.62, 0.36}, {0.22, 0.16, 0.12}};
constexpr TilePicture::Colour kShoeColours[] = {
    {0.20, 0.20, 0.23}, {0.85, 0.85, 0.88}, {0.42, 0.26, 0.15}, {0.60, 0.12, 0.16}, {0.25, 0.32, 0.55}};
constexpr TilePicture::Colour kWood{0.62, 0.45, 0.28};

struct Mesh {
    std::vector<V3> positions;
    std::vector<std::array<int, 3>> triangles;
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

vec3 ToVec3(const V3& p)
{
    return vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

Mesh Moved(Mesh mesh, const V3& by)
{
    for (V3& p : mesh.positions)
        p += by;
    return mesh;
}

// One node of the given name holding the mesh, in millimetres, Y up.
QByteArray ColladaOf(const Mesh& mesh, const char* nodeName)
{
    QByteArray values;
    for (const V3& p : mesh.positions)
        values += Number(p.x) + ' ' + Number(p.y) + ' ' + Number(p.z) + ' ';
    QByteArray corners;
    for (const auto& t : mesh.triangles)
        corners += QByteArray::number(t[0]) + ' ' + QByteArray::number(t[1]) + ' ' + QByteArray::number(t[2]) + ' ';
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

// A ring-and-cap surface round an axis along y, closed at both ends: rings
// of the given radii (x, z) at the given heights, each raised at the front
// (+Z) by its lift, most straight ahead and none at the sides and back.
struct Ring {
    double height;
    double rx;
    double rz;
    double lift = 0.0;
};

Mesh Lathe(const V3& centre, const std::vector<Ring>& rings, int segments)
{
    Mesh mesh;
    for (const Ring& ring : rings) {
        for (int s = 0; s < segments; ++s) {
            const double angle = 2.0 * std::numbers::pi * s / segments;
            const double front = std::max(0.0, std::sin(angle));
            mesh.positions.push_back({centre.x + ring.rx * std::cos(angle),
                                      centre.y + ring.height + ring.lift * front * front,
                                      centre.z + ring.rz * std::sin(angle)});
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
    const auto cap = [&mesh, segments, &centre](int ring, double height, bool top) {
        const int centreIndex = static_cast<int>(mesh.positions.size());
        mesh.positions.push_back({centre.x, centre.y + height, centre.z});
        for (int s = 0; s < segments; ++s) {
            const int a = ring * segments + s;
            const int b = ring * segments + (s + 1) % segments;
            mesh.triangles.push_back(top ? std::array<int, 3>{centreIndex, b, a}
                                         : std::array<int, 3>{centreIndex, a, b});
        }
    };
    cap(0, rings.front().height, false);
    cap(ringCount - 1, rings.back().height, true);
    return mesh;
}

// ---- The bodies -------------------------------------------------------------------

// A catalogue body as its file holds it: the skin in its bind pose and
// the joints by name.
struct LoadedBody {
    std::unique_ptr<Mannequin::MannequinAvatar> avatar;
    Mesh skin;
    std::map<std::string, V3> joints;

    V3 Joint(const char* name) const
    {
        const auto found = joints.find(name);
        return found != joints.end() ? found->second : V3{};
    }
};

bool LoadBody(const QString& path, LoadedBody& body)
{
    body.avatar = std::make_unique<Mannequin::MannequinAvatar>(path);
    if (!body.avatar->IsLoaded())
        return false;
    const SkinController& skin = *body.avatar->GetSkin();
    for (const vec3& p : skin.GetRestPositions())
        body.skin.positions.push_back({p.x, p.y, p.z});
    for (uint32_t t = 0; t < skin.GetTriangleCount(); ++t)
        body.skin.triangles.push_back({static_cast<int>(skin.GetCorner(t, 0)), static_cast<int>(skin.GetCorner(t, 1)),
                                       static_cast<int>(skin.GetCorner(t, 2))});
    std::map<std::string, Transformer*> nodes;
    body.avatar->GetRoot()->UpdateWorldMatrix();
    body.avatar->GetAvatar().CollectNodesByName(nodes);
    for (const auto& [name, node] : nodes) {
        if (const auto* joint = dynamic_cast<const Transformer3D*>(node)) {
            const vec3 p = joint->GetWorldMatrix().GetTranslation();
            body.joints[name] = {p.x, p.y, p.z};
        }
    }
    return true;
}

// The catalogue's bodies by the short names of their rows' groups.
class Bodies {
public:
    bool Load(const QString& folder)
    {
        for (const Mannequin::CatalogueAvatar& entry : Mannequin::CatalogueAvatars()) {
            LoadedBody& body = m_bodies[entry.name];
            if (!LoadBody(QDir(folder).filePath(QStringLiteral("Bodies/") + QLatin1String(entry.model)), body))
                return false;
        }
        return true;
    }
    // The body a row of that group is made for: the western one of a kind.
    const LoadedBody& ForGroup(const char* group) const
    {
        static const std::map<std::string, std::string> kBodyOfGroup = {
            {"woman", "woman_west"}, {"woman_west", "woman_west"}, {"woman_east", "woman_east"},
            {"man", "man_west"},     {"man_west", "man_west"},     {"man_east", "man_east"},
            {"kid", "kid"}};
        const auto found = kBodyOfGroup.find(group);
        return m_bodies.at(found != kBodyOfGroup.end() ? found->second : "woman_west");
    }
    const LoadedBody& Named(const char* name) const { return m_bodies.at(name); }

private:
    std::map<std::string, LoadedBody> m_bodies;
};

// ---- Hair ---------------------------------------------------------------------

// A cap over the head in the frame of the head's top joint, so that it sits
// on the head wherever the joint goes: from the hair's lower edge (reach
// below the head's middle at the back, the forehead at the front) over the
// crown. Styles differ in reach and fullness; a smaller head (size below
// 1) takes a smaller cap.
Mesh HairCap(double reach, double fullness, double size)
{
    const double headRadius = kAdultHeadRadius * size;
    const double centre = -headRadius;
    const double r = headRadius + 10.0 + fullness;
    // The front edge stays above the eyes whatever the reach.
    const double forehead = 0.35 * headRadius;
    const std::vector<Ring> rings = {
        {centre - reach * size, r - 10.0, (r - 10.0) * 1.1, forehead + reach * size},
        {centre, r, r * 1.1, forehead},
        {centre + 0.5 * r, r * 0.87, r * 0.95},
        {centre + 0.85 * r, r * 0.53, r * 0.58},
        {centre + 1.06 * r, r * 0.2, r * 0.22},
    };
    return Lathe({0.0, 0.0, -8.0 * size}, rings, 24);
}

// ---- Shoes --------------------------------------------------------------------

struct ShoeShape {
    double height;  // of the upper above the sole, mm
    double heel;    // heel lift, mm
};

// A sole and an upper around a foot, from behind the heel to past the toes,
// as wide as the foot's length asks.
Mesh Shoe(const V3& ankle, const V3& toeTip, const ShoeShape& shape)
{
    const double foot = toeTip.z - ankle.z;
    const double width = 0.34 * foot;
    const double length = foot + 125.0;
    const V3 middle{ankle.x, 0.0, ankle.z - 95.0 + length / 2.0};
    const std::vector<Ring> rings = {
        {-2.0, width, length / 2.0},
        {shape.heel * 0.5 + 12.0, width + 6.0, length / 2.0 + 4.0},
        {shape.heel + shape.height, width - 4.0, length / 2.0 - 12.0},
    };
    return Lathe(middle, rings, 20);
}

// ---- The prop -----------------------------------------------------------------

Mesh TableAndBox()
{
    Mesh mesh;
    const auto box = [&mesh](double x0, double y0, double z0, double x1, double y1, double z1) {
        const int base = static_cast<int>(mesh.positions.size());
        for (int i = 0; i < 8; ++i)
            mesh.positions.push_back({i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0});
        static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& face : kFaces) {
            mesh.triangles.push_back({base + face[0], base + face[1], base + face[2]});
            mesh.triangles.push_back({base + face[0], base + face[2], base + face[3]});
        }
    };
    box(-600, 720, -400, 600, 760, 400);
    for (const double x : {-560.0, 520.0}) {
        for (const double z : {-360.0, 320.0})
            box(x, 0, z, x + 40, 720, z + 40);
    }
    box(-200, 760, -150, 200, 960, 150);
    return mesh;
}

QByteArray ObjOf(const Mesh& mesh)
{
    QByteArray text = "# A table with a box on it, in millimetres.\n";
    for (const V3& p : mesh.positions)
        text += "v " + Number(p.x) + ' ' + Number(p.y) + ' ' + Number(p.z) + '\n';
    for (const auto& t : mesh.triangles)
        text += "f " + QByteArray::number(t[0] + 1) + ' ' + QByteArray::number(t[1] + 1) + ' ' +
                QByteArray::number(t[2] + 1) + '\n';
    return text;
}

// ---- Writing ------------------------------------------------------------------

using Catalogue = AvatarStyleCatalogue;

QString RowFile(Catalogue::Kind kind, std::size_t row)
{
    return QLatin1String(Catalogue::Rows(kind)[row].file);
}

bool HasFile(Catalogue::Kind kind, std::size_t row)
{
    const QString file = RowFile(kind, row);
    return !file.isEmpty() && file != QLatin1String(Catalogue::kNone);
}

// A catalogue file's place under the folder that stands for "Model/Avatar/".
QString UnderFolder(const QString& folder, const QString& relative)
{
    return QDir(folder).filePath(relative.mid(QStringLiteral("Model/Avatar/").size()));
}

// The row's picture, named after its icon, in the pictures folder.
bool WritePicture(const QString& pictures, Catalogue::Kind kind, std::size_t row, const QImage& picture)
{
    const QString path = QDir(pictures).filePath(QFileInfo(QLatin1String(Catalogue::Rows(kind)[row].icon)).fileName());
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") && WriteAside(path, png);
}

// The styles of one list use these shapes and colours in turn.
template <typename T, std::size_t N>
const T& InTurn(const T (&list)[N], int index)
{
    return list[static_cast<std::size_t>(index) % N];
}

// The part of a body round a point, in a box of the given half sizes.
TilePicture::Box BoxRound(const V3& centre, const V3& half)
{
    return {centre - half, centre + half};
}

// The head's breadth against the default avatar's.
double HeadSize(const LoadedBody& body)
{
    constexpr double kAdultHeadHalfWidth = 82.0;
    const V3 crown = body.Joint("j_c_headTip");
    const double above = body.Joint("j_c_neckB").y + 0.45 * (crown.y - body.Joint("j_c_neckB").y);
    double halfWidth = 0.0;
    for (const V3& p : body.skin.positions) {
        if (p.y > above)
            halfWidth = std::max(halfWidth, std::abs(p.x - crown.x));
    }
    return halfWidth / kAdultHeadHalfWidth;
}

bool WriteHair(const QString& folder, const QString& pictures, const Bodies& bodies)
{
    const double reaches[] = {60, 150, 90, 40, 110, 30, 45, 70, 25, 20, 35, 30, 55};
    int style = 0;
    for (std::size_t row = 0; row < Catalogue::Rows(Catalogue::kHair).size(); ++row) {
        const LoadedBody& body = bodies.ForGroup(Catalogue::Rows(Catalogue::kHair)[row].group);
        const V3 crown = body.Joint("j_c_headTip");
        const double headSize = HeadSize(body);
        TilePicture picture(kAccessoryTile, kAccessoryTile);
        picture.AddMesh(body.skin.positions, body.skin.triangles, kSkin);
        Mesh placed;
        if (HasFile(Catalogue::kHair, row)) {
            const Mesh cap = HairCap(reaches[style % std::size(reaches)], 4.0 * (style % 4), headSize);
            if (!WriteAside(UnderFolder(folder, RowFile(Catalogue::kHair, row)), ColladaOf(cap, "hair")))
                return false;
            placed = Moved(cap, crown);
            picture.AddMesh(placed.positions, placed.triangles, InTurn(kHairColours, style));
            ++style;
        }
        const double head = 130.0 * headSize;
        if (!WritePicture(pictures, Catalogue::kHair, row,
                          picture.Draw(BoxRound(crown - V3{0.0, head, 0.0}, {head, head * 1.15, head}), kHeadYaw,
                                       kPitch, kTileMargin)))
            return false;
    }
    return true;
}

// Writes one shoe and its map against the body's skin.
bool WriteShoe(const QString& path, const Mesh& mesh, const SkinController& body)
{
    if (!WriteAside(path, ColladaOf(mesh, QFileInfo(path).fileName().contains(QStringLiteral("_r.")) ? "shoes_r"
                                                                                                   : "shoes_l")))
        return false;
    const AccessoryMapMaker maker(body, AccessoryMapMaker::kDefaultOffset);
    std::vector<vec3> positions;
    for (const V3& p : mesh.positions)
        positions.push_back(ToVec3(p));
    const std::vector<AccessoryMapMaker::Record> records = maker.MapVertices(positions);
    return AccessoryMapMaker::WriteMap(AccessoryMapMaker::MapPathFor(path),
                                       AccessoryMapMaker::FormatMap(QLatin1String(kBodyNode), records));
}

bool WriteShoes(const QString& folder, const QString& pictures, const Bodies& bodies)
{
    const ShoeShape shapes[] = {{70, 10}, {55, 15}, {160, 20}, {45, 50}, {60, 12}, {70, 80}, {90, 60}};
    int style = 0;
    for (std::size_t row = 0; row < Catalogue::Rows(Catalogue::kShoes).size(); ++row) {
        const LoadedBody& body = bodies.ForGroup(Catalogue::Rows(Catalogue::kShoes)[row].group);
        const V3 ankle = body.Joint("j_l_ankle");
        TilePicture picture(kAccessoryTile, kAccessoryTile);
        picture.AddMesh(body.skin.positions, body.skin.triangles, kSkin);
        Mesh left;
        if (HasFile(Catalogue::kShoes, row)) {
            const ShoeShape& shape = InTurn(shapes, style);
            left = Shoe(ankle, body.Joint("j_l_toeTip"), shape);
            const Mesh right = Shoe(body.Joint("j_r_ankle"), body.Joint("j_r_toeTip"), shape);
            const QString leftPath = UnderFolder(folder, RowFile(Catalogue::kShoes, row));
            const QString rightPath = UnderFolder(folder, Catalogue::RightShoePath(RowFile(Catalogue::kShoes, row)));
            if (!WriteShoe(leftPath, left, *body.avatar->GetSkin()) ||
                !WriteShoe(rightPath, right, *body.avatar->GetSkin()))
                return false;
            picture.AddMesh(left.positions, left.triangles, InTurn(kShoeColours, style));
            ++style;
        }
        const V3 foot{ankle.x, 110.0, ankle.z + 60.0};
        if (!WritePicture(pictures, Catalogue::kShoes, row,
                          picture.Draw(BoxRound(foot, {130.0, 130.0, 130.0}), kFootYaw, kPitch, kTileMargin)))
            return false;
    }
    return true;
}

// The bodies at one scale, standing on the tiles' lower edge, so that a
// child shows smaller than the grown-ups; then the prop on its own.
bool WriteAvatarPictures(const QString& folder, const QString& pictures, const Bodies& bodies)
{
    std::vector<V3> corners;
    for (const Mannequin::CatalogueAvatar& entry : Mannequin::CatalogueAvatars()) {
        const TilePicture::Box box = TilePicture::BoxAround(bodies.Named(entry.name).skin.positions);
        corners.push_back(box.low);
        corners.push_back(box.high);
    }
    const TilePicture::Box all = TilePicture::BoxAround(corners);
    for (const Mannequin::CatalogueAvatar& entry : Mannequin::CatalogueAvatars()) {
        const LoadedBody& body = bodies.Named(entry.name);
        TilePicture picture(kAvatarTileWidth, kAvatarTileHeight);
        picture.AddMesh(body.skin.positions, body.skin.triangles, kSkin);
        if (!WritePicture(pictures, Catalogue::kAvatar, static_cast<std::size_t>(entry.row),
                          picture.Draw(all, kBodyYaw, kPitch, kTileMargin)))
            return false;
    }
    constexpr std::size_t kPropRow = 5;
    const Mesh prop = TableAndBox();
    if (!WriteAside(UnderFolder(folder, RowFile(Catalogue::kAvatar, kPropRow)), ObjOf(prop)))
        return false;
    TilePicture picture(kAvatarTileWidth, kAvatarTileHeight);
    picture.AddMesh(prop.positions, prop.triangles, kWood);
    return WritePicture(pictures, Catalogue::kAvatar, kPropRow,
                        picture.Draw(TilePicture::BoxAround(prop.positions), kBodyYaw, 20.0, kTileMargin));
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        qputenv("SOURCE_DATE_EPOCH", QByteArray::number(kFileDate));
    if (argc != 3) {
        std::fprintf(stderr, "usage: AvatarCatalogueGenerator folder pictures\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    Bodies bodies;
    const bool written = QDir().mkpath(pictures) && bodies.Load(folder) && WriteHair(folder, pictures, bodies) &&
                         WriteShoes(folder, pictures, bodies) && WriteAvatarPictures(folder, pictures, bodies);
    if (!written) {
        std::fprintf(stderr, "AvatarCatalogueGenerator: cannot write the catalogue files under %s and %s\n",
                     folder.toLocal8Bit().constData(), pictures.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
