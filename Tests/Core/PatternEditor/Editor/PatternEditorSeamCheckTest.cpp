// The seam check: segment sets shared along chains of seams, seams refused
// as overlapped, and boundaries aligned with or without a cut.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Segment.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Patterns hung under a pattern editor and in its list, and the seams the
// test makes (owned here, listed in the editor's seams only when asked).
class SeamCheckGarment {
public:
    SeamCheckGarment() = default;
    ~SeamCheckGarment()
    {
        editor.Get().GetSeamLinePairs().clear();
        editor.Get().GetPatterns().clear();
        for (auto& pattern : patterns)
            editor.Get().RemoveChild(pattern.get());
    }
    SeamCheckGarment(const SeamCheckGarment&) = delete;
    SeamCheckGarment& operator=(const SeamCheckGarment&) = delete;

    Pattern& Add(const std::vector<vec2>& corners)
    {
        patterns.push_back(std::make_unique<Pattern>(corners));
        editor.Get().AddChild(patterns.back().get());
        editor.Get().GetPatterns().push_back(patterns.back().get());
        return *patterns.back();
    }

    // A seam from lines a0..a1 (whole lines) of one pattern to b0..b1 of
    // another, both along their outlines.
    SeamLinePair& Sew(Pattern& a, size_t a0, size_t a1, Pattern& b, size_t b0, size_t b1, bool committed)
    {
        seams.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair& pair = *seams.back();
        pair.m_SideA.ParametricLine::Set(&a, a.GetLines()[a0], a.GetLines()[a1], 0.0f, 1.0f, true);
        pair.m_SideB.ParametricLine::Set(&b, b.GetLines()[b0], b.GetLines()[b1], 0.0f, 1.0f, true);
        if (committed)
            editor.Get().GetSeamLinePairs().push_back(&pair);
        return pair;
    }

    // The preparation's seam step; the third pairs are dropped again.
    bool Prepare()
    {
        SeamLinePairList third(true);
        SeamLinePairList work;
        return editor.Get().PrepareSeams(third, work);
    }

    Tandrel::Test::RecordingMessageSink messages;
    Tandrel::Test::ScopedPatternEditor editor;
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::unique_ptr<SeamLinePair>> seams;
};

// The segment sets of a side's covered segments, in seam order.
std::vector<SegmentSet*> SeamCheckSideSets(SeamLine& side)
{
    std::vector<SegmentSet*> sets;
    if (side.UpdateSegments(false))
        for (const Segment* segment : side.m_CoveredSegments)
            sets.push_back(segment->m_pSegmentSet);
    return sets;
}

TEST(PatternEditorSeamCheck, ChainOfSeamsSharesOneSetAndRefusesClosingTheLoop)
{
    SeamCheckGarment garment;
    Pattern& a = garment.Add(Tandrel::Test::Square(0, 0, 100));
    Pattern& b = garment.Add(Tandrel::Test::Square(200, 0, 100));
    Pattern& c = garment.Add(Tandrel::Test::Square(400, 0, 100));
    SeamLinePair& ab = garment.Sew(a, 1, 1, b, 3, 3, true);
    SeamLinePair& bc = garment.Sew(b, 3, 3, c, 3, 3, true);

    ASSERT_TRUE(garment.Prepare());
    EXPECT_FALSE(ab.m_Disabled);
    EXPECT_FALSE(bc.m_Disabled);
    const std::vector<SegmentSet*> setsA = SeamCheckSideSets(ab.m_SideA);
    ASSERT_EQ(setsA.size(), 1u);
    EXPECT_EQ(SeamCheckSideSets(ab.m_SideB), setsA);
    EXPECT_EQ(SeamCheckSideSets(bc.m_SideB), setsA);
    EXPECT_TRUE(garment.messages.Messages().empty());

    // Closing the loop sews C back onto A: both sides lie in one set.
    SeamLinePair& ca = garment.Sew(c, 3, 3, a, 1, 1, false);
    ca.SetName(QStringLiteral("Loop"));
    SeamLinePairList pairs;
    pairs.assign(garment.editor.Get().GetSeamLinePairs().begin(), garment.editor.Get().GetSeamLinePairs().end());
    pairs.push_back(&ca);
    EXPECT_TRUE(garment.editor.Get().CheckSeamOverlap(pairs));
    ASSERT_EQ(garment.messages.Messages().size(), 1u);
    EXPECT_EQ(garment.messages.Messages()[0].text, QStringLiteral("Seam is overlapped. Seam Name: Loop "));
    EXPECT_TRUE(garment.editor.Get().GetSegmentSets().empty());
}

TEST(PatternEditorSeamCheck, SecondSideOnTheStretchSewnToTheFirstIsOverlapped)
{
    SeamCheckGarment garment;
    Pattern& a = garment.Add(Tandrel::Test::Square(0, 0, 100));
    Pattern& b = garment.Add(Tandrel::Test::Square(200, 0, 100));
    garment.Sew(a, 1, 1, b, 3, 3, true);
    SeamLinePair& again = garment.Sew(b, 3, 3, a, 1, 1, false);
    again.SetName(QStringLiteral("Again"));
    SeamLinePairList pairs;
    pairs.assign(garment.editor.Get().GetSeamLinePairs().begin(), garment.editor.Get().GetSeamLinePairs().end());
    pairs.push_back(&again);

    EXPECT_TRUE(garment.editor.Get().CheckSeamOverlap(pairs));
    ASSERT_EQ(garment.messages.Messages().size(), 1u);
    EXPECT_TRUE(garment.messages.Messages()[0].text.endsWith(QStringLiteral("Again ")));

    // The preparation reports nothing: the offending seam is only disabled.
    garment.messages.Clear();
    garment.editor.Get().GetSeamLinePairs().push_back(&again);
    EXPECT_TRUE(garment.Prepare());
    EXPECT_TRUE(again.m_Disabled);
    EXPECT_TRUE(garment.messages.Messages().empty());
}

TEST(PatternEditorSeamCheck, SewableSeamsPassTheCommitCheck)
{
    SeamCheckGarment garment;
    Pattern& a = garment.Add(Tandrel::Test::Square(0, 0, 100));
    Pattern& b = garment.Add(Tandrel::Test::Square(200, 0, 100));
    SeamLinePairList pairs;
    pairs.push_back(&garment.Sew(a, 1, 1, b, 3, 3, false));
    pairs.push_back(&garment.Sew(a, 2, 2, b, 2, 2, false));

    EXPECT_FALSE(garment.editor.Get().CheckSeamOverlap(pairs));
    EXPECT_TRUE(garment.messages.Messages().empty());
    EXPECT_TRUE(garment.editor.Get().GetSegmentSets().empty());
    for (const auto& pattern : garment.patterns)
        for (const Segment* segment : pattern->GetSegments())
            EXPECT_EQ(segment->m_pSegmentSet, nullptr);
}

// Two seams share the right side of a and the left side of b, meeting at
// half height; the second starts `gap` millimetres past the first's end.
// The commit check pulls an end within 0.55 onto its neighbour and leaves
// farther ones where they are.
struct SeamCheckSnapCase {
    float gap;
    bool snapped;
};

class PatternEditorSeamCheckSnap : public testing::TestWithParam<SeamCheckSnapCase> {};

TEST_P(PatternEditorSeamCheckSnap, CommitCheckSnapsNearSpanEnds)
{
    const SeamCheckSnapCase c = GetParam();
    SeamCheckGarment garment;
    Pattern& a = garment.Add(Tandrel::Test::Square(0, 0, 100));
    Pattern& b = garment.Add(Tandrel::Test::Square(200, 0, 100));
    SeamLinePair& first = garment.Sew(a, 1, 1, b, 3, 3, true);
    first.m_SideA.ParametricLine::Set(&a, a.GetLines()[1], a.GetLines()[1], 0.0f, 0.5f, true);
    first.m_SideB.ParametricLine::Set(&b, b.GetLines()[3], b.GetLines()[3], 1.0f, 0.5f, false);
    SeamLinePair& second = garment.Sew(a, 1, 1, b, 3, 3, false);
    const float start = 0.5f + c.gap / 100.0f;
    second.m_SideA.ParametricLine::Set(&a, a.GetLines()[1], a.GetLines()[1], start, 1.0f, true);
    second.m_SideB.ParametricLine::Set(&b, b.GetLines()[3], b.GetLines()[3], 1.0f - start, 0.0f, false);
    SeamLinePairList pairs;
    pairs.push_back(&first);
    pairs.push_back(&second);

    EXPECT_FALSE(garment.editor.Get().CheckSeamOverlap(pairs));
    EXPECT_TRUE(garment.messages.Messages().empty());
    if (c.snapped) {
        // Whichever pair comes first moves onto the other: the ends meet.
        EXPECT_FLOAT_EQ(first.m_SideA.m_EndT, second.m_SideA.m_StartT);
        EXPECT_FLOAT_EQ(first.m_SideB.m_EndT, second.m_SideB.m_StartT);
    } else {
        EXPECT_FLOAT_EQ(first.m_SideA.m_EndT, 0.5f);
        EXPECT_FLOAT_EQ(second.m_SideA.m_StartT, start);
        EXPECT_FLOAT_EQ(second.m_SideB.m_StartT, 1.0f - start);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, PatternEditorSeamCheckSnap,
                         testing::Values(SeamCheckSnapCase{0.3f, true}, SeamCheckSnapCase{0.5f, true},
                                         SeamCheckSnapCase{0.6f, false}, SeamCheckSnapCase{2.0f, false}));

// Two bottoms of two lines each, sewn end to end; the corner of the second
// piece lies `offset` beyond the first's at 50.
struct SeamCheckAlignCase {
    float offset;
    size_t segmentsA;
    size_t segmentsB;
};

class PatternEditorSeamCheckAlign : public testing::TestWithParam<SeamCheckAlignCase> {};

TEST_P(PatternEditorSeamCheckAlign, CloseBoundariesShareASegmentEndFarOnesCut)
{
    const SeamCheckAlignCase c = GetParam();
    SeamCheckGarment garment;
    Pattern& a = garment.Add({vec2(0, 0), vec2(50, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    Pattern& b = garment.Add({vec2(200, 0), vec2(250 + c.offset, 0), vec2(300, 0), vec2(300, 100), vec2(200, 100)});
    SeamLinePair& seam = garment.Sew(a, 0, 1, b, 0, 1, true);

    ASSERT_TRUE(garment.Prepare());
    EXPECT_FALSE(seam.m_Disabled);
    EXPECT_EQ(a.GetSegments().size(), c.segmentsA);
    EXPECT_EQ(b.GetSegments().size(), c.segmentsB);
    // Three segments of each outline lie off the seam.
    const std::vector<SegmentSet*> setsA = SeamCheckSideSets(seam.m_SideA);
    EXPECT_EQ(setsA.size(), c.segmentsA - 3);
    EXPECT_EQ(SeamCheckSideSets(seam.m_SideB), setsA);
}

// With the particle distance of 20 the segments take two points; 0.3 of
// their spacing is about 4.5 mm. A far boundary of either side cuts the
// other side there.
INSTANTIATE_TEST_SUITE_P(Offsets, PatternEditorSeamCheckAlign,
                         testing::Values(SeamCheckAlignCase{0.0f, 5, 5}, SeamCheckAlignCase{3.0f, 5, 5},
                                         SeamCheckAlignCase{-3.0f, 5, 5}, SeamCheckAlignCase{8.0f, 6, 6},
                                         SeamCheckAlignCase{-8.0f, 6, 6}));

}  // namespace
