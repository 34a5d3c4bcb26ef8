// Pictures put into the texture slots of fabric faces: their undo, and
// loading again the pictures that changed on disk.
#include "GL/MaterialsGLFixture.h"

#include "Ingredient/ElementHandle.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// Listed fabrics, each counted once as a shape using it would, with the
// installed records on an attached pattern editor.
class FabricTextureRecordsGLTest : public Tandrel::Test::MaterialsGLFixture {
protected:
    // Puts an empty fabric list in place of the library's own, which waits in m_savedList for
    // TearDown. The editor joins the scene before a test runs, because the tests read the records
    // of the library's changes from its undo stack.
    void SetUp() override
    {
        MaterialsGLFixture::SetUp();
        InstallUndoRecordBuilders();
        // The copy has to come before the clearing, or there would be nothing left to give back.
        Library::Instance().CopyFabricList(m_savedList);
        Library::Instance().ClearFabricList();
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }
    // Undoes SetUp and Make. The undo records go first, while the fabrics they may refer to still
    // exist, and the base fixture goes last.
    void TearDown() override
    {
        int sync = -1;
        int saved = -1;
        m_editor.RemoveNonAvatarRecords(sync, saved);
        Library& library = Library::Instance();
        // The editor is a member and dies with the fixture, so the scene root must let go of it
        // here.
        library.GetSceneRoot().RemoveChild(&m_editor);
        for (Fabric* fabric : m_fabrics) {
            // Gives back the one count taken in Make. The fabric then leaves both library lists
            // before it is deleted, or they would keep a dangling pointer.
            fabric->MinusRefer();
            std::erase(library.GetFabricLibrary(), fabric);
            std::erase(library.GetFabricList(), fabric);
            delete fabric;
        }
        library.SetFabricList(m_savedList);
        // The saved fabrics are in the library's list again, so m_savedList gives up its ownership
        // and does not delete them along with the fixture.
        m_savedList.SetOwnsElements(false);
        MaterialsGLFixture::TearDown();
    }
    // Enters the fabric in both library lists by hand and remembers it in m_fabrics, from which
    // TearDown takes back the count, the entries and the allocation. A test must not delete the
    // fabric itself.
    Fabric* Make(const char* name)
    {
        auto* fabric = new Fabric(QString::fromLatin1(name));
        fabric->PlusRefer();
        m_fabrics.push_back(fabric);
        Library::Instance().GetFabricLibrary().push_back(fabric);
        Library::Instance().GetFabricList().push_back(fabric);
        return fabric;
    }
    size_t StackSize() const { return m_editor.GetUndoStack().size(); }

    PatternEditor m_editor;
    ElementVector<Fabric*> m_savedList;
    std::vector<Fabric*> m_fabrics;
};

// A picture of the given width, 10 pixels high, at 3937 dots per metre.
QString FabricTextureRecordsWriteImage(const QString& folder, const char* name, int width)
{
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // At 3937 dots per metre a pixel measures 0.254 mm. The sizes expected below follow from that:
    // 1000 pixels are 254 mm, 200 are 50.8 mm and the height of 10 is 2.54 mm. The resolution has
    // to be set before the save, which stores it in the PNG.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Fills two slots of one face by two calls and steps through their records. The specular picture
// goes in first, so that undoing the base colour can be seen to leave another slot alone.
TEST_F(FabricTextureRecordsGLTest, DiffuseImageSizesAnUnusedFaceAndUndoEmptiesOnlyThatSlot)
{
    Fabric* a = Make("A");
    FaceMaterial* front = a->GetFaceMaterial(0);
    Library::Instance().SetFabricsTexture(FabricTextureRecordsWriteImage(Folder(), "shine.png", 20), {a},
                                          Texture::kSpecular, 0);
    ASSERT_NE(front->GetTexture(Texture::kSpecular), nullptr);
    // The face has no base colour yet, so this is still the starting size, to which the undo has
    // to return.
    const vec2 sizeBefore = front->GetTextureSize();
    // A texture of another kind changes no size.
    EXPECT_EQ(sizeBefore.x, vec2(1.0f, 1.0f).x);

    Library::Instance().SetFabricsTexture(FabricTextureRecordsWriteImage(Folder(), "wide.png", 1000), {a},
                                          Texture::kBaseColor, 0);
    // One record for each of the two calls, so each picture can be undone by itself.
    ASSERT_EQ(StackSize(), 2u);
    EXPECT_NEAR(front->GetTextureSize().x, 254.0f, 0.1f);

    // A single step takes back the picture and the size that came with it; the specular picture
    // belongs to the record below and stays.
    m_editor.Undo();
    EXPECT_EQ(front->GetTexture(Texture::kBaseColor), nullptr);
    EXPECT_NE(front->GetTexture(Texture::kSpecular), nullptr);
    EXPECT_EQ(front->GetTextureSize().x, sizeBefore.x);
    m_editor.Redo();
    ASSERT_NE(front->GetTexture(Texture::kBaseColor), nullptr);
    EXPECT_NEAR(front->GetTextureSize().x, 254.0f, 0.1f);

    // Two steps now, first the base colour and then the specular picture. The second changes no
    // size, because setting that picture changed none.
    m_editor.Undo();
    m_editor.Undo();
    EXPECT_EQ(front->GetTexture(Texture::kSpecular), nullptr);
    EXPECT_EQ(front->GetTextureSize().x, sizeBefore.x);
}

// Sets a file on one fabric and then on two, of which the first already shows it. That fabric must
// keep its very texture object, and the call still makes a record because the other fabric
// changes.
TEST_F(FabricTextureRecordsGLTest, SameImageAgainOnlyCountsAsMatching)
{
    Fabric* a = Make("A");
    Fabric* b = Make("B");
    const QString path = FabricTextureRecordsWriteImage(Folder(), "same.png", 500);
    Library::Instance().SetFabricsTexture(path, {a}, Texture::kBaseColor, 0);
    // Kept as a pointer, so the comparisons below ask for the same object and not merely for an
    // equal picture.
    Texture* first = a->GetFaceMaterial(0)->GetTexture(Texture::kBaseColor);
    ASSERT_EQ(StackSize(), 1u);
    Library::Instance().SetFabricsTexture(path, {a, b}, Texture::kBaseColor, 0);
    ASSERT_EQ(StackSize(), 2u);
    EXPECT_EQ(a->GetFaceMaterial(0)->GetTexture(Texture::kBaseColor), first);
    // Goes back to the state between the two calls: the first fabric had the texture by then, the
    // second had none.
    m_editor.Undo();
    EXPECT_EQ(a->GetFaceMaterial(0)->GetTexture(Texture::kBaseColor), first);
    EXPECT_EQ(b->GetFaceMaterial(0)->GetTexture(Texture::kBaseColor), nullptr);
}

// Two 400 x 300 mm pieces of the editor sharing one fabric, each with a
// texture placement of its own.
class FabricTexturePieces {
public:
    // Builds the pieces, puts them on the fabric and enters them in the editor. The unique
    // pointers keep the ownership, while the editor holds plain pointers that the destructor has
    // to take out again.
    FabricTexturePieces(PatternEditor& editor, Fabric* fabric) : m_editor(editor)
    {
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            // The first piece spans x from 0 to 400 and the second from 500 to 900, so they do not
            // overlap and a fit that ignored a piece's position would show.
            const float x = 500.0f * static_cast<float>(i);
            m_pieces[i] = std::make_unique<Pattern>(
                std::vector<vec2>{vec2(x, 0), vec2(x + 400, 0), vec2(x + 400, 300), vec2(x, 300)});
            m_pieces[i]->SetFabric(fabric);
            // The offsets are (7, 0) and (7, 3). Their different y values show whether an undo
            // gives each piece its own placement back, and the angle of 15 is one that a fit has
            // to change.
            m_pieces[i]->SetTextureOffset(vec2(7.0f, 3.0f * static_cast<float>(i)));
            m_pieces[i]->SetTextureAngle(15.0f);
            editor.AddChild(m_pieces[i].get());
            editor.GetPatterns().push_back(m_pieces[i].get());
        }
    }
    // Runs at the end of the test body, before the fixture's TearDown. The records go first, since
    // they can refer to pieces that are about to be destroyed.
    ~FabricTexturePieces()
    {
        int sync = -1;
        int saved = -1;
        m_editor.RemoveNonAvatarRecords(sync, saved);
        // Empties the whole list, not just these two entries, so the editor must hold no other
        // patterns while this object lives.
        m_editor.GetPatterns().clear();
        for (const auto& piece : m_pieces)
            m_editor.RemoveChild(piece.get());
    }
    // The destructor takes the pieces out of the editor, so a single object has to stand for them.
    FabricTexturePieces(const FabricTexturePieces&) = delete;
    FabricTexturePieces& operator=(const FabricTexturePieces&) = delete;

    // The index is not checked; it must be 0 or 1.
    Pattern& At(size_t i) { return *m_pieces[i]; }
    // Texture space at the piece's corners: (min, min) and (max, max).
    static std::array<vec2, 2> Corners(const Pattern& piece)
    {
        // Two opposite corners are enough for an upright texture: their difference is the number
        // of repeats across the piece and their mean is the texture point at its centre.
        return {piece.m_CornerTextureCoordinates[0], piece.m_CornerTextureCoordinates[2]};
    }

private:
    // The editor has to outlive this object, because the destructor still works on it.
    PatternEditor& m_editor;
    std::array<std::unique_ptr<Pattern>, 2> m_pieces;
};

// A new picture on a fabric the pieces wear shows at the picture's own size,
// centred and upright on every piece; undo gives back the placements.
TEST_F(FabricTextureRecordsGLTest, APictureOnAWornFabricIsFittedToEveryPieceAndUndoGivesThePlacementsBack)
{
    Fabric* fabric = Make("Worn");
    // The pieces wear the fabric before it gets its picture, since it is the setting of the
    // picture that fits them.
    FabricTexturePieces pieces(m_editor, fabric);
    // 200 x 10 pixels at 3937 dots per metre: 50.8 x 2.54 mm.
    ASSERT_TRUE(Library::Instance().SetFabricsTexture(FabricTextureRecordsWriteImage(Folder(), "worn.png", 200),
                                                      {fabric}, Texture::kBaseColor, 0));
    EXPECT_NEAR(fabric->GetTextureWidth(0), 50.8f, 0.01f);
    EXPECT_NEAR(fabric->GetTextureHeight(0), 2.54f, 0.01f);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pieces.At(i).GetTextureAngle(), 0.0f);
        const std::array<vec2, 2> corners = FabricTexturePieces::Corners(pieces.At(i));
        // 400 mm of cloth over 50.8 mm repeats, 300 mm over 2.54 mm, centred.
        EXPECT_NEAR(corners[1].x - corners[0].x, 400.0f / 50.8f, 1e-3f);
        // About 118 repeats in height against 7.9 in width; the larger figure gets the wider
        // tolerance.
        EXPECT_NEAR(corners[1].y - corners[0].y, 300.0f / 2.54f, 1e-2f);
        // The middle of the piece falls on 0.5, the middle of the picture, although the two pieces
        // lie at different places.
        EXPECT_NEAR((corners[0].x + corners[1].x) / 2.0f, 0.5f, 1e-3f);
        EXPECT_NEAR((corners[0].y + corners[1].y) / 2.0f, 0.5f, 1e-2f);
    }

    // One step has to take back the picture, the size of the fabric and the placements of both
    // pieces together.
    m_editor.Undo();
    EXPECT_EQ(fabric->GetFaceTexture(0), nullptr);
    EXPECT_FLOAT_EQ(fabric->GetTextureWidth(0), 1.0f);
    for (size_t i = 0; i < 2; ++i) {
        // Expects 0 for the first piece and 3 for the second, so a record that gave both the same
        // offset would fail.
        EXPECT_EQ(pieces.At(i).GetTextureOffset().y, 3.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(pieces.At(i).GetTextureAngle(), 15.0f);
    }
    // The redo has to fit the pieces again and not only put the picture back.
    m_editor.Redo();
    EXPECT_NEAR(fabric->GetTextureWidth(0), 50.8f, 0.01f);
    EXPECT_FLOAT_EQ(pieces.At(1).GetTextureAngle(), 0.0f);
    const std::array<vec2, 2> corners = FabricTexturePieces::Corners(pieces.At(1));
    EXPECT_NEAR((corners[0].x + corners[1].x) / 2.0f, 0.5f, 1e-3f);
}

// Moving the texture on one piece and undoing the move leaves the other
// piece showing the texture as it did.
TEST_F(FabricTextureRecordsGLTest, UndoingATextureMoveOnOnePieceLeavesTheOtherAsItShowed)
{
    Fabric* fabric = Make("Worn");
    FabricTexturePieces pieces(m_editor, fabric);
    ASSERT_TRUE(Library::Instance().SetFabricsTexture(FabricTextureRecordsWriteImage(Folder(), "worn.png", 200),
                                                      {fabric}, Texture::kBaseColor, 0));
    const std::array<vec2, 2> untouched = FabricTexturePieces::Corners(pieces.At(1));
    Pattern& moved = pieces.At(0);
    const std::array<vec2, 2> before = FabricTexturePieces::Corners(moved);
    // Offset, size and angle are read before the move, because the record below needs the state to
    // return to.
    const vec2 offset = moved.GetTextureOffset();
    const vec2 size = fabric->GetTextureSize(0);
    const float angle = moved.GetTextureAngle();
    moved.TranslateTexture(vec2(20.0f, 0.0f), 0);
    // The lists run in parallel, one entry for each moved piece, and carry the values from before
    // the move.
    m_editor.PushUndo(new UnReTransformTexture(&m_editor, {&moved}, {offset}, {size}, {angle}, {0}));
    // The move of 20 mm over a repeat of 50.8 mm is about 0.394 of a picture. The coordinate at a
    // fixed corner falls by that much as the texture moves to the right.
    EXPECT_NEAR(FabricTexturePieces::Corners(moved)[0].x, before[0].x - 20.0f / 50.8f, 1e-3f);

    m_editor.Undo();
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_NEAR(FabricTexturePieces::Corners(moved)[c].x, before[c].x, 1e-3f);
        // The record also carries the texture size, which belongs to the fabric both pieces share,
        // so an undo could disturb the piece that was never moved.
        EXPECT_NEAR(FabricTexturePieces::Corners(pieces.At(1))[c].x, untouched[c].x, 1e-4f);
        EXPECT_NEAR(FabricTexturePieces::Corners(pieces.At(1))[c].y, untouched[c].y, 1e-4f);
    }
}

}  // namespace
}  // namespace Tandrel

namespace Tandrel {
namespace {

// A 4 x 4 picture of one colour, written with the given modification time.
QString FabricTextureRecordsWriteColour(const QString& path, const QColor& colour, const QDateTime& modified)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    QFile file(path);
    // Setting a file time needs an open file. ReadWrite keeps the saved picture, whereas WriteOnly
    // alone would truncate it.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Two writes in one test can come too close together for their times to differ; a given time
    // sets them apart.
    EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    return path;
}

// The first texel of the image's GL texture.
QColor FabricTextureRecordsTexel(const Image& image)
{
    // glGetTexImage writes the whole level without knowing the size of the buffer, so there must
    // be four bytes for every texel: 64 for a 4 x 4 picture.
    std::vector<GLubyte> texels(size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image.GetGLTexture()));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Alpha is left out, so the result compares equal to a colour given as three values. In a
    // picture of one colour the first texel can stand for the rest.
    return QColor(texels[0], texels[1], texels[2]);
}

}  // namespace

// Follows one file shown by two fabrics, plainly on one and desaturated on the other, through a
// reload without a change, one after a rewrite and one more. A third fabric without a picture must
// stay out of the result.
TEST_F(FabricTextureRecordsGLTest, PicturesChangedOnDiskAreLoadedAgainWithTheirLooks)
{
    // Lies a minute back, so that the rewrite 30 seconds later has a clearly different time and
    // still none in the future.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    const QString path = FabricTextureRecordsWriteColour(Folder() + QStringLiteral("/cloth.png"), QColor(30, 60, 90),
                                                         written);
    Fabric* plain = Make("Plain");
    Fabric* shaded = Make("Shaded");
    Fabric* unrelated = Make("Unrelated");
    // Set before the picture arrives, so the texture this fabric gets has an adjusted image from
    // the start.
    shaded->GetFaceMaterial(0)->SetDesaturation(true);
    Library& library = Library::Instance();
    // A texture of its own each: the shaded one's look is its texture's picture.
    ASSERT_TRUE(library.SetFabricsTexture(path, {plain}, Texture::kBaseColor, 0));
    ASSERT_TRUE(library.SetFabricsTexture(path, {shaded}, Texture::kBaseColor, 0));
    const Texture* plainFront = plain->GetFaceTexture(0);
    const Texture* shadedFront = shaded->GetFaceTexture(0);
    ASSERT_NE(plainFront, nullptr);
    ASSERT_NE(shadedFront, nullptr);
    ASSERT_TRUE(shadedFront->GetImage()->IsColorAdjusted());
    EXPECT_EQ(FabricTextureRecordsTexel(*plainFront->GetImage()), QColor(30, 60, 90));

    std::vector<Fabric*> frontChanged;
    EXPECT_FALSE(library.ReloadChangedTextures(frontChanged)) << "nothing changed on disk yet";
    EXPECT_TRUE(frontChanged.empty());

    const QDateTime rewritten = written.addSecs(30);
    FabricTextureRecordsWriteColour(path, QColor(200, 20, 20), rewritten);
    ASSERT_TRUE(library.ReloadChangedTextures(frontChanged));
    // The list names the fabrics whose front changed, here in the order they were made.
    EXPECT_EQ(frontChanged, (std::vector<Fabric*>{plain, shaded}));
    EXPECT_EQ(std::find(frontChanged.begin(), frontChanged.end(), unrelated), frontChanged.end());
    // The shared picture shows the new pixels wherever it is drawn.
    EXPECT_EQ(plainFront->GetImage()->GetModified(), rewritten);
    EXPECT_EQ(FabricTextureRecordsTexel(*plainFront->GetImage()), QColor(200, 20, 20));
    // The shaded look is derived again, from the new picture.
    ASSERT_NE(shaded->GetFaceTexture(0), nullptr);
    // The texture is asked for again instead of using shadedFront, so the check does not rest on
    // the old object still being the one on the face.
    const Image* shadedImage = shaded->GetFaceTexture(0)->GetImage();
    ASSERT_NE(shadedImage, nullptr);
    EXPECT_TRUE(shadedImage->IsColorAdjusted());
    EXPECT_EQ(shadedImage->GetModified(), rewritten);
    EXPECT_NE(FabricTextureRecordsTexel(*shadedImage), QColor(30, 60, 90));

    frontChanged.clear();
    // The reload has taken over the new file time, so the same change is not reported twice.
    EXPECT_FALSE(library.ReloadChangedTextures(frontChanged));
}

// Beyond the fronts of fabrics: the preview of a fabric's own back, and the
// generated bump of a material that belongs to no fabric, follow the picture.
TEST_F(FabricTextureRecordsGLTest, EveryMaterialAndPreviewOfAChangedPictureFollowsIt)
{
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    const QString path = FabricTextureRecordsWriteColour(Folder() + QStringLiteral("/lining.png"), QColor(30, 60, 90),
                                                         written);
    Library& library = Library::Instance();
    Fabric* lined = Make("Lined");
    // The back has to be in use first, so that it has a material of its own to take the picture.
    ASSERT_NE(lined->SetFaceUsed(true, Material2D::kBack), nullptr);
    ASSERT_TRUE(library.SetFabricsTexture(path, {lined}, Texture::kBaseColor, Material2D::kBack));
    const Texture* back = lined->GetFaceMaterialOrNull(Material2D::kBack)->GetTexture(Texture::kBaseColor);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetPreview(), nullptr);
    EXPECT_EQ(back->GetPreview()->toImage().pixelColor(0, 0), QColor(30, 60, 90));

    // No fabric holds this material, so the test counts it and enters it in the library's list by
    // hand.
    auto* bumped = new Material;
    bumped->PlusRefer();
    library.GetMaterials().push_back(bumped);
    Texture* base = library.LoadTexture(path, QString());
    ASSERT_NE(base, nullptr);
    bumped->SetTexture(base);
    // The base picture has to be in place first, because the normal map is generated from it.
    bumped->SetBumpEffect(true);
    ASSERT_NE(bumped->GetTexture(Texture::kNormalMap), nullptr);
    ASSERT_TRUE(bumped->GetTexture(Texture::kNormalMap)->GetImage()->IsNormalMap());

    const QDateTime rewritten = written.addSecs(30);
    FabricTextureRecordsWriteColour(path, QColor(200, 20, 20), rewritten);
    std::vector<Fabric*> frontChanged;
    ASSERT_TRUE(library.ReloadChangedTextures(frontChanged));
    // The reload returns true although the list stays empty: the result tells that some picture
    // was loaded again, the list only which fronts changed.
    EXPECT_TRUE(frontChanged.empty()) << "the front shows no picture";
    ASSERT_NE(back->GetPreview(), nullptr);
    // The same texture object now has to give a preview in the new colour; an old preview kept
    // from before would still be (30, 60, 90).
    EXPECT_EQ(back->GetPreview()->toImage().pixelColor(0, 0), QColor(200, 20, 20));
    // The bump is generated again from the new picture, not shown as it.
    const Texture* bump = bumped->GetTexture(Texture::kNormalMap);
    ASSERT_NE(bump, nullptr);
    ASSERT_NE(bump->GetImage(), nullptr);
    EXPECT_TRUE(bump->GetImage()->IsNormalMap());
    EXPECT_EQ(bump->GetImage()->GetModified(), rewritten);
    // The reload must leave the mode at generated, so the normal map still counts as derived and
    // not as a picture of its own.
    EXPECT_EQ(bumped->GetBumpMode(), Material::kBumpGenerated);

    bumped->MinusRefer();
}

}  // namespace Tandrel
