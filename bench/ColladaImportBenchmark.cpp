// Loading a generated skinned COLLADA model of 50,176 vertices: a grid
// sheet with normals and texture coordinates on every corner, bound to a
// chain of 24 joints with two weights per vertex, as avatars come. The time
// is that of one whole load, from the file to the optimised shapes.
#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/Controller.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace Tandrel;

namespace {

// The vertex count is the square of this side; the cell count is the square of one less, so 223 *
// 223 = 49,729 quads, written as 99,458 triangles.
constexpr int kSkinGridSide = 224;  // 224^2 = 50,176 vertices
constexpr int kSkinJoints = 24;

// The folder is created on first use and lives until the program exits, when QTemporaryDir removes
// it with the model inside, so the path stays usable across repeated runs of the benchmark.
QTemporaryDir& SkinBenchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The space after each number is the separator, so calls can follow one another without further
// punctuation. Values are rounded to six significant digits, which keeps the text well within the
// buffer.
void AppendNumber(QByteArray& text, double value)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.6g ", value);
    text += number;
}

// `count` is the number of elements and `stride` the numbers in each, so `values` must hold count
// * stride of them: 50,176 positions of stride 3 declare 150,528 floats. The array takes the
// source's id with "-a" added, which the accessor refers back to.
QByteArray FloatSource(const QByteArray& id, const QByteArray& values, int count, int stride)
{
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + QByteArray::number(count * stride) +
           "\">" + values + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           QByteArray::number(count) + "\" stride=\"" + QByteArray::number(stride) + "\"/></technique_common></source>\n";
}

// The static initialiser generates and writes the model on the first call only; later calls return
// the same path.
const QString& SkinnedModelPath()
{
    static const QString path = [] {
        const int vertices = kSkinGridSide * kSkinGridSide;
        const int quads = (kSkinGridSide - 1) * (kSkinGridSide - 1);
        QByteArray positions, normals, coordinates, corners;
        for (int y = 0; y < kSkinGridSide; ++y) {
            for (int x = 0; x < kSkinGridSide; ++x) {
                AppendNumber(positions, 0.004 * x);
                AppendNumber(positions, 0.008 * y);
                AppendNumber(positions, 0.02 * std::sin(0.1 * x));
                normals += "0 0 1 ";
                // The cast forces floating-point division; with integers every coordinate would be
                // 0. The largest value is 223/224, just under 1.
                AppendNumber(coordinates, x / double(kSkinGridSide));
                AppendNumber(coordinates, y / double(kSkinGridSide));
            }
        }
        for (int y = 0; y + 1 < kSkinGridSide; ++y) {
            for (int x = 0; x + 1 < kSkinGridSide; ++x) {
                // The first cell has a = 0, b = 1, c = 224, d = 225, giving triangles 0 1 225 and
                // 0 225 224. Both run counter-clockwise seen from +z, the side the normals point
                // to.
                const int a = y * kSkinGridSide + x, b = a + 1, c = a + kSkinGridSide, d = c + 1;
                for (int corner : {a, b, d, a, d, c}) {
                    const QByteArray index = QByteArray::number(corner) + ' ';
                    // One index serves position, normal and texture coordinate, because the three
                    // arrays are filled in the same vertex order. The repeats match offsets 0, 1
                    // and 2 of the triangle inputs.
                    corners += index + index + index;
                }
            }
        }
        // Each row of the sheet follows the two joints of the chain nearest
        // to it.
        QByteArray jointNames, inverseBinds, weights = "1 0.75 0.25 ", vcount, pairs;
        for (int j = 0; j < kSkinJoints; ++j) {
            jointNames += "j" + QByteArray::number(j) + ' ';
            inverseBinds += "1 0 0 0 0 1 0 ";
            // This is the y translation of a row-major matrix. It cancels the joint's place in the
            // chain, where each node lies 0.08 above its parent: joint 10 stands at 0.8 and gets
            // -0.8, so the rest pose leaves the sheet undeformed.
            AppendNumber(inverseBinds, -0.08 * j);
            inverseBinds += "0 0 1 0 0 0 0 1 ";
        }
        for (int y = 0; y < kSkinGridSide; ++y) {
            // Integer division spreads the rows over the joints: row 100 gives 2400 / 224 = 10,
            // with 11 as the next. From row 215 on the joint is 23 and the clamp names it twice,
            // so its weights still add up to 1.
            const int joint = y * kSkinJoints / kSkinGridSide;
            const int next = std::min(joint + 1, kSkinJoints - 1);
            // Each joint is followed by an index into the weights, not by a weight: row 100 yields
            // "10 1 11 2 ", which is 0.75 of joint 10 and 0.25 of joint 11.
            const QByteArray pair =
                QByteArray::number(joint) + " 1 " + QByteArray::number(next) + " 2 ";
            for (int x = 0; x < kSkinGridSide; ++x) {
                vcount += "2 ";
                pairs += pair;
            }
        }
        QByteArray nodes;
        // The nodes are left open here and closed together by the next loop, which nests each
        // joint inside the one before and makes every translation relative to its parent.
        for (int j = 0; j < kSkinJoints; ++j)
            nodes += "<node id=\"j" + QByteArray::number(j) + "\" sid=\"j" + QByteArray::number(j) +
                     "\" type=\"JOINT\"><translate>0 " + (j == 0 ? QByteArray("0") : QByteArray("0.08")) +
                     " 0</translate>";
        for (int j = 0; j < kSkinJoints; ++j)
            nodes += "</node>";

        QByteArray text =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
            "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
            "<library_geometries><geometry id=\"sheet\"><mesh>\n" +
            FloatSource("p", positions, vertices, 3) + FloatSource("n", normals, vertices, 3) +
            FloatSource("t", coordinates, vertices, 2) +
            "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n<triangles count=\"" +
            QByteArray::number(quads * 2) +
            "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#n\" "
            "offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\" set=\"0\"/><p>" +
            corners + "</p></triangles>\n</mesh></geometry></library_geometries>\n"
            "<library_controllers><controller id=\"skin\"><skin source=\"#sheet\">"
            "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n"
            "<source id=\"jn\"><Name_array id=\"jn-a\" count=\"" + QByteArray::number(kSkinJoints) + "\">" +
            jointNames + "</Name_array><technique_common><accessor source=\"#jn-a\" count=\"" +
            QByteArray::number(kSkinJoints) + "\"><param type=\"name\"/></accessor></technique_common></source>\n" +
            FloatSource("ib", inverseBinds, kSkinJoints, 16) + FloatSource("w", weights, 3, 1) +
            "<joints><input semantic=\"JOINT\" source=\"#jn\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#ib\"/>"
            "</joints>\n<vertex_weights count=\"" + QByteArray::number(vertices) +
            "\"><input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#w\" "
            "offset=\"1\"/><vcount>" + vcount + "</vcount><v>" + pairs +
            "</v></vertex_weights></skin></controller></library_controllers>\n"
            "<library_visual_scenes><visual_scene id=\"scene\">" + nodes +
            "<node id=\"body\" name=\"body\"><instance_controller url=\"#skin\"><skeleton>#j0</skeleton>"
            "</instance_controller></node></visual_scene></library_visual_scenes>\n"
            "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
        const QString file = SkinBenchFolder().filePath("skinned.dae");
        QFile out(file);
        // Comparing the written size also catches a short write. A failure ends the program, so no
        // truncated model gets measured. The file is closed when `out` leaves scope, before any
        // caller receives the path.
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            std::abort();
        return file;
    }();
    return path;
}

// Everything one load registered, so that every pass starts from the same
// document.
void ReleaseSkinnedModel(std::unique_ptr<Transformer3D>& root, std::size_t controllersBefore)
{
    root->DeleteAllChildren();
    root.reset();
    Library& library = Library::Instance();
    auto& controllers = library.GetControllers();
    // Only controllers added at the end since that count are deleted; earlier ones stay.
    while (controllers.size() > controllersBefore) {
        delete controllers.back();
        controllers.pop_back();
    }
    // These sweeps drop only what nothing refers to, so they come after the node tree and the
    // controllers are gone.
    library.GetRenderShapes().DeleteUnreferenced();
    library.GetShapes().DeleteUnreferenced();
    library.DeleteUnreferencedMaterials();
}

void BM_ColladaLoaderSkinned50kVertices(benchmark::State& state)
{
    // Fetching the path ahead of the loop keeps generating the model out of the measured time.
    const QString& path = SkinnedModelPath();
    const std::size_t controllersBefore = Library::Instance().GetControllers().size();
    for (auto _ : state) {
        ColladaLoader loader;
        std::unique_ptr<Transformer3D> root(loader.Load(path, false, 1.0f, false));
        // Leaving the loop after reporting the error is required by the benchmark library, which
        // does not stop the iteration itself.
        if (root == nullptr || loader.HadInvalidData()) {
            state.SkipWithError("not loaded");
            break;
        }
        // Cleanup is excluded from the time but must happen in each pass, or the library would
        // grow from load to load.
        state.PauseTiming();
        ReleaseSkinnedModel(root, controllersBefore);
        state.ResumeTiming();
    }
    // Throughput is counted in bytes of COLLADA text, one whole file per iteration.
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ColladaLoaderSkinned50kVertices)->Unit(benchmark::kMillisecond);

}  // namespace
