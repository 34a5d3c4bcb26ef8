#pragma once

#include "Ingredient/vec2.h"
#include "PatternEditor/Material2D.h"
#include "PatternEditor/Mesh2D.h"
#include "PatternEditor/ParametricLine.h"
#include "PatternEditor/StitchProperty.h"
#include "PatternEditor/StitchShape2D.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

class Material;
class Shape2D;

// A topstitch that runs along one shape's outline ("Stitch_<id>"): its span
// on the outline, the strip mesh cut from the pattern mesh, and its own
// stitch settings with the face materials that render the stitch texture.
class OuterLineStitchShape2D : public StitchShape2D, public Mesh2D, public StitchProperty {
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

    Shape2D* GetShape() const { return m_Span.m_pShape; }
    ParametricLine& GetSpan() { return m_Span; }
    const ParametricLine& GetSpan() const { return m_Span; }

    // Rebuilds the stitch from its span and its own settings.
    void Rebuild() override;

    // The front face material of its own settings.
    Material* GetMaterial(uint32_t faceSide) override;
    // The strip's texture coordinates follow the strip builder, which is not
    // part of this class yet; nothing changes here.
    void UpdateTextureCoordinates(uint32_t faceSide) override;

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
    bool ReadNewer(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);
    // Records before version 82 start with the span and keep the front
    // material between it and the mesh.
    bool ReadBefore82(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);

    ParametricLine m_Span;
    bool m_Flip = false;
    bool m_ExtendStart = false;
    bool m_ExtendEnd = false;
    vec2 m_StartExtensionDirection;
    vec2 m_EndExtensionDirection;
};

}  // namespace Tandrel
