/*
 * Checks a directed span on a shape's outline, which runs from a parameter on one line to a
 * parameter on another. The span holds its ends twice: as line pointers with a local parameter,
 * set by Set, and as a stored pair of fractions of the whole outline. The bool passed last to the
 * measuring calls picks the stored pair when true and the lines when false. Later cases move the
 * ends, send spans through binary and old text records, and carry them over to copied shapes.
 */
#include "PatternEditor/Model/ParametricLine.h"

#include "Core/ClothPreparationFixture.h"
#include "Common/RecordIO.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

// Sides are 10 long, so on the closed outline line i covers the fractions i / 4 to (i + 1) / 4. An
// open outline lacks the fourth line from (0, 10) back to (0, 0), leaving three lines of a third
// each.
const std::vector<vec2> kParametricSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

struct ParametricFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using ParametricFile = std::unique_ptr<FILE, ParametricFileCloser>;

// Rewinds after writing so that the caller reads from the first character. The file is closed when
// the returned owner goes out of scope.
ParametricFile TextFile(const char* text)
{
    ParametricFile file(std::tmpfile());
    std::fputs(text, file.get());
    std::rewind(file.get());
    return file;
}

// A span on the shape with a stored pair.
ParametricLine StoredSpan(Shape2D& shape, float start, float end, bool direction)
{
    ParametricLine span;
    // The line ends give fractions 0.125 and 0.375, a quarter of the square. Tests on the stored
    // pair use other values, so reading the wrong pair shows up.
    span.Set(&shape, shape.GetLines()[0], shape.GetLines()[1], 0.5f, 0.5f, direction);
    span.m_StoredStart = start;
    span.m_StoredEnd = end;
    return span;
}

}  // namespace

TEST(ParametricLine, EndsOnAJunctionAreHeldByTheInnerLine)
{
    PreparationScene scene;
    Pattern& closed = scene.AddPattern(kParametricSquare, true);
    Pattern& open = scene.AddPattern(kParametricSquare, false);
    ASSERT_EQ(closed.GetLines().size(), 4u);
    ASSERT_EQ(open.GetLines().size(), 3u);

    ParametricLine span;
    span.Set(&closed, closed.GetLines()[3], closed.GetLines()[1], 1.0f, 0.0f, true);
    EXPECT_EQ(span.m_pStartLine, closed.GetLines()[0]);
    EXPECT_EQ(span.m_StartT, 0.0f);
    EXPECT_EQ(span.m_pEndLine, closed.GetLines()[0]);  // end at t = 0 of line 1 comes from line 0
    EXPECT_EQ(span.m_EndT, 1.0f);

    span.Set(&closed, closed.GetLines()[0], closed.GetLines()[3], 0.0f, 1.0f, false);
    EXPECT_EQ(span.m_pStartLine, closed.GetLines()[3]);
    EXPECT_EQ(span.m_StartT, 1.0f);
    EXPECT_EQ(span.m_pEndLine, closed.GetLines()[0]);
    EXPECT_EQ(span.m_EndT, 0.0f);

    // The open outline's last end and first start have no line beyond them.
    span.Set(&open, open.GetLines()[2], open.GetLines()[0], 1.0f, 0.0f, true);
    EXPECT_EQ(span.m_pStartLine, open.GetLines()[2]);
    EXPECT_EQ(span.m_StartT, 1.0f);
    EXPECT_EQ(span.m_pEndLine, open.GetLines()[0]);
    EXPECT_EQ(span.m_EndT, 0.0f);
}

TEST(ParametricLine, WholeLoopAndValidity)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kParametricSquare);
    ParametricLine span;
    // Start and end are the same point, which could mean either nothing or the full loop. Set
    // chooses the loop and records it in m_WholeLoop, giving 4 * 10 = 40 as the length.
    span.Set(&pattern, pattern.GetLines()[1], pattern.GetLines()[1], 0.5f, 0.5f, true);
    EXPECT_TRUE(span.IsValid(false));
    EXPECT_TRUE(span.IsWholeOutline(false));
    EXPECT_FLOAT_EQ(span.GetSpanFraction(false), 1.0f);
    EXPECT_FLOAT_EQ(span.GetLength(false), 40.0f);
    // With the flag cleared the same two ends describe an empty span, which is invalid and has
    // fraction 0.
    span.m_WholeLoop = false;
    EXPECT_FALSE(span.IsValid(false));
    EXPECT_EQ(span.GetSpanFraction(false), 0.0f);

    ParametricLine empty;
    EXPECT_FALSE(empty.IsValid(false));
    EXPECT_EQ(empty.GetLength(false), 0.0f);

    Shape2D loose(kParametricSquare, nullptr, true, false);  // no owning pattern
    span.Set(&loose, loose.GetLines()[0], loose.GetLines()[1], 0.2f, 0.5f, true);
    EXPECT_FALSE(span.IsValid(false));
}

TEST(ParametricLine, FractionsContainmentAndParameters)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kParametricSquare);
    Pattern& open = scene.AddPattern(kParametricSquare, false);

    // Runs forward across the seam: 0.9 to 1 and then 0 to 0.1, so the fraction is 0.1 + 0.1 =
    // 0.2.
    const ParametricLine along = StoredSpan(pattern, 0.9f, 0.1f, true);
    EXPECT_NEAR(along.GetSpanFraction(true), 0.2f, 1e-6f);
    EXPECT_TRUE(along.ContainsParameter(0.95f, false, true));
    EXPECT_TRUE(along.ContainsParameter(0.05f, false, true));
    EXPECT_FALSE(along.ContainsParameter(0.5f, false, true));
    EXPECT_FALSE(along.ContainsParameter(0.9f, false, true));  // exclusive ends
    EXPECT_TRUE(along.ContainsParameter(0.9f, true, true));
    // Halfway is 0.9 + 0.5 * 0.2 = 1.0, which is returned as 1 and not wrapped to 0. The far end,
    // 1.1, does wrap to 0.1.
    EXPECT_FLOAT_EQ(along.GetParameterAt(0.5f, true), 1.0f);
    EXPECT_FLOAT_EQ(along.GetParameterAt(0.0f, true), 0.9f);
    EXPECT_FLOAT_EQ(along.GetParameterAt(1.0f, true), 0.1f);

    // Covers the same stretch in the other direction, from 0.1 down to 0 and from 1 down to 0.9. A
    // quarter of the way is 0.1 - 0.25 * 0.2 = 0.05.
    const ParametricLine against = StoredSpan(pattern, 0.1f, 0.9f, false);
    EXPECT_NEAR(against.GetSpanFraction(true), 0.2f, 1e-6f);
    EXPECT_TRUE(against.ContainsParameter(0.0f, false, true));
    EXPECT_TRUE(against.ContainsParameter(0.95f, false, true));
    EXPECT_FALSE(against.ContainsParameter(0.5f, false, true));
    EXPECT_NEAR(against.GetParameterAt(0.25f, true), 0.05f, 1e-6f);

    // 1 is the seam point 0 of a closed outline, only for inclusive tests.
    const ParametricLine fromZero = StoredSpan(pattern, 0.0f, 0.3f, true);
    EXPECT_TRUE(fromZero.ContainsParameter(1.0f, true, true));
    EXPECT_FALSE(fromZero.ContainsParameter(1.0f, false, true));
    EXPECT_TRUE(fromZero.ContainsRange(0.1f, 0.3f, true));
    // The range starts inside the span, but its end at 0.5 lies past 0.3, so it is not contained.
    EXPECT_FALSE(fromZero.ContainsRange(0.2f, 0.5f, true));
    // On an open outline 0 and 1 are different points, so 1 is outside even when the ends are
    // included.
    const ParametricLine openFromZero = StoredSpan(open, 0.0f, 0.3f, true);
    EXPECT_FALSE(openFromZero.ContainsParameter(1.0f, true, true));

    // Stored lengths run along the boundary points.
    pattern.GetLines().SetSegmentLength(50.0f);
    EXPECT_NEAR(along.GetLength(true), 10.0f, 1e-4f);
}

TEST(ParametricLine, StoredPairIsCanonicalOnAClosedOutline)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kParametricSquare);
    ParametricLine along = StoredSpan(pattern, 0, 0, true);
    // Fractions 0 and 1 are the same point on a closed outline. A forward span starts at 0 and
    // ends at 1, a backward one starts at 1 and ends at 0, so that the stored pair runs in the
    // span's direction.
    along.SetStoredStart(1.0f);
    along.SetStoredEnd(0.0f);
    EXPECT_EQ(along.m_StoredStart, 0.0f);
    EXPECT_EQ(along.m_StoredEnd, 1.0f);
    ParametricLine against = StoredSpan(pattern, 0, 0, false);
    against.SetStoredStart(0.0f);
    against.SetStoredEnd(1.0f);
    EXPECT_EQ(against.m_StoredStart, 1.0f);
    EXPECT_EQ(against.m_StoredEnd, 0.0f);
}

TEST(ParametricLine, MoveEndsWrapsOnClosedAndClampsOnOpenOutlines)
{
    PreparationScene scene;
    Pattern& open = scene.AddPattern(kParametricSquare, false);  // three lines of 10
    ParametricLine span;
    span.Set(&open, open.GetLines()[0], open.GetLines()[2], 0.0f, 0.4f, true);
    // The end is at (2 + 0.4) / 3 = 0.8 of the outline. Adding 0.3 gives 1.1, which is held at 1,
    // the end of the last line.
    span.MoveEnds(false, true, 0.3f);
    EXPECT_EQ(span.m_pEndLine, open.GetLines()[2]);
    EXPECT_NEAR(span.m_EndT, 1.0f, 1e-5f);

    Pattern& closed = scene.AddPattern(kParametricSquare);
    span.Set(&closed, closed.GetLines()[3], closed.GetLines()[3], 0.6f, 0.8f, true);
    span.MoveEnds(true, false, 0.2f);  // 0.9 + 0.2 wraps to 0.1 on line 0
    EXPECT_EQ(span.m_pStartLine, closed.GetLines()[0]);
    EXPECT_NEAR(span.m_StartT, 0.4f, 1e-4f);
}

TEST(ParametricLine, RecordsRoundTripAtDepthOneAndTwo)
{
    PreparationScene scene;
    scene.AddPattern(kParametricSquare);
    Pattern& pattern = scene.AddPattern({vec2(20, 0), vec2(40, 0), vec2(40, 20), vec2(20, 20)});
    Shape2D& inner = scene.AddInternal(pattern, {vec2(25, 5), vec2(30, 5), vec2(30, 10)}, true, false);
    scene.m_Root.ReindexChildren();

    struct Case {
        Shape2D* shape;
        std::vector<int32_t> path;
    };
    // The expected words are the path depth followed by indices from the innermost shape outward.
    // The pattern is 1, 1; its internal shape is 2, then 0 for the shape, then 1 for the pattern.
    for (const Case& c : {Case{&pattern, {1, 1}}, Case{&inner, {2, 0, 1}}}) {
        ParametricLine span;
        span.Set(c.shape, c.shape->GetLines()[1], c.shape->GetLines()[2], 0.25f, 0.75f, false);
        span.m_Color = vec3(0.1f, 0.2f, 0.3f);
        ParametricFile file(std::tmpfile());
        ASSERT_TRUE(span.Write(file.get()));
        // The same file is used for writing and reading, so it has to be rewound before each pass,
        // including the one that checks the path words.
        std::rewind(file.get());
        for (const int32_t expected : c.path) {
            int32_t word = -1;
            ASSERT_TRUE(ReadI32(file.get(), word));
            EXPECT_EQ(word, expected);
        }
        std::rewind(file.get());
        ParametricLine read;
        ASSERT_TRUE(read.Read(file.get(), 60, &scene.m_Root, 0));
        EXPECT_EQ(read.m_pShape, c.shape);
        EXPECT_EQ(read.m_pStartLine, c.shape->GetLines()[1]);
        EXPECT_EQ(read.m_pEndLine, c.shape->GetLines()[2]);
        // Exact comparison works because 0.25 and 0.75 have exact float values.
        EXPECT_EQ(read.m_StartT, 0.25f);
        EXPECT_EQ(read.m_EndT, 0.75f);
        EXPECT_FALSE(read.m_Direction);
        EXPECT_FLOAT_EQ(read.m_Color.z, 0.3f);

        std::rewind(file.get());
        ParametricLine onShape;
        // Reads the same record from its beginning, but the caller supplies the shape instead of a
        // root to search.
        ASSERT_TRUE(onShape.ReadOnShape(file.get(), 60, c.shape));
        EXPECT_EQ(onShape.m_pEndLine, c.shape->GetLines()[2]);
    }
}

TEST(ParametricLine, OldTextRecordsReadWithAndWithoutColour)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kParametricSquare);
    ParametricLine span;
    ParametricFile v12 = TextFile("1 0 2 3 0.5 0.25 1 ");
    ASSERT_TRUE(span.Read(v12.get(), 12, &scene.m_Root, 0));
    EXPECT_EQ(span.m_pShape, &pattern);
    EXPECT_EQ(span.m_pStartLine, pattern.GetLines()[2]);
    EXPECT_FLOAT_EQ(span.m_EndT, 0.25f);
    EXPECT_TRUE(span.m_Direction);
    EXPECT_FLOAT_EQ(span.m_Color.x, 0.7215686f);  // the default stays

    // Version 13 puts three colour values between the path and the line indices. The span is
    // reused, so the read must also replace the direction left over from the previous record.
    ParametricFile v13 = TextFile("1 0 0.5 0.5 0.5 1 0 0.1 0.9 0 ");
    ASSERT_TRUE(span.Read(v13.get(), 13, &scene.m_Root, 0));
    EXPECT_FLOAT_EQ(span.m_Color.x, 0.5f);
    EXPECT_FALSE(span.m_Direction);
}

TEST(ParametricLine, DamagedRecordsAreRefused)
{
    PreparationScene scene;
    scene.AddPattern(kParametricSquare);
    // These follow the version 12 layout, and a depth of 2 names the internal shape before the
    // pattern. A refused record must leave the span without a shape.
    const char* damaged[] = {
        "0 1 2 0.5 0.5 1 ",           // zero path count
        "1 7 1 2 0.5 0.5 1 ",         // no pattern 7
        "2 3 0 1 2 0.5 0.5 1 ",       // no internal shape 3
        "1 0 9 2 0.5 0.5 1 ",         // no line 9
        "1 0 -1 2 0.5 0.5 1 ",        // negative line index
        "1 0 1 ",                     // file ends early
        "999999999 0 ",               // count beyond the file
    };
    for (const char* text : damaged) {
        ParametricFile file = TextFile(text);
        ParametricLine span;
        EXPECT_FALSE(span.Read(file.get(), 12, &scene.m_Root, 0)) << text;
        EXPECT_EQ(span.m_pShape, nullptr) << text;
    }
    ParametricFile binary(std::tmpfile());
    // A zero path count must be refused in the binary form as well as in the text form.
    WriteI32(binary.get(), 0);
    std::rewind(binary.get());
    ParametricLine span;
    EXPECT_FALSE(span.Read(binary.get(), 60, &scene.m_Root, 0));
}

TEST(ParametricLine, CopiesOntoCopiedShapesAndSelects)
{
    PreparationScene scene;
    Pattern& a = scene.AddPattern(kParametricSquare);
    Pattern& b = scene.AddPattern(kParametricSquare);
    Pattern& triangle = scene.AddPattern({vec2(0, 0), vec2(5, 0), vec2(0, 5)});
    Shape2DList source;
    source.push_back(&a);
    Shape2DList target;
    target.push_back(&b);
    ParametricLine span;
    span.Set(&a, a.GetLines()[1], a.GetLines()[3], 0.25f, 0.5f, true);
    span.m_StoredStart = 0.4f;
    ParametricLine copy;
    // The copy finds the shape's place in the source list and takes the shape at that place in the
    // target list, with lines matched by index. The stored pair is not carried over, so
    // m_StoredStart is 0 and not 0.4.
    ASSERT_TRUE(copy.InitFromShapeCopy(source, span, target));
    EXPECT_EQ(copy.m_pShape, &b);
    EXPECT_EQ(copy.m_pEndLine, b.GetLines()[3]);
    EXPECT_EQ(copy.m_StartT, 0.25f);
    EXPECT_EQ(copy.m_StoredStart, 0.0f);
    target[0] = &triangle;  // too few lines
    EXPECT_FALSE(copy.InitFromShapeCopy(source, span, target));
    EXPECT_EQ(copy.m_pShape, nullptr);

    ParametricLine other;
    other.Set(&b, b.GetLines()[0], b.GetLines()[0], 0.1f, 0.2f, true);
    SelectParametricLines({&span, &other}, false, false);
    EXPECT_EQ(span.m_SelectionState, 3);
    EXPECT_TRUE(other.IsSelected());
    // Passing true deselects the span that was already selected, and the other span, absent from
    // the list, keeps its selection.
    SelectParametricLines({&span}, true, false);
    EXPECT_FALSE(span.IsSelected());
    EXPECT_TRUE(other.IsSelected());
}

TEST(ParametricLine, PatternCopyFindsThePatternAndInternalShapeByPlace)
{
    PreparationScene scene;
    Pattern& a = scene.AddPattern(kParametricSquare);
    Pattern& b = scene.AddPattern(kParametricSquare);
    // An extra internal shape comes first in both b and copyB, so the wanted shape is at place 1
    // and a lookup that just took the first shape would fail.
    scene.AddInternal(b, {vec2(1, 1), vec2(2, 1)}, false, false);
    Shape2D& bInner = scene.AddInternal(b, {vec2(2, 2), vec2(8, 2), vec2(8, 8)}, true, false);
    Pattern& copyA = scene.AddPattern(kParametricSquare);
    Pattern& copyB = scene.AddPattern(kParametricSquare);
    scene.AddInternal(copyB, {vec2(1, 1), vec2(2, 1)}, false, false);
    Shape2D& copyInner = scene.AddInternal(copyB, {vec2(2, 2), vec2(8, 2), vec2(8, 8)}, true, false);
    PatternList source;
    source.push_back(&a);
    source.push_back(&b);
    PatternList target;
    target.push_back(&copyA);
    target.push_back(&copyB);

    ParametricLine onPattern;
    onPattern.Set(&b, b.GetLines()[3], b.GetLines()[1], 0.3f, 0.6f, false);
    ParametricLine copy;
    // b is at place 1 in the source list, so the copy must land on copyB, although copyA has the
    // same outline.
    ASSERT_TRUE(copy.InitFromPatternCopy(source, onPattern, target));
    EXPECT_EQ(copy.m_pShape, &copyB);
    EXPECT_EQ(copy.m_pStartLine, copyB.GetLines()[3]);
    EXPECT_EQ(copy.m_pEndLine, copyB.GetLines()[1]);
    EXPECT_EQ(copy.m_StartT, 0.3f);
    EXPECT_EQ(copy.m_EndT, 0.6f);
    EXPECT_FALSE(copy.m_Direction);

    ParametricLine onInner;
    onInner.Set(&bInner, bInner.GetLines()[2], bInner.GetLines()[0], 0.5f, 0.25f, true);
    ASSERT_TRUE(copy.InitFromPatternCopy(source, onInner, target));
    EXPECT_EQ(copy.m_pShape, &copyInner);
    EXPECT_EQ(copy.m_pStartLine, copyInner.GetLines()[2]);
    EXPECT_EQ(copy.m_pEndLine, copyInner.GetLines()[0]);

    // A copy set that lacks the place is refused and leaves the span reset.
    PatternList shortTarget;
    shortTarget.push_back(&copyA);
    EXPECT_FALSE(copy.InitFromPatternCopy(source, onPattern, shortTarget));
    EXPECT_EQ(copy.m_pShape, nullptr);
    target[1] = &a;  // no internal shapes
    EXPECT_FALSE(copy.InitFromPatternCopy(source, onInner, target));
    // Here the source list does not contain the span's own pattern, so there is no place to look
    // up in the target.
    PatternList other;
    other.push_back(&copyA);
    EXPECT_FALSE(copy.InitFromPatternCopy(other, onPattern, target));
}
