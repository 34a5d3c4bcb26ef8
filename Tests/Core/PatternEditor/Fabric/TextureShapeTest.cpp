/*
 * Exercises texture shapes built on a square outline: fresh ones, copies and the picture they take
 * by default. The first test counts the library's textures before, during and after a shape's
 * life, so a picture added or released by mistake shows as a changed count. The copy test reads
 * both bounding rectangles only after updating them, and the last test samples pixels of the
 * default picture on disk.
 */
#include "PatternEditor/Fabric/TextureShape.h"

#include "Common/PathUtility.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tandrel;

namespace {

const std::vector<vec2> kTextureSquare = {vec2(20, 20), vec2(80, 20), vec2(80, 80), vec2(20, 80)};

}  // namespace

// Without the default picture (the data tree is not part of the program) a
// new texture shape has no picture and nothing is released when it goes.
TEST(TextureShape, WithoutTheDefaultPictureTheShapeHasNone)
{
    Library& library = Library::Instance();
    // The library is shared by the whole process, so the count is compared with its own earlier
    // value and not with a fixed number.
    const size_t textures = library.GetTextures().size();
    {
        Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
        TextureShape shape(kTextureSquare, &pattern, true);
        EXPECT_EQ(shape.GetType(), kElementTypeTextureShape);
        EXPECT_EQ(shape.GetTexture(), nullptr);
        EXPECT_EQ(shape.GetLines().size(), 4u);
        EXPECT_FALSE(shape.IsHole());
        EXPECT_EQ(library.GetTextures().size(), textures);
    }
    EXPECT_EQ(library.GetTextures().size(), textures);
}

TEST(TextureShape, CopyHasTheOutlineMovedByTheOffsetAndNoPicture)
{
    TextureShape source(kTextureSquare, nullptr, false);
    source.UpdateBoundingRectangle(false);
    const BoundingRectangle before = source.GetBoundingRectangle();

    TextureShape copy(source, false, vec2(5, -5));
    EXPECT_EQ(copy.GetType(), kElementTypeTextureShape);
    EXPECT_EQ(copy.GetTexture(), nullptr);
    // Built with false, the four corners stay an open outline of three lines; the first test
    // passes true and gets the closing fourth.
    EXPECT_EQ(copy.GetLines().size(), 3u);
    EXPECT_NE(copy.GetId(), source.GetId());
    copy.UpdateBoundingRectangle(false);
    EXPECT_NEAR(copy.GetBoundingRectangle().m_Min.x, before.m_Min.x + 5.0f, 1e-4f);
    EXPECT_NEAR(copy.GetBoundingRectangle().m_Max.y, before.m_Max.y - 5.0f, 1e-4f);
}

// The data tree carries the generated check as the default picture.
TEST(TextureShape, DefaultPictureIsTheGeneratedCheckBesideTheBinaries)
{
    // The two strings are joined as they are, so one of them has to bring the separator.
    const QImage check(GetApplicationDirPath() + TextureShape::DefaultPicturePath());
    ASSERT_FALSE(check.isNull());
    EXPECT_EQ(check.size(), QSize(256, 256));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    // The first and third samples match and the second differs, so the colour changes between x =
    // 4 and 36 and changes back between y = 4 and 36.
    EXPECT_TRUE(near(check.pixelColor(4, 4), QColor(0xE8, 0xE4, 0xD8)));
    EXPECT_TRUE(near(check.pixelColor(36, 4), QColor(0x5A, 0x6E, 0x8C)));
    EXPECT_TRUE(near(check.pixelColor(36, 36), QColor(0xE8, 0xE4, 0xD8)));
}
