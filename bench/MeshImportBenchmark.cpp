// Reading generated mesh text files: a one-million-triangle OBJ model (with
// texture coordinates and normals on every corner, as avatars come) and a
// one-million-facet ASCII STL file. Bytes per second are reported; the OBJ
// read is compared with tinyobjloader when that library is installed.
#include "Common/MessageSink.h"
#include "Common/ObjLoader.h"
#include "Common/StlLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

#ifdef TANDREL_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

using namespace Tandrel;

namespace {

// Writes one wavy grid surface as an OBJ file and as an ASCII STL file, then times how long the
// loaders take to read them. Each file is generated inside a function-local static when its path
// is first asked for, so later calls, including the library's reruns of a case, get the same file.
// The cases fetch the path before the timed loop, which keeps generation out of the measurement.
// Each pass loads the whole file into new objects, and the rate comes from the file's size on
// disk.
constexpr int kGridSide = 708;  // (708 - 1)^2 * 2 = 999,698 triangles

// The folder is static because the cases reopen the files throughout the run; QTemporaryDir
// deletes it with its contents when the program's statics are destroyed.
QTemporaryDir& BenchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

float Height(int x, int y)
{
    return std::sin(0.05f * static_cast<float>(x)) * std::cos(0.07f * static_cast<float>(y));
}

const QString& ObjPath()
{
    static const QString path = [] {
        const QString file = BenchFolder().filePath("grid.obj");
        QByteArray text;
        // The longest text is the face pair: 18 indices of up to six digits (the last vertex is
        // 501,264) plus 22 other characters make 130, so a larger grid must be checked against
        // this size.
        char line[160];
        for (int y = 0; y < kGridSide; ++y) {
            for (int x = 0; x < kGridSide; ++x) {
                std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\nvt %.6f %.6f\nvn 0 0 1\n", 0.001 * x, 0.001 * y,
                              static_cast<double>(Height(x, y)), x / double(kGridSide), y / double(kGridSide));
                text += line;
            }
        }
        for (int y = 0; y + 1 < kGridSide; ++y) {
            for (int x = 0; x + 1 < kGridSide; ++x) {
                // OBJ indices count from 1, hence the + 1. The first cell gives a = 1, b = 2, c =
                // 709, d = 710 and the faces 1 2 710 and 1 710 709. One index serves for position,
                // texture coordinate and normal because each grid vertex writes one of each.
                const int a = y * kGridSide + x + 1, b = a + 1, c = a + kGridSide, d = c + 1;
                std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a,
                              a, b, b, b, d, d, d, a, a, a, d, d, d, c, c, c);
                text += line;
            }
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            std::abort();
        // Leaving the lambda closes the file and flushes it, so it is complete before a loader
        // opens it.
        return file;
    }();
    return path;
}

const QString& StlPath()
{
    static const QString path = [] {
        const QString file = BenchFolder().filePath("grid.stl");
        QByteArray text = "solid grid\n";
        char facet[400];
        int facets = 0;
        for (int y = 0; y + 1 < kGridSide && facets < 1000000; ++y) {
            for (int x = 0; x + 1 < kGridSide && facets < 1000000; ++x) {
                for (int half = 0; half < 2; ++half, ++facets) {
                    // Both halves share the diagonal from (x, y) to (x + 1, y + 1); only the
                    // middle corner differs, (x + 1, y) for half 0 and (x, y + 1) for half 1.
                    const int x2 = half == 0 ? x + 1 : x;
                    std::snprintf(facet, sizeof facet,
                                  "  facet normal 0 0 1\n    outer loop\n      vertex %e %e %e\n"
                                  "      vertex %e %e %e\n      vertex %e %e %e\n    endloop\n  endfacet\n",
                                  double(x), double(y), double(Height(x, y)), double(x2), double(y + half),
                                  double(Height(x2, y + half)), double(x + 1), double(y + 1),
                                  double(Height(x + 1, y + 1)));
                    text += facet;
                }
            }
        }
        text += "endsolid grid\n";
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            std::abort();
        return file;
    }();
    return path;
}

void BM_ObjLoaderMillionTriangles(benchmark::State& state)
{
    const QString& path = ObjPath();
    for (auto _ : state) {
        // Reading happens in the constructor, so building the loader is the work measured; its
        // destruction at the end of the pass is timed too.
        ObjLoader loader(path, 1.0f, false, true, 0, 1, 2, false, false, false);
        if (!loader.m_loaded)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(loader.m_meshes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ObjLoaderMillionTriangles)->Unit(benchmark::kMillisecond);

#ifdef TANDREL_HAVE_TINYOBJLOADER
void BM_TinyObjLoaderMillionTriangles(benchmark::State& state)
{
    const QString& path = ObjPath();
    const std::string name = QFile::encodeName(path).toStdString();
    for (auto _ : state) {
        // Declared inside the loop so that allocating and freeing the results counts in each pass,
        // as it does for ObjLoader.
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        // No triangulation: the program's reader keeps the faces as written.
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, name.c_str(), nullptr, false))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(shapes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_TinyObjLoaderMillionTriangles)->Unit(benchmark::kMillisecond);
#endif

void BM_StlLoaderMillionFacets(benchmark::State& state)
{
    const QString& path = StlPath();
    for (auto _ : state) {
        const StlLoader loader(path, 1.0f, false, 0, 1, 2, false, false, false);
        if (!loader.m_loaded)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(loader.m_positions.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_StlLoaderMillionFacets)->Unit(benchmark::kMillisecond);

}  // namespace
