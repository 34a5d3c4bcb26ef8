#pragma once

#include "Cloth/Solver/TriangleBox3D.h"
#include "Cloth/Solver/Voxel.h"
#include "Math/vec3.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class SkinController;

// Binds the vertices of a shoe to the triangles of the avatar's body skin
// and writes the accessory map (.acc) the accessory loader reads: for every
// accessory vertex the nearest body triangle and the vertex's place over it
// (weights s and t of the triangle's edges, signed height h along its unit
// normal).
//
// The nearest triangle is searched in a hashed grid of the body triangles'
// boxes widened by the offset: first the vertex's own bucket, then, while
// nothing found is sure to be the nearest, the cells around it in cubes of
// 1, 2, 4, ... cells. A vertex whose neighbourhood would grow past the whole
// grid, or past as many cells as the body has triangles, is searched over
// every triangle, so that the map keeps one record per vertex (the reader
// takes record k for vertex k) and each record names the nearest triangle.
class AccessoryMapMaker {
public:
    static constexpr int kMinimumOffset = 1;
    static constexpr int kMaximumOffset = 500;
    static constexpr int kDefaultOffset = 35;
    // The place written when every body triangle is degenerate: far enough
    // above the body that the vertex follows the ankle joint instead.
    static constexpr float kUnboundHeight = 1000.0f;
    // Table size per body triangle and the grid's bucket growth step.
    static constexpr std::int32_t kBucketsPerTriangle = 2;
    static constexpr std::int32_t kBucketGrowthStep = 20;
    // The most bucket entries a grid may hold; a body with a few huge
    // triangles among many small ones gets coarser cells instead of an
    // allocation without bound.
    static constexpr double kMostGridEntries = 16.0 * 1024.0 * 1024.0;

    struct Record {
        std::uint32_t triangle = 0;
        float s = 0.0f;
        float t = 0.0f;
        float h = kUnboundHeight;
    };

    // Builds the grid of the body's current triangles; the body must outlive
    // the maker. An offset outside its range is clamped to it.
    AccessoryMapMaker(const SkinController& body, int offset);

    bool HasTriangles() const { return m_triangleCount > 0; }
    float GetCellSize() const { return m_grid.GetCellSize(); }
    const Voxel& GetGrid() const { return m_grid; }

    // The record of one accessory vertex.
    Record MapVertex(const vec3& point) const;
    // Records of every point, reporting the "Calculate" stage from 80 % on.
    std::vector<Record> MapVertices(std::span<const vec3> points) const;

    // Bucket entries met so far, triangles whose distance was taken, vertices
    // that needed the search over every triangle, and the time spent
    // refreshing the progress.
    std::uint64_t GetCandidateCount() const { return m_candidates; }
    std::uint64_t GetDistanceCount() const { return m_distances; }
    std::uint64_t GetFallbackCount() const { return m_fallbacks; }
    double GetProgressSeconds() const { return m_progressSeconds; }

    // Widens every box by the offset and returns the mean widened box edge.
    static float ComputeCellSize(std::span<TriangleBox3D> boxes, float offset);
    // The map's file: the accessory's ".dae" (any case) replaced by ".acc",
    // any other name with ".acc" appended, never the accessory itself.
    static QString MapPathFor(const QString& accessoryPath);
    // The file text: the header "VertexCount: n" and the records, in the C
    // numeric locale.
    static QByteArray FormatMap(const QString& bodyName, std::span<const Record> records);
    // Writes aside and replaces the file only once everything is written.
    static bool WriteMap(const QString& path, const QByteArray& text);

private:
    // A cube of grid cells, inclusive, on each axis.
    struct CellRange {
        std::array<std::int64_t, 3> low{};
        std::array<std::int64_t, 3> high{};
    };
    // The nearest triangle of the grid around the point and its distance;
    // false when the answer must come from every triangle.
    bool SearchGrid(const vec3& point, float& best, std::int32_t& nearest) const;
    // Tests the entries of the cells of the cube outside the inner one.
    void SearchShell(const CellRange& cube, const CellRange& inner, bool hasInner, const vec3& point, float& best,
                     std::int32_t& nearest) const;
    // Tests one bucket entry, each triangle once a vertex.
    void TestCandidate(std::uint32_t triangle, const vec3& point, float& best, std::int32_t& nearest) const;
    // Distance from the point to the triangle's plain box.
    float BoxDistance(std::uint32_t triangle, const vec3& point) const;
    // The nearest of the triangles that can hold the point, closer than best.
    template <class TriangleAt>
    std::int32_t NearestAmong(std::uint32_t count, TriangleAt&& triangleAt, const vec3& point, float& best) const;
    // Whether the point has a place over the triangle.
    bool Projects(std::uint32_t triangle, const vec3& point) const;

    const SkinController& m_body;
    std::uint32_t m_triangleCount = 0;
    float m_searchRadius = 0.0f;
    // The most the offset surface lies off the plain one.
    float m_shift = 0.0f;
    Voxel m_grid;
    // The cells the widened boxes cover; growth only where they are sane.
    CellRange m_gridCells;
    bool m_canGrow = false;
    // The triangles' plain boxes, and which vertex met each one last.
    std::vector<TriangleBox3D> m_plainBoxes;
    mutable std::vector<std::uint32_t> m_metBy;
    mutable std::uint32_t m_vertexStamp = 0;
    mutable std::uint64_t m_candidates = 0;
    mutable std::uint64_t m_distances = 0;
    mutable std::uint64_t m_fallbacks = 0;
    mutable double m_progressSeconds = 0.0;
};

// One run of the map maker for the document's avatar: loads the accessory,
// maps the vertices of every skinned mesh in it (depth first, in order),
// writes the map beside it and removes the loaded copy again. The progress
// level opened here is closed on every path.
struct AccessoryMapRun {
    bool written = false;
    QString mapPath;
    // What the user is told: "Completed." or why nothing was written.
    QString message;
};
AccessoryMapRun MakeAccessoryMap(const QString& accessoryPath, int offset);

// The name of the avatar root's first child node; empty without one.
QString AccessoryMapAvatarName();

}  // namespace Tandrel
