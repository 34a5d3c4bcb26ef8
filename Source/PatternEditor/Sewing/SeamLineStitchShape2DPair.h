#pragma once

#include "Ingredient/Element.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Sewing/SeamStitchSide.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Material;
class SeamLinePair;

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
