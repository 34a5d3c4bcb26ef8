/*
 * Checks 2D placements: how a node's matrix chains with its parents', its inverse and angle, and
 * how it is loaded and saved. Two helpers build rotation matrices and compare elements, and a
 * small file owner feeds text or bytes to the loader. The loader reads a labelled text line for
 * versions below 50 and nine raw floats from 50 on. The two layouts treat a record cut short
 * differently. The last test counts how often the drawing passes reach nested children.
 */
#include "Ingredient/Transformer2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

using namespace Tandrel;

namespace {

// Elements are stored by column: 0 and 1 hold the turned x axis, 3 and 4 the turned y axis, 6 and
// 7 the translation. For 90 degrees the x axis becomes (0, 1). Elements 2, 5 and 8 stay as the
// mat3 constructor leaves them.
mat3 Rotation2D(float degrees, float tx = 0.0f, float ty = 0.0f)
{
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    mat3 m;
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[3] = -std::sin(a);
    m[4] = std::cos(a);
    m[6] = tx;
    m[7] = ty;
    return m;
}

// Owns a temporary file that disappears when it is closed. Write rewinds, so a loader called next
// starts at the first character.
struct TransformerTempFile {
    FILE* file = std::tmpfile();
    ~TransformerTempFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    void Write(const char* text) const
    {
        std::fputs(text, file);
        std::rewind(file);
    }
};

// Compares as many elements as the list holds, in storage order, so a translation belongs in
// places 6 and 7.
void ExpectElements(const mat3& m, std::initializer_list<float> expected)
{
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(m[i], e, 1e-5f) << "element " << i;
        ++i;
    }
}

}  // namespace

TEST(Transformer2D, InitializeResetsPlacementTypeAndName)
{
    Transformer2D node;
    EXPECT_EQ(node.GetType(), kElementTypeTransformer);
    EXPECT_EQ(node.GetLocalMatrix(), mat3::Identity());
    // A placement other than the identity is set first; otherwise the reset below could not be
    // seen.
    node.SetLocalMatrix(Rotation2D(30, 1, 2));
    node.Initialize(kElementTypeShape2D, QStringLiteral("Pocket"));
    EXPECT_EQ(node.GetLocalMatrix(), mat3::Identity());
    EXPECT_EQ(node.GetType(), kElementTypeShape2D);
    EXPECT_EQ(node.GetName(), QStringLiteral("Pocket"));

    Pattern pattern;
    EXPECT_EQ(pattern.GetType(), kElementTypePattern);
}

TEST(Transformer2D, WorldMatrixChainsTheParentsPlacements)
{
    Pattern pattern;
    Shape2D shape;
    pattern.SetLocalMatrix(mat3::Translation2D(100, 0));
    shape.SetLocalMatrix(mat3::Translation2D(0, 50));
    pattern.AddChildShape(&shape);

    mat3 world;
    shape.GetWorldMatrix(world);
    // Pure translations add up: (100, 0) from the pattern and (0, 50) from the shape give (100,
    // 50).
    ExpectElements(world, {1, 0, 0, 0, 1, 0, 100, 50, 1});
    mat3 inverse;
    shape.GetInverseWorldMatrix(inverse);
    const vec2 back = inverse.TransformPoint2D(vec2(100, 50));
    EXPECT_NEAR(back.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    // Both nodes are locals, so the link is taken off before either goes out of scope.
    pattern.RemoveChild(&shape);
}

TEST(Transformer2D, ChainStopsAtAPlainTransformer)
{
    Transformer plain;
    Shape2D shape;
    shape.SetLocalMatrix(Rotation2D(45, 3, 4));
    plain.AddChild(&shape);
    mat3 world;
    shape.GetWorldMatrix(world);
    // The plain parent contributes nothing, so the world matrix must equal the local one exactly,
    // without a tolerance.
    EXPECT_EQ(world, shape.GetLocalMatrix());
    plain.RemoveChild(&shape);
}

TEST(Transformer2D, InverseUndoesRotationScaleAndTranslation)
{
    Transformer2D node;
    mat3 m = Rotation2D(30, -7, 12);
    // Only the rotation part is scaled; the translation (-7, 12) stays as it is.
    for (int i : {0, 1, 3, 4})
        m[i] *= 2.5f;
    node.SetLocalMatrix(m);
    mat3 inverse;
    node.GetInverseWorldMatrix(inverse);
    const vec2 p(3, -9);
    const vec2 round = inverse.TransformPoint2D(m.TransformPoint2D(p));
    EXPECT_NEAR(round.x, p.x, 1e-4f);
    EXPECT_NEAR(round.y, p.y, 1e-4f);
    EXPECT_EQ(inverse[2], 0.0f);
    EXPECT_EQ(inverse[5], 0.0f);
    EXPECT_EQ(inverse[8], 1.0f);
}

TEST(Transformer2D, InverseOfACollapsedPlacementIsFinite)
{
    Transformer2D node;
    mat3 flat;
    // This zeroes the y column and with it the determinant, so an inverse that divided by it would
    // hold infinities or NaN.
    flat[4] = 0.0f;
    node.SetLocalMatrix(flat);
    mat3 inverse;
    node.GetInverseWorldMatrix(inverse);
    for (float e : inverse.m)
        EXPECT_TRUE(std::isfinite(e));
}

TEST(Transformer2D, WorldAngle)
{
    struct Case {
        float degrees;
        float expected;
    };
    // 200 degrees and -160 have the same matrix, as have -45 and 315. The expected values thus fix
    // which of the equal angles is returned: 200 is not folded to -160, and -45 is not raised to
    // 315.
    for (const Case& c : {Case{0, 0}, Case{90, 90}, Case{-45, -45}, Case{200, 200}}) {
        Transformer2D node;
        node.SetLocalMatrix(Rotation2D(c.degrees));
        EXPECT_NEAR(node.GetWorldAngle(), c.expected, 1e-3f) << c.degrees;
    }
}

TEST(Transformer2D, LoadsTheOldTextLine)
{
    TransformerTempFile temp;
    // The text lists the matrix by rows while storage goes by columns, so the six numbers fill
    // elements 0, 3, 6, 1, 4, 7 in turn.
    temp.Write("Transformer: 0 -1 10 1 0 20\nnext");
    Transformer2D node;
    node.SetLocalMatrix(Rotation2D(33));
    EXPECT_TRUE(node.LoadMatrix(temp.file, 49));
    ExpectElements(node.GetLocalMatrix(), {0, 1, 0, -1, 0, 0, 10, 20, 1});
    // The loader has to consume the line end as well, so that the next read starts at the
    // following line.
    EXPECT_EQ(std::fgetc(temp.file), 'n');
}

TEST(Transformer2D, TextLineIsReadWithADecimalPointInAnyLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // Any locale with a decimal comma will do; skip when none is installed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    TransformerTempFile temp;
    temp.Write("Transformer: 1.5 0 2.25 0 1 -3.75\n");
    Transformer2D node;
    const bool read = node.LoadMatrix(temp.file, 10);
    // Restored right after the read, so that neither the checks nor later tests run with a decimal
    // comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(read);
    ExpectElements(node.GetLocalMatrix(), {1.5f, 0, 0, 0, 1, 0, 2.25f, -3.75f, 1});
}

TEST(Transformer2D, ABrokenTextLineKeepsWhatWasRead)
{
    TransformerTempFile temp;
    temp.Write("Transformer: 2 0 5 x");
    Transformer2D node;
    node.SetLocalMatrix(Rotation2D(10, 1, 1));
    EXPECT_FALSE(node.LoadMatrix(temp.file, 0));
    // Elements 0, 3 and 6 were read; the rest is the identity.
    ExpectElements(node.GetLocalMatrix(), {2, 0, 0, 0, 1, 0, 5, 0, 1});

    TransformerTempFile wrongLabel;
    wrongLabel.Write("Shape: 1 2 3 4 5 6\n");
    EXPECT_FALSE(node.LoadMatrix(wrongLabel.file, 0));
    // With a wrong label no number is read, and the 2 and 5 left by the previous load are gone
    // too: a text load starts from the identity.
    EXPECT_EQ(node.GetLocalMatrix(), mat3::Identity());
}

TEST(Transformer2D, BinaryMatrixRoundTripsBitForBit)
{
    TransformerTempFile temp;
    Transformer2D source;
    mat3 m = Rotation2D(17.3f, 1234.5f, -0.001f);
    // Negative zero equals zero in a comparison, so only the byte comparison at the end can tell
    // whether its sign survived.
    m[2] = -0.0f;
    source.SetLocalMatrix(m);
    ASSERT_TRUE(source.SaveMatrix(temp.file));
    // Nine floats of four bytes each, with no label or length before them.
    EXPECT_EQ(std::ftell(temp.file), 36);

    std::rewind(temp.file);
    unsigned char first[4] = {};
    ASSERT_EQ(std::fread(first, 1, 4, temp.file), 4u);
    uint32_t bits = 0;
    std::memcpy(&bits, &m.m[0], 4);
    EXPECT_EQ(first[0], bits & 0xFF);  // little-endian
    EXPECT_EQ(first[3], bits >> 24);

    std::rewind(temp.file);
    Transformer2D target;
    EXPECT_TRUE(target.LoadMatrix(temp.file, 50));
    EXPECT_EQ(std::memcmp(target.GetLocalMatrix().m, m.m, sizeof m.m), 0);
}

TEST(Transformer2D, ShortBinaryMatrixKeepsTheUnreadElements)
{
    TransformerTempFile temp;
    const float two = 2.0f;
    std::fwrite(&two, 4, 1, temp.file);
    // The file now holds five bytes: one whole float and a single byte of the next.
    std::fputc(0x11, temp.file);  // a partial second element is ignored
    std::rewind(temp.file);
    Transformer2D node;
    node.SetLocalMatrix(Rotation2D(90));
    const mat3 before = node.GetLocalMatrix();
    EXPECT_FALSE(node.LoadMatrix(temp.file, 51));
    EXPECT_EQ(node.GetLocalMatrix()[0], 2.0f);
    // Unlike a broken text line, which falls back to the identity, a short binary record leaves
    // the old elements in place, such as the 1 in element 1 from the quarter turn.
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(node.GetLocalMatrix()[i], before[i]) << i;
}

TEST(Transformer2D, SelectionRectanglePassesReachEveryChild)
{
    // Counts its own calls and then passes them to the base class, which does the walk to the
    // children.
    struct Counting : Transformer2D {
        int draws = 0;
        int paints = 0;
        void DrawSelectionRectangle(Camera* camera) override
        {
            ++draws;
            Transformer2D::DrawSelectionRectangle(camera);
        }
        void PaintSelectionRectangle(QPainter* painter, Camera* camera) override
        {
            ++paints;
            Transformer2D::PaintSelectionRectangle(painter, camera);
        }
    };
    Transformer2D lonely;
    lonely.DrawSelectionRectangle(nullptr);  // no children: nothing happens

    Transformer2D root;
    Transformer2D middle;
    Counting a;
    Counting b;
    root.AddChild(&middle);
    middle.AddChild(&a);
    root.AddChild(&b);
    root.DrawSelectionRectangle(nullptr);
    root.PaintSelectionRectangle(nullptr, nullptr);
    // Node a sits two levels down and b one level, yet each is reached exactly once per pass.
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(b.draws, 1);
    EXPECT_EQ(a.paints, 1);
    EXPECT_EQ(b.paints, 1);
}
