/*
 * Turns parsed parts into pattern pieces and hands them to the editor in one call. CreatePatterns
 * calls BuildPieces, which runs one AmxPartBuilder per part, all sharing a message tally and an
 * output list. A part's sew lines become one outline; each visible placement of it yields a normal
 * piece, a mirrored piece or both, which then receive internal shapes, unfolding, notches and
 * rotation in that order. The output list owns the pieces until CreatePatterns releases them, so
 * the pointers kept per placement are only borrowed.
 */
#include "PatternEditor/Files/AmxPieceBuilder.h"

#include "Common/AmxLoader.h"
#include "Common/AmxMessageTally.h"
#include "Common/AmxRecords.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/PatternList.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Files/MirrorPointsAcrossAxis.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tandrel {

namespace {

// A part too small to be a piece becomes a rectangle this much larger on
// every side, carrying the part's outline as a line.
constexpr float kSmallPartMargin = 15.0f;
// The outline's last point within this of its first closes it.
constexpr float kAmxClosingDistance = 1e-5f;

QString InvalidFormatText() { return QCoreApplication::translate("Pattern", "Invalid file format."); }

// Notch and button lines keep the file's point types; the pieces take
// the program's.
std::vector<int32_t> ProgramTypes(const AmxLine& line)
{
    // The mapping changes the line it is given, so it works on a copy; the part's own line is
    // needed with its file types again for the next placement.
    AmxLine mapped = line;
    AmxLoader::MapPointTypes(mapped);
    std::vector<int32_t> types;
    for (const AmxPoint& point : mapped.m_Points)
        types.push_back(point.m_Type);
    return types;
}

std::vector<vec2> PointsOf(const AmxLine& line)
{
    std::vector<vec2> points;
    for (const AmxPoint& point : line.m_Points)
        points.emplace_back(point.m_X, point.m_Y);
    return points;
}

MirrorAxisRecord AxisOf(const AmxPosition& position)
{
    // The record is filled by position, so the order of these five values matters.
    return {position.m_X0, position.m_Y0, position.m_X1, position.m_Y1, position.m_IsMirrored};
}

// The points come by value, because the caller's outline must stay unplaced for the next position.
std::vector<vec2> Placed(std::vector<vec2> points, const AmxPosition& position)
{
    MirrorPointsAcrossAxis(points, AxisOf(position));
    return points;
}

void AddDummyLine(Pattern* piece, const std::vector<vec2>& points, const std::vector<int32_t>& types)
{
    if (piece == nullptr)
        return;
    // The line goes into the plain list here; OwnStores later puts the same pointer into the list
    // that is set to own it.
    piece->GetDummyShapes().push_back(
        new DummyShape2D(points, types, piece, DummyShape2D::kImportedOutline, false, false));
}

Shape2D* AddInternalShape(Pattern* piece, const std::vector<vec2>& points, const std::vector<int32_t>& types,
                          bool closed)
{
    if (piece == nullptr)
        return nullptr;
    auto* shape = new Shape2D(points, types, piece, closed, false);
    // The shape is entered twice: as a child of the piece, and in the internal list that OwnStores
    // reads.
    piece->AddChild(shape);
    piece->GetInternalShapes().push_back(shape);
    return shape;
}

// The piece made for one placement of a part: its normal and mirrored piece,
// either null when the placement does not show it or it failed.
struct AmxPlacedPieces {
    // Borrowed from the output list. They stay valid while that list grows, because only the
    // unique_ptrs move, not the patterns.
    Pattern* normal = nullptr;
    Pattern* mirrored = nullptr;
};

// Takes one part from outline to finished pieces. The part, the tally and the output list are held
// by reference and must outlive the builder, which BuildPieces keeps for a single statement.
class AmxPartBuilder {
public:
    AmxPartBuilder(const AmxPart& part, AmxMessageTally& messages, std::vector<std::unique_ptr<Pattern>>& out)
        : m_part(part), m_messages(messages), m_out(out)
    {
    }

    void Build()
    {
        m_outline = AmxPieceBuilder::CollectRun(m_part.m_SewLines);
        if (m_outline.points.empty())
            return;
        // CollectRun leaves out zero GIDs, so an empty list means that no sew line had one. A part
        // without points, by contrast, is passed over with no message.
        if (m_outline.gids.empty()) {
            m_messages.Add(InvalidFormatText());
            return;
        }
        // Type 0 points count as corners. A piece needs three points and two corners, so five
        // points with one corner go to BuildSmallPart, while a single point makes nothing.
        const auto corners = std::count(m_outline.types.begin(), m_outline.types.end(), 0);
        if (m_outline.points.size() < 3 || corners < 2) {
            if (m_outline.points.size() >= 2)
                BuildSmallPart();
            return;
        }
        // Drops a last point that repeats the first: a square listed with five points keeps four.
        // Its type goes too, so that both arrays stay equally long.
        if (Distance(m_outline.points.front(), m_outline.points.back()) <= kAmxClosingDistance) {
            m_outline.points.pop_back();
            m_outline.types.pop_back();
        }
        // BuildPlacement returns an entry even for a hidden or failed placement, so placed[i]
        // pairs with m_Positions[i]. Internals are added before Finish so that they already hang
        // on the piece when it is unfolded.
        std::vector<AmxPlacedPieces> placed;
        for (const AmxPosition& position : m_part.m_Positions)
            placed.push_back(BuildPlacement(position));
        for (size_t index = 0; index < placed.size(); ++index)
            AddInternals(m_part.m_Positions[index], placed[index]);
        for (size_t index = 0; index < placed.size(); ++index)
            Finish(m_part.m_Positions[index], placed[index]);
        // Every piece of the part turns by the angle of its last placement.
        if (m_part.m_Positions.empty())
            return;
        // The angle is in radians; pi/2 turns the normal pieces by 90 degrees and the mirrored
        // ones by -90. Rotation comes last, once outline, internals and notches have been placed
        // in the unrotated frame.
        const float angle = MirrorAxisAngle(AxisOf(m_part.m_Positions.back()));
        const float degrees = angle * 180.0f / std::numbers::pi_v<float>;
        for (const AmxPlacedPieces& pieces : placed) {
            if (pieces.normal != nullptr)
                pieces.normal->RotateAboutOrigin(degrees);
            if (pieces.mirrored != nullptr)
                pieces.mirrored->RotateAboutOrigin(-degrees);
        }
    }

private:
    // Makes one piece from the outline as stored; the part's placements, internal groups and
    // notches are not applied to it.
    void BuildSmallPart()
    {
        float minX = std::numeric_limits<float>::max();
        float minY = minX;
        // lowest() is the most negative float, whereas min() is the smallest positive one and
        // would be wrong for an outline with negative coordinates.
        float maxX = std::numeric_limits<float>::lowest();
        float maxY = maxX;
        for (const vec2& p : m_outline.points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        // An outline spanning (0, 0) to (10, 4) gives a rectangle from (-15, -15) to (25, 19).
        const std::vector<vec2> corners = {{minX - kSmallPartMargin, minY - kSmallPartMargin},
                                           {maxX + kSmallPartMargin, minY - kSmallPartMargin},
                                           {maxX + kSmallPartMargin, maxY + kSmallPartMargin},
                                           {minX - kSmallPartMargin, maxY + kSmallPartMargin}};
        auto piece = std::make_unique<Pattern>(corners);
        piece->SetName(m_part.m_Name);
        AddDummyLine(piece.get(), m_outline.points, m_outline.types);
        OwnStores(*piece);
        m_out.push_back(std::move(piece));
    }

    AmxPlacedPieces BuildPlacement(const AmxPosition& position)
    {
        AmxPlacedPieces pieces;
        if (!position.m_NormalVisible && !position.m_MirrorVisible)
            return pieces;
        // Both pieces start from the same placed points; the mirrored one is flipped in
        // BuildPiece.
        const std::vector<vec2> points = Placed(m_outline.points, position);
        if (position.m_NormalVisible)
            pieces.normal = BuildPiece(points, false, position.m_GID);
        if (position.m_MirrorVisible)
            pieces.mirrored = BuildPiece(points, true, position.m_MirrorGID);
        return pieces;
    }

    Pattern* BuildPiece(const std::vector<vec2>& points, bool mirror, int32_t gid)
    {
        // This temporary is only for validation and copying. A failed outline is reported under
        // the placement's GID and never reaches the output list, so the other placements go on
        // without it.
        Pattern outline(points, m_outline.types, m_outline.gids, m_outline.mirrorGids, true);
        if (!outline.Validate(false)) {
            m_messages.Add(QCoreApplication::translate("Pattern", "Invalid Pattern."), QString::number(gid));
            return nullptr;
        }
        auto piece = std::make_unique<Pattern>(outline, mirror, vec2(), false, false, false, true);
        piece->SetName(m_part.m_Name);
        piece->SetGID(static_cast<uint32_t>(gid));
        m_out.push_back(std::move(piece));
        // The local pointer is empty after the move, so the address is read back from the list.
        return m_out.back().get();
    }

    void AddInternals(const AmxPosition& position, const AmxPlacedPieces& pieces)
    {
        const std::vector<Pattern*> both = {pieces.normal, pieces.mirrored};
        for (const AmxInternalGroup& group : m_part.m_InternalGroups) {
            const AmxPieceBuilder::LineRun run = AmxPieceBuilder::CollectRun(group.m_Lines);
            // A group with no line GID is reported and skipped; the remaining groups are still
            // added.
            if (run.gids.empty()) {
                m_messages.Add(InvalidFormatText());
                continue;
            }
            const std::vector<vec2> points = Placed(run.points, position);
            // Stores the sine of half the deviation from flat: 180 degrees gives 0, 360 gives 1, 0
            // gives -1 and 270 about 0.707.
            const float fold = std::sin((group.m_FoldAngle - 180.0f) * std::numbers::pi_v<float> / 360.0f);
            for (Pattern* piece : both) {
                if (piece == nullptr)
                    continue;
                // Each piece gets a shape of its own, since one shared between them would be owned
                // twice after OwnStores.
                auto* shape = new Shape2D(points, run.types, piece, group.m_Closed, group.m_IsHole, run.gids,
                                          run.mirrorGids);
                shape->SetGID(static_cast<uint32_t>(group.m_GID));
                shape->SetFoldAngleValue(fold);
                piece->AddChild(shape);
                piece->GetInternalShapes().push_back(shape);
            }
        }
        for (const AmxLine& line : m_part.m_Lines) {
            if (line.m_Points.size() < 2)
                continue;
            const std::vector<vec2> points = Placed(PointsOf(line), position);
            std::vector<int32_t> types;
            // These types are used as they stand, while the button lines below go through
            // ProgramTypes.
            for (const AmxPoint& point : line.m_Points)
                types.push_back(point.m_Type);
            for (Pattern* piece : both)
                AddDummyLine(piece, points, types);
        }
        for (const AmxButton& button : m_part.m_Buttons) {
            for (const AmxLine& line : button.m_Lines) {
                if (line.m_Points.size() < 2)
                    continue;
                const std::vector<vec2> points = Placed(PointsOf(line), position);
                for (Pattern* piece : both)
                    AddInternalShape(piece, points, ProgramTypes(line), false);
            }
            // A radius of zero or less adds no circle. The circle is made around the unplaced
            // centre and then placed, so it ends up where the button's lines do.
            if (button.m_Radius > 0.0f) {
                std::vector<vec2> circle;
                std::vector<int32_t> kinds;
                MakeCirclePoints(vec2(button.m_CenterX, button.m_CenterY), button.m_Radius, circle, kinds);
                const std::vector<vec2> points = Placed(circle, position);
                for (Pattern* piece : both)
                    AddInternalShape(piece, points, kinds, true);
            }
        }
        for (const std::vector<AmxLine>& mark : m_part.m_LinkMarks) {
            // The length test applies to the joined run, so two lines of one point each still make
            // a mark.
            const AmxPieceBuilder::LineRun run = AmxPieceBuilder::CollectRun(mark);
            if (run.points.size() < 2)
                continue;
            const std::vector<vec2> points = Placed(run.points, position);
            for (Pattern* piece : both)
                AddDummyLine(piece, points, run.types);
        }
        for (Pattern* piece : both) {
            if (piece != nullptr)
                OwnStores(*piece);
        }
    }

    void Finish(const AmxPosition& position, const AmxPlacedPieces& pieces)
    {
        // A symmetric part was drawn as one half: the normal piece unfolds on
        // its mirror axis.
        if (pieces.normal != nullptr) {
            for (const AmxLine& line : m_part.m_SewLines) {
                if (!line.m_MirrorAxis)
                    continue;
                // The axis is looked up on the piece by the sew line's GID, and a line the piece
                // does not have is passed over.
                Line* axis = pieces.normal->FindLineByGid(static_cast<uint32_t>(line.m_GID));
                if (axis == nullptr)
                    continue;
                ShapeOutlineState record;
                Shape2DList newShapes;
                DummyShape2DList newDummies;
                if (pieces.normal->UnfoldOnLine(record, axis, newShapes, newDummies))
                    pieces.normal->AdoptCreatedOutline(record);
                // Runs again after the unfolding so that the owning lists match the plain ones
                // once more.
                OwnStores(*pieces.normal);
            }
        }
        if (pieces.mirrored != nullptr)
            pieces.mirrored->GetPrintTextures().clear();

        std::vector<vec2> notchPoints;
        // Points are paired within each notch: five points give two segments and lose the fifth,
        // so an odd count cannot shift the pairs of the notches after it.
        for (const AmxNotch& notch : m_part.m_Notches) {
            std::vector<vec2> points;
            for (const AmxLine& line : notch.m_Lines) {
                const std::vector<vec2> linePoints = PointsOf(line);
                points.insert(points.end(), linePoints.begin(), linePoints.end());
            }
            // Notches are segments; a lone point cannot make one.
            points.resize(points.size() & ~static_cast<size_t>(1));
            notchPoints.insert(notchPoints.end(), points.begin(), points.end());
        }
        if (notchPoints.empty())
            return;
        // Placed once, ahead of the loop, because both pieces use the same placed points.
        notchPoints = Placed(notchPoints, position);
        for (Pattern* piece : {pieces.normal, pieces.mirrored}) {
            if (piece == nullptr)
                continue;
            // Notch points are kept in the piece's own frame, so the placed points go back through
            // its inverse world matrix.
            mat3 inverse;
            piece->GetInverseWorldMatrix(inverse);
            for (const vec2& point : notchPoints)
                piece->GetNotchPoints().push_back(inverse.TransformPoint2D(point));
        }
    }

    // The piece owns what was hung on it, as a loaded piece does.
    static void OwnStores(Pattern& piece)
    {
        // Assigning replaces the old content, so a repeated call lists each shape once. Shapes
        // hung later are missing from the owning lists until the next call.
        piece.GetAllInternalShapes().assign(piece.GetInternalShapes().begin(), piece.GetInternalShapes().end());
        piece.GetAllInternalShapes().SetOwnsElements(true);
        piece.GetAllDummyShapes().assign(piece.GetDummyShapes().begin(), piece.GetDummyShapes().end());
        piece.GetAllDummyShapes().SetOwnsElements(true);
    }

    const AmxPart& m_part;
    AmxMessageTally& m_messages;
    std::vector<std::unique_ptr<Pattern>>& m_out;
    AmxPieceBuilder::LineRun m_outline;
};

}  // namespace

// Joins the lines in order. Points and types stay equally long, but zero GIDs are left out while
// each line adds a mirror GID: lines with GIDs 7, 0 and 9 give two GIDs and three mirror GIDs.
AmxPieceBuilder::LineRun AmxPieceBuilder::CollectRun(const std::vector<AmxLine>& lines)
{
    LineRun run;
    for (const AmxLine& line : lines) {
        for (const AmxPoint& point : line.m_Points) {
            run.points.emplace_back(point.m_X, point.m_Y);
            run.types.push_back(point.m_Type);
        }
        if (line.m_GID != 0)
            run.gids.push_back(static_cast<uint32_t>(line.m_GID));
        run.mirrorGids.push_back(static_cast<uint32_t>(line.m_MirGID));
    }
    return run;
}

std::vector<std::unique_ptr<Pattern>> AmxPieceBuilder::BuildPieces(const std::vector<AmxPart>& parts,
                                                                    AmxMessageTally& messages)
{
    std::vector<std::unique_ptr<Pattern>> pieces;
    for (const AmxPart& part : parts)
        AmxPartBuilder(part, messages, pieces).Build();
    return pieces;
}

void AmxPieceBuilder::CreatePatterns(PatternEditor& editor, std::vector<AmxPart>& parts)
{
    ReportPercent(60);
    AmxMessageTally messages;
    std::vector<Pattern*> added;
    // The returned list lives until the loop ends. Releasing each pointer leaves it nothing to
    // delete, and the pieces pass on through the raw pointers.
    for (std::unique_ptr<Pattern>& piece : BuildPieces(parts, messages))
        added.push_back(piece.release());
    // The builders refer to the parts, so they are cleared only after the last piece is made.
    // Messages are flushed even when no piece came out.
    parts.clear();
    messages.Flush();
    // A step with nothing in it would only be an empty undo.
    if (!added.empty())
        editor.AddPatterns(added);
    ReportPercent(90);
}

}  // namespace Tandrel
