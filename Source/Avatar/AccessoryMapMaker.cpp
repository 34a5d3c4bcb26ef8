#include "Avatar/AccessoryMapMaker.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Cloth/Solver/TriangleBox3D.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/SaveFile.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QCoreApplication>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Tandrel {
namespace {

const QString kAccessoryBodySkinName = QStringLiteral("bodyShape_skin");
constexpr int kAccessoryCalculatePercent = 80;
constexpr int kAccessoryMakeFilePercent = 95;
constexpr int kAccessoryCompletedPercent = 100;
// The "Calculate" stage moves on this many times over one mesh.
constexpr std::uint32_t kAccessoryProgressStages = 15;
// Cell coordinates the grid search grows over; beyond them the cell keys
// would wrap and cells far apart would look near.
constexpr double kAccessoryMostCellCoordinate = 1 << 30;
// The box test lets through what rounding could bring within reach.
constexpr float kAccessoryBoxSlack = 1e-3f;

QString AccessoryMapText(const char* text)
{
    return QCoreApplication::translate("DialogAccFileMaker", text);
}

void AccessoryMapProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(AccessoryMapText(text), percent);
}

// The run's progress level: opened suspending the 3D view, closed however
// the run ends.
class AccessoryMapProgressLevel {
public:
    AccessoryMapProgressLevel()
    {
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->Begin(true);
    }
    ~AccessoryMapProgressLevel()
    {
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->End();
    }
    AccessoryMapProgressLevel(const AccessoryMapProgressLevel&) = delete;
    AccessoryMapProgressLevel& operator=(const AccessoryMapProgressLevel&) = delete;
};

// Takes back everything a load made, however the run ends.
struct AccessoryTreeDiscard {
    void operator()(Transformer3D* root) const
    {
        Avatar::DeleteSubtree(root);
        Library::Instance().DeleteUnreferencedElements();
    }
};

SkinController* FindAccessoryBodySkin()
{
    std::vector<SkinController*> skins;
    Library::Instance().GetAvatar().GetSkinControllers(skins);
    const auto body = std::find_if(skins.begin(), skins.end(), [](const SkinController* skin) {
        return skin->GetParent() != nullptr && skin->GetParent()->GetName() == kAccessoryBodySkinName;
    });
    return body == skins.end() ? nullptr : *body;
}

// Cells the widened boxes cover at the cell size, as the grid would count
// them.
double CountAccessoryGridEntries(std::span<const TriangleBox3D> boxes, float cell)
{
    double total = 0.0;
    for (const TriangleBox3D& box : boxes) {
        const auto span = [cell](float low, float high) {
            return std::floor(static_cast<double>(high) / cell) - std::floor(static_cast<double>(low) / cell) + 1.0;
        };
        total += span(box.m_MinX, box.m_MaxX) * span(box.m_MinY, box.m_MaxY) * span(box.m_MinZ, box.m_MaxZ);
    }
    return total;
}

}  // namespace

AccessoryMapMaker::AccessoryMapMaker(const SkinController& body, int offset)
    : m_body(body)
    , m_triangleCount(body.GetTriangleCount())
{
    if (body.GetMeshVertexCount() == 0 || m_triangleCount == 0)
        return;
    const std::span<const vec3> positions = body.GetPositions();
    std::vector<TriangleBox3D> boxes(m_triangleCount);
    for (std::uint32_t t = 0; t < m_triangleCount; ++t) {
        TriangleBox3D& box = boxes[t];
        vec3 low(FLT_MAX, FLT_MAX, FLT_MAX);
        vec3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (int corner = 0; corner < 3; ++corner) {
            box.m_Corners[corner] = body.GetCorner(t, corner);
            const vec3& p = positions[box.m_Corners[corner]];
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        }
        box.m_MinX = low.x;
        box.m_MinY = low.y;
        box.m_MinZ = low.z;
        box.m_MaxX = high.x;
        box.m_MaxY = high.y;
        box.m_MaxZ = high.z;
    }
    const float widening = static_cast<float>(std::clamp(offset, kMinimumOffset, kMaximumOffset));
    // Distances are taken on the skin's offset surface, the boxes around the
    // plain one: the bucket is sure to hold the nearest triangle only as far
    // as the offset reaches beyond the largest shift between the two.
    float shift = 0.0f;
    const std::span<const vec3> offsetPositions = body.GetOffsetPositions();
    if (offsetPositions.size() == positions.size()) {
        for (std::size_t v = 0; v < positions.size(); ++v)
            shift = std::max(shift, (offsetPositions[v] - positions[v]).Length());
    }
    m_shift = shift;
    m_searchRadius = widening - shift;
    m_plainBoxes = boxes;
    m_metBy.assign(m_triangleCount, 0);
    float cell = ComputeCellSize(boxes, widening);
    // A body whose coordinates are not numbers gets no grid: every vertex is
    // then searched over every triangle.
    if (!std::isfinite(cell) || cell <= 0.0f)
        return;
    while (CountAccessoryGridEntries(boxes, cell) > kMostGridEntries && std::isfinite(cell * 2.0f))
        cell *= 2.0f;
    m_grid.Init(kBucketsPerTriangle * static_cast<std::int32_t>(std::min<std::uint32_t>(m_triangleCount, INT32_MAX / 4)),
                kBucketGrowthStep);
    m_grid.SetKind(Voxel::kTriangles);
    m_grid.SetCellSize(cell);
    if (m_grid.GetTableSize() == 0)
        return;
    m_grid.Build3DBoxes(boxes);
    m_gridCells.low.fill(INT64_MAX);
    m_gridCells.high.fill(INT64_MIN);
    m_canGrow = true;
    for (const TriangleBox3D& box : boxes) {
        const float low[3] = {box.m_MinX, box.m_MinY, box.m_MinZ};
        const float high[3] = {box.m_MaxX, box.m_MaxY, box.m_MaxZ};
        for (int axis = 0; axis < 3; ++axis) {
            m_canGrow = m_canGrow && std::fabs(low[axis] / cell) < kAccessoryMostCellCoordinate &&
                        std::fabs(high[axis] / cell) < kAccessoryMostCellCoordinate;
            m_gridCells.low[axis] = std::min<std::int64_t>(m_gridCells.low[axis], m_grid.GetCellCoordinate(low[axis], axis));
            m_gridCells.high[axis] =
                std::max<std::int64_t>(m_gridCells.high[axis], m_grid.GetCellCoordinate(high[axis], axis));
        }
    }
}

float AccessoryMapMaker::ComputeCellSize(std::span<TriangleBox3D> boxes, float offset)
{
    if (boxes.empty())
        return 0.0f;
    double sum = 0.0;
    for (TriangleBox3D& box : boxes) {
        box.m_MinX -= offset;
        box.m_MinY -= offset;
        box.m_MinZ -= offset;
        box.m_MaxX += offset;
        box.m_MaxY += offset;
        box.m_MaxZ += offset;
        sum += static_cast<double>(box.m_MaxX - box.m_MinX) + (box.m_MaxY - box.m_MinY) + (box.m_MaxZ - box.m_MinZ);
    }
    return static_cast<float>(sum / (3.0 * static_cast<double>(boxes.size())));
}

bool AccessoryMapMaker::Projects(std::uint32_t triangle, const vec3& point) const
{
    float uv[2] = {0.0f, 0.0f};
    return m_body.ProjectOntoTriangle(triangle, point, uv) != FLT_MAX;
}

template <class TriangleAt>
std::int32_t AccessoryMapMaker::NearestAmong(std::uint32_t count, TriangleAt&& triangleAt, const vec3& point,
                                             float& best) const
{
    std::int32_t nearest = -1;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t triangle = triangleAt(k);
        float s = 0.0f;
        float t = 0.0f;
        const float distance = m_body.ClosestPointOnTriangle(triangle, point, s, t);
        // The distance is taken on the skin's offset surface, the place on
        // its plain one: a triangle flat there cannot hold the vertex.
        if (distance < best && Projects(triangle, point)) {
            best = distance;
            nearest = static_cast<std::int32_t>(triangle);
        }
    }
    return nearest;
}

float AccessoryMapMaker::BoxDistance(std::uint32_t triangle, const vec3& point) const
{
    const TriangleBox3D& box = m_plainBoxes[triangle];
    const auto gap = [](float value, float low, float high) {
        return value < low ? low - value : (value > high ? value - high : 0.0f);
    };
    const vec3 away(gap(point.x, box.m_MinX, box.m_MaxX), gap(point.y, box.m_MinY, box.m_MaxY),
                    gap(point.z, box.m_MinZ, box.m_MaxZ));
    return away.Length();
}

void AccessoryMapMaker::TestCandidate(std::uint32_t triangle, const vec3& point, float& best,
                                      std::int32_t& nearest) const
{
    // Cells share buckets and a box spans cells: a triangle meets a vertex
    // more than once.
    if (triangle >= m_triangleCount || m_metBy[triangle] == m_vertexStamp)
        return;
    m_metBy[triangle] = m_vertexStamp;
    // A triangle whose box is farther than the best so far (on the plain
    // surface, so by up to the shift) cannot be nearer.
    if (best != FLT_MAX && BoxDistance(triangle, point) > (best + m_shift) * (1.0f + kAccessoryBoxSlack) + kAccessoryBoxSlack)
        return;
    ++m_distances;
    const std::int32_t found = NearestAmong(1, [triangle](std::uint32_t) { return triangle; }, point, best);
    if (found >= 0)
        nearest = found;
}

void AccessoryMapMaker::SearchShell(const CellRange& cube, const CellRange& inner, bool hasInner, const vec3& point,
                                    float& best, std::int32_t& nearest) const
{
    const auto within = [&inner](int axis, std::int64_t at) {
        return at >= inner.low[axis] && at <= inner.high[axis];
    };
    for (std::int64_t x = cube.low[0]; x <= cube.high[0]; ++x) {
        for (std::int64_t y = cube.low[1]; y <= cube.high[1]; ++y) {
            const bool innerColumn = hasInner && within(0, x) && within(1, y);
            for (std::int64_t z = cube.low[2]; z <= cube.high[2]; ++z) {
                if (innerColumn && within(2, z)) {
                    z = inner.high[2];
                    continue;
                }
                const std::span<const std::uint32_t> bucket = m_grid.GetCellBucket3D(
                    static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z));
                m_candidates += bucket.size();
                for (const std::uint32_t triangle : bucket)
                    TestCandidate(triangle, point, best, nearest);
            }
        }
    }
}

bool AccessoryMapMaker::SearchGrid(const vec3& point, float& best, std::int32_t& nearest) const
{
    best = FLT_MAX;
    nearest = -1;
    if (m_grid.GetTableSize() == 0)
        return false;
    const float cell = m_grid.GetCellSize();
    std::array<std::int64_t, 3> centre{};
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::fabs(point[axis] / cell) < kAccessoryMostCellCoordinate))
            return false;
        centre[axis] = m_grid.GetCellCoordinate(point[axis], axis);
    }
    if (++m_vertexStamp == 0) {
        std::fill(m_metBy.begin(), m_metBy.end(), 0);
        m_vertexStamp = 1;
    }
    // The vertex's own bucket first, as it was filled.
    const std::span<const std::uint32_t> own = m_grid.GetCellBucket3D(
        static_cast<std::int32_t>(centre[0]), static_cast<std::int32_t>(centre[1]), static_cast<std::int32_t>(centre[2]));
    m_candidates += own.size();
    for (const std::uint32_t triangle : own)
        TestCandidate(triangle, point, best, nearest);
    // Every triangle within the offset of a cube's cells is in its buckets:
    // a nearest one within that reach is sure.
    const auto sure = [&](std::int64_t radius) {
        return nearest >= 0 && best <= m_searchRadius + static_cast<float>(radius) * cell;
    };
    if (sure(0))
        return true;
    if (!m_canGrow)
        return false;
    const auto clampedCube = [&](std::int64_t radius, double& cells) {
        CellRange cube;
        cells = 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            cube.low[axis] = std::max(centre[axis] - radius, m_gridCells.low[axis]);
            cube.high[axis] = std::min(centre[axis] + radius, m_gridCells.high[axis]);
            cells *= static_cast<double>(std::max<std::int64_t>(0, cube.high[axis] - cube.low[axis] + 1));
        }
        return cube;
    };
    const auto coversGrid = [this](const CellRange& cube) {
        return cube.low == m_gridCells.low && cube.high == m_gridCells.high;
    };
    double innerCells = 0.0;
    CellRange inner = clampedCube(0, innerCells);
    bool hasInner = innerCells > 0.0;
    for (std::int64_t searched = 0;;) {
        // Twice the cube searched, but no farther than a triangle found
        // already makes sure.
        std::int64_t radius = searched == 0 ? 1 : 2 * searched;
        if (nearest >= 0) {
            const double needed = std::ceil((static_cast<double>(best) - m_searchRadius) / cell);
            radius = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::min<double>(needed, radius)),
                                              searched + 1, radius);
        }
        if (radius >= static_cast<std::int64_t>(kAccessoryMostCellCoordinate))
            return false;
        double cells = 0.0;
        const CellRange cube = clampedCube(radius, cells);
        // Past the whole grid, or past as many cells as triangles, every
        // triangle in index order is the cheaper search.
        if (coversGrid(cube) || cells - innerCells > static_cast<double>(m_triangleCount))
            return false;
        if (cells > 0.0)
            SearchShell(cube, inner, hasInner, point, best, nearest);
        if (sure(radius))
            return true;
        if (cells > 0.0) {
            inner = cube;
            innerCells = cells;
            hasInner = true;
        }
        searched = radius;
    }
}

AccessoryMapMaker::Record AccessoryMapMaker::MapVertex(const vec3& point) const
{
    float best = FLT_MAX;
    std::int32_t nearest = -1;
    if (!SearchGrid(point, best, nearest)) {
        ++m_fallbacks;
        m_distances += m_triangleCount;
        best = FLT_MAX;
        nearest = NearestAmong(m_triangleCount, [](std::uint32_t k) { return k; }, point, best);
    }
    Record record;
    if (nearest < 0)
        return record;
    float uv[2] = {0.0f, 0.0f};
    record.triangle = static_cast<std::uint32_t>(nearest);
    record.h = m_body.ProjectOntoTriangle(record.triangle, point, uv);
    record.s = uv[0];
    record.t = uv[1];
    return record;
}

std::vector<AccessoryMapMaker::Record> AccessoryMapMaker::MapVertices(std::span<const vec3> points) const
{
    std::vector<Record> records;
    records.reserve(points.size());
    const std::uint32_t count = static_cast<std::uint32_t>(points.size());
    const std::uint32_t step = std::max<std::uint32_t>(1, count / kAccessoryProgressStages);
    int stage = -1;
    int shown = -1;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k % step == 0)
            ++stage;
        // Each refresh delivers pending events: only a new figure is worth it.
        const int percent = std::min(kAccessoryCalculatePercent + stage, kAccessoryCompletedPercent);
        if (percent != shown) {
            const auto start = std::chrono::steady_clock::now();
            AccessoryMapProgress("Calculate", percent);
            m_progressSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            shown = percent;
        }
        records.push_back(MapVertex(points[k]));
    }
    return records;
}

QString AccessoryMapMaker::MapPathFor(const QString& accessoryPath)
{
    if (HasFileExtension(accessoryPath, QLatin1String("dae")))
        return ReplaceFileExtension(accessoryPath, QStringLiteral("acc"));
    return accessoryPath + QStringLiteral(".acc");
}

QByteArray AccessoryMapMaker::FormatMap(const QString& bodyName, std::span<const Record> records)
{
    const ScopedCNumericLocale numbers;
    const QByteArray name = bodyName.toLocal8Bit();
    QByteArray text = "VertexCount: " + QByteArray::number(static_cast<qulonglong>(records.size())) + "\n";
    char line[128];
    for (const Record& record : records) {
        const int length = std::snprintf(line, sizeof line, " %u %f %f %f|^^|", record.triangle,
                                         static_cast<double>(record.s), static_cast<double>(record.t),
                                         static_cast<double>(record.h));
        text += name;
        // A value too large for the buffer is cut; the reader refuses the map
        // rather than binding a vertex to a wrong place.
        text.append(line, std::clamp(length, 0, static_cast<int>(sizeof line) - 1));
    }
    return text;
}

bool AccessoryMapMaker::WriteMap(const QString& path, const QByteArray& text)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString AccessoryMapAvatarName()
{
    const Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
    if (root == nullptr || root->GetChildCount() == 0 || root->GetChild(0) == nullptr)
        return QString();
    return root->GetChild(0)->GetName();
}

AccessoryMapRun MakeAccessoryMap(const QString& accessoryPath, int offset)
{
    AccessoryMapRun run;
    const AccessoryMapProgressLevel level;
    const auto fail = [&run](const QString& why) {
        run.message = AccessoryMapText("Failed to Load") + QStringLiteral(" - ") + why;
        return run;
    };
    const SkinController* body = FindAccessoryBodySkin();
    if (body == nullptr)
        return fail(AccessoryMapText("The avatar has no body skin (bodyShape_skin)."));
    if (body->GetMeshVertexCount() == 0 || body->GetTriangleCount() == 0)
        return fail(AccessoryMapText("The avatar's body skin has no triangles."));

    ColladaLoader loader;
    const std::unique_ptr<Transformer3D, AccessoryTreeDiscard> accessory(loader.Load(accessoryPath, true, 1.0f, false));
    if (accessory == nullptr)
        return fail(accessoryPath);
    std::vector<SkinController*> meshes;
    accessory->CollectSkinControllers(meshes);

    const AccessoryMapMaker maker(*body, offset);
    AccessoryMapProgress("Calculate", kAccessoryCalculatePercent);
    std::vector<AccessoryMapMaker::Record> records;
    for (const SkinController* mesh : meshes) {
        const std::vector<AccessoryMapMaker::Record> part = maker.MapVertices(mesh->GetPositions());
        records.insert(records.end(), part.begin(), part.end());
    }

    AccessoryMapProgress("Make File", kAccessoryMakeFilePercent);
    run.mapPath = AccessoryMapMaker::MapPathFor(accessoryPath);
    if (!AccessoryMapMaker::WriteMap(run.mapPath, AccessoryMapMaker::FormatMap(body->GetParent()->GetName(), records))) {
        run.message = AccessoryMapText("Failed to write ACC file - ") + run.mapPath;
        return run;
    }
    AccessoryMapProgress("Completed", kAccessoryCompletedPercent);
    run.written = true;
    run.message = AccessoryMapText("Completed.");
    return run;
}

}  // namespace Tandrel
