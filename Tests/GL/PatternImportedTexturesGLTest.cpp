/*
 * Checks which imported arrangement records make a pattern list load a texture into the library.
 * Each test gives its pieces a GID, passes records to LoadImportedTextures and looks at the
 * textures added since a count taken beforehand. The library is shared and may already hold
 * others, so only this growth is compared.
 */
#include "Common/AmxRecords.h"
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/Pattern.h"

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

const std::vector<vec2> kSquare = {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)};

class PatternImportedTexturesGLTest : public Tandrel::Test::MaterialsGLFixture {
protected:
    std::shared_ptr<const AmxTexturePlacement> Placement(const QString& path)
    {
        auto placement = std::make_shared<AmxTexturePlacement>();
        placement->m_Path = path;
        return placement;
    }

    QString Picture(const QString& name)
    {
        const QString path = PathOf(name);
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(Tandrel::Test::WritePicture(path, 4, 4, 24, Tandrel::Test::Uniform({30, 60, 90})));
        return path;
    }

    // The textures the library gained since before, by file path.
    static std::vector<QString> LoadedSince(size_t before)
    {
        std::vector<QString> paths;
        const auto& textures = Library::Instance().GetTextures();
        // New textures are expected at the end of the library's list, so the paths come out in the
        // order of loading.
        for (size_t i = before; i < textures.size(); ++i)
            paths.push_back(textures[i]->GetFilePath());
        return paths;
    }
};

TEST_F(PatternImportedTexturesGLTest, OnlyRecordsOfListedPiecesWithAPictureLoad)
{
    Pattern front(kSquare);
    front.SetGID(7);
    Pattern back(kSquare);
    back.SetGID(8);
    PatternList list;
    list.push_back(&front);
    list.push_back(&back);

    const QString first = Picture(QStringLiteral("first.png"));
    const QString second = Picture(QStringLiteral("second.png"));
    const auto shared = Placement(first);

    std::vector<AmxArrangement> records(6);
    records[0].m_GID = 8;
    records[0].m_Texture = Placement(second);
    records[1].m_GID = 9;  // names no piece
    records[1].m_Texture = Placement(first);
    records[2].m_GID = 7;  // no texture
    records[3].m_GID = 7;  // the picture was not found
    records[3].m_Texture = Placement(QString());
    records[4].m_GID = 7;
    records[4].m_Texture = shared;
    records[5].m_GID = 8;  // a second record of the same group
    records[5].m_Texture = shared;

    const size_t before = Library::Instance().GetTextures().size();
    list.LoadImportedTextures(records);
    // Records 1, 2 and 3 drop out. Record 0 loads the second picture, and records 4 and 5 each
    // load the first, although they share one placement. The order is that of the records, not of
    // the pieces.
    EXPECT_EQ(LoadedSince(before), (std::vector<QString>{second, first, first}));
}

TEST_F(PatternImportedTexturesGLTest, PictureThatDoesNotLoadAddsNothing)
{
    Pattern piece(kSquare);
    piece.SetGID(3);
    PatternList list;
    list.push_back(&piece);
    std::vector<AmxArrangement> records(1);
    records[0].m_GID = 3;
    // This path is not empty, unlike that of the record without a picture above, but no file was
    // written there, so the attempt to load it fails.
    records[0].m_Texture = Placement(PathOf(QStringLiteral("missing.png")));

    const size_t before = Library::Instance().GetTextures().size();
    list.LoadImportedTextures(records);
    EXPECT_TRUE(LoadedSince(before).empty());
}

}  // namespace
}  // namespace Tandrel
