#include "PatternEditor/Files/PatternEditorAmxImport.h"

#include "Common/AmxLoader.h"
#include "Common/AmxRecords.h"
#include "Common/StringUtility.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Tandrel {
namespace {

// Where one side of a sewing record runs: a shape, its start and end line
// and the parameters on them.
struct AmxSideSpan {
    Shape2D* shape = nullptr;
    Line* start = nullptr;
    Line* end = nullptr;
    float startT = 0.0f;
    float endT = 1.0f;
};

// A ratio from the file as a line parameter: within the line, and the
// fallback for one that is no number.
float LineParameter(float ratio, float fallback)
{
    return std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : fallback;
}

// The side's ratio entries mark where it starts and ends along what it runs
// on; a side without entries takes all of it.
void TakeRatios(const AmxSeamSide& side, AmxSideSpan& span)
{
    if (side.m_Ratios.empty())
        return;
    span.startT = LineParameter(side.m_Ratios.front().m_Ratio, 0.0f);
    span.endT = LineParameter(side.m_Ratios.back().m_Ratio, 1.0f);
}

// A side on an internal shape runs from the shape's first line to its last.
bool SpanOnInternalShape(Shape2D& shape, AmxSideSpan& span)
{
    const LineList& lines = shape.GetLines();
    if (lines.empty())
        return false;
    span.shape = &shape;
    span.start = lines.front();
    span.end = lines.back();
    return true;
}

bool FindSideSpan(const PatternList& patterns, const AmxSeamSide& side, AmxSideSpan& span)
{
    Pattern* pattern = patterns.FindByGid(static_cast<uint32_t>(side.m_PosID));
    if (pattern == nullptr)
        return false;
    TakeRatios(side, span);
    const auto gid = static_cast<uint32_t>(side.m_GID);
    if (!side.m_OnInternalLine) {
        span.shape = pattern;
        span.start = span.end = pattern->FindLineByGid(gid);
        return span.start != nullptr;
    }
    for (Shape2D* shape : pattern->GetInternalShapes()) {
        if (shape != nullptr && shape->GetGID() == gid)
            return SpanOnInternalShape(*shape, span);
    }
    // Shapes copied from the named one (a mirrored or unfolded piece's)
    // stand for it; the last of them decides.
    bool found = false;
    for (Shape2D* shape : pattern->GetInternalShapes()) {
        if (shape != nullptr && shape->GetMirrorSourceId() == gid)
            found = SpanOnInternalShape(*shape, span);
    }
    return found;
}

// The fold value of a record's fold angle in degrees: 180 lies flat (0).
float FoldValue(float angle)
{
    return std::sin((angle - 180.0f) / 360.0f * std::numbers::pi_v<float>);
}

// Whether the two sides run differently: another shape, other end lines,
// other parameters or the other way.
bool SidesDiffer(const SeamLine& a, const SeamLine& b)
{
    return a.m_pShape != b.m_pShape || a.m_pStartLine != b.m_pStartLine || a.m_pEndLine != b.m_pEndLine ||
           !FloatEqual(a.m_StartT, b.m_StartT) || !FloatEqual(a.m_EndT, b.m_EndT) || a.m_Direction != b.m_Direction;
}

}  // namespace

SeamLinePair* PatternEditorAmxImport::CreateSeamLinePair(const PatternList& patterns, const AmxSeam& record)
{
    // A seam joins two sides; further sides of a damaged record are not sewn.
    if (record.m_Sides.size() < 2)
        return nullptr;
    AmxSideSpan spans[2];
    for (size_t k = 0; k < 2; ++k) {
        if (!FindSideSpan(patterns, record.m_Sides[k], spans[k]))
            return nullptr;
    }
    auto pair = std::make_unique<SeamLinePair>();
    SeamLine* sides[2] = {&pair->m_SideA, &pair->m_SideB};
    for (size_t k = 0; k < 2; ++k) {
        const AmxSideSpan& span = spans[k];
        // A reversed side walks its stretch from the far end back: started
        // at the near end it would run round the rest of the outline.
        const bool forward = !record.m_Sides[k].m_IsReverse;
        sides[k]->Set(span.shape, 1.0f, 0.0f, 0.0f, forward ? span.start : span.end, forward ? span.end : span.start,
                      forward ? span.startT : span.endT, forward ? span.endT : span.startT, forward);
    }
    pair->m_GID = record.m_GID;
    pair->SetFoldAngle(FoldValue(record.m_FoldAngle));
    return pair.release();
}

std::vector<SeamLinePair*> PatternEditorAmxImport::CreateSeamLinePairs(const PatternList& patterns,
                                                                       const std::vector<AmxSeam>& records)
{
    std::vector<SeamLinePair*> pairs;
    for (const AmxSeam& record : records) {
        if (SeamLinePair* pair = CreateSeamLinePair(patterns, record))
            pairs.push_back(pair);
    }
    return pairs;
}

void PatternEditorAmxImport::UpdateSeamLinePair(const PatternList& patterns, SeamLinePair& pair,
                                                const AmxSeam& record, bool& changed)
{
    const std::unique_ptr<SeamLinePair> built(CreateSeamLinePair(patterns, record));
    if (!built)
        return;
    bool sidesChanged = false;
    const SeamLine* wanted[2] = {&built->m_SideA, &built->m_SideB};
    SeamLine* sides[2] = {&pair.m_SideA, &pair.m_SideB};
    for (size_t k = 0; k < 2; ++k) {
        if (!SidesDiffer(*sides[k], *wanted[k]))
            continue;
        // The span alone is taken over: colour, picks and stored ends stay.
        sides[k]->ParametricLine::Set(wanted[k]->m_pShape, wanted[k]->m_pStartLine, wanted[k]->m_pEndLine,
                                      wanted[k]->m_StartT, wanted[k]->m_EndT, wanted[k]->m_Direction);
        sides[k]->m_WholeLoop = wanted[k]->m_WholeLoop;
        sidesChanged = true;
    }
    if (sidesChanged) {
        pair.RebuildStitches();
        changed = true;
    }
    if (!FloatEqual(pair.GetFoldAngle(), built->GetFoldAngle())) {
        pair.SetFoldAngle(built->GetFoldAngle());
        changed = true;
    }
}

void PatternEditorAmxImport::TakeRecords(const AmxLoader& loader, const std::vector<Pattern*>& pieces,
                                         std::vector<SeamLinePair*>& seams)
{
    // Lends the pieces for the GID look-ups.
    PatternList list;
    list.assign(pieces.begin(), pieces.end());
    list.LoadImportedTextures(loader.Arrangements());
    list.ApplyImportedArrangements(loader.Arrangements());
    const std::vector<SeamLinePair*> pairs = CreateSeamLinePairs(list, loader.Seams());
    seams.insert(seams.end(), pairs.begin(), pairs.end());
    list.clear();
}

}  // namespace Tandrel
