#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Transformer2D;

// An outline a pattern carries for reference only (element type 29): it has
// no part in the pattern's mesh, seams or simulation. Exchange files bring
// them (internal lines and shapes, drill circles, a copy of the piece's own
// boundary, the grain-line entity); pattern copies and mirrors copy them.
//
// Every constructor leaves the points hidden, the hole and fold-rendering
// flags off, modification mode 0, source layer 0 and the dummy-shape colour.
// A dummy shape hangs below its pattern by its parent link only: it is not in
// the pattern's child list.
class DummyShape2D : public Shape2D {
public:
    // Dummy types.
    static constexpr int32_t kImportedOutline = 1;  // internal line or shape, drill circle
    static constexpr int32_t kBoundaryCopy = 2;     // the imported piece's own boundary
    // The source layer of the dummy shape that carries the piece's grain line.
    static constexpr int32_t kGrainLineLayer = 7;

    // Dummy type 1, no outline (readers and pattern builders).
    DummyShape2D();
    // Corner positions; the hole flag only shapes the outline's build.
    DummyShape2D(const std::vector<vec2>& positions, Transformer2D* parent, int32_t dummyType, bool closed, bool hole);
    // Positions with a point type each (0 corner, else a curve's control point).
    DummyShape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes, Transformer2D* parent,
                 int32_t dummyType, bool closed, bool hole);
    // A copy of source (mirrored when asked, moved by offset) below parent;
    // the dummy type is kept, the source layer is not.
    DummyShape2D(DummyShape2D& source, Transformer2D* parent, bool mirror, const vec2& offset);
    // The mirror image of source across the axis through the two world points.
    DummyShape2D(const DummyShape2D& source, const vec2& axisStart, const vec2& axisEnd, Transformer2D* parent);
    DummyShape2D(const DummyShape2D&) = delete;
    DummyShape2D& operator=(const DummyShape2D&) = delete;
    ~DummyShape2D() override;

    int32_t GetDummyType() const { return m_DummyType; }
    void SetDummyType(int32_t type) { m_DummyType = type; }
    int32_t GetSourceLayer() const { return m_SourceLayer; }
    void SetSourceLayer(int32_t layer) { m_SourceLayer = layer; }

    // The shape record, dummy type and source layer (from 65) of a garment
    // file of that version; the old text form before 50. The pattern becomes
    // the parent and gives the lines' pins their owner. False, with a line on
    // stderr, when the record is damaged; the caller then discards the shape.
    // (Hides the shape's own reader, which it runs for the shape record.)
    bool Read(FILE* file, uint32_t version, Shape2D* pattern, const QString& folder, uint32_t foldIndexBase);

private:
    // The state every constructor ends with.
    void ApplyDummyDefaults();
    bool ReadOldText(FILE* file, uint32_t version, Shape2D* pattern);

    int32_t m_DummyType = kImportedOutline;
    int32_t m_SourceLayer = 0;
};

}  // namespace Tandrel
