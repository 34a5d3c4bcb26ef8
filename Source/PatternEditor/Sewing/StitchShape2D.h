#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/vec2.h"
#include "PatternEditor/Sewing/DetailedParametricLine.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Sewing/StitchPathPointList.h"
#include "PatternEditor/Sewing/StitchPathRecords.h"

#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Tandrel {

class Line;
class MatMesh;
class Shape2D;
class StitchProperty;
class Voxel;

// A stitch end meeting its edge at less than 80 degrees (by this sine) is
// cut square.
inline const float kSquareEndSin = std::sin(80.0f * static_cast<float>(M_PI) / 180.0f);

// The geometry of one topstitch (element type 28): a span on a shape
// outline (the ParametricLine part) and what a rebuild derives from it: the
// stitch path, the strip of quads, and the strip cut from the pattern mesh
// (the Mesh2D part) with every vertex bound to a mesh triangle so the strip
// follows the cloth. Its owners build the path and quads; the cutting and
// the strip's texture coordinates are common.
class StitchShape2D : public ParametricLine, public Mesh2D {
public:
    using PathEdgeList = std::list<StitchPathEdge>;

    StitchShape2D();
    // The span of the other (not its geometry).
    StitchShape2D(const StitchShape2D& other);
    StitchShape2D& operator=(const StitchShape2D&) = delete;
    ~StitchShape2D() override = default;

    ParametricLine& GetSpan() { return *this; }
    const ParametricLine& GetSpan() const { return *this; }
    Shape2D* GetShape() const { return m_pShape; }

    // The settings the stitch is built from; the owners give their own.
    virtual StitchProperty* GetStitchProperty() { return nullptr; }
    // Rebuilds the path and strip; the base builds nothing.
    virtual void Rebuild() {}

    // Empties the path and the quads; the strip mesh stays.
    void ClearGeometry();

    // ---- Stitch path (2D editor frame while a rebuild runs) ----------------------------

    // Appends the span's path along the outline lines to the two lists:
    // straight lines give one edge, curves one edge per sample segment
    // crossed; points are shared where edges meet.
    void BuildPath(std::vector<StitchPathEdge>& edges, StitchPathPointList& points) const;
    // Whether the shape's inside lies on the right of the path: the first
    // edge whose two probes 0.1 to either side disagree decides; false when
    // none does.
    bool IsInsideOnRight(const std::vector<StitchPathEdge>& edges, const StitchPathPointList& points) const;
    // The path points and quad corners into the shape's own frame; nothing
    // on a shape outside a pattern.
    void TransformToShapeSpace();
    // The edge's unit normal turned toward the hint; a hint of no length
    // keeps the normal the edge has (its plain perpendicular when it has none).
    void OrientEdgeNormal(StitchPathEdge& edge, const vec2& hint) const;
    // Where a corner at X between A and B is cut: the point over the chord
    // A-B nearer to X that sees A-B at a right angle; X itself when the
    // corner is wider than a right angle.
    static vec2 GetCornerCutPoint(const vec2& x, const vec2& a, const vec2& b);
    vec2 GetFirstPathPoint() const;
    vec2 GetLastPathPoint() const;

    // Splits every quad longer than ten widths t into pieces of ten widths
    // and the remainder; the last piece keeps the run end. Nothing for a
    // width of no size, which could never end.
    void SplitLongSegments(float thickness);

    const PathEdgeList& GetPathEdges() const { return m_PathEdges; }
    const StitchPathPointList& GetPathPoints() const { return m_PathPoints; }
    const std::vector<StitchSegment>& GetSegments() const { return m_Segments; }
    const std::vector<uint32_t>& GetVertexSegments() const { return m_VertexSegments; }

    // ---- Strip on the pattern mesh ----------------------------------------------------

    // Cuts the quads along the triangles of the pattern mesh, binds every
    // strip vertex to its triangle, computes the texture coordinates and
    // welds equal vertices. The mesh arguments are the pattern's 2D mesh and
    // its triangle grid (Mesh2D::BuildTriangleVoxel). Nothing for a shape
    // outside a pattern or a mesh without triangles.
    virtual void ClipToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount,
                                   uint32_t triangleCount, const std::vector<uint32_t>& triangleIndices,
                                   std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid);
    // Each strip vertex's texture coordinate from the corner coordinates of
    // the quad it was cut from; (0, 0) where it lies in neither half.
    void UpdateTextureCoordinates(uint32_t faceSide) override;
    // The common computation, for owners that override the one above.
    void ComputeStripTextureCoordinates();

    // Each path edge's box grown by the margin; returns the mean diagonal of
    // the grown boxes.
    float GetPathEdgeBoxes(std::vector<vec2>& minima, std::vector<vec2>& maxima, float margin) const;
    // Replaces the edge by a chain through the split positions, ordered by
    // their distance from its start (of equal distances the first listed);
    // the inner chain points are marked as crossings. Returns the edge that
    // followed the replaced one.
    PathEdgeList::iterator SplitPathEdge(const std::vector<vec2>& splits, PathEdgeList::iterator edge);

    uint32_t GetRenderShapeId() const { return m_RenderShapeId; }
    void SetRenderShapeId(uint32_t id) { m_RenderShapeId = id; }

    // ---- Detailed strips ---------------------------------------------------------------

    // The stitch-relief bands that follow this stitch's path; the stitch
    // owns them.
    const std::vector<std::unique_ptr<DetailedParametricLine>>& GetDetailedLines() const { return m_DetailedLines; }
    // Drops the bands and lays one new DetailedStitchLine on the stitch;
    // it is mapped at its first update.
    void ReplaceDetailedLines();
    // After a rebuild: every band maps itself afresh and follows the cloth.
    void RemapDetailedLines();
    // The per-frame step of every band.
    void UpdateDetailedLines();
    // ---- Drawing, picking and the render mesh -------------------------------------------
    // Bodies in StitchShape2DDrawing.cpp.

    // The render mesh that draws the stitch on the cloth: the first mesh of
    // the render shape the id names; null when there is none.
    MatMesh* GetMatMesh(uint32_t faceSide) override;
    // The strip's texture coordinates into the render mesh, on the face the
    // settings choose; nothing without strip vertices or render mesh.
    virtual void UpdateRenderBuffers(uint32_t channel);
    // The span in the 2D window, and while highlighted the path over it.
    void DrawSpan2D(bool picking, bool draw) const;
    // The quads with their stitch texture (the caller sets the texture
    // state); quads of a run too short for a stitch are left out.
    void DrawStitchQuads2D(bool textured) const;
    // Which part of the stitch lies under the world point: 1 the first path
    // point (with the span's start), 2 the last (with its end), 3 a quad,
    // 0 nothing.
    int32_t PickPart(const vec2& point, float tolerance, float& parameter, Line*& line) const;

protected:
    PathEdgeList m_PathEdges;
    StitchPathPointList m_PathPoints;
    std::vector<StitchSegment> m_Segments;
    std::vector<uint32_t> m_VertexSegments;
    uint32_t m_RenderShapeId = 0;
    std::vector<std::unique_ptr<DetailedParametricLine>> m_DetailedLines;
};

}  // namespace Tandrel
