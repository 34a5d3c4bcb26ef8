/*
 * Turns a pattern list into one DXF file in two stages. Export first gathers each pattern into a
 * DxfExportPiece, with its points already in the editor's plane, and WriteFile then prints header,
 * tables, blocks and inserts from those records. Gathering comes first because the layer table
 * stands ahead of the geometry and must list the layers the geometry will use. The gathering
 * methods share one piece of state, m_sampleCubicCurves, which Export sets before it reads a line.
 * All output passes through three small helpers that print a group code on one line and its value
 * on the next.
 */
#include "PatternEditor/Files/DxfAamaExporter.h"

#include "Common/ProductInfo.h"
#include "Common/Units.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/GrainLine.h"

#include <charconv>
#include <set>

namespace Tandrel {

namespace {

// WriteFile puts every outline of a file on one of these two layers, chosen once per export, so
// the two never carry outlines in the same file.
constexpr int kOutlineLayer = 1;
constexpr int kSewLayer = 14;
constexpr int kTurnPointLayer = 2;
constexpr int kCurvePointLayer = 3;
constexpr int kNotchLayer = 4;
constexpr int kGrainLayer = 7;
constexpr int kInternalLayer = 8;
// What group 250 tells our own import about a polyline.
constexpr int kOutlineCode = 2;
// Internal shapes and base lines both go to layer 8, so this code in group 250 is the one thing
// that tells the two kinds apart in the file.
constexpr int kInternalShapeCode = 1;
constexpr int kBaseLineCode = 0;

// Every layer entity of ours sits on, and the one of the block records.
constexpr int kBlockRecordLayer = 0;
// The same number as the outline layer: layer 1 is therefore in the layer table even when the
// outlines go to layer 14.
constexpr int kTextLayer = 1;
constexpr int kDefaultLayerColour = 7;

// A value line must stay one line.
QByteArray ValueText(const QString& text)
{
    // Each value takes exactly one line, so a line break inside a name would shift every code and
    // value after it by a line. CR and LF each become a space: "A\r\nB" goes out as "A", two
    // spaces, "B".
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

void WriteString(FILE* file, int code, const char* value)
{
    std::fprintf(file, "  %d\n%s\n", code, value);
}

void WriteInt(FILE* file, int code, int value)
{
    std::fprintf(file, "  %d\n%d\n", code, value);
}

// Six decimals as "%f" gives them, in the C locale whatever the process's is.
void WriteReal(FILE* file, int code, double value)
{
    // Large enough for any finite double: the longest has a sign, 309 digits, the point and six
    // decimals, 317 characters in all. One byte is held back below because to_chars writes no
    // terminating null.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    *result.ptr = '\0';
    std::fprintf(file, "  %d\n%s\n", code, text);
}

// The angle in group 50 carries a notch's direction; turn and curve points pass zero, and only the
// layer tells the three kinds of point apart.
void WritePoint(FILE* file, int layer, const vec2& point, float angle)
{
    WriteString(file, 0, "POINT");
    WriteInt(file, 8, layer);
    WriteReal(file, 10, point.x);
    WriteReal(file, 20, point.y);
    WriteReal(file, 50, angle);
}

void WriteMarks(FILE* file, const DxfExportPolyline& polyline)
{
    for (const vec2& point : polyline.turnPoints)
        WritePoint(file, kTurnPointLayer, point, 0.0f);
    for (const vec2& point : polyline.curvePoints)
        WritePoint(file, kCurvePointLayer, point, 0.0f);
}

// The layers the file's entities sit on, in ascending order.
std::set<int> UsedLayers(const std::vector<DxfExportPiece>& pieces, int outlineLayer)
{
    // This must mirror what WriteFile prints: an entity put on a further layer there needs its
    // insert here, or the table lacks that layer. Layers 0 and 1 are there from the start, for the
    // block records and for the texts and inserts. One piece on the sew layer with turn points but
    // no other marks, notches, grain line or internal lines gives 0, 1, 2 and 14.
    std::set<int> layers = {kBlockRecordLayer, kTextLayer};
    const auto addMarks = [&layers](const DxfExportPolyline& polyline) {
        if (!polyline.turnPoints.empty())
            layers.insert(kTurnPointLayer);
        if (!polyline.curvePoints.empty())
            layers.insert(kCurvePointLayer);
    };
    for (const DxfExportPiece& piece : pieces) {
        layers.insert(outlineLayer);
        addMarks(piece.outline);
        if (!piece.outline.notches.empty())
            layers.insert(kNotchLayer);
        // The same limit as in WriteGrainLine, so layer 7 is listed exactly when a LINE will be
        // written on it.
        if (piece.grainLine.size() >= 2)
            layers.insert(kGrainLayer);
        for (const auto* list : {&piece.internalShapes, &piece.baseLines}) {
            for (const DxfExportPolyline& polyline : *list) {
                layers.insert(kInternalLayer);
                addMarks(polyline);
            }
        }
    }
    return layers;
}

// One continuous line type, which every layer names.
void WriteTables(FILE* file, const std::set<int>& layers)
{
    WriteString(file, 0, "SECTION");
    WriteString(file, 2, "TABLES");
    WriteString(file, 0, "TABLE");
    WriteString(file, 2, "LTYPE");
    WriteInt(file, 70, 1);
    WriteString(file, 0, "LTYPE");
    WriteString(file, 2, "CONTINUOUS");
    WriteInt(file, 70, 0);
    WriteString(file, 3, "Solid line");
    WriteInt(file, 72, 65);
    WriteInt(file, 73, 0);
    WriteReal(file, 40, 0.0);
    WriteString(file, 0, "ENDTAB");
    WriteString(file, 0, "TABLE");
    WriteString(file, 2, "LAYER");
    // Group 70 holds the number of entries that follow. A set has no duplicates, so its size
    // matches the loop below.
    WriteInt(file, 70, static_cast<int>(layers.size()));
    for (const int layer : layers) {
        WriteString(file, 0, "LAYER");
        WriteInt(file, 2, layer);
        WriteInt(file, 70, 0);
        WriteInt(file, 62, kDefaultLayerColour);
        WriteString(file, 6, "CONTINUOUS");
    }
    WriteString(file, 0, "ENDTAB");
    WriteString(file, 0, "ENDSEC");
}

// The block name of a piece: its own, made unique within the file with
// "_Add" and a counter of this file, as our import names a repeated block.
QString UniqueBlockName(const QString& name, std::set<QByteArray>& used, int& renameCounter)
{
    QString unique = name;
    // Names are compared in the form they are written, since two names that differ only in a line
    // break would end up the same in the file. The counter runs on across all names: "Front" three
    // times and then "Back" twice give Front, Front_Add0, Front_Add1, Back and Back_Add2. A
    // candidate that is itself taken just moves on to the next number.
    while (used.count(ValueText(unique)) != 0)
        unique = name + QStringLiteral("_Add%1").arg(renameCounter++);
    used.insert(ValueText(unique));
    return unique;
}

}  // namespace

// Adds a line's start and inner points as vertices but not its end, because the next line of the
// chain starts there and would repeat it. The callers add the one vertex that is still open after
// the last line. A null line or one without an end point adds nothing.
void DxfAamaExporter::AppendLinePoints(DxfExportPolyline& target, const Line* line, const mat3& transform) const
{
    if (line == nullptr || line->m_pEndPoint == nullptr)
        return;
    const auto sampled = [&] {
        const std::size_t count = line->m_Samples.size();
        // Written as i + 1 < count because count is unsigned: count - 1 would wrap around for a
        // line without samples. Five samples give four vertices, of which the last three are also
        // curve points; the fifth is left to the next line.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const vec2 point = transform.TransformPoint2D(line->m_Samples[i].m_Position);
            target.points.push_back(point);
            if (i > 0)
                target.curvePoints.push_back(point);
        }
    };
    switch (line->m_CurveType) {
    case kCurveStraight:
    case kCurveSpline:
        // With sampling off a spline goes out as its own points, still marked as curve points, so
        // a reader gets fewer vertices and has to smooth them itself.
        if (line->m_CurveType == kCurveSpline && m_sampleCubicCurves) {
            sampled();
            break;
        }
        for (uint32_t i = 0; i + 1 < line->GetCurvePointCount(); ++i) {
            const Point* point = line->GetPointAt(i);
            if (point == nullptr)
                continue;
            const vec2 position = transform.TransformPoint2D(point->m_Position);
            target.points.push_back(position);
            // The inner points of a straight line are corners, which a
            // reader must not smooth into a curve.
            if (i > 0 && line->m_CurveType == kCurveSpline)
                target.curvePoints.push_back(position);
        }
        break;
    default:
        // Quadratics, Beziers and arcs go out as their samples, so that the
        // outline keeps their shape.
        sampled();
        break;
    }
    // The end of each line is a turn point whatever the curve type, which marks the corners
    // between lines. It is not added to the vertices here.
    target.turnPoints.push_back(transform.TransformPoint2D(line->m_pEndPoint->m_Position));
}

void DxfAamaExporter::AppendShape(DxfExportPolyline& target, const Shape2D* shape, const mat3& transform) const
{
    const LineList& lines = shape->GetLines();
    if (lines.empty())
        return;
    for (const Line* line : lines)
        AppendLinePoints(target, line, transform);
    // Supplies the vertex AppendLinePoints leaves out. A closed shape returns to the start of its
    // first line, an open one stops at the end of its last. A closed square of four two-point
    // lines thus gets five vertices, the fifth equal to the first, and four turn points.
    const Line* closing = lines.IsClosed() ? lines.front() : lines.back();
    const Point* end = lines.IsClosed() ? closing->m_pStartPoint : closing->m_pEndPoint;
    if (end != nullptr)
        target.points.push_back(transform.TransformPoint2D(end->m_Position));
    target.open = !lines.IsClosed();
}

void DxfAamaExporter::AppendOutline(DxfExportPolyline& target, const LineList& lines, const mat3& transform) const
{
    for (const Line* line : lines)
        AppendLinePoints(target, line, transform);
    // Closed like every other closed polyline of the file: the first vertex
    // again at the end, which our import drops.
    if (!lines.empty() && lines.front() != nullptr && lines.front()->m_pStartPoint != nullptr)
        target.points.push_back(transform.TransformPoint2D(lines.front()->m_pStartPoint->m_Position));
    for (const Line* line : lines) {
        if (line != nullptr)
            AppendNotches(target, line->m_NotchPoints, transform);
    }
}

std::vector<vec2> DxfAamaExporter::GrainLinePoints(const Pattern& pattern, const mat3& world)
{
    std::vector<vec2> points;
    // A grain line the piece was imported with goes out as it came in.
    for (const DummyShape2D* dummy : pattern.GetDummyShapes()) {
        if (dummy == nullptr || dummy->GetSourceLayer() != DummyShape2D::kGrainLineLayer)
            continue;
        // The product applies the shape's local matrix first and the pattern's world matrix
        // second; swapping the factors would misplace every shape whose pattern is turned.
        const mat3 transform = world * dummy->GetLocalMatrix();
        for (const Line* line : dummy->GetLines()) {
            if (line == nullptr || line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
                continue;
            points.push_back(transform.TransformPoint2D(line->m_pStartPoint->m_Position));
            points.push_back(transform.TransformPoint2D(line->m_pEndPoint->m_Position));
        }
        // The first grain shape with a complete line wins. One whose lines all lack an end point
        // is passed over and the search goes on.
        if (!points.empty())
            return points;
    }
    // Otherwise the piece's own grain line, which lies in the editor's plane.
    const GrainLine& grain = pattern.GetGrainLine();
    // A grain line of length zero leaves the list empty, and the piece then gets neither a LINE
    // nor an entry for layer 7.
    if (grain.GetLength() > 0.0f)
        points = {vec2(grain.m_Start.x, grain.m_Start.y), vec2(grain.m_End.x, grain.m_End.y)};
    return points;
}

void DxfAamaExporter::AppendNotches(DxfExportPolyline& target, const std::vector<NotchPoint>& notches,
                                    const mat3& transform)
{
    for (const NotchPoint& notch : notches) {
        vec2 position;
        notch.GetPosition(position);
        vec2 normal(1.0f, 0.0f);
        notch.GetNormal(position, normal);
        const vec2 placed = transform.TransformPoint2D(position);
        target.notches.push_back({placed.x, placed.y, GetAngleDegrees(normal.x, normal.y)});
    }
}

bool DxfAamaExporter::Export(FILE* file, const QString& /*path*/, bool outlineOnSewLayer, bool sampleCubicCurves)
{
    // Has to be set before the pieces are gathered, since AppendLinePoints reads it for every
    // spline.
    m_sampleCubicCurves = sampleCubicCurves;
    if (file == nullptr || m_patterns == nullptr || m_patterns->empty())
        return false;
    std::vector<DxfExportPiece> pieces;
    std::set<QByteArray> usedNames;
    int renameCounter = 0;
    for (std::size_t i = 0; i < m_patterns->size(); ++i) {
        const Pattern* pattern = (*m_patterns)[i];
        if (pattern == nullptr)
            continue;
        DxfExportPiece piece;
        QString name = pattern->GetName();
        // The default name is replaced by one with the pattern's index in the list. Null entries
        // count too, so the fourth entry becomes Pattern_3 even if an earlier one is skipped.
        if (name.compare(QLatin1String("Pattern2D"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("Pattern_%1").arg(i);
        piece.name = UniqueBlockName(name, usedNames, renameCounter);
        mat3 world;
        pattern->GetWorldMatrix(world);
        AppendOutline(piece.outline, pattern->GetLines(), world);
        const auto appendChild = [&](const Shape2D* shape, std::vector<DxfExportPolyline>& list) {
            if (shape == nullptr)
                return;
            DxfExportPolyline polyline;
            AppendShape(polyline, shape, world * shape->GetLocalMatrix());
            // A shape that gave no vertices is dropped here; otherwise the file would hold a
            // POLYLINE without any VERTEX.
            if (!polyline.points.empty())
                list.push_back(std::move(polyline));
        };
        for (const Shape2D* shape : pattern->GetInternalShapes())
            appendChild(shape, piece.internalShapes);
        for (const PrintTexture* print : pattern->GetPrintTextures())
            appendChild(print, piece.internalShapes);
        // The imported grain line goes out once, as the grain line.
        for (const DummyShape2D* dummy : pattern->GetDummyShapes()) {
            if (dummy != nullptr && dummy->GetDummyType() != DummyShape2D::kBoundaryCopy &&
                dummy->GetSourceLayer() != DummyShape2D::kGrainLineLayer)
                appendChild(dummy, piece.baseLines);
        }
        piece.grainLine = GrainLinePoints(*pattern, world);
        pieces.push_back(std::move(piece));
    }
    WriteFile(file, pieces, outlineOnSewLayer);
    // Write errors are sticky on the stream, so one check at the end covers every print before it.
    // The flush comes first because data still in the buffer can fail only then. The stream stays
    // open and remains the caller's to close.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

void DxfAamaExporter::WriteHeader(FILE* file, bool omitVariables)
{
    WriteString(file, 0, "SECTION");
    WriteString(file, 2, "HEADER");
    if (!omitVariables) {
        WriteString(file, 9, "$ACADVER");
        WriteString(file, 1, "AC1006");
        WriteString(file, 9, "$INSBASE");
        WriteReal(file, 10, 0.0);
        WriteReal(file, 20, 0.0);
        WriteReal(file, 30, 0.0);
        WriteString(file, 9, "$EXTMIN");
        WriteReal(file, 10, 0.0);
        WriteReal(file, 20, 0.0);
        WriteString(file, 9, "$EXTMAX");
        WriteReal(file, 10, 1000.0);
        WriteReal(file, 20, 1000.0);
    }
    WriteString(file, 0, "ENDSEC");
}

void DxfAamaExporter::WritePolyline(FILE* file, int layer, const std::vector<vec2>& points, int flags70,
                                    int value250)
{
    WriteString(file, 0, "POLYLINE");
    WriteInt(file, 8, layer);
    // Group 66 announces that vertices follow, and the SEQEND after the loop ends them; the two
    // belong together.
    WriteInt(file, 66, 1);
    WriteInt(file, 70, flags70);
    WriteInt(file, 250, value250);
    for (const vec2& point : points) {
        WriteString(file, 0, "VERTEX");
        WriteInt(file, 8, layer);
        WriteReal(file, 10, point.x);
        WriteReal(file, 20, point.y);
        WriteReal(file, 50, 0.0);
    }
    WriteString(file, 0, "SEQEND");
}

void DxfAamaExporter::WriteGrainLine(FILE* file, int layer, const std::vector<vec2>& points)
{
    // Takes only the first two points, so an imported grain shape with several lines goes out as
    // its first line.
    if (layer != kGrainLayer || points.size() < 2)
        return;
    WriteString(file, 0, "LINE");
    WriteInt(file, 8, kGrainLayer);
    WriteReal(file, 10, points[0].x);
    WriteReal(file, 20, points[0].y);
    WriteReal(file, 11, points[1].x);
    WriteReal(file, 21, points[1].y);
}

void DxfAamaExporter::WriteText(FILE* file, const QString& text, const vec2& position)
{
    WriteString(file, 0, "TEXT");
    WriteInt(file, 8, kTextLayer);
    WriteReal(file, 10, position.x);
    WriteReal(file, 20, position.y);
    WriteReal(file, 40, 0.25);
    WriteReal(file, 50, 0.0);
    WriteString(file, 1, ValueText(text).constData());
    WriteString(file, 7, "STANDARD");
}

void DxfAamaExporter::WriteFile(FILE* file, const std::vector<DxfExportPiece>& pieces, bool outlineOnSewLayer) const
{
    const int outlineLayer = outlineOnSewLayer ? kSewLayer : kOutlineLayer;
    WriteHeader(file, false);
    WriteTables(file, UsedLayers(pieces, outlineLayer));
    WriteString(file, 0, "SECTION");
    WriteString(file, 2, "BLOCKS");
    for (const DxfExportPiece& piece : pieces) {
        WriteString(file, 0, "BLOCK");
        WriteInt(file, 8, kBlockRecordLayer);
        // The INSERT further down names the block by the same converted text. If only one of the
        // two places changed, the insert would refer to a block that does not exist.
        WriteString(file, 2, ValueText(piece.name).constData());
        WriteInt(file, 70, 64);
        WriteInt(file, 10, 0);
        WriteInt(file, 20, 0);
        WritePolyline(file, outlineLayer, piece.outline.points, 1, kOutlineCode);
        WriteGrainLine(file, kGrainLayer, piece.grainLine);
        WriteMarks(file, piece.outline);
        for (const DxfNotch& notch : piece.outline.notches)
            WritePoint(file, kNotchLayer, vec2(notch.x, notch.y), notch.angle);
        for (const DxfExportPolyline& shape : piece.internalShapes) {
            WritePolyline(file, kInternalLayer, shape.points, shape.open ? 0 : 1, kInternalShapeCode);
            WriteMarks(file, shape);
        }
        for (const DxfExportPolyline& line : piece.baseLines) {
            WritePolyline(file, kInternalLayer, line.points, line.open ? 0 : 1, kBaseLineCode);
            WriteMarks(file, line);
        }
        WriteString(file, 0, "ENDBLK");
    }
    WriteString(file, 0, "ENDSEC");
    WriteString(file, 0, "SECTION");
    WriteString(file, 2, "ENTITIES");
    QString product = ProductInfo::Instance().GetProductName();
    if (product.isEmpty())
        product = QStringLiteral("Tandrel Loom 3 Pro");  // before start-up has named it
    WriteText(file, QStringLiteral("Author:") + product, vec2(0.0f, 0.0f));
    WriteText(file, QStringLiteral("Version:%1").arg(1), vec2(0.0f, 0.0f));
    // One INSERT per block, in the same order. The vertices are already in place and the blocks
    // have their base at the origin, so inserting at the origin moves nothing.
    for (const DxfExportPiece& piece : pieces) {
        WriteString(file, 0, "INSERT");
        WriteInt(file, 8, kTextLayer);
        WriteString(file, 2, ValueText(piece.name).constData());
        WriteReal(file, 10, 0.0);
        WriteReal(file, 20, 0.0);
    }
    WriteString(file, 0, "ENDSEC");
    WriteString(file, 0, "EOF");
}

}  // namespace Tandrel
