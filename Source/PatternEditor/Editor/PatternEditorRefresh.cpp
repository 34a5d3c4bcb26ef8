#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Arrangement.h"
#include "Common/AmxLoader.h"
#include "Common/AmxRecords.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Files/AmxPieceBuilder.h"
#include "PatternEditor/Files/MirrorPointsAcrossAxis.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Files/PatternEditorAmxImport.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <memory>

namespace Tandrel {

namespace {

// AMX pages count offsets from 50 in half millimetres.
constexpr int32_t kAmxOffsetOrigin = 50;
constexpr float kAmxOffsetScale = 2.0f;
// An outline's last point within this of its first closes it, as on import.
constexpr float kAmxClosingDistance = 1e-5f;

// The points of a run of AMX lines as the view shows them, one kind per
// point, and per line its GID (when it has one) and its second id.
AmxPieceBuilder::LineRun CollectAmxRun(const std::vector<AmxLine>& lines, const AmxPosition& view, bool outline)
{
    AmxPieceBuilder::LineRun run = AmxPieceBuilder::CollectRun(lines);
    if (outline && run.points.size() > 1 &&
        std::fabs(run.points.front().x - run.points.back().x) <= kAmxClosingDistance &&
        std::fabs(run.points.front().y - run.points.back().y) <= kAmxClosingDistance) {
        run.points.pop_back();
        run.types.pop_back();
    }
    MirrorPointsAcrossAxis(run.points, {view.m_X0, view.m_Y0, view.m_X1, view.m_Y1, view.m_IsMirrored});
    return run;
}

// A part the refresh can take: an outline with points and line GIDs, and
// the same for each of its internal groups.
bool IsUsableAmxPart(const AmxPart& part)
{
    const auto usable = [](const std::vector<AmxLine>& lines) {
        bool points = false;
        bool gids = false;
        for (const AmxLine& line : lines) {
            points = points || !line.m_Points.empty();
            gids = gids || line.m_GID != 0;
        }
        return points && gids;
    };
    return usable(part.m_SewLines) &&
           std::all_of(part.m_InternalGroups.begin(), part.m_InternalGroups.end(),
                       [&usable](const AmxInternalGroup& group) { return usable(group.m_Lines); });
}

// Rebuilds the shape from the run when its outline differs from it (the
// run is compared in the pattern's frame, which holds the points of the
// pattern and of its internal shapes, flipped as a mirrored piece is);
// whether it did. parent: the pattern, for an internal shape.
bool RefreshShapeFromAmx(Shape2D& shape, const Pattern& pattern, const AmxPieceBuilder::LineRun& run, bool mirrored,
                         Transformer2D* parent, bool closed, bool hole)
{
    // A mirrored piece is the image across the vertical line through the
    // centre of its box, its points in the same order, as the import made it.
    std::vector<vec2> points = run.points;
    if (mirrored && !points.empty()) {
        float low = points.front().x;
        float high = low;
        for (const vec2& p : points) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        for (vec2& p : points)
            p.x = low + high - p.x;
    }
    std::vector<vec2> compared = points;
    mat3 inverse;
    pattern.GetInverseWorldMatrix(inverse);
    for (vec2& p : compared)
        p = inverse.TransformPoint2D(p);
    // The second value of a line is its link id, which names no line.
    const LineList& lines = shape.GetLines();
    bool differs = shape.DiffersFromOutline(compared, run.types, run.gids, {}) || lines.size() != run.mirrorGids.size();
    for (size_t i = 0; !differs && i < lines.size(); ++i)
        differs = lines[i] == nullptr || lines[i]->m_LinkId != run.mirrorGids[i];
    if (!differs)
        return false;
    if (parent != nullptr) {
        shape.InitFromOutline(points, run.types, parent, closed, hole, run.gids, run.mirrorGids, true);
        return true;
    }
    // The rebuild keeps the pattern's turn and flip and centres the points:
    // it is given the points before them and then moved onto the wanted place.
    mat3 linear = shape.GetLocalMatrix();
    linear[6] = 0.0f;
    linear[7] = 0.0f;
    const mat3 undo = linear.Inverse();
    std::vector<vec2> unturned;
    for (const vec2& p : points)
        unturned.push_back(undo.TransformPoint2D(p));
    shape.InitFromOutline(unturned, run.types, parent, closed, hole, run.gids, run.mirrorGids, true);
    mat3 world;
    shape.GetWorldMatrix(world);
    vec2 low(1e30f, 1e30f), high(-1e30f, -1e30f), wantedLow = low, wantedHigh = high;
    for (const Point* point : shape.GetPoints()) {
        const vec2 p = world.TransformPoint2D(point->m_Position);
        low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    for (const vec2& p : points) {
        wantedLow = vec2(std::min(wantedLow.x, p.x), std::min(wantedLow.y, p.y));
        wantedHigh = vec2(std::max(wantedHigh.x, p.x), std::max(wantedHigh.y, p.y));
    }
    if (!shape.GetPoints().empty() && !points.empty())
        shape.Translate((wantedLow + wantedHigh - low - high) * 0.5f);
    return true;
}

// A pattern and the view of a part that shows it, or no part when none does.
struct AmxViewMatch {
    Pattern* pattern = nullptr;
    const AmxPart* part = nullptr;
    const AmxPosition* view = nullptr;
    bool mirrored = false;
};

// The last view naming each pattern: as its normal piece when normal-visible,
// as its mirrored piece when mirrored-visible.
std::vector<AmxViewMatch> MatchAmxViews(const PatternList& patterns, const std::vector<AmxPart>& parts)
{
    std::vector<AmxViewMatch> matches;
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        AmxViewMatch match{pattern};
        const auto gid = static_cast<int32_t>(pattern->GetGID());
        for (const AmxPart& part : parts) {
            for (const AmxPosition& view : part.m_Positions) {
                if (view.m_GID == gid && view.m_NormalVisible)
                    match = {pattern, &part, &view, false};
                else if (view.m_MirrorGID == gid && view.m_MirrorVisible)
                    match = {pattern, &part, &view, true};
            }
        }
        matches.push_back(match);
    }
    return matches;
}

// The pattern brought up to date from the part's view: name, outline
// (unfolded on the part's mirror axis when the normal piece is held),
// internal shapes by GID. changed is set by any difference.
void RefreshPatternFromAmx(PatternEditor& editor, Pattern& pattern, const AmxPart& part, const AmxPosition& view,
                           bool mirrored, bool& changed)
{
    if (pattern.GetName() != part.m_Name)
        pattern.SetName(part.m_Name);

    const AmxPieceBuilder::LineRun outline = CollectAmxRun(part.m_SewLines, view, true);
    const bool normalHeld = editor.GetPatterns().FindByGid(static_cast<uint32_t>(view.m_GID)) != nullptr;
    if (RefreshShapeFromAmx(pattern, pattern, outline, mirrored, nullptr, true, false)) {
        changed = true;
        if (normalHeld) {
            for (const AmxLine& line : part.m_SewLines) {
                if (!line.m_MirrorAxis)
                    continue;
                if (Line* fold = pattern.FindLineByGid(static_cast<uint32_t>(line.m_GID)))
                    editor.UnfoldShape(&pattern, fold, false);
            }
        }
        // Seams on the replaced lines would point at lines that are gone.
        editor.RemoveInvalidSeamLinePairs();
    }

    // Internal shapes by GID: updated, deleted, or new.
    const std::vector<Shape2D*> shapes(pattern.GetInternalShapes().begin(), pattern.GetInternalShapes().end());
    for (Shape2D* shape : shapes) {
        // Buttons and the like come without a GID; no record can name them.
        if (shape->GetGID() == 0)
            continue;
        const auto group = std::find_if(part.m_InternalGroups.begin(), part.m_InternalGroups.end(),
                                        [shape](const AmxInternalGroup& g) {
                                            return static_cast<uint32_t>(g.m_GID) == shape->GetGID();
                                        });
        if (group == part.m_InternalGroups.end()) {
            changed = true;
            editor.DeleteInnerShape(&pattern, shape);
            continue;
        }
        const AmxPieceBuilder::LineRun run = CollectAmxRun(group->m_Lines, view, false);
        if (RefreshShapeFromAmx(*shape, pattern, run, false, &pattern, group->m_Closed, group->m_IsHole))
            changed = true;
    }
    for (const AmxInternalGroup& group : part.m_InternalGroups) {
        if (std::any_of(shapes.begin(), shapes.end(),
                        [&group](const Shape2D* shape) { return shape->GetGID() == static_cast<uint32_t>(group.m_GID); }))
            continue;
        changed = true;
        const AmxPieceBuilder::LineRun run = CollectAmxRun(group.m_Lines, view, false);
        auto shape = std::make_unique<Shape2D>(run.points, run.types, &pattern, group.m_Closed, group.m_IsHole,
                                               run.gids, run.mirrorGids);
        if (mirrored)
            shape = std::make_unique<Shape2D>(*shape, true, vec2(), &pattern, false);
        shape->SetGID(static_cast<uint32_t>(group.m_GID));
        pattern.AddChild(shape.get());
        pattern.GetInternalShapes().push_back(shape.get());
        pattern.GetAllInternalShapes().push_back(shape.release());
    }
    // The pattern keeps every internal shape it ever held, as after a load.
    for (Shape2D* shape : pattern.GetInternalShapes()) {
        Shape2DList& all = pattern.GetAllInternalShapes();
        if (std::find(all.begin(), all.end(), shape) == all.end())
            all.push_back(shape);
    }
}

// The seams brought to the sewing records by serial: a pair a record names
// is updated from it, the pairs no record names go in one step, and the
// records no pair names are sewn anew in one step (those whose pieces or
// lines are missing are skipped). Whether anything changed.
bool RefreshSeamsFromAmx(PatternEditor& editor, const std::vector<AmxSeam>& records)
{
    bool changed = false;
    std::vector<int32_t> goneSeams;
    for (SeamLinePair* pair : editor.GetSeamLinePairs()) {
        if (pair == nullptr)
            continue;
        bool named = false;
        for (const AmxSeam& record : records) {
            if (record.m_GID != pair->m_GID)
                continue;
            named = true;
            PatternEditorAmxImport::UpdateSeamLinePair(editor.GetPatterns(), *pair, record, changed);
        }
        if (!named)
            goneSeams.push_back(pair->m_GID);
    }
    if (!goneSeams.empty()) {
        changed = true;
        editor.DeleteSeamLinePairsBySerial(goneSeams);
    }

    std::vector<AmxSeam> newRecords;
    for (const AmxSeam& record : records) {
        const bool held = std::any_of(editor.GetSeamLinePairs().begin(), editor.GetSeamLinePairs().end(),
                                      [&record](const SeamLinePair* pair) {
                                          return pair != nullptr && pair->m_GID == record.m_GID;
                                      });
        if (!held)
            newRecords.push_back(record);
    }
    if (!newRecords.empty()) {
        changed = true;
        const std::vector<SeamLinePair*> added =
            PatternEditorAmxImport::CreateSeamLinePairs(editor.GetPatterns(), newRecords);
        // A step with nothing in it would only be an empty undo.
        if (!added.empty())
            editor.AddPatternsAndSeams({}, added, {}, {});
    }
    return changed;
}

}  // namespace

bool PatternEditor::RefreshFromFile(const QString& path, const QString&)
{
    if (path.right(4).compare(QLatin1String("pacx"), Qt::CaseInsensitive) == 0)
        return RefreshFromPacx(path);
    return RefreshFromAmx(path);
}

bool PatternEditor::RefreshFromPacx(const QString& path)
{
    // Every line keeps all its points: the update matches lines by GID.
    PacxDocument document(this, true);
    if (!document.Read(path)) {
        // A read that accepted no piece would leave every pattern unnamed,
        // and the refresh would delete them all: the garment stays instead.
        ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Failed to load PacX File"));
        return false;
    }
    // New pieces keep the file's GIDs; GIDs given later must not repeat them.
    RaiseLastPacxGid(document.m_MaxGID);

    // Seams of the file find their lines by the lines' link ids; an outline
    // without any comes from a version that cannot keep the seams.
    bool compatible = false;
    for (const Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        for (const Line* line : pattern->GetLines()) {
            if (line != nullptr && (line->m_LinkId != 0 || line->m_OwnerId != 0))
                compatible = true;
        }
    }
    if (!compatible) {
        const int answer = ShowMessageBox(
            QCoreApplication::translate("PatternEditor",
                                        "All seam lines will be deleted because this Pac file is not compatible with "
                                        "the current version. Do you want to proceed?"),
            kMessageQuestion);
        if (answer != kButtonYes)
            return false;
        m_SeamLinePairs.clear();
    }

    document.ApplyAvatar(false);
    m_Synchronized = false;
    if (m_Patterns.empty())
        return false;

    bool changed = false;
    std::vector<Pattern*> unnamed;
    const std::vector<Pattern*> patterns(m_Patterns.begin(), m_Patterns.end());
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        bool named = false;
        for (const PacxPattern& entry : document.m_Pieces) {
            for (const PacxInstance& instance : entry.m_Instances) {
                if (instance.m_GID != pattern->GetGID())
                    continue;
                named = true;
                if (pattern->GetName() != instance.m_PatternName)
                    pattern->SetName(instance.m_PatternName);
                pattern->UpdateFromPacx(entry, instance, this, changed, compatible);
            }
        }
        if (!named) {
            changed = true;
            unnamed.push_back(pattern);
        }
    }
    for (Pattern* pattern : unnamed)
        DeletePattern(pattern);

    // What is left of the document are the pieces the editor does not have yet.
    for (PacxPattern& entry : document.m_Pieces) {
        std::erase_if(entry.m_Instances,
                      [this](const PacxInstance& instance) { return m_Patterns.FindByGid(instance.m_GID) != nullptr; });
    }
    if (!document.m_Pieces.empty()) {
        changed = true;
        std::vector<Pattern*> added;
        for (std::unique_ptr<Pattern>& pattern : document.BuildPatterns(this))
            added.push_back(pattern.release());
        AddPatterns(added);
    }
    m_Synchronized = true;
    return changed;
}

bool PatternEditor::RefreshFromAmx(const QString& path)
{
    AmxLoader loader;
    // After the loader's own reason; nothing of the garment changes. Lines
    // that lost their points would come back as pieces of no area.
    if (!loader.Load(path) || loader.HasLinesWithoutEnds()) {
        ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Failed to Load AMX File."));
        return false;
    }
    if (m_Patterns.empty())
        return false;
    std::vector<AmxPart>& parts = loader.Parts();
    const std::vector<AmxViewMatch> matches = MatchAmxViews(m_Patterns, parts);
    // Every matched part must be usable before anything changes: a refresh
    // that stopped halfway would report no change after changing patterns.
    for (const AmxViewMatch& match : matches) {
        if (match.part != nullptr && !IsUsableAmxPart(*match.part))
            return false;
    }

    bool changed = false;
    std::vector<Pattern*> unmatched;
    for (const AmxViewMatch& match : matches) {
        if (match.part == nullptr) {
            changed = true;
            unmatched.push_back(match.pattern);
            continue;
        }
        RefreshPatternFromAmx(*this, *match.pattern, *match.part, *match.view, match.mirrored, changed);
    }
    for (Pattern* pattern : unmatched)
        DeletePattern(pattern);

    // The views the editor has are taken out; the rest become new pieces.
    for (AmxPart& part : parts) {
        std::erase_if(part.m_Positions, [this](const AmxPosition& view) {
            const auto held = [this](int32_t gid) {
                return gid != 0 && m_Patterns.FindByGid(static_cast<uint32_t>(gid)) != nullptr;
            };
            return held(view.m_GID) || held(view.m_MirrorGID);
        });
    }
    if (!parts.empty()) {
        changed = true;
        // A part with no view left builds nothing; a small part would
        // otherwise come back as one more rectangle on every refresh.
        std::erase_if(parts, [](const AmxPart& part) { return part.m_Positions.empty(); });
        AmxPieceBuilder::CreatePatterns(*this, parts);
    }

    if (RefreshSeamsFromAmx(*this, loader.Seams()))
        changed = true;

    if (changed)
        Library::Instance().Synchronize(false, false);
    changed = RefreshArrangementsFromAmx(loader.Arrangements()) || changed;
    m_Patterns.LoadImportedTextures(loader.Arrangements());
    return changed;
}

void PatternEditor::UpdateArrangementFromAmx(Pattern* pattern, const AmxArrangement& record, bool& changed,
                                             std::vector<int32_t>& hidden)
{
    if (pattern == nullptr)
        return;
    if (pattern->GetArrangement().GetName() != record.m_Placement) {
        for (const Arrangement* point : Library::Instance().GetArrangements()) {
            if (point != nullptr && point->GetName() == record.m_Placement) {
                pattern->SetArrangement(*point);
                changed = true;
            }
        }
    }
    if (!record.m_Visible) {
        changed = true;
        hidden.push_back(static_cast<int32_t>(pattern->GetGID()));
    }
    const float offset = static_cast<float>(record.m_Offset - kAmxOffsetOrigin) * kAmxOffsetScale;
    if (pattern->GetArrangementOffset() != offset) {
        pattern->SetArrangementOffset(offset);
        changed = true;
    }
    if (pattern->GetArrangementOrientation() != record.m_Orientation) {
        pattern->SetArrangementOrientation(record.m_Orientation);
        changed = true;
    }
}

bool PatternEditor::RefreshArrangementsFromAmx(const std::vector<AmxArrangement>& records)
{
    bool changed = false;
    std::vector<int32_t> hidden;
    const std::vector<Pattern*> patterns(m_Patterns.begin(), m_Patterns.end());
    for (Pattern* pattern : patterns) {
        for (const AmxArrangement& record : records) {
            if (pattern != nullptr && record.m_GID == static_cast<int32_t>(pattern->GetGID()))
                UpdateArrangementFromAmx(pattern, record, changed, hidden);
        }
    }
    for (int32_t gid : hidden) {
        if (Pattern* pattern = m_Patterns.FindByGid(static_cast<uint32_t>(gid)))
            DeletePattern(pattern);
    }
    return changed;
}

}  // namespace Tandrel
