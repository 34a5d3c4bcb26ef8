/*
 * Turns the pieces a DxfImporter has read into patterns, internal shapes and lines, or base lines
 * of the editor. For each piece, CreateFromDxf chooses a boundary and lets BuildBoundaryPattern
 * try to make a pattern of it. The other polylines and circles then go through a DxfPieceBuilder,
 * whose pattern pointer decides where they end up: in the pattern, or in the editor when it is
 * null. The combined shape lists and the notches follow once a pattern has its lines, and the
 * layout in rows comes last because it moves the patterns away from the file's coordinates.
 */
#include "Common/Dxf/DxfImporter.h"
#include "Common/AssertSources.h"
#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/PatternList.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Files/ImportedRun.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace Tandrel {

namespace {

// Foreign pieces are laid out this many to a row.
constexpr size_t kPiecesPerRow = 5;

// Ends nearer than this make a polyline closed.
constexpr float kDxfClosingDistance = 0.1f;
// Our own writer's closed polylines come back with ends this near.
constexpr float kOwnClosingDistance = 0.55f;

bool IsOutlineLayer(int32_t layer)
{
    return layer == 1 || layer == 14 || layer == 84;
}

// What one piece turns into: a pattern, or base lines of the editor.
class DxfPieceBuilder {
public:
    // Both pointers are borrowed and may be null. A null pattern sends every line and shape to the
    // editor as a base line.
    DxfPieceBuilder(PatternEditor* editor, Pattern* pattern) : m_editor(editor), m_pattern(pattern) {}

    void AddBaseLine(const std::vector<vec2>& points, const std::vector<int32_t>& types, bool closed)
    {
        // The line has no parent pattern. Without an editor nobody would take it over, so it is
        // deleted at once.
        auto* baseLine = new DummyShape2D(points, types, nullptr, DummyShape2D::kImportedOutline, closed, false);
        if (m_editor != nullptr)
            m_editor->AddImportedBaseLine(baseLine);
        else
            delete baseLine;
    }

    // An internal line of the pattern, or a base line without one.
    DummyShape2D* AddInternalLine(const std::vector<vec2>& points, const std::vector<int32_t>& types, bool closed,
                                  int32_t dummyType = DummyShape2D::kImportedOutline)
    {
        // The null result tells the caller that there is no line in a pattern to adjust further.
        if (m_pattern == nullptr) {
            AddBaseLine(points, types, closed);
            return nullptr;
        }
        auto* line = new DummyShape2D(points, types, m_pattern, dummyType, closed, false);
        // Only the pattern's own list is filled here; CreateFromDxf copies it into the combined
        // list once all lines are in.
        m_pattern->GetDummyShapes().push_back(line);
        return line;
    }

    // Whether the pattern stays valid with the outline as an internal shape,
    // tried on a copy.
    bool AcceptsShape(const std::vector<vec2>& points, const std::vector<int32_t>& types, bool closed) const
    {
        // The pattern must not be null here; AddShapeOrLine checks that first. The trial shape has
        // the copy as its parent, so the real pattern is untouched whatever the result.
        Pattern trial(*m_pattern, false, vec2(0.0f, 0.0f), false, false, false, true);
        auto* shape = new Shape2D(points, types, &trial, closed, false);
        trial.AddChild(shape);
        trial.GetInternalShapes().push_back(shape);
        trial.GetAllInternalShapes().push_back(shape);
        const bool valid = trial.Validate(false);
        // A list that owns its elements frees the shape with the copy. Otherwise the shape is
        // first taken out of the children and both lists, so that the copy is not left with a
        // deleted pointer. Taking the last entry is enough because the shape was added last.
        if (!trial.GetAllInternalShapes().OwnsElements()) {
            trial.RemoveChild(shape);
            trial.GetInternalShapes().pop_back();
            trial.GetAllInternalShapes().pop_back();
            delete shape;
        }
        return valid;
    }

    // A shape that fails the trial is not lost: it stays as an internal line, or as a base line
    // when there is no pattern. The accepted shape is built anew, since the one tried belonged to
    // the copy.
    void AddShapeOrLine(const std::vector<vec2>& points, const std::vector<int32_t>& types, bool closed)
    {
        if (m_pattern != nullptr && AcceptsShape(points, types, closed)) {
            auto* shape = new Shape2D(points, types, m_pattern, closed, false);
            m_pattern->AddChild(shape);
            m_pattern->GetInternalShapes().push_back(shape);
        } else {
            AddInternalLine(points, types, closed);
        }
    }

    Pattern* GetPattern() const { return m_pattern; }

private:
    PatternEditor* m_editor;
    Pattern* m_pattern;
};

// The size test comes first because front and back need a point to exist. The distance itself no
// longer counts as meeting.
bool EndsMeet(const std::vector<vec2>& points, float distance)
{
    return points.size() >= 2 && Distance(points.front(), points.back()) < distance;
}

// The other polylines of a file this program wrote: group 250 tells an
// internal shape from a base line.
void AddOwnPolylines(DxfPieceBuilder& builder, const DxfImportPiece& piece, int32_t version)
{
    for (const DxfPolyline& polyline : piece.remainingPolylines) {
        if (polyline.points.size() < 2)
            continue;
        std::vector<vec2> points = polyline.points;
        std::vector<int32_t> types = polyline.vertexKinds;
        // Missing vertex kinds are filled with 0, a corner, and surplus ones are cut, so points
        // and types can be shortened in step below.
        types.resize(points.size(), 0);
        bool closed = points.size() >= 3 && (polyline.closed || EndsMeet(points, kDxfClosingDistance));
        // The wider distance also drops the last point. With ends 0.3 apart the test above says
        // open, but here five points become four and the line is closed. A polyline flagged closed
        // with ends 2 apart keeps all its points.
        if (Distance(points.front(), points.back()) <= kOwnClosingDistance) {
            points.pop_back();
            types.pop_back();
            closed = true;
        }
        // These copies hold the points as they stood before the conversion, for the fallback when
        // it fails.
        const std::vector<vec2> asRead = points;
        const std::vector<int32_t> typesAsRead = types;
        std::vector<vec2> converted;
        std::vector<int32_t> convertedTypes;
        if (!ImportedRun::ConvertToCurves(points, types, converted, convertedTypes, false)) {
            // A line that cannot be converted is kept as read if it has enough points: two when
            // open, three when closed.
            if (asRead.size() >= 2 && (!closed || asRead.size() >= 3))
                builder.AddInternalLine(asRead, typesAsRead, closed);
            continue;
        }
        if (converted.size() < 2)
            continue;
        // No point follows the last one of an open line to continue a curve, so it is made a
        // corner.
        if (!closed)
            convertedTypes.back() = 0;
        if (builder.GetPattern() == nullptr) {
            builder.AddInternalLine(converted, convertedTypes, false);
            continue;
        }
        // A positive group 250 decides only from version 1 on; otherwise the layer does. In
        // version 1, value 2 gives a shape on any layer, while value 0 on layer 14 still gives one
        // through the layer. In version 0 the value 2 is ignored.
        const bool asShape = version >= 1 && polyline.value250 > 0 ? true : IsOutlineLayer(polyline.layer);
        if (asShape)
            builder.AddShapeOrLine(converted, convertedTypes, closed);
        else
            builder.AddInternalLine(converted, convertedTypes, closed);
    }
    for (const DxfCircle& circle : piece.circles) {
        std::vector<vec2> points;
        std::vector<int32_t> types;
        MakeCirclePoints(vec2(circle.x, circle.y), circle.radius, points, types);
        builder.AddShapeOrLine(points, types, true);
    }
}

// The other polylines of any other file become internal lines.
void AddForeignPolylines(DxfPieceBuilder& builder, const DxfImportPiece& piece)
{
    for (const DxfPolyline& polyline : piece.remainingPolylines) {
        if (polyline.points.size() < 2)
            continue;
        std::vector<vec2> points = polyline.points;
        std::vector<int32_t> types = polyline.vertexKinds;
        types.resize(points.size(), 0);
        const bool closed = points.size() >= 3 && (polyline.closed || EndsMeet(points, kDxfClosingDistance));
        std::vector<vec2> converted;
        std::vector<int32_t> convertedTypes;
        // Unlike in our own files, a polyline that cannot be converted is left out here.
        if (!ImportedRun::ConvertToCurves(points, types, converted, convertedTypes, false) || converted.size() < 2)
            continue;
        if (!closed)
            convertedTypes.back() = 0;
        // The conversion may leave fewer points than were read, so the three points a closed line
        // needs are counted again.
        builder.AddInternalLine(converted, convertedTypes, closed && converted.size() >= 3);
    }
    for (const DxfCircle& circle : piece.circles) {
        std::vector<vec2> points;
        std::vector<int32_t> types;
        MakeCirclePoints(vec2(circle.x, circle.y), circle.radius, points, types);
        if (points.size() >= 3)
            builder.AddInternalLine(points, types, true);
    }
}

// A piece without a boundary: everything becomes base lines.
void AddPieceAsBaseLines(DxfPieceBuilder& builder, DxfImportPiece& piece)
{
    // This fills allPolylines and so has to run before the loop. The points go in as read, without
    // conversion to curves.
    piece.CollectAllPolylines();
    for (const DxfPolyline& polyline : piece.allPolylines) {
        if (polyline.points.size() < 2)
            continue;
        std::vector<int32_t> types = polyline.vertexKinds;
        types.resize(polyline.points.size(), 0);
        builder.AddBaseLine(polyline.points, types, false);
    }
    for (const DxfCircle& circle : piece.circles) {
        std::vector<vec2> points;
        std::vector<int32_t> types;
        MakeCirclePoints(vec2(circle.x, circle.y), circle.radius, points, types);
        if (points.size() >= 3)
            builder.AddBaseLine(points, types, true);
    }
}

// The pattern of a piece's boundary, or null when the boundary cannot be
// one (then what it could be is a base line and the piece ends there:
// *stop is set).
Pattern* BuildBoundaryPattern(DxfPieceBuilder& baseLines, const DxfPolyline& boundary, bool notAama, bool& stop)
{
    // Set from the start, so that each early return ends the piece. It is cleared once the outline
    // has enough points; a null result after that lets the caller go on, and the piece's other
    // lines become base lines.
    stop = true;
    std::vector<vec2> points = boundary.points;
    std::vector<int32_t> types = boundary.vertexKinds;
    if (!trAssert(points.size() == types.size(), kPatternSource, AssertionCode::DxfPointTypes))
        return nullptr;
    // An outline that repeats its first point at the end loses the repeat: a square of five points
    // becomes four. Otherwise the loop below would find the first point lying on the last one and
    // refuse the outline.
    if (points.size() >= 2 && Distance(points.front(), points.back()) < 1e-5f) {
        points.pop_back();
        types.pop_back();
    }
    // Type 0 marks a corner. An outline without one, or with fewer than three points, becomes at
    // most a base line.
    const auto corners = std::count(types.begin(), types.end(), 0);
    if (points.size() < 3 || corners == 0) {
        if (points.size() >= 2)
            baseLines.AddBaseLine(points, types, false);
        return nullptr;
    }
    ImportedRun::RemoveDuplicatePoints(points, types);
    std::vector<vec2> converted;
    std::vector<int32_t> convertedTypes;
    if (!ImportedRun::ConvertToCurves(points, types, converted, convertedTypes, true))
        return nullptr;
    // An outline that passes its own end elsewhere cannot be a piece.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (Distance(points[i], points.back()) < kDxfClosingDistance) {
            baseLines.AddBaseLine(points, types, false);
            return nullptr;
        }
    }
    if (converted.size() < 3 || convertedTypes.size() < 3) {
        if (converted.size() >= 2)
            baseLines.AddBaseLine(points, types, false);
        return nullptr;
    }
    stop = false;
    auto pattern = std::make_unique<Pattern>(converted, convertedTypes);
    // A file that is not DXF-AAMA never yields a pattern, however good the outline. The refused
    // pattern is deleted by its unique_ptr, and the converted outline remains as a base line.
    if (notAama || !pattern->Validate(false)) {
        baseLines.AddBaseLine(converted, convertedTypes, false);
        return nullptr;
    }
    return pattern.release();
}

// Lays the new pieces out in rows. Far out in a row, behind a huge piece,
// the points of a small one round onto one another: such a piece stays where
// the file put it, where it was found valid.
void LayOutKeepingValid(PatternList& patterns, size_t first)
{
    // The matrices are taken before the layout overwrites them. Null patterns get a placeholder so
    // that the positions match: with first 3, pattern 5 finds its matrix at 2.
    std::vector<mat3> asRead;
    for (size_t j = first; j < patterns.size(); ++j)
        asRead.push_back(patterns[j] != nullptr ? patterns[j]->GetLocalMatrix() : mat3());
    patterns.LayOutInRows(first, kPiecesPerRow);
    for (size_t j = first; j < patterns.size(); ++j) {
        Pattern* pattern = patterns[j];
        if (pattern == nullptr || pattern->Validate(false))
            continue;
        // Geometry and bounding rectangle are recomputed because they still reflect the place in
        // the row.
        pattern->SetLocalMatrix(asRead[j - first]);
        pattern->UpdateGeometry(true);
        pattern->UpdateBoundingRectangle(true);
    }
}

}  // namespace

// The firstNewIndex must be the size of the list on entry, since everything from there on may be
// moved by the layout. The importer's pieces are changed along the way, as their polylines are
// collected into them.
void PatternList::CreateFromDxf(PatternEditor* editor, DxfImporter& importer, size_t firstNewIndex)
{
    const bool notAama = importer.HasNoOutlineLayers();
    if (notAama) {
        ShowInformationNotice(QCoreApplication::translate(
            "PatternEditor", "This software fully supports for DXF-AAMA format only, however, the loaded file is not "
                             "formatted in DXF-AAMA. Therefore, all lines will be loaded as base lines."));
    }
    const bool ours = importer.IsWrittenByThisProgram();
    ReportPercent(60);
    std::vector<DxfImportPiece>& pieces = importer.GetPieces();
    float progress = 60.0f;
    for (DxfImportPiece& piece : pieces) {
        // The pieces share the range from 60 to 90. Four pieces add 7.5 each and report 67, 75, 82
        // and 90. Counting at the top of the loop includes the pieces that are skipped further
        // down.
        progress += 30.0f / static_cast<float>(pieces.size());
        ReportPercent(static_cast<int>(progress));

        DxfPieceBuilder baseLines(editor, nullptr);
        DxfPolyline boundary;
        piece.ChooseBoundary(boundary, importer.TakesLongerOutline());
        if (!piece.boundaryFound) {
            AddPieceAsBaseLines(baseLines, piece);
            continue;
        }
        bool stop = false;
        Pattern* pattern = BuildBoundaryPattern(baseLines, boundary, notAama, stop);
        // Whatever could be kept of this boundary is already a base line; the piece's other
        // polylines, circles and notches are not loaded.
        if (stop)
            continue;
        if (pattern != nullptr) {
            pattern->SetName(piece.name);
            AddPattern(pattern, editor);
        }
        DxfPieceBuilder builder(editor, pattern);
        piece.CollectRemainingPolylines();
        if (ours) {
            AddOwnPolylines(builder, piece, importer.GetVersion());
        } else {
            AddForeignPolylines(builder, piece);
            // The boundary as read is kept beside the converted outline, as a closed line of
            // corners with a kind of its own.
            if (pattern != nullptr && piece.boundary.points.size() >= 2) {
                std::vector<int32_t> types(piece.boundary.points.size(), 0);
                builder.AddInternalLine(piece.boundary.points, types, true, DummyShape2D::kBoundaryCopy);
            }
        }
        if (pattern == nullptr)
            continue;
        for (const DxfLine& grain : piece.grainLines) {
            if (grain.points.size() < 2)
                continue;
            DummyShape2D* line =
                builder.AddInternalLine(grain.points, std::vector<int32_t>(grain.points.size(), 0), true);
            if (line != nullptr)
                line->SetSourceLayer(DummyShape2D::kGrainLineLayer);
        }
        // The combined lists are copies, so they are filled only after the last line and shape is
        // in; one added later would be missing from them. They are also made the owners of the
        // elements.
        pattern->GetAllInternalShapes().assign(pattern->GetInternalShapes().begin(),
                                               pattern->GetInternalShapes().end());
        pattern->GetAllInternalShapes().SetOwnsElements(true);
        pattern->GetAllDummyShapes().assign(pattern->GetDummyShapes().begin(), pattern->GetDummyShapes().end());
        pattern->GetAllDummyShapes().SetOwnsElements(true);
        mat3 inverse;
        pattern->GetInverseWorldMatrix(inverse);
        std::vector<vec2> notches;
        // Notches come in the file's coordinates and are needed in the pattern's own. For an
        // unrotated pattern placed at (100, 50), a notch at (103, 50) becomes (3, 0). This has to
        // happen before the layout, after which the pattern's matrix no longer matches the file.
        for (const DxfNotch& notch : piece.notches)
            notches.push_back(inverse.TransformPoint2D(vec2(notch.x, notch.y)));
        pattern->AddNotchesAtPoints(notches);
    }
    ReportPercent(90);
    // Files written by this program keep their arrangement, and files that are not DXF-AAMA have
    // brought no patterns to lay out.
    if (!ours && !notAama)
        LayOutKeepingValid(*this, firstNewIndex);
}

}  // namespace Tandrel
