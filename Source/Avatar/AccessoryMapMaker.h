#pragma once

#include "Cloth/Solver/Voxel.h"
#include "Math/vec3.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class SkinController;
struct TriangleBox3D;

// Binds the vertices of a shoe to the triangles of the avatar's body skin
// and writes the accessory map (.acc) the accessory loader reads: for every
// accessory vertex the nearest body triangle and the vertex's place over it
// (weights s and t of the triangle's edges, signed height h along its unit
// normal).
//
// The nearest triangle is searched in a hashed grid of the body triangles'
// boxes widened by the offset; a vertex whose bucket holds nothing within the
// offset is searched over every triangle, so that the map keeps one record
// per vertex (the reader takes record k for vertex k) and each record names
// the nearest triangle.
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

    // Bucket entries tested so far and vertices that needed the search over
    // every triangle.
    std::uint64_t GetCandidateCount() const { return m_candidates; }
    std::uint64_t GetFallbackCount() const { return m_fallbacks; }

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
    // The nearest triangle of the point's bucket and its distance, -1 when
    // none is usable.
    std::int32_t SearchBucket(const vec3& point, float& best) const;
    // The nearest of the triangles that can hold the point, closer than best.
    template <class TriangleAt>
    std::int32_t NearestAmong(std::uint32_t count, TriangleAt&& triangleAt, const vec3& point, float& best) const;
    // Whether the point has a place over the triangle.
    bool Projects(std::uint32_t triangle, const vec3& point) const;

    const SkinController& m_body;
    std::uint32_t m_triangleCount = 0;
    float m_searchRadius = 0.0f;
    Voxel m_grid;
    mutable std::uint64_t m_candidates = 0;
    mutable std::uint64_t m_fallbacks = 0;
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
