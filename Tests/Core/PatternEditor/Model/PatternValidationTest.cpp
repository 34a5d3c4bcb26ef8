#include "PatternEditor/Model/Pattern.h"

#include "Ingredient/PatternList.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Tandrel;
using Tandrel::Test::RecordingMessageSink;

namespace {

std::vector<vec2> ValidationRectangle(float x0, float y0, float x1, float y1)
{
    return {vec2(x0, y0), vec2(x1, y0), vec2(x1, y1), vec2(x0, y1)};
}

// A piece whose store owns the internal shapes it is given.
class Piece : public Pattern {
public:
    explicit Piece(const std::vector<vec2>& outline) : Pattern(outline) { UpdateGeometry(false); }

    Shape2D& AddInternal(const std::vector<vec2>& points, bool closed, bool hole)
    {
        auto* shape = new Shape2D(points, this, closed, hole);
        AddChild(shape);
        shape->UpdateGeometry(false);
        GetInternalShapes().push_back(shape);
        GetAllInternalShapes().SetOwnsElements(true);
        GetAllInternalShapes().push_back(shape);
        return *shape;
    }
};

// The one message shown, or an empty text when none or several were.
QString OnlyMessage(const RecordingMessageSink& sink)
{
    return sink.Messages().size() == 1 ? sink.Messages().front().text : QString();
}

}  // namespace

TEST(PatternValidation, EachCheckStopsWithItsOwnMessage)
{
    struct Case {
        const char* what;
        std::function<void(Piece&)> build;
        std::vector<vec2> outline;
        QString message;
    };
    const std::vector<vec2> big = ValidationRectangle(0, 0, 200, 500);
    const Case cases[] = {
        {"short edge", nullptr, {vec2(0, 0), vec2(100, 0), vec2(100, 0.05f), vec2(100, 100), vec2(0, 100)},
         QStringLiteral("Two close successive points. Please remove or move a point.")},
        {"point near a line", nullptr, {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(50, 0.05f), vec2(0, 100)},
         QStringLiteral("Too close lines or points. Please move them apart.")},
        {"overlapping holes",
         [](Piece& p) {
             p.AddInternal(ValidationRectangle(20, 20, 80, 80), true, true);
             p.AddInternal(ValidationRectangle(60, 60, 120, 120), true, true);
         },
         big, QStringLiteral("Hole shapes should not be overlapped")},
        // A damaged file can leave a hole without lines: it has no inside, and
        // the holes are compared without the check quitting the program.
        {"hole without lines",
         [](Piece& p) {
             p.AddInternal({}, true, true);
             p.AddInternal(ValidationRectangle(20, 20, 80, 80), true, true);
         },
         big, QStringLiteral("Hole shape should be inside of pattern.")},
        {"hole beside the piece", [](Piece& p) { p.AddInternal(ValidationRectangle(300, 20, 350, 80), true, true); }, big,
         QStringLiteral("Hole shape should be inside of pattern.")},
        {"hole across the outline", [](Piece& p) { p.AddInternal(ValidationRectangle(150, 20, 250, 80), true, true); }, big,
         QStringLiteral("Boundary lines or hole shapes are intersected each other.")},
        {"crossing outline", nullptr, {vec2(0, 0), vec2(100, 100), vec2(100, 0), vec2(0, 100)},
         QStringLiteral("Boundary lines or hole shapes are intersected each other.")},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        Piece piece(c.outline);
        if (c.build)
            c.build(piece);
        EXPECT_FALSE(piece.Validate(true)) << c.what;
        EXPECT_EQ(OnlyMessage(sink), c.message) << c.what;
        sink.Clear();
        EXPECT_FALSE(piece.Validate(false)) << c.what;
        EXPECT_TRUE(sink.Messages().empty()) << c.what;
    }
}

TEST(PatternValidation, SoundPiecesPass)
{
    RecordingMessageSink sink;
    Piece plain(ValidationRectangle(0, 0, 200, 500));
    EXPECT_TRUE(plain.Validate(true));

    Piece withHoleAndLine(ValidationRectangle(0, 0, 200, 500));
    withHoleAndLine.AddInternal(ValidationRectangle(50, 50, 150, 150), true, true);
    withHoleAndLine.AddInternal({vec2(20, 300), vec2(180, 300)}, false, false);
    EXPECT_TRUE(withHoleAndLine.Validate(true));

    // An edge just over the tolerance is long enough.
    Piece tenth({vec2(0, 0), vec2(100, 0), vec2(100, 0.12f), vec2(100, 100), vec2(0, 100)});
    uint32_t unused = 0;
    EXPECT_FALSE(tenth.GetLines().FindShortLine(unused));
    EXPECT_TRUE(sink.Messages().empty());
}

// Internal lines are no boundary: one may end on the outline or leave the
// piece (the cloth preparation welds it there and leaves its outer part out
// of the mesh); only the outline and the holes must not cross.
TEST(PatternValidation, InternalLinesMayMeetOrCrossTheOutline)
{
    struct Case {
        const char* what;
        std::vector<vec2> line;
        bool closed;
        bool hole;
        bool valid;
    };
    const Case cases[] = {
        {"line inside", {vec2(20, 300), vec2(180, 300)}, false, false, true},
        {"line ending on the outline", {vec2(20, 300), vec2(200, 300)}, false, false, true},
        {"line crossing the outline", {vec2(20, 300), vec2(260, 300)}, false, false, true},
        {"line through the piece", {vec2(-40, 300), vec2(260, 300)}, false, false, true},
        {"closed shape across the outline", ValidationRectangle(150, 20, 250, 80), true, false, true},
        {"hole across the outline", ValidationRectangle(150, 20, 250, 80), true, true, false},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        Piece piece(ValidationRectangle(0, 0, 200, 500));
        piece.AddInternal(c.line, c.closed, c.hole);
        EXPECT_EQ(piece.Validate(true), c.valid) << c.what;
        EXPECT_EQ(sink.Messages().empty(), c.valid) << c.what;
    }
}

TEST(PatternValidation, DuplicatedPointsMessageNamesPatternAndPoints)
{
    EXPECT_EQ(FormatDuplicatedPointsMessage(2, 7, 8),
              QStringLiteral("Two successive points are duplicated. Please remove a point. (Pattern: 2, Points: 7 and 8)"));

    RecordingMessageSink sink;
    Piece piece({vec2(0, 0), vec2(100, 0), vec2(100, 0.05f), vec2(100, 100), vec2(0, 100)});
    piece.SetIndex(3);
    EXPECT_TRUE(piece.CheckDuplicatedPoints(true));
    EXPECT_EQ(OnlyMessage(sink),
              QStringLiteral("Two successive points are duplicated. Please remove a point. (Pattern: 3, Points: 1 and 2)"));

    Piece sound(ValidationRectangle(0, 0, 100, 100));
    EXPECT_FALSE(sound.CheckDuplicatedPoints(true));
}

TEST(PatternValidation, ListStopsAtTheFirstInvalidPiece)
{
    RecordingMessageSink sink;
    PatternList list(true);
    list.push_back(new Piece(ValidationRectangle(0, 0, 100, 100)));
    list.push_back(new Piece({vec2(0, 0), vec2(100, 100), vec2(100, 0), vec2(0, 100)}));
    list.push_back(new Piece({vec2(0, 0), vec2(100, 0), vec2(100, 0.05f), vec2(100, 100), vec2(0, 100)}));
    EXPECT_FALSE(list.ValidateAll(true));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Boundary lines or hole shapes are intersected each other."));
}
