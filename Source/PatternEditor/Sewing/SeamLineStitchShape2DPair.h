#pragma once

#include "Ingredient/Element.h"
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

class Material;
class SeamLinePair;

// One side of a seam topstitch: its span along a seam side and the strip
// mesh cut from the pattern mesh there.
class SeamStitchSide : public StitchShape2D {
public:
    SeamStitchSide() = default;
    SeamStitchSide(const SeamStitchSide&) = delete;
    SeamStitchSide& operator=(const SeamStitchSide&) = delete;
    ~SeamStitchSide() override = default;

    // The span, the path and the strip emptied.
    void ClearSide();

    StitchProperty* GetStitchProperty() override { return m_pProperty; }
    void SetStitchProperty(StitchProperty* property) { m_pProperty = property; }

    // The path of the side's span copied into the side with normals toward
    // the shape's inside (outside a hole).
    void TakePath(const std::vector<StitchPathEdge>& edges, const StitchPathPointList& points);
    // One quad per path edge, h = thickness / 2 to either side of the path
    // (centred) or only to the normal side.
    void BuildSideSegments(float thickness, bool centred);
    // Splits the quads and gives the side one run of whole repeats: each
    // quad counts its two long sides over the period. The v coordinates
    // run across the strip as the side and the centring ask.
    void MapToTexture(float thickness, float period, size_t sideIndex);
    // The length of the side's path: its span as built, on the outline.
    float GetPathLength() const;

private:
    StitchProperty* m_pProperty = nullptr;
    bool m_Centred = true;
};

// A topstitch laid along both sides of a seam ("Stitch_<id>", element type
// 28): one stitch side on each seam side, over the same fraction [range
// start, range end] of each, with one set of stitch settings. The strips'
// geometry is built by the stitch builders; this class holds the data,
// copies it and stores it.
class SeamLineStitchShape2DPair : public StitchProperty, public Element {
public:
    SeamLineStitchShape2DPair();
    // A copy for the seam: the source's values, range and side spans; the
    // seam re-binds it afterwards (SetSpan).
    SeamLineStitchShape2DPair(SeamLinePair* seam, const SeamLineStitchShape2DPair& source, bool rebuild);
    SeamLineStitchShape2DPair(const SeamLineStitchShape2DPair&) = delete;
    // The values, faces, range and seam; thread thickness, face and detail
    // choice stay.
    SeamLineStitchShape2DPair& operator=(const SeamLineStitchShape2DPair& other);
    ~SeamLineStitchShape2DPair() override;

    // Element type 28, the name from the element id, no seam, range 0 to 1.
    void InitDefaults();
    // Range 0 to 1, no seam, both sides cleared.
    void Reset();
    // Binds the pair to the seam over [min(a, b), max(a, b)] of each side:
    // the whole sides for (0, 1), else each side cut proportionally to its
    // own length. Nothing more with a null seam or a side without shape.
    void SetSpan(SeamLinePair* seam, float a, float b, bool noRebuild);
    // Builds both sides' paths and quads from their spans and gives them
    // equal whole numbers of stitch repeats.
    void Rebuild() override;

    Material* GetMaterial(uint32_t faceSide) override;
    void Select() override;
    void Unselect() override;

    SeamStitchSide& GetSide(size_t index) { return m_Sides[index]; }
    const SeamStitchSide& GetSide(size_t index) const { return m_Sides[index]; }
    SeamLinePair* GetSeam() const { return m_pSeam; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetRangeEnd() const { return m_RangeEnd; }

    // The record: the stitch settings, per side its span and strip mesh,
    // then the range.
    bool Write(FILE* file) const;
    // The record of a stream of that version, bound to the seam first; the
    // side spans lie on the seam sides' shapes. False, with a diagnostic
    // line, when the record is damaged.
    bool Read(FILE* file, uint32_t version, SeamLinePair* seam, const QString& folder);

private:
    void SetSideSpan(size_t index, const ParametricLine& span);
    // Equal whole repeats on both sides: the longer side's period grows by
    // the ratio of the lengths.
    void MapSidesToTexture();

    float m_RangeStart = 0.0f;
    float m_RangeEnd = 1.0f;
    std::array<SeamStitchSide, 2> m_Sides;
    SeamLinePair* m_pSeam = nullptr;

    // --- drawing and the render meshes ---
    // Bodies in SeamLineStitchShape2DPairDrawing.cpp.
public:
    // Both sides in the 2D window under the pair's element id as GL name:
    // their spans, then with textured and a front face material their
    // textured quads.
    void Draw2D(bool textured, bool draw, bool picking);
    // Both sides' strip coordinates into their render meshes.
    void UpdateRenderBuffers(uint32_t channel) override;
    // The stitch picture's space and length on each side's render material.
    void SetStitchSpace(const QString& imagePath, float space, float length, float thickness) override;
    // The own front face material; null without one.
    Material* GetFrontMaterial() override;
    // --- end drawing and the render meshes ---
};

}  // namespace Tandrel
