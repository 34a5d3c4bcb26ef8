/*
 * Turns a skeleton, a mesh and its skin weights into the text of a COLLADA document, appended
 * front to back to one string. The sections find each other through ids such as bodyShape and
 * bodySkin, so an id changed in one place must change wherever it is referenced. RoundToFile sets
 * the precision of lengths; FileSkeleton and FileMesh apply it up front, and the writer applies it
 * again to what it writes. The inputs must match: one normal and one weight entry per vertex, in
 * vertex order, and joint numbers that follow the order of the joints.
 */
#include "Mannequin/MannequinColladaWriter.h"

#include <charconv>
#include <cmath>

namespace Tandrel::Mannequin {

namespace {

// Shortest text that reads back as the same float; independent of locale.
void AppendFloat(std::string& out, double value)
{
    // The shortest form of a float takes about 15 characters at most, so the conversion cannot run
    // out of room and only its end pointer is used.
    char buffer[32];
    // Rounding a small negative such as -0.003 to the file's precision gives -0.0, which compares
    // equal to 0.0 and is therefore replaced here.
    const float f = value == 0.0 ? 0.0f : static_cast<float>(value);  // no "-0"
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    out.append(buffer, result.ptr);
}

void AppendInt(std::string& out, long long value)
{
    // A 64-bit integer needs at most 19 digits and a sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Values separated by blanks, a line break every few values to keep lines short.
template <typename Each>
void AppendList(std::string& out, std::size_t count, std::size_t perLine, Each each)
{
    // The separator goes before each value but the first, so the list neither starts nor ends with
    // one. The callback appends the value's text itself and may write several numbers for one
    // index; perLine must not be zero.
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += (i % perLine == 0) ? '\n' : ' ';
        each(i);
    }
}

// The count is in elements of stride numbers each, so values must hold count times stride numbers.
// Two vertices of stride 3 give an array count of 6 and an accessor count of 2.
void AppendFloatSource(std::string& out, const std::string& id, std::size_t count, const char* params,
                       std::size_t stride, const std::vector<double>& values)
{
    out += "<source id=\"" + id + "\">\n<float_array id=\"" + id + "-array\" count=\"";
    AppendInt(out, static_cast<long long>(values.size()));
    out += "\">\n";
    // A matrix gets a line to itself; other sources get twelve numbers, which is four whole
    // points.
    AppendList(out, values.size(), stride == 16 ? 16 : 12, [&](std::size_t i) { AppendFloat(out, values[i]); });
    out += "\n</float_array>\n<technique_common>\n<accessor source=\"#" + id + "-array\" count=\"";
    AppendInt(out, static_cast<long long>(count));
    out += "\" stride=\"";
    AppendInt(out, static_cast<long long>(stride));
    out += "\">";
    out += params;
    out += "</accessor>\n</technique_common>\n</source>\n";
}

// Writes the joint and, by recursion, everything below it. Positions are in world space while a
// node holds its offset from its parent; as no joint is rotated, that offset is a plain
// difference.
void AppendJointNode(std::string& out, const std::vector<SkeletonJoint>& joints, std::size_t index, int depth)
{
    const SkeletonJoint& joint = joints[index];
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    V3 local = joint.position;
    if (joint.parent >= 0)
        local = joint.position - joints[static_cast<std::size_t>(joint.parent)].position;
    // The name serves as id, for the link from the skin's skeleton element, and as sid, by which
    // the skin's joint list finds the node.
    out += indent + "<node id=\"" + joint.name + "\" name=\"" + joint.name + "\" sid=\"" + joint.name +
           "\" type=\"JOINT\">\n" + indent + "  <matrix sid=\"transform\">1 0 0 ";
    AppendFloat(out, RoundToFile(local.x));
    out += " 0 1 0 ";
    AppendFloat(out, RoundToFile(local.y));
    out += " 0 0 1 ";
    AppendFloat(out, RoundToFile(local.z));
    out += " 0 0 0 1</matrix>\n";
    // The search starts behind the joint itself, so a parent must stand before its children in the
    // list; a child stored earlier would be left out of the tree.
    for (std::size_t child = index + 1; child < joints.size(); ++child) {
        if (joints[child].parent == static_cast<int>(index))
            AppendJointNode(out, joints, child, depth + 1);
    }
    out += indent + "</node>\n";
}

}  // namespace

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13. A value that is already
// rounded stays as it is, so rounding again in the writer does no harm.
double RoundToFile(double millimetres)
{
    return std::round(millimetres * 100.0) / 100.0;
}

std::vector<SkeletonJoint> FileSkeleton(const BodyProportions& proportions, const BodyFigure& figure)
{
    std::vector<SkeletonJoint> joints = BuildSkeleton(proportions, figure);
    for (SkeletonJoint& joint : joints)
        joint.position = {RoundToFile(joint.position.x), RoundToFile(joint.position.y), RoundToFile(joint.position.z)};
    return joints;
}

// Only the positions are rounded; the normals stay those of the unrounded surface.
BodyMesh FileMesh(const BodyModel& model, double cellSize)
{
    BodyMesh mesh = model.Mesh(cellSize);
    for (V3& p : mesh.positions)
        p = {RoundToFile(p.x), RoundToFile(p.y), RoundToFile(p.z)};
    return mesh;
}

// The first joint must be the root and be called j_c_pelvis, since the scene starts its tree there
// and the skin links to that id.
std::string WriteMannequinCollada(const std::vector<SkeletonJoint>& joints, const BodyMesh& mesh,
                                  const std::vector<VertexWeights>& weights)
{
    std::string out;
    // Reserving 8 MiB up front spares repeated copying while the text grows.
    out.reserve(8u << 20);
    // The format requires both timestamps; fixed ones keep the output the same from run to run.
    // The unit tells an importer that one number step is a thousandth of a metre.
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset>\n<contributor><authoring_tool>Tandrel Loom MannequinGenerator</authoring_tool></contributor>\n"
           "<created>2026-01-01T00:00:00Z</created>\n<modified>2026-01-01T00:00:00Z</modified>\n"
           "<unit name=\"millimeter\" meter=\"0.001\"/>\n<up_axis>Y_UP</up_axis>\n</asset>\n";
    // The colour is reached in three steps: the triangles name the symbol "skin", the scene binds
    // that symbol to skin-material, and the material points to skin-effect.
    out += "<library_effects>\n<effect id=\"skin-effect\"><profile_COMMON><technique sid=\"common\"><phong>"
           "<diffuse><color>0.8 0.74 0.68 1</color></diffuse>"
           "<specular><color>0.1 0.1 0.1 1</color></specular><shininess><float>10</float></shininess>"
           "</phong></technique></profile_COMMON></effect>\n</library_effects>\n"
           "<library_materials>\n<material id=\"skin-material\" name=\"skin\">"
           "<instance_effect url=\"#skin-effect\"/></material>\n</library_materials>\n";

    const std::size_t vertexCount = mesh.positions.size();
    std::vector<double> values;
    values.reserve(vertexCount * 3);
    for (const V3& p : mesh.positions) {
        values.push_back(RoundToFile(p.x));
        values.push_back(RoundToFile(p.y));
        values.push_back(RoundToFile(p.z));
    }
    const char* xyz = "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                      "<param name=\"Z\" type=\"float\"/>";
    out += "<library_geometries>\n<geometry id=\"bodyShape\" name=\"bodyShape\">\n<mesh>\n";
    AppendFloatSource(out, "bodyShape-positions", vertexCount, xyz, 3, values);
    values.clear();
    for (const V3& n : mesh.normals) {
        // Four decimals are enough for a direction whose parts lie between -1 and 1, and keep the
        // text short.
        values.push_back(std::round(n.x * 1e4) / 1e4);
        values.push_back(std::round(n.y * 1e4) / 1e4);
        values.push_back(std::round(n.z * 1e4) / 1e4);
    }
    AppendFloatSource(out, "bodyShape-normals", vertexCount, xyz, 3, values);
    // Normals share the position index, so each vertex stays one vertex.
    out += "<vertices id=\"bodyShape-vertices\"><input semantic=\"POSITION\" source=\"#bodyShape-positions\"/>"
           "<input semantic=\"NORMAL\" source=\"#bodyShape-normals\"/></vertices>\n"
           "<triangles material=\"skin\" count=\"";
    AppendInt(out, static_cast<long long>(mesh.triangles.size()));
    out += "\">\n<input semantic=\"VERTEX\" source=\"#bodyShape-vertices\" offset=\"0\"/>\n<p>\n";
    // Each index picks a position and a normal at once, because both hang on the vertices element.
    AppendList(out, mesh.triangles.size(), 6, [&](std::size_t i) {
        const auto& t = mesh.triangles[i];
        AppendInt(out, t[0]);
        out += ' ';
        AppendInt(out, t[1]);
        out += ' ';
        AppendInt(out, t[2]);
    });
    out += "\n</p>\n</triangles>\n</mesh>\n</geometry>\n</library_geometries>\n";

    // The bind shape matrix is the identity because the vertices already lie in the same space as
    // the joints' world positions.
    out += "<library_controllers>\n<controller id=\"bodySkin\" name=\"bodySkin\">\n<skin source=\"#bodyShape\">\n"
           "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n"
           "<source id=\"bodySkin-joints\">\n<Name_array id=\"bodySkin-joints-array\" count=\"";
    AppendInt(out, static_cast<long long>(joints.size()));
    out += "\">\n";
    // The order of the names here defines the joint numbers used by the bind matrices and the
    // vertex weights below.
    AppendList(out, joints.size(), 8, [&](std::size_t i) { out += joints[i].name; });
    out += "\n</Name_array>\n<technique_common>\n<accessor source=\"#bodySkin-joints-array\" count=\"";
    AppendInt(out, static_cast<long long>(joints.size()));
    out += "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor>\n</technique_common>\n</source>\n";
    // Joints carry no rotation, so the inverse bind matrix of a joint is
    // the translation by minus its (rounded) world position.
    values.clear();
    // Adds up the rounded offsets from the joint to its root, the same numbers the nodes hold, so
    // that the bind pose cancels out. Rounding the world position instead could differ: a root at
    // 0.004 with a child at 0.008 gives two offsets that round to 0, while 0.008 itself rounds to
    // 0.01.
    for (std::size_t j = 0; j < joints.size(); ++j) {
        V3 world;
        for (int k = static_cast<int>(j); k >= 0; k = joints[static_cast<std::size_t>(k)].parent) {
            const SkeletonJoint& joint = joints[static_cast<std::size_t>(k)];
            const V3 local = joint.parent >= 0
                ? joint.position - joints[static_cast<std::size_t>(joint.parent)].position
                : joint.position;
            world += V3{RoundToFile(local.x), RoundToFile(local.y), RoundToFile(local.z)};
        }
        // Row by row, with the translation in the last column, the same layout as the node
        // matrices.
        const double inverse[16] = {1, 0, 0, -world.x, 0, 1, 0, -world.y, 0, 0, 1, -world.z, 0, 0, 0, 1};
        values.insert(values.end(), std::begin(inverse), std::end(inverse));
    }
    AppendFloatSource(out, "bodySkin-bind_poses", joints.size(),
                      "<param name=\"TRANSFORM\" type=\"float4x4\"/>", 16, values);
    // Every weight is a whole number of units: the array holds each
    // possible weight once and the vertices index it.
    values.clear();
    // Weight u / kWeightUnits lands at index u - 1, and the last entry is the full weight 1.
    for (int units = 1; units <= kWeightUnits; ++units)
        values.push_back(static_cast<double>(units) / kWeightUnits);
    AppendFloatSource(out, "bodySkin-weights", values.size(), "<param name=\"WEIGHT\" type=\"float\"/>", 1, values);
    out += "<joints><input semantic=\"JOINT\" source=\"#bodySkin-joints\"/>"
           "<input semantic=\"INV_BIND_MATRIX\" source=\"#bodySkin-bind_poses\"/></joints>\n"
           "<vertex_weights count=\"";
    AppendInt(out, static_cast<long long>(vertexCount));
    out += "\">\n<input semantic=\"JOINT\" source=\"#bodySkin-joints\" offset=\"0\"/>"
           "<input semantic=\"WEIGHT\" source=\"#bodySkin-weights\" offset=\"1\"/>\n<vcount>\n";
    // The number of joints for each vertex tells a reader how to split the flat list of pairs that
    // follows.
    AppendList(out, weights.size(), 32,
               [&](std::size_t i) { AppendInt(out, static_cast<long long>(weights[i].joints.size())); });
    out += "\n</vcount>\n<v>\n";
    AppendList(out, weights.size(), 8, [&](std::size_t i) {
        for (std::size_t k = 0; k < weights[i].joints.size(); ++k) {
            if (k > 0)
                out += ' ';
            AppendInt(out, weights[i].joints[k].first);
            out += ' ';
            // The weight is held in whole units starting at 1, hence the shift to a zero-based
            // index. An entry of zero units has no place in the array and must be left out of the
            // weights.
            AppendInt(out, weights[i].joints[k].second - 1);
        }
    });
    out += "\n</v>\n</vertex_weights>\n</skin>\n</controller>\n</library_controllers>\n";

    out += "<library_visual_scenes>\n<visual_scene id=\"scene\" name=\"scene\">\n"
           "<node id=\"bodyShape_skin\" name=\"bodyShape_skin\" type=\"NODE\">\n"
           "<instance_controller url=\"#bodySkin\"><skeleton>#j_c_pelvis</skeleton>"
           "<bind_material><technique_common><instance_material symbol=\"skin\" target=\"#skin-material\"/>"
           "</technique_common></bind_material></instance_controller>\n</node>\n";
    // The joints stand beside the mesh node in the scene, not under it, and are tied to it only by
    // the skeleton link above.
    AppendJointNode(out, joints, 0, 0);
    out += "</visual_scene>\n</library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    return out;
}

}  // namespace Tandrel::Mannequin
