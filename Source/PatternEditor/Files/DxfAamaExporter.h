#pragma once

#include "Common/Dxf/DxfImportRecords.h"
#include "Math/mat3.h"

#include <QString>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Line;
class PatternList;
class Shape2D;
struct NotchPoint;

// One polyline of an exported piece with the points written beside it.
struct DxfExportPolyline {
    bool open = false;
    std::vector<vec2> points;
    std::vector<vec2> curvePoints;  // layer 3
    std::vector<vec2> turnPoints;   // layer 2
    std::vector<DxfNotch> notches;  // layer 4, the outline's only
};

struct DxfExportPiece {
    QString name;
    DxfExportPolyline outline;
    std::vector<DxfExportPolyline> internalShapes;
    std::vector<DxfExportPolyline> baseLines;
    std::vector<vec2> grainLine;
};

// Writes the patterns as DXF-AAMA: one block per piece on numbered layers (1
// outline, 2 turn points, 3 curve points, 4 notches, 7 grain line, 8
// internal lines, 14 sew line) and one INSERT per block. Lines end in LF.
class DxfAamaExporter {
public:
    explicit DxfAamaExporter(const PatternList* patterns) : m_patterns(patterns) {}

    // Writes nothing for an empty list. False when a write failed.
    bool Export(FILE* file, const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves);
    void WriteFile(FILE* file, const std::vector<DxfExportPiece>& pieces, bool outlineOnSewLayer) const;
    void AppendLinePoints(DxfExportPolyline& target, const Line* line, const mat3& transform) const;
    void AppendShape(DxfExportPolyline& target, const Shape2D* shape, const mat3& transform) const;
    static void AppendNotches(DxfExportPolyline& target, const std::vector<NotchPoint>& notches, const mat3& transform);

    static void WriteHeader(FILE* file, bool omitVariables);
    static void WritePolyline(FILE* file, int layer, const std::vector<vec2>& points, int flags70, int value250);
    static void WriteGrainLine(FILE* file, int layer, const std::vector<vec2>& points);
    static void WriteText(FILE* file, const QString& text, const vec2& position);

private:
    const PatternList* m_patterns = nullptr;
    bool m_sampleCubicCurves = false;
};

}  // namespace Tandrel
