#include "PatternEditor/PatternEditorAmxImport.h"

#include "Common/AmxLoader.h"
#include "Common/AmxRecords.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/SeamLinePair.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"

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
        sides[k]->Set(span.shape, 1.0f, 0.0f, 0.0f, span.start, span.end, span.startT, span.endT,
                      !record.m_Sides[k].m_IsReverse);
    }
    pair->m_GID = record.m_GID;
    pair->SetFoldAngle(std::sin((record.m_FoldAngle - 180.0f) / 360.0f * std::numbers::pi_v<float>));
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
