/*
 * Checks how a TextureShape counts its use of the default picture's texture. The test writes a
 * small JPEG at the default path inside the fixture's folder and builds a shape on it. It then
 * copies the shape and destroys the original, reading the reference count and the library's
 * texture list along the way.
 */
#include "PatternEditor/Fabric/TextureShape.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "MaterialsGLFixture.h"
#include "PictureFiles.h"

#include <QDir>
#include <algorithm>
#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

const std::vector<vec2> kTextureGLSquare = {vec2(0, 0), vec2(50, 0), vec2(50, 50), vec2(0, 50)};

// Runs the test with its own folder as the working folder, where the
// default picture's relative path is looked for.
class TextureShapeGLTest : public MaterialsGLFixture {
protected:
    void SetUp() override
    {
        MaterialsGLFixture::SetUp();
        // The working folder belongs to the whole process, so it is saved before the switch and
        // put back in TearDown; later tests would otherwise inherit this one.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Folder()));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        MaterialsGLFixture::TearDown();
    }

    bool IsListed(const Texture* texture) const
    {
        const auto& textures = Library::Instance().GetTextures();
        return std::find(textures.begin(), textures.end(), texture) != textures.end();
    }

private:
    QString m_previous;
};

}  // namespace

TEST_F(TextureShapeGLTest, HoldsOneCountOnTheDefaultPictureAndGivesItBack)
{
    const QString path = TextureShape::DefaultPicturePath();
    ASSERT_TRUE(QDir(Folder()).mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(WritePicture(PathOf(path), 8, 8, 24, Uniform({10, 20, 30}), FIF_JPEG));

    auto shape = std::make_unique<TextureShape>(kTextureGLSquare, nullptr, true);
    Texture* texture = shape->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetReferCount(), 1);
    EXPECT_TRUE(IsListed(texture));

    // The copy has no picture and takes no count.
    {
        TextureShape copy(*shape, false, vec2());
        EXPECT_EQ(copy.GetTexture(), nullptr);
    }
    EXPECT_EQ(texture->GetReferCount(), 1);

    // From here the texture is only compared by address, never dereferenced, because giving back
    // the last count may have freed it.
    shape.reset();
    EXPECT_FALSE(IsListed(texture));
}
