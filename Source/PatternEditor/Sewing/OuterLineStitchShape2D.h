#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Line;
class Material;
class Shape2D;
class Texture;

// A topstitch that runs along one shape's outline ("Stitch_<id>"): its span
// on the outline, the strip mesh cut from the pattern mesh, and its own
// stitch settings with the face materials that render the stitch texture.
class OuterLineStitchShape2D : public StitchShape2D, public StitchProperty {
public:
    // The layout the writers produce.
    static constexpr int32_t kNewestVersion = 223;

    OuterLineStitchShape2D();
    // A new stitch bound to the shape, on its lines at the source's line
    // positions, with the source's values (face materials deep); rebuilt at
    // once when asked.
    OuterLineStitchShape2D(Shape2D* shape, const OuterLineStitchShape2D& source, bool rebuild);
    OuterLineStitchShape2D(const OuterLineStitchShape2D&) = delete;
    OuterLineStitchShape2D& operator=(const OuterLineStitchShape2D&) = delete;
    ~OuterLineStitchShape2D() override;

    using StitchShape2D::GetShape;
    using StitchShape2D::GetSpan;
    StitchProperty* GetStitchProperty() override { return this; }

    // Rebuilds the stitch from its span and its own settings: the path
    // offset to the stitch side, its quads and their texture coordinates.
    void Rebuild() override;

    // ---- Geometry of a rebuild (2D editor frame) ----------------------------------

    // The span's path (edges, points) offset by the distance to the stitch
    // side into the stitch's own path: corners joined, short edges removed
    // and, with curved corners, corners rounded.
    void BuildOffsetPath(std::vector<StitchPathEdge>& edges, StitchPathPointList& points, float offset);
    // The strip's quads along the stitched path edges, t wide.
    void BuildSegments(float thickness);
    // Splits the quads into pieces of at most ten widths and gives every run
    // of quads a whole number of stitch repeats.
    void MapToMesh();
    bool IsClosedPath() const { return IsWholeOutline(false); }
    // Prolongs the first and last path edge to the neighbouring outline line
    // where the span starts or ends at an outline corner and its extension
    // is asked for; ends that were trimmed stay where they are.
    void ExtendPathEnds(bool startTrimmed, bool endTrimmed);
    // Whether a stitch point (2D editor frame) lies inside the pattern and
    // at least the offset (less 0.1) away from every line of the span.
    bool IsValidOffsetPoint(const vec2& point) const;
    // True when none of the edge's n + 1 evenly spaced points is valid.
    bool IsPathEdgeInvalid(const StitchPathEdge& edge, uint32_t sampleCount) const;
    vec2 GetStartExtensionDirection() const { return m_StartExtensionDirection; }
    vec2 GetEndExtensionDirection() const { return m_EndExtensionDirection; }

    // The front face material of its own settings.
    Material* GetMaterial(uint32_t faceSide) override;
    // The strip's texture coordinates, only while the stitch texture is there.
    void UpdateTextureCoordinates(uint32_t faceSide) override;

    // A pattern outline or a hole keeps its stitch inside: flip stays false.
    void SetFlip(bool flip);
    bool CanFlip() const;
    void SetExtendStart(bool extend);
    void SetExtendEnd(bool extend);
    // 0 straight, 1 curved corners.
    void SetCornerType(int32_t index);
    int32_t GetCornerType() const { return m_CurvedCorner ? 1 : 0; }
    bool IsFlip() const { return m_Flip; }
    void SetFlipValue(bool flip) { m_Flip = flip; }
    bool IsExtendStart() const { return m_ExtendStart; }
    void SetExtendStartValue(bool extend) { m_ExtendStart = extend; }
    bool IsExtendEnd() const { return m_ExtendEnd; }
    void SetExtendEndValue(bool extend) { m_ExtendEnd = extend; }

    // ---- Records ------------------------------------------------------------------

    // The newest record: the stitch settings, the span, the strip mesh and
    // the flip and extension flags.
    bool Write(FILE* file) const;
    // One stitch record of a garment file of that version, on the shape
    // whose outline lines the span names. False, with a diagnostic line,
    // when the record is damaged.
    bool Read(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);
    // The stitch settings record (also the body of a preset file).
    bool WriteStitchProperty(FILE* file) const { return StitchProperty::Write(file); }
    bool ReadStitchProperty(FILE* file, const QString& folder, uint32_t version)
    {
        return StitchProperty::Read(file, folder, version);
    }

private:
    // Element type 28, the name from the element id, the flags cleared.
    void InitDefaults();
    // The steps of the offset path after the edges are offset.
    void JoinCorners(bool closed);
    void RemoveShortEdges(bool closed);
    void RoundCorners(bool closed);
    void BridgeGaps(bool closed);
    // Cuts the path at the points where it crosses itself and marks them.
    void SplitSelfCrossings();
    // The span's line segments (2D editor frame) a valid point keeps clear of.
    std::vector<std::array<vec2, 2>> GetSpanSegments() const;
    bool IsValidOffsetPoint(const vec2& point, const std::vector<std::array<vec2, 2>>& spanSegments) const;
    bool IsPathEdgeInvalid(const StitchPathEdge& edge, uint32_t sampleCount,
                           const std::vector<std::array<vec2, 2>>& spanSegments) const;
    // Marks the stretches between crossings stitched or dropped and, on an
    // open stitch along a closed outline, unstitches the end edges that lie
    // wholly outside the valid area; says whether each end was trimmed.
    void MarkStitchedEdges(bool closed, bool& startTrimmed, bool& endTrimmed);
    // Prolongs one end along the line through the end edge to the outline
    // line next to the span; false when the lines run parallel.
    bool ExtendEnd(bool atStart, const Line& neighbour, vec2& direction);
    bool ReadNewer(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);
    // Records before version 82 start with the span and keep the front
    // material between it and the mesh.
    bool ReadBefore82(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);

    bool m_Flip = false;
    bool m_ExtendStart = false;
    bool m_ExtendEnd = false;
    vec2 m_StartExtensionDirection;
    vec2 m_EndExtensionDirection;

    // --- drawing, picking and the render mesh ---
    // Bodies in OuterLineStitchShape2DDrawing.cpp.
public:
    // The stitch in the 2D window under its element id as GL name: the
    // textured quads (with textured and a front face material), then the span.
    void Draw2D(bool textured, bool draw);
    // The first and last place of the stitch's path (shape frame); (0, 0)
    // without geometry.
    vec2 GetStripStartPosition() const { return GetFirstPathPoint(); }
    vec2 GetStripEndPosition() const { return GetLastPathPoint(); }
    // 1 near the path's start (with the span's start line and parameter), 2
    // near its end, 3 on or in a quad, 0 nothing; the point in world
    // coordinates.
    int32_t HitTest(const vec2& point, float tolerance, float& parameter, Line*& line) const
    {
        return PickPart(point, tolerance, parameter, line);
    }
    // Both bases' render-buffer slot: the strip's coordinates into its mesh.
    void UpdateRenderBuffers(uint32_t channel) override { StitchShape2D::UpdateRenderBuffers(channel); }
    // The texture goes to the render mesh's material, or without one to the
    // own front face; then the coordinates follow. Nothing for no texture.
    void SetRenderMaterial(Texture* texture);
    // The stitch picture's space and length on the render mesh's material,
    // or on the own front face without one.
    void SetStitchSpace(const QString& imagePath, float space, float length, float thickness) override;
    // The own front face material, else the render mesh's; null without both.
    Material* GetFrontMaterial() override;
    // --- end drawing, picking and the render mesh ---
};

}  // namespace Tandrel
