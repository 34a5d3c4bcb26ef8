// Steps the solver cloth headless and reports its speed: steps per second,
// the five phase times, the conjugate gradient's work, the contacts and the
// peak memory, what stopped each solve, the allocations of every step after
// the first (a step that allocates fails the run), and the quality of the
// final state: triangles of the cloth passing through each other, vertices
// inside the collider, the clearance to it and the edge strain. Scenes: a square hanging from two corners, a square dropped
// on the ground, a square dropped on a sphere (an avatar-skin collider), a
// square folded onto itself on the ground with the proximity and
// self-collision phases on, a garment of two panels sewn around the
// default avatar's torso, a draped sphere that then slides sideways, a
// tube of cloth hung around a leg that then swings forward, or a cloth mesh
// and a collider mesh read from OBJ files, so that the same inputs can be
// given to other cloth simulators.
//
//   ClothSolverBench --scene sphere --grid 64 --threads 4 --steps 30
//   ClothSolverBench --scene sphere --grid 256 --duration 1.5
//   ClothSolverBench --scene garment --grid 55 --threads 4
//
// Units: mm, s, g. The square is 1000 mm wide; --grid N gives N x N
// particles (32: 1k, 64: 4k, 128: 16k, 256: 64k). The garment's two panels
// are 450 mm wide and 270 mm tall, N particles down (55: 10k in all).

#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Core/SelfCollisionScenes.h"
#include "DrapeChecks.h"
#include "MovingColliders.h"
#include "Support/ClothScenes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <numbers>
#include <omp.h>
#include <span>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Tandrel;

// ---- Allocation count ---------------------------------------------------------
// Every allocation of the program goes through here, so the steps after the
// warm-up can be checked for allocations.

namespace {
std::atomic<std::uint64_t> g_Allocations{0};
}

void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace {

constexpr float kSquareSide = 1000.0f;
using DrapeChecks::kPanelHeight;
using DrapeChecks::kPanelWidth;
using DrapeChecks::kRestSpeed;
using DrapeChecks::kSewnGap;
// The exit code of a run whose steps allocate after the cloth's first.
constexpr int kAllocatesCode = 3;
constexpr std::size_t kSolveStopCount = static_cast<std::size_t>(DeforTandrel::SolveStop::kUnsolvable) + 1;

const char* SolveStopName(DeforTandrel::SolveStop stop)
{
    switch (stop) {
    case DeforTandrel::SolveStop::kNone:
        return "no-solve";
    case DeforTandrel::SolveStop::kCount:
        return "count";
    case DeforTandrel::SolveStop::kResidual:
        return "residual";
    case DeforTandrel::SolveStop::kFloor:
        return "absolute-floor";
    case DeforTandrel::SolveStop::kRelativeFloor:
        return "relative-floor";
    case DeforTandrel::SolveStop::kLimit:
        return "limit";
    case DeforTandrel::SolveStop::kBreakdown:
        return "breakdown";
    case DeforTandrel::SolveStop::kUnsolvable:
        return "unsolvable";
    }
    return "?";
}

// The solver's step modes: without gravity (the start-up's folding) and
// the normal step.
constexpr std::int32_t kSewingStep = 0;
constexpr std::int32_t kDrapingStep = 2;

struct Options {
    std::string m_Scene = "sphere";
    int m_Grid = 64;
    int m_Threads = 4;
    int m_Steps = 30;
    // Simulated seconds to run instead of a step count; 0 for none.
    double m_Duration = 0.0;
    // Whether --steps or --duration chose the run's length.
    bool m_LengthGiven = false;
    // Steps whose allocations are not counted: the first step sizes the
    // cloth's storage. A garment's welded cloth is a new cloth whose first
    // step is not counted either.
    int m_WarmUp = 1;
    float m_TimeStep = 1.0f / 30.0f;
    int m_CgIterations = 50;
    // Search-and-answer passes of the self-collision phase a step (the
    // "Complete" quality runs two).
    int m_SelfCollisionPasses = 1;
    // Each solve stops by its residual at this ratio, the program's own
    // setting; negative: after m_CgIterations iterations.
    float m_CgResidual = DeforTandrelProperties().m_CgResidual;
    // A solve that ends above this residual ratio did not converge.
    double m_ConvergedRatio = 1e-4;
    std::string m_ClothObj;
    std::string m_ColliderObj;
    float m_SkinOffset = SkinMesh::kDefaultSkinOffset;
    // The moving-collider scenes: how fast the sphere slides (mm/s) and how
    // long the cloth settles before the collider moves (s).
    float m_Speed = 1000.0f;
    float m_Settle = 1.0f;
    bool m_Ground = false;
    float m_GroundHeight = 0.0f;
    std::string m_WriteObj;
    // Every solve on --threads threads, however busy the machine is.
    bool m_FixedTeam = false;
    DeforTandrel::Preconditioner m_Preconditioner = DeforTandrel::kMultilevel;
    // Prints each solve's iterations and residual.
    bool m_Residuals = false;
    // Runs the scene again on each of these thread counts and prints how
    // far the final positions lie from the first run's.
    std::vector<int> m_CompareTeams;
    // Runs the scene again with this many iterations per solve and prints
    // how far the drapes lie apart; 0 for none.
    int m_CompareIterations = 0;
    // Runs the scene again with every solve converged to this residual
    // ratio by the multilevel cycle and prints how far the drapes lie
    // apart; 0 for none.
    float m_CompareResidual = 0.0f;
};

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: ClothSolverBench [options]\n"
                 "  --scene hang|ground|sphere|fold|garment|heap|heap-pasted|heap-pasted-below|sphere-move|leg|obj (default sphere)\n"
                 "  --grid N                         N x N particles (default 64; the garment and the heap: N down\n"
                 "                                   each piece)\n"
                 "  --threads T                      OpenMP threads (default 4)\n"
                 "  --steps S                        steps to run (default 30; the garment's most steps\n"
                 "                                   before it is sewn and at rest; sphere-move and leg:\n"
                 "                                   the settling and 1 s of the collider's motion)\n"
                 "  --duration SECONDS               simulated time to run instead of --steps\n"
                 "  --warm-up W                      steps before allocations are counted (default 1); a\n"
                 "                                   counted step that allocates fails the run (exit 3)\n"
                 "  --dt SECONDS                     time step (default 1/30)\n"
                 "  --cg-residual R                  stop each solve at residual ratio R (default 1e-4)\n"
                 "  --cg-iterations K                stop each solve after K iterations instead\n"
                 "  --self-passes N                  self-collision passes a step, 1 to 5 (default 1)\n"
                 "  --converged-ratio R              residual ratio a converged solve ends below (default 1e-4)\n"
                 "  --cloth-obj FILE                 cloth mesh of the obj scene (flat sheet)\n"
                 "  --collider-obj FILE              collider mesh of the obj scene (a skin)\n"
                 "  --skin-offset MM                 offset of the skin collider (default 3)\n"
                 "  --ground HEIGHT                  add a ground plane to the obj scene\n"
                 "  --speed MM/S                     sphere-move: the sphere's sideways speed (default 1000)\n"
                 "  --settle SECONDS                 sphere-move, leg: settling before the collider moves\n"
                 "                                   (default 1)\n"
                 "  --write-obj FILE                 write the final cloth as OBJ\n"
                 "  --fixed-team 0|1                 1: every step on all threads; 0, as the program: the step\n"
                 "                                   runs on the cores other programs leave (default 0)\n"
                 "  --preconditioner jacobi|multilevel  the solve's preconditioner (default multilevel)\n"
                 "  --residuals 0|1                  1: print every solve's iterations and residual ratio\n"
                 "  --compare-teams T1,T2,...        run again on each thread count (fixed team) and print\n"
                 "                                   how far the final positions lie from the first run's\n"
                 "  --compare-iterations K           run again with K iterations per solve and print how far\n"
                 "                                   the final positions lie apart\n"
                 "  --compare-residual R             run again with every solve converged to residual ratio R\n"
                 "                                   (multilevel) and print how far the final positions lie apart\n");
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "ClothSolverBench: option %s needs a value\n", name.c_str());
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        const auto number = [&]() {
            const double parsed = std::strtod(value, &end);
            return end != value && *end == '\0' && std::isfinite(parsed) ? parsed : std::nan("");
        };
        double parsed = 0.0;
        if (name == "--scene") {
            options.m_Scene = value;
            continue;
        }
        if (name == "--cloth-obj") {
            options.m_ClothObj = value;
            continue;
        }
        if (name == "--collider-obj") {
            options.m_ColliderObj = value;
            continue;
        }
        if (name == "--write-obj") {
            options.m_WriteObj = value;
            continue;
        }
        if (name == "--preconditioner") {
            const std::string kind = value;
            if (kind != "jacobi" && kind != "multilevel") {
                std::fprintf(stderr, "ClothSolverBench: unknown preconditioner %s\n", value);
                return false;
            }
            options.m_Preconditioner = kind == "jacobi" ? DeforTandrel::kBlockJacobi : DeforTandrel::kMultilevel;
            continue;
        }
        if (name == "--compare-teams") {
            for (const char* item = value; *item != '\0';) {
                char* end = nullptr;
                const long team = std::strtol(item, &end, 10);
                if (end == item || team < 1 || team > 1024 || (*end != ',' && *end != '\0')) {
                    std::fprintf(stderr, "ClothSolverBench: %s is no list of thread counts\n", value);
                    return false;
                }
                options.m_CompareTeams.push_back(static_cast<int>(team));
                item = *end == ',' ? end + 1 : end;
            }
            continue;
        }
        parsed = number();
        if (std::isnan(parsed)) {
            std::fprintf(stderr, "ClothSolverBench: %s is not a number for %s\n", value, name.c_str());
            return false;
        }
        options.m_LengthGiven = options.m_LengthGiven || name == "--steps" || name == "--duration";
        if (name == "--grid")
            options.m_Grid = static_cast<int>(std::clamp(parsed, 2.0, 4096.0));
        else if (name == "--threads")
            options.m_Threads = static_cast<int>(std::clamp(parsed, 1.0, 1024.0));
        else if (name == "--steps")
            options.m_Steps = static_cast<int>(std::clamp(parsed, 1.0, 1e7));
        else if (name == "--duration")
            options.m_Duration = std::clamp(parsed, 0.0, 1e5);
        else if (name == "--converged-ratio")
            options.m_ConvergedRatio = std::clamp(parsed, 0.0, 1.0);
        else if (name == "--warm-up")
            options.m_WarmUp = static_cast<int>(std::clamp(parsed, 0.0, 1e7));
        else if (name == "--dt")
            options.m_TimeStep = static_cast<float>(std::clamp(parsed, 1e-4, 1.0));
        else if (name == "--cg-iterations") {
            options.m_CgIterations = static_cast<int>(std::clamp(parsed, 1.0, 1001.0));
            options.m_CgResidual = -1.0f;
        }
        else if (name == "--self-passes")
            options.m_SelfCollisionPasses = static_cast<int>(std::clamp(parsed, 1.0, 5.0));
        else if (name == "--cg-residual")
            options.m_CgResidual = static_cast<float>(std::clamp(parsed, 1e-6, 1.0));
        else if (name == "--fixed-team")
            options.m_FixedTeam = parsed != 0.0;
        else if (name == "--residuals")
            options.m_Residuals = parsed != 0.0;
        else if (name == "--compare-iterations")
            options.m_CompareIterations = static_cast<int>(std::clamp(parsed, 0.0, 1001.0));
        else if (name == "--compare-residual")
            options.m_CompareResidual = static_cast<float>(std::clamp(parsed, 0.0, 1.0));
        else if (name == "--skin-offset")
            options.m_SkinOffset = static_cast<float>(std::max(parsed, 0.0));
        else if (name == "--speed")
            options.m_Speed = static_cast<float>(std::clamp(parsed, 0.0, 1e5));
        else if (name == "--settle")
            options.m_Settle = static_cast<float>(std::clamp(parsed, 0.0, 1e3));
        else if (name == "--ground") {
            options.m_Ground = true;
            options.m_GroundHeight = static_cast<float>(parsed);
        } else {
            std::fprintf(stderr, "ClothSolverBench: unknown option %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

struct ObjMesh {
    std::vector<vec3> m_Positions;
    std::vector<std::uint32_t> m_Triangles;
};

// Vertices ("v x y z") and faces ("f a b c ..." with 1-based or negative
// indices, optionally a/b/c forms), polygons split into fans. Every index is
// checked against the vertices read so far.
bool ReadObj(const std::string& path, ObjMesh& mesh)
{
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "ClothSolverBench: cannot open %s\n", path.c_str());
        return false;
    }
    file.imbue(std::locale::classic());
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string tag;
        in >> tag;
        if (tag == "v") {
            vec3 p;
            if (!(in >> p.x >> p.y >> p.z) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                std::fprintf(stderr, "ClothSolverBench: %s:%zu: bad vertex\n", path.c_str(), lineNumber);
                return false;
            }
            mesh.m_Positions.push_back(p);
        } else if (tag == "f") {
            std::vector<std::uint32_t> face;
            std::string item;
            while (in >> item) {
                const long index = std::strtol(item.c_str(), nullptr, 10);
                const long count = static_cast<long>(mesh.m_Positions.size());
                const long resolved = index < 0 ? count + index : index - 1;
                if (index == 0 || resolved < 0 || resolved >= count) {
                    std::fprintf(stderr, "ClothSolverBench: %s:%zu: face names no vertex\n", path.c_str(),
                                 lineNumber);
                    return false;
                }
                face.push_back(static_cast<std::uint32_t>(resolved));
            }
            for (std::size_t k = 1; k + 1 < face.size(); ++k)
                mesh.m_Triangles.insert(mesh.m_Triangles.end(), {face[0], face[k], face[k + 1]});
        }
    }
    if (mesh.m_Triangles.empty()) {
        std::fprintf(stderr, "ClothSolverBench: %s has no faces\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteObj(const std::string& path, const DeforTandrel& cloth)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "ClothSolverBench: cannot write %s\n", path.c_str());
        return false;
    }
    for (const vec3& p : cloth.GetPositions())
        std::fprintf(file, "v %.6f %.6f %.6f\n", p.x, p.y, p.z);
    const auto corners = cloth.GetTriangleIndices();
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
        std::fprintf(file, "f %u %u %u\n", corners[t] + 1, corners[t + 1] + 1, corners[t + 2] + 1);
    return std::fclose(file) == 0;
}

// A flat layout for a cloth read from a file: the mesh projected onto the
// plane of its area-weighted normal. Exact for a flat sheet.
std::vector<vec3> FlattenIntoPlane(const ObjMesh& mesh)
{
    vec3 normal;
    for (std::size_t t = 0; t + 2 < mesh.m_Triangles.size(); t += 3) {
        const vec3& a = mesh.m_Positions[mesh.m_Triangles[t]];
        normal += Cross(mesh.m_Positions[mesh.m_Triangles[t + 1]] - a, mesh.m_Positions[mesh.m_Triangles[t + 2]] - a);
    }
    normal.Normalize();
    vec3 u = std::fabs(normal.x) < 0.9f ? Cross(normal, vec3(1, 0, 0)) : Cross(normal, vec3(0, 1, 0));
    u.Normalize();
    // u x v = normal, so the triangles keep their winding in the layout.
    const vec3 v = Cross(normal, u);
    std::vector<vec3> rest;
    rest.reserve(mesh.m_Positions.size());
    for (const vec3& p : mesh.m_Positions)
        rest.push_back(vec3(Dot(p, u), Dot(p, v), 0.0f));
    return rest;
}

struct Scene {
    ClothScenes::ClothMesh m_Cloth;
    std::vector<std::uint32_t> m_Pins;
    bool m_Ground = false;
    float m_GroundHeight = 0.0f;
    bool m_Skin = false;
    // The proximity, intersection and self-collision phases run.
    bool m_SelfCollision = false;
    std::vector<vec3> m_SkinPositions;
    std::vector<std::uint32_t> m_SkinTriangles;
    // Seam pairs of zero rest length (the garment), the first of each pair
    // on the front panel; the garment's particles per panel.
    std::vector<std::uint32_t> m_SeamPairs;
    std::uint32_t m_PanelParticles = 0;
    // The cloth's layout triangles where they differ from its triangles (a
    // closed tube laid out flat).
    std::vector<std::uint32_t> m_RestTriangles;
    // The skin moves as the motion says, and the cloth's depth in it is
    // measured on the solid at every step.
    bool m_Moving = false;
    MovingColliders::RigidMotion m_Motion;
    MovingColliders::Solid m_Solid;
};

// Two panels of rows particles down and as many across as the same spacing
// gives, front and back around the avatar's torso, facing away from it, sewn
// along both sides.
void MakeGarment(int rows, Scene& scene)
{
    DrapeChecks::DefaultAvatarBody body = DrapeChecks::MakeDefaultAvatarBody();
    const DrapeChecks::PanelPlanes planes = DrapeChecks::FindPanelPlanes(body);
    scene.m_SkinPositions = std::move(body.m_Positions);
    scene.m_SkinTriangles = std::move(body.m_Triangles);
    scene.m_Skin = true;
    const float spacing = kPanelHeight / static_cast<float>(rows - 1);
    const int columns = std::max(2, static_cast<int>(std::lround(kPanelWidth / spacing)) + 1);
    const float width = spacing * static_cast<float>(columns - 1);
    const float top = DrapeChecks::kPanelBottom + kPanelHeight;
    const ClothScenes::ClothMesh panels[] = {
        ClothScenes::MakeGrid(columns, rows, spacing, vec3(width / 2.0f, top, planes.m_Front), vec3(-1, 0, 0),
                              vec3(0, -1, 0)),
        ClothScenes::MakeGrid(columns, rows, spacing, vec3(-width / 2.0f, top, planes.m_Back), vec3(1, 0, 0),
                              vec3(0, -1, 0)),
    };
    scene.m_Cloth = SelfCollisionScenes::Join(panels).m_Mesh;
    scene.m_PanelParticles = static_cast<std::uint32_t>(columns * rows);
    // The front's first column lies at +x, the back's last; and the other
    // way round at -x.
    for (int j = 0; j < rows; ++j) {
        const std::uint32_t row = static_cast<std::uint32_t>(j * columns);
        const std::uint32_t last = static_cast<std::uint32_t>(columns - 1);
        scene.m_SeamPairs.insert(scene.m_SeamPairs.end(), {row, scene.m_PanelParticles + row + last});
        scene.m_SeamPairs.insert(scene.m_SeamPairs.end(), {row + last, scene.m_PanelParticles + row});
    }
    scene.m_Ground = true;
    // Front and back meet at the seams and touch where the garment hangs
    // loose: the program's cloth-on-cloth phases are on.
    scene.m_SelfCollision = true;
}

// Six pieces of 1.4 x 2.1 m crumpled into one heap on the ground, rows
// particles down each. Thrown: each runs through the others, every
// particle a few spacings off its place, as an exploded drape leaves them.
// Pasted: two crumpled pieces, each pasted twice exactly over itself, as a
// heap copied and pasted twice in the program lies when each paste is put
// down on its source. Either way the cloth crosses itself along many
// contours and its contact springs run into the millions.
// Pasted below: the same copies moved as a paste put down below its source
// in the pattern window moves them, by the paste's 2D offset in x and y, so
// that they lie under the ground and its contacts throw them up.
enum class HeapKind { kThrown, kPasted, kPastedBelow };

void MakeHeap(int rows, HeapKind kind, Scene& scene)
{
    const bool pasted = kind != HeapKind::kThrown;
    // Two pastes put down 0.5 and 0.65 heap lengths below the source in
    // the pattern window and a little to the right of it.
    const std::array<vec3, 3> pasteOffsets = {vec3(), vec3(416.0f, -2271.0f, 0.0f), vec3(416.0f, -2975.0f, 0.0f)};
    constexpr int kPieces = 6;
    constexpr int kPastedCopies = 3;
    constexpr float kPieceWidth = 1400.0f;
    constexpr float kPieceLength = 2100.0f;
    // The heap's footprint against the pieces' own size, and how high the
    // folds rise and fall around the heap's middle height.
    constexpr float kSquash = 0.4f;
    constexpr float kFoldHeight = 120.0f;
    constexpr float kHeapHeight = 200.0f;
    const float spacing = kPieceLength / static_cast<float>(rows - 1);
    const int columns = std::max(2, static_cast<int>(std::lround(kPieceWidth / spacing)) + 1);
    const float scatterSpacings = pasted ? 0.0f : 3.0f;
    // A fixed sequence in [-1, 1), the same on every run.
    std::uint32_t state = 12345u;
    const auto scatter = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    };
    std::vector<ClothScenes::ClothMesh> pieces;
    for (int k = 0; k < kPieces; ++k) {
        // The pasted heap's copies take the shape of the piece they copy.
        const int p = pasted ? k / kPastedCopies : k;
        ClothScenes::ClothMesh piece =
            ClothScenes::MakeGrid(columns, rows, spacing, vec3(), vec3(1, 0, 0), vec3(0, 0, 1));
        const float turn = static_cast<float>(p) * std::numbers::pi_v<float> / kPieces;
        const float phase = 1.3f * static_cast<float>(p);
        for (vec3& x : piece.m_Positions) {
            const float u = kSquash * (x.x - kPieceWidth / 2.0f);
            const float v = kSquash * (x.z - kPieceLength / 2.0f);
            const float height = kHeapHeight + kFoldHeight * std::sin(x.x / 90.0f + phase) * std::cos(x.z / 110.0f - phase)
                + 0.5f * kFoldHeight * std::sin((x.x + x.z) / 230.0f + 2.0f * phase);
            x = vec3(u * std::cos(turn) - v * std::sin(turn), height, u * std::sin(turn) + v * std::cos(turn));
            x += scatterSpacings * spacing * vec3(scatter(), scatter(), scatter());
            if (kind == HeapKind::kPastedBelow)
                x += pasteOffsets[static_cast<std::size_t>(k % kPastedCopies)];
        }
        pieces.push_back(std::move(piece));
    }
    scene.m_Cloth = SelfCollisionScenes::Join(pieces).m_Mesh;
    scene.m_Ground = true;
    scene.m_SelfCollision = true;
}

// The sewn garment rebuilt with each seam pair welded into one vertex, as
// the program rebuilds a cloth once its seams are sewn: the pair's point
// between them, the back panel's flat layout kept for its triangles, hinges
// across the seams. False when the solver refuses the cloth.
bool WeldSeams(DeforTandrel& cloth, const Scene& scene, std::span<Mesh* const> colliders,
               const DeforTandrelProperties& properties)
{
    const std::span<const vec3> positions = std::as_const(cloth).GetPositions();
    const std::size_t count = positions.size();
    std::vector<std::uint32_t> index(count, 0);
    std::vector<std::int64_t> partner(count, -1);
    for (std::size_t k = 0; k + 1 < scene.m_SeamPairs.size(); k += 2)
        partner[scene.m_SeamPairs[k + 1]] = scene.m_SeamPairs[k];
    std::vector<vec3> welded;
    std::vector<vec3> rest;
    for (std::size_t v = 0; v < count; ++v) {
        if (partner[v] >= 0)
            continue;
        index[v] = static_cast<std::uint32_t>(welded.size());
        welded.push_back(positions[v]);
        rest.push_back(scene.m_Cloth.m_RestPositions[v]);
    }
    std::vector<std::uint32_t> restIndex(index);
    for (std::size_t v = 0; v < count; ++v) {
        if (partner[v] < 0)
            continue;
        const std::uint32_t front = index[static_cast<std::size_t>(partner[v])];
        index[v] = front;
        welded[front] = 0.5f * (welded[front] + positions[v]);
        restIndex[v] = static_cast<std::uint32_t>(rest.size());
        rest.push_back(scene.m_Cloth.m_RestPositions[v]);
    }
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> restTriangles;
    for (const std::uint32_t corner : scene.m_Cloth.m_Triangles) {
        triangles.push_back(index[corner]);
        restTriangles.push_back(restIndex[corner]);
    }
    const auto simulated = static_cast<std::uint32_t>(welded.size());
    const auto triangleCount = static_cast<std::uint32_t>(triangles.size() / 3);
    cloth.ClearArrays();
    if (!cloth.SetupCloth(simulated, welded, rest, triangleCount, triangles, restTriangles, {},
                          ClothScenes::MakeHinges(triangles), {}, {}, {}, {}, colliders, properties))
        return false;
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    return true;
}

bool MakeScene(const Options& options, Scene& scene)
{
    const int n = options.m_Grid;
    const float spacing = kSquareSide / static_cast<float>(n - 1);
    if (options.m_Scene == "hang") {
        scene.m_Cloth = ClothScenes::MakeHangingGrid(n, spacing, vec3(-kSquareSide / 2, 1500.0f, 0.0f));
        scene.m_Pins = {0, static_cast<std::uint32_t>(n - 1)};
        return true;
    }
    if (options.m_Scene == "ground") {
        scene.m_Cloth = ClothScenes::MakeHorizontalGrid(n, spacing, vec3(-kSquareSide / 2, 200.0f, kSquareSide / 2));
        scene.m_Ground = true;
        return true;
    }
    if (options.m_Scene == "fold") {
        // Folded across the middle with the upper half 20 mm above the
        // lower one, both halves resting on each other once it has fallen.
        scene.m_Cloth = SelfCollisionScenes::MakeFoldedSquare(n, spacing, vec3(-kSquareSide / 2, 1.5f, kSquareSide / 2),
                                                              20.0f);
        scene.m_Ground = true;
        scene.m_SelfCollision = true;
        return true;
    }
    if (options.m_Scene == "garment") {
        MakeGarment(n, scene);
        return true;
    }
    if (options.m_Scene == "heap" || options.m_Scene == "heap-pasted" || options.m_Scene == "heap-pasted-below") {
        const HeapKind kind = options.m_Scene == "heap"  ? HeapKind::kThrown
            : options.m_Scene == "heap-pasted"           ? HeapKind::kPasted
                                                         : HeapKind::kPastedBelow;
        MakeHeap(n, kind, scene);
        return true;
    }
    if (options.m_Scene == "sphere-move") {
        // The sphere drape, then the sphere slides out from under it.
        constexpr float kRadius = 300.0f;
        constexpr int kSlices = 64;
        constexpr int kStacks = 32;
        scene.m_Cloth = ClothScenes::MakeHorizontalGrid(n, spacing, vec3(-kSquareSide / 2, 350.0f, kSquareSide / 2));
        const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), kRadius, kSlices, kStacks);
        scene.m_Skin = true;
        scene.m_SkinPositions = sphere.m_Positions;
        scene.m_SkinTriangles = sphere.m_Triangles;
        scene.m_Ground = true;
        scene.m_GroundHeight = -400.0f;
        scene.m_Moving = true;
        scene.m_Motion.m_Start = options.m_Settle;
        scene.m_Motion.m_Velocity = vec3(options.m_Speed, 0.0f, 0.0f);
        // The mesh's faces lie inside the round sphere by up to this much.
        const float inscribed = kRadius * std::cos(std::numbers::pi_v<float> / kSlices)
            * std::cos(std::numbers::pi_v<float> / kStacks);
        scene.m_Solid = {vec3(), vec3(), inscribed};
        return true;
    }
    if (options.m_Scene == "leg") {
        // A leg of 70 mm radius hangs 600 mm from its hip inside a tube of
        // 100 mm radius and 450 mm length hung from a ring 60 mm above the
        // hip, which the leg cannot reach however it turns; the leg then
        // swings forward through 60 degrees in half a second.
        constexpr float kLegRadius = 70.0f;
        constexpr float kLegLength = 600.0f;
        constexpr float kTubeRadius = 100.0f;
        constexpr float kTubeLength = 450.0f;
        constexpr int kSlices = 48;
        constexpr int kCapStacks = 8;
        const vec3 hip(0.0f, 900.0f, 0.0f);
        const int rows = std::max(n / 2, 2);
        constexpr float kRingAboveHip = 60.0f;
        MovingColliders::Tube tube =
            MovingColliders::MakeTube(hip + vec3(0.0f, kRingAboveHip, 0.0f), kTubeRadius, kTubeLength, n, rows);
        scene.m_Cloth = std::move(tube.m_Mesh);
        scene.m_RestTriangles = std::move(tube.m_RestTriangles);
        scene.m_Pins = std::move(tube.m_TopRing);
        const ClothScenes::SphereMesh leg = MovingColliders::MakeCapsule(hip, kLegLength, kLegRadius, kSlices, kCapStacks);
        scene.m_Skin = true;
        scene.m_SkinPositions = leg.m_Positions;
        scene.m_SkinTriangles = leg.m_Triangles;
        scene.m_Moving = true;
        scene.m_Motion.m_Start = options.m_Settle;
        scene.m_Motion.m_Pivot = hip;
        scene.m_Motion.m_Axis = vec3(1.0f, 0.0f, 0.0f);
        // Forward is +z: a turn about +x by a negative angle.
        scene.m_Motion.m_TurnDegrees = -60.0f;
        scene.m_Motion.m_TurnSeconds = 0.5f;
        const float inscribed = kLegRadius * std::cos(std::numbers::pi_v<float> / kSlices)
            * std::cos(std::numbers::pi_v<float> / (4 * kCapStacks));
        scene.m_Solid = {hip, hip - vec3(0.0f, kLegLength, 0.0f), inscribed};
        return true;
    }
    if (options.m_Scene == "sphere") {
        scene.m_Cloth = ClothScenes::MakeHorizontalGrid(n, spacing, vec3(-kSquareSide / 2, 350.0f, kSquareSide / 2));
        const ClothScenes::SphereMesh sphere = ClothScenes::MakeSphere(vec3(), 300.0f, 64, 32);
        scene.m_Skin = true;
        scene.m_SkinPositions = sphere.m_Positions;
        scene.m_SkinTriangles = sphere.m_Triangles;
        scene.m_Ground = true;
        scene.m_GroundHeight = -400.0f;
        return true;
    }
    if (options.m_Scene == "obj") {
        ObjMesh cloth;
        if (options.m_ClothObj.empty() || !ReadObj(options.m_ClothObj, cloth))
            return false;
        scene.m_Cloth.m_Positions = cloth.m_Positions;
        scene.m_Cloth.m_Triangles = cloth.m_Triangles;
        scene.m_Cloth.m_RestPositions = FlattenIntoPlane(cloth);
        scene.m_Cloth.m_Hinges = ClothScenes::MakeHinges(cloth.m_Triangles);
        if (!options.m_ColliderObj.empty()) {
            ObjMesh collider;
            if (!ReadObj(options.m_ColliderObj, collider))
                return false;
            scene.m_Skin = true;
            scene.m_SkinPositions = collider.m_Positions;
            scene.m_SkinTriangles = collider.m_Triangles;
        }
        scene.m_Ground = options.m_Ground;
        scene.m_GroundHeight = options.m_GroundHeight;
        return true;
    }
    std::fprintf(stderr, "ClothSolverBench: unknown scene %s\n", options.m_Scene.c_str());
    return false;
}

long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How good the final state is.
struct Quality {
    // Unordered pairs of cloth triangles that pass through each other.
    std::size_t m_TriangleIntersections = 0;
    // Cloth vertices behind the collider's surface, and the smallest signed
    // distance of a cloth vertex to that surface (mm).
    std::size_t m_VerticesInside = 0;
    double m_MinimumClearance = std::numeric_limits<double>::quiet_NaN();
    // |length / rest length - 1| of the cloth's mesh edges.
    double m_StrainP95 = 0.0;
    double m_StrainMax = 0.0;
};

// Signed distances to the collider's own surface: the vertices behind it
// and the smallest.
void MeasureClearance(const DeforTandrel& cloth, const Mesh& collider, Quality& quality)
{
    const DrapeChecks::Clearance clearance = DrapeChecks::MeasureClearance(cloth, collider);
    quality.m_VerticesInside = clearance.m_Inside;
    quality.m_MinimumClearance = clearance.m_Minimum;
}

void MeasureStrain(const DeforTandrel& cloth, Quality& quality)
{
    const auto springs = cloth.GetSprings();
    const auto positions = cloth.GetPositions();
    std::vector<double> strains;
    strains.reserve(cloth.GetMeshEdgeSpringCount());
    for (std::uint32_t s = 0; s < cloth.GetMeshEdgeSpringCount(); ++s) {
        const DeforTandrelSpring& spring = springs[s];
        if (!(spring.m_RestLength > 0.0f))
            continue;
        const float length = (positions[spring.m_VertexA] - positions[spring.m_VertexB]).Length();
        strains.push_back(std::fabs(static_cast<double>(length / spring.m_RestLength) - 1.0));
    }
    if (strains.empty())
        return;
    const std::size_t p95 = std::min(strains.size() - 1, strains.size() * 95 / 100);
    std::nth_element(strains.begin(), strains.begin() + static_cast<std::ptrdiff_t>(p95), strains.end());
    quality.m_StrainP95 = strains[p95];
    quality.m_StrainMax = *std::max_element(strains.begin(), strains.end());
}

// FNV-1a over the bytes of the positions: two runs whose figures match
// drape bit for bit the same.
std::uint64_t HashPositions(std::span<const vec3> positions)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(positions.data());
    for (std::size_t i = 0; i < positions.size_bytes(); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Builds the scene, steps it and, with report, prints what the run
// measured. The final positions go to positions. 0 on success, else the
// program's exit code.
int RunScene(const Options& options, bool report, std::vector<vec3>& positions)
{
    omp_set_dynamic(0);
    omp_set_num_threads(options.m_Threads);
    Scene scene;
    if (!MakeScene(options, scene))
        return 1;

    DeforTandrelProperties properties;
    properties.m_TimeStep = options.m_TimeStep;
    properties.m_CgIterationCount = options.m_CgIterations;
    properties.m_SelfCollisionIterationCount = options.m_SelfCollisionPasses;
    properties.m_CgFinishCondition = options.m_CgResidual > 0.0f ? 1 : 0;
    if (options.m_CgResidual > 0.0f)
        properties.m_CgResidual = options.m_CgResidual;
    // Only the folded scene has cloth on cloth; the others keep the
    // proximity and self-collision phases off, so that their figures stay
    // comparable with earlier runs.
    properties.m_ProximityVertexTriangle = scene.m_SelfCollision;
    properties.m_ProximityEdgeEdge = scene.m_SelfCollision;
    properties.m_IntersectionResolution = scene.m_SelfCollision;
    properties.m_SelfCollisionTriangleVertex = scene.m_SelfCollision;
    properties.m_SelfCollisionEdgeEdge = scene.m_SelfCollision;
    properties.m_GroundCollision = scene.m_Ground;
    properties.m_GroundHeight = scene.m_GroundHeight;

    SkinMesh skin;
    GroundTriangle ground;
    std::vector<Mesh*> colliders;
    if (scene.m_Skin) {
        if (!skin.Init(scene.m_SkinPositions, scene.m_SkinTriangles)) {
            std::fprintf(stderr, "ClothSolverBench: the collider mesh was refused\n");
            return 1;
        }
        skin.SetSkinOffset(options.m_SkinOffset);
        skin.PrepareCollision(true);
        colliders.push_back(&skin);
    }
    if (scene.m_Ground)
        colliders.push_back(&ground);

    DeforTandrel cloth;
    cloth.SetTeamFollowsLoad(!options.m_FixedTeam);
    cloth.SetPreconditionerKind(options.m_Preconditioner);
    auto& mesh = scene.m_Cloth;
    const auto triangleCount = static_cast<std::uint32_t>(mesh.m_Triangles.size() / 3);
    const bool garment = !scene.m_SeamPairs.empty();
    const std::vector<float> seamRest(scene.m_SeamPairs.size() / 2, 0.0f);
    // The garment's time runs from its build to its rest.
    const auto buildStart = std::chrono::steady_clock::now();
    // The solver takes the hinges over, as from the cloth controller.
    const std::vector<std::uint32_t>& restTriangles =
        scene.m_RestTriangles.empty() ? mesh.m_Triangles : scene.m_RestTriangles;
    if (!cloth.SetupCloth(static_cast<std::uint32_t>(mesh.m_Positions.size()), mesh.m_Positions,
                          mesh.m_RestPositions, triangleCount, mesh.m_Triangles, restTriangles, {},
                          std::move(mesh.m_Hinges), scene.m_SeamPairs, seamRest, {}, {}, colliders, properties))
        return 1;
    if (!garment)
        scene.m_Cloth = {};  // only the solver's copy stays
    for (const std::uint32_t pin : scene.m_Pins)
        cloth.FixVertex(pin);
    cloth.PrepareCollision(true);
    cloth.PrepareContacts();
    const long setupPeak = PeakResidentKilobytes();
    const long setupResident = ResidentKilobytes();

    std::size_t n = cloth.GetMeshVertexCount();
    std::array<double, 5> phases = {};
    double cgIterations = 0.0;
    std::uint64_t allocationsAfterWarmUp = 0;
    int unconvergedSteps = 0;
    // Of those, the solves whose r·z fell below the solve's absolute floor
    // first.
    int unconvergedAtFloor = 0;
    int lastAllocatingStep = -1;
    double worstRatio = 0.0;
    double teamSum = 0.0;
    int smallestTeam = options.m_Threads;
    const auto start = std::chrono::steady_clock::now();
    // The garment: sewn, welded, then at rest, within the steps given.
    int sewnAfter = -1;
    int restAfter = -1;
    double weldMilliseconds = 0.0;
    const auto seamGap = [&] {
        float widest = 0.0f;
        const std::span<const vec3> x = std::as_const(cloth).GetPositions();
        for (std::size_t k = 0; k + 1 < scene.m_SeamPairs.size(); k += 2)
            widest = std::max(widest, (x[scene.m_SeamPairs[k]] - x[scene.m_SeamPairs[k + 1]]).Length());
        return widest;
    };
    const auto fastest = [&] {
        float speed = 0.0f;
        for (const vec3& v : std::as_const(cloth).GetVelocities())
            speed = std::max(speed, v.Length());
        return speed;
    };
    std::array<int, kSolveStopCount> stops = {};
    // Steps since the cloth was built: the welded garment is built anew.
    int clothSteps = 0;
    int steps = 0;
    // The moving collider: the most cloth vertices inside it at a step and
    // their sum over the steps, measured outside the timed steps.
    std::size_t mostInside = 0;
    std::size_t insideSum = 0;
    float deepest = 0.0f;
    double measureSeconds = 0.0;
    for (int step = 0; step < options.m_Steps; ++step) {
        if (garment && restAfter >= 0)
            break;
        ++steps;
        const std::uint64_t before = g_Allocations.load(std::memory_order_relaxed);
        // The garment is sewn as the program's start-up folds it: without
        // gravity, so that the panels close around the body where they were
        // placed instead of falling while their seams draw together.
        const float time = static_cast<float>(step + 1) * options.m_TimeStep;
        if (scene.m_Moving)
            MovingColliders::MoveSkin(skin, scene.m_SkinPositions, scene.m_Motion, time, options.m_TimeStep);
        cloth.Step(garment && sewnAfter < 0 ? kSewingStep : kDrapingStep);
        if (scene.m_Moving)
            skin.CommitModified();
        const std::uint64_t allocations = g_Allocations.load(std::memory_order_relaxed) - before;
        if (scene.m_Moving) {
            const auto measureStart = std::chrono::steady_clock::now();
            std::size_t inside = 0;
            for (std::uint32_t i = 0; i < cloth.GetSimulatedVertexCount(); ++i) {
                const float depth = scene.m_Solid.DepthOf(std::as_const(cloth).GetPositions()[i], scene.m_Motion, time);
                deepest = std::max(deepest, depth);
                inside += depth > 0.0f ? 1 : 0;
            }
            mostInside = std::max(mostInside, inside);
            insideSum += inside;
            measureSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - measureStart).count();
        }
        if (clothSteps >= options.m_WarmUp && allocations > 0) {
            allocationsAfterWarmUp += allocations;
            lastAllocatingStep = step;
        }
        ++clothSteps;
        ++stops[static_cast<std::size_t>(cloth.GetLastSolveStop())];
        for (int p = 0; p < 5; ++p)
            phases[p] += cloth.GetPhaseTimes()[p];
        cgIterations += cloth.GetLastIterationCount();
        teamSum += cloth.GetLastTeam();
        smallestTeam = std::min(smallestTeam, static_cast<int>(cloth.GetLastTeam()));
        if (cloth.GetLastResidualRatio() > options.m_ConvergedRatio) {
            ++unconvergedSteps;
            if (cloth.GetLastSolveStop() == DeforTandrel::SolveStop::kFloor)
                ++unconvergedAtFloor;
        }
        if (report && options.m_Residuals)
            std::printf("  step %d  iterations %d  residual ratio %.3g  stopped by %s\n", step + 1,
                        cloth.GetLastIterationCount(), cloth.GetLastResidualRatio(),
                        SolveStopName(cloth.GetLastSolveStop()));
        worstRatio = std::max(worstRatio, cloth.GetLastResidualRatio());
        if (garment && sewnAfter < 0 && seamGap() < kSewnGap) {
            sewnAfter = step + 1;
            const auto weldStart = std::chrono::steady_clock::now();
            if (!WeldSeams(cloth, scene, colliders, properties)) {
                std::fprintf(stderr, "ClothSolverBench: the welded garment was refused\n");
                return 1;
            }
            n = cloth.GetMeshVertexCount();
            clothSteps = 0;
            weldMilliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - weldStart).count();
        } else if (garment && sewnAfter >= 0 && fastest() < kRestSpeed) {
            restAfter = step + 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - measureSeconds;
    const double garmentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    positions.assign(cloth.GetPositions().begin(), cloth.GetPositions().end());
    // A step after a cloth's first that allocates fails the run, on every
    // team the run compares as well.
    const int allocationCode = allocationsAfterWarmUp > 0 ? kAllocatesCode : 0;
    if (!report) {
        if (allocationCode != 0)
            std::printf("  ALLOCATES on %d threads (%llu allocations; the last step that allocated: %d)\n",
                        options.m_Threads, static_cast<unsigned long long>(allocationsAfterWarmUp),
                        lastAllocatingStep + 1);
        return allocationCode;
    }

    const auto kinds = cloth.GetConstraintKinds();
    const auto contacts = std::count_if(kinds.begin(), kinds.end(), [](std::int32_t kind) {
        return kind == DeforTandrel::kSliding || kind == DeforTandrel::kSticking;
    });
    const double stepsPerSecond = steps / seconds;
    const long peak = PeakResidentKilobytes();
    const long endResident = ResidentKilobytes();
    Quality quality;
    if (scene.m_Skin)
        MeasureClearance(cloth, skin, quality);
    MeasureStrain(cloth, quality);
    quality.m_TriangleIntersections = DrapeChecks::CountTriangleIntersections(cloth);
    float lowest = std::numeric_limits<float>::infinity();
    for (std::uint32_t i = 0; i < cloth.GetSimulatedVertexCount(); ++i)
        lowest = std::min(lowest, cloth.GetPositions()[i].y);
    const double perStep = 1000.0 / steps;
    std::printf("scene %s particles %zu threads %d steps %d dt %.5f cg %s\n", options.m_Scene.c_str(), n,
                options.m_Threads, steps, options.m_TimeStep,
                options.m_CgResidual > 0.0f ? "residual" : "iterations");
    std::printf("  wall %.3f s  steps/s %.2f  simulated/wall %.3f\n", seconds, stepsPerSecond,
                steps * options.m_TimeStep / seconds);
    std::printf("  threads per step: mean %.2f  fewest %d (%s)\n", teamSum / steps, smallestTeam,
                options.m_FixedTeam ? "fixed" : "the step on fewer while other programs keep the cores busy");
    std::printf("  phase ms/step  P %.3f  F %.3f  I %.3f  O %.3f  S %.3f\n", phases[0] * perStep, phases[1] * perStep,
                phases[2] * perStep, phases[3] * perStep, phases[4] * perStep);
    std::printf("  cg iterations/step %.1f  final residual ratio %.3g\n", cgIterations / steps,
                cloth.GetLastResidualRatio());
    std::printf("  solves stopped by:");
    for (std::size_t k = 0; k < stops.size(); ++k) {
        if (stops[k] > 0)
            std::printf(" %s %d", SolveStopName(static_cast<DeforTandrel::SolveStop>(k)), stops[k]);
    }
    std::printf("\n");
    if (unconvergedSteps > 0)
        std::printf("  UNCONVERGED: %d of %d solves ended above residual ratio %.3g (worst %.3g), %d of them stopped "
                    "by the absolute floor of r·z\n",
                    unconvergedSteps, steps, options.m_ConvergedRatio, worstRatio, unconvergedAtFloor);
    std::printf("  contacts %ld  peak resident %.1f MB (%.0f bytes/particle)  allocations after warm-up %llu\n",
                static_cast<long>(contacts), peak / 1024.0, peak * 1024.0 / static_cast<double>(n),
                static_cast<unsigned long long>(allocationsAfterWarmUp));
    std::printf("  resident after set-up %.1f MB (peak so far %.1f MB), at the end %.1f MB\n", setupResident / 1024.0,
                setupPeak / 1024.0, endResident / 1024.0);
    if (steps > options.m_WarmUp)
        std::printf("  %s after the first %d step(s) of the cloth (%llu allocations; the last step that allocated: %d)\n",
                    allocationsAfterWarmUp == 0 ? "no allocation" : "ALLOCATES", options.m_WarmUp,
                    static_cast<unsigned long long>(allocationsAfterWarmUp), lastAllocatingStep + 1);
    std::printf("  final state after %.3f s: lowest point %.1f mm  triangle-triangle intersections %zu\n",
                steps * static_cast<double>(options.m_TimeStep), lowest, quality.m_TriangleIntersections);
    std::printf("  final positions hash %016llx\n",
                static_cast<unsigned long long>(HashPositions(std::as_const(cloth).GetPositions())));
    if (scene.m_Skin)
        std::printf("  vertices inside the collider %zu  minimum clearance %.3f mm\n", quality.m_VerticesInside,
                    quality.m_MinimumClearance);
    if (scene.m_Skin)
        std::printf("  collider contact listings %zu\n", skin.GetCandidates().GetListingCount());
    if (scene.m_Moving)
        std::printf("  moving collider: vertices inside at a step at most %zu, summed over the steps %zu, deepest "
                    "%.2f mm\n",
                    mostInside, insideSum, deepest);
    std::printf("  edge strain p95 %.4f  max %.4f\n", quality.m_StrainP95, quality.m_StrainMax);
    if (garment) {
        std::printf("  garment: %s after %d steps, welded in %.1f ms, %s after %d steps; from the build %.3f s\n",
                    sewnAfter >= 0 ? "sewn" : "NOT SEWN", sewnAfter, weldMilliseconds,
                    restAfter >= 0 ? "at rest" : "NOT AT REST", restAfter, garmentSeconds);
        std::printf("GARMENT %.3f %d %d %zu %zu\n", garmentSeconds, sewnAfter, restAfter,
                    quality.m_TriangleIntersections, quality.m_VerticesInside);
    }
    std::printf("RESULT %s %zu %d %.3f %.3f %.3f %.3f %.3f %.3f %.1f %.3g %ld %.0f %llu %zu %zu %.3f %.4f %.4f %d %.2f\n",
                options.m_Scene.c_str(), n, options.m_Threads, stepsPerSecond, phases[0] * perStep,
                phases[1] * perStep, phases[2] * perStep, phases[3] * perStep, phases[4] * perStep,
                cgIterations / steps, cloth.GetLastResidualRatio(), static_cast<long>(contacts),
                peak * 1024.0 / static_cast<double>(n), static_cast<unsigned long long>(allocationsAfterWarmUp),
                quality.m_TriangleIntersections, quality.m_VerticesInside, quality.m_MinimumClearance,
                quality.m_StrainP95, quality.m_StrainMax, unconvergedSteps, teamSum / steps);
    if (!options.m_WriteObj.empty() && !WriteObj(options.m_WriteObj, cloth))
        return 1;
    return allocationCode;
}

// How far two runs' final positions lie apart.
void PrintDifference(const char* what, const std::vector<vec3>& first, const std::vector<vec3>& second)
{
    if (first.size() != second.size()) {
        std::printf("  %s: %zu positions against %zu\n", what, second.size(), first.size());
        return;
    }
    std::size_t differing = 0;
    double largest = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (std::memcmp(&first[i], &second[i], sizeof(vec3)) != 0)
            ++differing;
        const double distance = (first[i] - second[i]).Length();
        largest = std::max(largest, distance);
        sum += distance;
    }
    std::printf("  %s: %zu of %zu positions differ, largest distance %.4g mm, mean %.4g mm\n", what, differing,
                first.size(), largest, first.empty() ? 0.0 : sum / static_cast<double>(first.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage();
        return 0;
    }
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    // A moving scene's default run reaches the motion: the settling alone
    // would measure a still collider.
    constexpr double kMovingSeconds = 1.0;
    if (!options.m_LengthGiven && (options.m_Scene == "sphere-move" || options.m_Scene == "leg"))
        options.m_Duration = options.m_Settle + kMovingSeconds;
    // 1.5 s at 0.0333333 s is 45 steps, not 46.
    if (options.m_Duration > 0.0)
        options.m_Steps = static_cast<int>(std::clamp(std::round(options.m_Duration / options.m_TimeStep), 1.0, 1e7));
    std::vector<vec3> positions;
    if (const int failed = RunScene(options, true, positions))
        return failed;
    for (const int team : options.m_CompareTeams) {
        Options other = options;
        other.m_Threads = team;
        other.m_FixedTeam = true;
        std::vector<vec3> again;
        if (const int failed = RunScene(other, false, again))
            return failed;
        const std::string what = "on " + std::to_string(team) + " threads";
        PrintDifference(what.c_str(), positions, again);
    }
    if (options.m_CompareIterations > 0) {
        Options other = options;
        other.m_CgIterations = options.m_CompareIterations;
        other.m_CgResidual = -1.0f;
        std::vector<vec3> again;
        if (const int failed = RunScene(other, false, again))
            return failed;
        const std::string what = "against " + std::to_string(options.m_CompareIterations) + " iterations per solve";
        PrintDifference(what.c_str(), positions, again);
    }
    if (options.m_CompareResidual > 0.0f) {
        Options other = options;
        other.m_CgResidual = options.m_CompareResidual;
        other.m_Preconditioner = DeforTandrel::kMultilevel;
        std::vector<vec3> again;
        if (const int failed = RunScene(other, false, again))
            return failed;
        char what[96];
        std::snprintf(what, sizeof(what), "against solves converged to %.3g", options.m_CompareResidual);
        PrintDifference(what, positions, again);
    }
    return 0;
}
