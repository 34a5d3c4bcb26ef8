/*
 * Runs the library's texture and material operations on real picture files: loading, building
 * materials from MTL records, changing and removing textures with or without undo, stitch presets
 * and stitch spacing. The fixture installs its own undo record builders, which note each record
 * they make, so a test can compare what the library handed over with what the faces now show. The
 * records end up on the undo stack of a pattern editor hung under the scene root.
 * Library::Instance() is shared by the tests, so texture totals are compared with a count read
 * earlier in the same test.
 */
#include "Core/ModelTestSupport.h"
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Common/FileHeader.h"
#include "Common/ProductInfo.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MtlMaterial.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

namespace Pictures = Tandrel::Test;

// What the undo module's records keep: the lists and the counts handed over,
// given back when the record goes.
class TextureChangeRecord : public UnReFunction {
public:
    // Takes no counts itself: the textures arrive with one count per list entry already added for
    // the record, and the destructor gives those back.
    TextureChangeRecord(PatternEditor* editor, std::vector<FaceMaterial*> changed, std::vector<FaceMaterial*> unchanged,
                        std::vector<Texture*> previous, std::vector<Texture*> added, int slot, uint32_t side)
        : UnReFunction(editor),
          m_changed(std::move(changed)),
          m_unchanged(std::move(unchanged)),
          m_previous(std::move(previous)),
          m_added(std::move(added)),
          m_slot(slot),
          m_side(side)
    {
    }
    // Gives back one count per entry, so a texture listed for two faces loses two. A null in
    // m_previous stands for a face that had no texture in the slot; m_added is not tested for
    // null, so its entries must be real textures.
    ~TextureChangeRecord() override
    {
        for (Texture* texture : m_previous) {
            if (texture != nullptr)
                texture->MinusRefer();
        }
        for (Texture* texture : m_added)
            texture->MinusRefer();
    }

    std::vector<FaceMaterial*> m_changed;
    // Faces that already showed the requested file. They are recorded, but their texture is not
    // replaced.
    std::vector<FaceMaterial*> m_unchanged;
    // Runs parallel to m_changed: entry i is what face i showed before the change.
    std::vector<Texture*> m_previous;
    std::vector<Texture*> m_added;
    int m_slot;
    uint32_t m_side;
};

// Holds the state of materials before a parameter change. The materials are borrowed, while the
// copies belong to the record and die with it; m_before[i] is the copy of m_materials[i].
class MaterialParameterRecord : public UnReFunction {
public:
    MaterialParameterRecord(PatternEditor* editor, std::vector<Material*> materials,
                            std::vector<std::unique_ptr<Material>> before, int level)
        : UnReFunction(editor), m_materials(std::move(materials)), m_before(std::move(before)), m_level(level)
    {
    }

    std::vector<Material*> m_materials;
    std::vector<std::unique_ptr<Material>> m_before;
    int m_level;
};

// Gives every test a pattern editor in the shared library's scene and a view of the undo records.
// The two record lists hold borrowed pointers that are good only while the editor lives, because
// the editor's undo stack keeps the records.
class LibraryMaterialsGLTest : public Pictures::MaterialsGLFixture {
protected:
    void SetUp() override
    {
        MaterialsGLFixture::SetUp();
        // The builder is static in Library and captures this fixture, so it must be replaced
        // before the fixture is destroyed; TearDown does that.
        Library::SetFaceTextureRecordBuilder([this](PatternEditor* editor, const std::vector<FaceMaterial*>& changed,
                                                    const std::vector<FaceMaterial*>& unchanged,
                                                    const std::vector<Texture*>& previous,
                                                    const std::vector<Texture*>& added, int slot, uint32_t side) {
            auto* record = new TextureChangeRecord(editor, changed, unchanged, previous, added, slot, side);
            m_textureRecords.push_back(record);
            return record;
        });
        Library::SetMaterialParameterRecordBuilder([this](PatternEditor* editor, const std::vector<Material*>& materials,
                                                          std::vector<std::unique_ptr<Material>> before, int level) {
            // The copies can only be moved on, since a vector of unique_ptr cannot be copied.
            auto* record = new MaterialParameterRecord(editor, materials, std::move(before), level);
            m_parameterRecords.push_back(record);
            return record;
        });
        m_editor = std::make_unique<PatternEditor>();
        // The editor has to be in the scene tree: with it taken out, loading to the selected
        // fabrics asserts, as a later test shows.
        Library::Instance().GetSceneRoot().AddChild(m_editor.get());
    }

    void TearDown() override
    {
        // The tree holds a plain pointer to the editor, so the editor is unhooked before it is
        // destroyed; otherwise the shared root would keep a dangling child.
        Library::Instance().GetSceneRoot().RemoveChild(m_editor.get());
        m_editor.reset();  // its records give their counts back
        InstallUndoRecordBuilders();
        MaterialsGLFixture::TearDown();
    }

    // Writes a 4 x 4 picture of one colour and returns its path. The three channels differ (30,
    // 60, 90), which the stitch preset test relies on to tell colour from grey. Calling it again
    // with the same name writes to the same path.
    QString Picture(const QString& name)
    {
        const QString path = PathOf(name);
        EXPECT_TRUE(Pictures::WritePicture(path, 4, 4, 24, Pictures::Uniform({30, 60, 90})));
        return path;
    }

    static size_t TextureCount() { return Library::Instance().GetTextures().size(); }

    std::unique_ptr<PatternEditor> m_editor;
    std::vector<TextureChangeRecord*> m_textureRecords;
    std::vector<MaterialParameterRecord*> m_parameterRecords;
};

TEST_F(LibraryMaterialsGLTest, LoadedTexturesShareThePictureAndRememberItsFolder)
{
    Library& library = Library::Instance();
    const QString path = Picture(QStringLiteral("remembered.png"));
    const size_t before = TextureCount();
    Texture* first = library.LoadTexture(path, QString());
    Texture* second = library.LoadTexture(path, QString());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two loads give two Texture objects over one Image, so both are counted in the library while
    // the picture itself is held once.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetImage(), second->GetImage());
    EXPECT_EQ(TextureCount(), before + 2);
    EXPECT_EQ(first->GetPreview()->size(), QSize(61, 19));
    // In the store the texture rows' dialogs read.
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    // Despite its key, the setting holds the folder with a trailing slash and not the path of the
    // picture.
    EXPECT_EQ(settings.value(QStringLiteral("LastLoadedTextureImageFilePath")).toString(),
              QFileInfo(path).absolutePath() + QStringLiteral("/"));
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentTexture).GetFilePath(), path);

    // A picture that is not there gives null and leaves no half-made texture in the library's
    // list.
    EXPECT_EQ(library.LoadTexture(PathOf(QStringLiteral("missing.png")), QString()), nullptr);
    EXPECT_EQ(TextureCount(), before + 2);
}

TEST_F(LibraryMaterialsGLTest, MtlRecordsBecomeMaterialsWithTheirMaps)
{
    Picture(QStringLiteral("ambient.png"));
    Picture(QStringLiteral("diffuse.png"));
    Picture(QStringLiteral("specular.png"));
    MtlMaterial record;
    record.m_material.SetName(QStringLiteral("wool"));
    record.m_material.SetFaceSpecular(0x0408, vec4(0.5f, 0.5f, 0.5f, 1.0f));
    record.m_diffuseMap = QStringLiteral("diffuse.png");
    record.m_specularMap = QStringLiteral("specular.png");
    // This file is never written, so the opacity map must drop out without spoiling the other
    // maps.
    record.m_opacityMap = QStringLiteral("missing.png");
    // The maps are bare file names and are looked up in this folder, which needs its closing
    // slash.
    record.m_folder = Folder() + QStringLiteral("/");

    Library& library = Library::Instance();
    // With true a single map is taken: the diffuse one, although the specular picture exists as
    // well.
    Material* single = library.CreateMaterialFromMtl(record, true);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetName(), QStringLiteral("wool"));
    EXPECT_EQ(single->GetFrontSpecular().x, 0.5f);
    ASSERT_EQ(single->GetTextureList().size(), 1u);
    EXPECT_EQ(single->GetTexture(0)->GetFilePath(), QFileInfo(PathOf(QStringLiteral("diffuse.png"))).absoluteFilePath());
    const auto& materials = library.GetMaterials();
    EXPECT_NE(std::find(materials.begin(), materials.end(), single), materials.end());

    record.m_ambientMap = QStringLiteral("ambient.png");
    // With false every map whose picture exists is taken, three of the four named. The list comes
    // out as kinds 2, 1, 3, so it is not sorted by kind and a reader should not index it as if it
    // were.
    Material* all = library.CreateMaterialFromMtl(record, false);
    ASSERT_EQ(all->GetTextureList().size(), 3u);
    EXPECT_EQ(all->GetTextureList()[0]->GetKind(), 2);
    EXPECT_EQ(all->GetTextureList()[1]->GetKind(), 1);
    EXPECT_EQ(all->GetTextureList()[2]->GetKind(), 3);
    // The textures went to the new materials; the record's own material stays bare, so one record
    // can serve several calls.
    EXPECT_TRUE(record.m_material.GetTextureList().empty());
}

TEST_F(LibraryMaterialsGLTest, TextureSlotChangeWithoutUndoPutsOneTextureEverywhere)
{
    Library& library = Library::Instance();
    Fabric a;
    Fabric b;
    std::vector<FaceMaterial*> targets = {a.GetFaceMaterial(0), b.GetFaceMaterial(0)};
    Texture* old = library.LoadTexture(Picture(QStringLiteral("old.png")), QString());
    // The kind is set before the texture is given to the face, since the face finds its textures
    // by kind.
    old->SetKind(3);
    targets[0]->SetTexture(old);
    std::vector<Texture*> previous;
    std::vector<Texture*> added;
    ASSERT_TRUE(library.SetMaterialsTextureSlot(targets, {}, Picture(QStringLiteral("new.png")), false, previous,
                                                added, 3, 0));
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], added[1]);
    // Same order as the targets. The second face had nothing of kind 3, so its entry is null and
    // not left out, which keeps the two lists in step.
    EXPECT_EQ(previous, (std::vector<Texture*>{old, nullptr}));
    EXPECT_EQ(targets[0]->GetTexture(3), added[0]);
    EXPECT_EQ(targets[1]->GetTexture(3), added[0]);
    EXPECT_EQ(added[0]->GetKind(), 3);
    // One count for each of the two faces and none left over, as no undo record was asked for.
    EXPECT_EQ(added[0]->GetReferCount(), 2);
    EXPECT_TRUE(m_textureRecords.empty());
}

TEST_F(LibraryMaterialsGLTest, TextureSlotChangeRefusesWithoutTargetsOrPicture)
{
    Library& library = Library::Instance();
    Fabric fabric;
    // Starts with one entry, so that a refused call that cleared or extended the list would be
    // noticed.
    std::vector<Texture*> previous = {nullptr};
    std::vector<Texture*> added;
    const size_t before = TextureCount();
    EXPECT_FALSE(library.SetMaterialsTextureSlot({}, {}, Picture(QStringLiteral("p.png")), true, previous, added, 0, 0));
    EXPECT_FALSE(library.SetMaterialsTextureSlot({fabric.GetFaceMaterial(0)}, {}, PathOf(QStringLiteral("none.png")),
                                                 true, previous, added, 0, 0));
    // A text file under a picture's name: it exists, so it gets past a check for a missing file
    // and has to be refused when its contents are read.
    const QString text = PathOf(QStringLiteral("text.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    EXPECT_FALSE(library.SetMaterialsTexture({fabric.GetFaceMaterial(0)}, {}, text, true, previous, added, 0));
    EXPECT_EQ(TextureCount(), before);
    EXPECT_EQ(previous.size(), 1u);  // untouched
    EXPECT_EQ(fabric.GetFaceTexture(0), nullptr);
}

TEST_F(LibraryMaterialsGLTest, UndoableSlotChangeHandsItsCountsToTheRecord)
{
    Library& library = Library::Instance();
    Fabric fabric;
    FaceMaterial* face = fabric.GetFaceMaterial(0);
    Texture* old = library.LoadTexture(Picture(QStringLiteral("before.png")), QString());
    face->SetTexture(old);
    std::vector<Texture*> previous;
    std::vector<Texture*> added;
    // This call takes a side but no slot, and the record then shows side 1 and slot 0.
    ASSERT_TRUE(library.SetMaterialsTexture({face}, {}, Picture(QStringLiteral("after.png")), true, previous, added, 1));
    ASSERT_EQ(m_textureRecords.size(), 1u);
    const TextureChangeRecord& record = *m_textureRecords[0];
    EXPECT_EQ(record.m_previous, (std::vector<Texture*>{old}));
    EXPECT_EQ(record.m_added, added);
    EXPECT_EQ(record.m_side, 1u);
    EXPECT_EQ(record.m_slot, 0);
    EXPECT_EQ(m_editor->GetUndoStack().size(), 1u);
    // The replaced texture lives on for undo; the new one has the face's
    // count and the record's.
    EXPECT_EQ(old->GetReferCount(), 1);
    EXPECT_EQ(added[0]->GetReferCount(), 2);

    // Without a record builder the counts come straight back.
    Library::SetFaceTextureRecordBuilder(nullptr);
    // Undo is still asked for, but with no builder there is no record to hold a count. Only the
    // face's count remains, and the undo stack stays at one entry.
    ASSERT_TRUE(library.SetMaterialsTexture({face}, {}, Picture(QStringLiteral("third.png")), true, previous, added, 0));
    EXPECT_EQ(added[0]->GetReferCount(), 1);
    EXPECT_EQ(m_editor->GetUndoStack().size(), 1u);
}

TEST_F(LibraryMaterialsGLTest, FabricsAlreadyShowingTheFileAreLeftAlone)
{
    Library& library = Library::Instance();
    const QString path = Picture(QStringLiteral("same.png"));
    Fabric showing;
    Fabric other;
    showing.GetFaceMaterial(0)->SetTexture(library.LoadTexture(path, QString()));
    Texture* shown = showing.GetFaceTexture(0);
    const size_t before = TextureCount();
    // The face already shows this file, so it is listed as unchanged and keeps its own Texture
    // object. The call still succeeds and still makes a record.
    EXPECT_TRUE(library.SetFabricsTexture(QFileInfo(path).absoluteFilePath(), {&showing}, 0, 0));
    ASSERT_EQ(m_textureRecords.size(), 1u);
    EXPECT_TRUE(m_textureRecords[0]->m_changed.empty());
    EXPECT_EQ(m_textureRecords[0]->m_unchanged, (std::vector<FaceMaterial*>{showing.GetFaceMaterial(0)}));
    EXPECT_EQ(TextureCount(), before + 1);  // loaded once all the same
    EXPECT_EQ(showing.GetFaceTexture(0), shown);

    // A back face that is not there reads as the front face.
    EXPECT_TRUE(library.SetFabricsTexture(QFileInfo(path).absoluteFilePath(), {&other}, 0, 1));
    ASSERT_EQ(m_textureRecords.size(), 2u);
    // Side 1 was asked for, yet the recorded face is face 0, because this fabric has no back face
    // of its own.
    EXPECT_EQ(m_textureRecords[1]->m_changed, (std::vector<FaceMaterial*>{other.GetFaceMaterial(0)}));
    EXPECT_NE(other.GetFaceTexture(0), nullptr);
}

TEST_F(LibraryMaterialsGLTest, FabricsTextureFromAMissingPictureFailsAndChangesNothing)
{
    Library& library = Library::Instance();
    Fabric fabric;
    // The result is false only because there was a fabric to change; the same missing path with an
    // empty list succeeds below.
    EXPECT_FALSE(library.SetFabricsTexture(PathOf(QStringLiteral("missing.png")), {&fabric}, 0, 0));
    EXPECT_EQ(fabric.GetFaceTexture(0), nullptr);
    EXPECT_TRUE(m_textureRecords.empty());
    // No fabric asks for nothing, which is no failure.
    EXPECT_TRUE(library.SetFabricsTexture(PathOf(QStringLiteral("missing.png")), {}, 0, 0));
}

TEST_F(LibraryMaterialsGLTest, RemovingAKindKeepsACopyOfEachFaceForUndo)
{
    Library& library = Library::Instance();
    Fabric first;
    Fabric second;
    // Gives the second fabric a back face of its own. Without it side 1 would read as the front,
    // and the test could not tell the sides apart.
    second.SetFaceMaterial(1, new FaceMaterial);
    for (FaceMaterial* face : {first.GetFaceMaterial(0), second.GetFaceMaterial(1)}) {
        face->SetTexture(library.LoadTexture(Picture(QStringLiteral("base.png")), QString()));
        Texture* specular = library.LoadTexture(Picture(QStringLiteral("shine.png")), QString());
        // Kind 3 is the one removed below; the base picture keeps the kind it was loaded with.
        specular->SetKind(3);
        face->SetTexture(specular);
    }
    // The last list names one side per fabric: side 0 of the first and side 1 of the second.
    library.RemoveFabricsTexture({&first, &second}, 3, {0, 1});
    EXPECT_EQ(first.GetFaceMaterial(0)->GetTexture(3), nullptr);
    EXPECT_EQ(second.GetFaceMaterial(1)->GetTexture(3), nullptr);
    EXPECT_NE(second.GetFaceMaterial(0), second.GetFaceMaterial(1));
    ASSERT_EQ(m_parameterRecords.size(), 1u);
    const MaterialParameterRecord& record = *m_parameterRecords[0];
    EXPECT_EQ(record.m_level, 0);
    EXPECT_EQ(record.m_materials,
              (std::vector<Material*>{first.GetFaceMaterial(0), second.GetFaceMaterial(1)}));
    ASSERT_EQ(record.m_before.size(), 2u);
    // The copy was taken before the removal, so it still has the kind 3 texture that the live face
    // has lost.
    EXPECT_NE(record.m_before[1]->GetTexture(3), nullptr);

    Tandrel::Test::AssertionRecorder recorder;
    // One fabric with two sides breaks the pairing, which is reported by one assertion and makes
    // no second record.
    library.RemoveFabricsTexture({&first}, 3, {0, 1});
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(m_parameterRecords.size(), 1u);
}

// Bug reports name the same place whatever folder the program was built in.
TEST_F(LibraryMaterialsGLTest, BrokenTexturePreconditionsReportTheirFixedPlaces)
{
    const QString picture = Picture(QStringLiteral("p.png"));
    Fabric fabric;
    struct Case {
        const char* what;
        std::function<void(Library&)> misuse;
        // The line number the assertion must report, compared as it stands. It is not a position
        // in this test, so moving code here does not change it.
        int line;
    };
    const Case cases[] = {
        {"a side missing for a fabric", [&](Library& library) { library.RemoveFabricsTexture({&fabric}, 3, {}); },
         1578},
        {"no pattern editor",
         [&](Library& library) {
             // The editor is taken out for this one call and put back at once, because the later
             // cases and TearDown expect it under the root.
             library.GetSceneRoot().RemoveChild(m_editor.get());
             library.LoadTextureToSelectedFabrics(nullptr, picture, 0);
             library.GetSceneRoot().AddChild(m_editor.get());
         },
         1639},
        {"a fabric without a face", [&](Library& library) { library.SetFabricsTexture(picture, {nullptr}, 0, 0); },
         1664},
        {"no material to change",
         [&](Library& library) {
             std::vector<Texture*> previous;
             std::vector<Texture*> added;
             // The list holds one null face, a different misuse from the empty list, which is
             // refused with false.
             library.SetMaterialsTextureSlot({nullptr}, {}, picture, false, previous, added, 0, 0);
         },
         1718},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case, so the lists compared below hold this case's assertions
        // alone. Comparing whole vectors also demands exactly one assertion.
        Tandrel::Test::AssertionRecorder recorder;
        c.misuse(Library::Instance());
        EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/Ingredient/Library")}) << c.what;
        EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{c.line}) << c.what;
    }
    // None of the misuses may leave anything to undo.
    EXPECT_TRUE(m_textureRecords.empty());
    EXPECT_TRUE(m_parameterRecords.empty());
}

TEST_F(LibraryMaterialsGLTest, AStitchPresetShowsItsPictureGreyOnlyWhenItsColourIsAdjusted)
{
    const QString picture = Picture(QStringLiteral("stitch.png"));
    for (const bool adjusted : {false, true}) {
        StitchProperty stitch;
        stitch.InitPropertyDefaults();
        auto* front = new FaceMaterial;
        stitch.SetFaceMaterial(Material2D::kFront, front);
        Texture* texture = Library::Instance().LoadTexture(picture, QString());
        ASSERT_NE(texture, nullptr);
        front->SetTexture(texture);
        // White has equal channels, so any hue in the thumbnail comes from the picture and not
        // from the face colour.
        front->SetColor(vec3(1.0f, 1.0f, 1.0f));
        front->SetDesaturation(adjusted);
        ASSERT_EQ(front->IsDesaturated(), adjusted);
        const QString path = PathOf(adjusted ? QStringLiteral("Grey.STP") : QStringLiteral("Plain.STP"));
        ASSERT_TRUE(stitch.SavePreset(path));

        // The thumbnail is read back from the saved preset, so the test covers what was written to
        // the file and not just the state in memory.
        FileHeader header(path, kHeaderAccessQFile, kFileTypeSTP, QStringLiteral("r"));
        QPixmap thumbnail;
        ASSERT_TRUE(header.GetThumbnail(thumbnail));
        const QRgb pixel = thumbnail.toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
        // The source pixel (30, 60, 90) fails this test unless the colour was taken out, so both
        // passes of the loop mean something.
        const bool grey = qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        EXPECT_EQ(grey, adjusted) << "adjusted " << adjusted << ", pixel " << std::hex << pixel;
    }
}

TEST_F(LibraryMaterialsGLTest, StitchSpaceWritesThePictureOnceAndSharesItsImage)
{
    Library& library = Library::Instance();
    const QString source = PathOf(QStringLiteral("stitch.png"));
    ASSERT_TRUE(Pictures::WritePicture(source, 20, 10, 24, Pictures::Uniform({10, 20, 200}), FIF_PNG, 2834));
    Material a;
    Material b;
    // Each material gets its own Texture on the same source picture, so sharing after the change
    // has to come from the generated image.
    for (Material* material : {&a, &b})
        material->SetTexture(library.LoadTexture(source, QString()));
    a.SetStitchSpace(source, 0.5f, 1.0f, 0.4f);
    // The arguments are space, length and thickness, but the name puts length first: 0.5, 1 and
    // 0.4 become "Length 1 Space 0.5 Thick 0.4". The two blanks after the dot belong to the name.
    const QString generated = PathOf(QStringLiteral("Generated/stitch.  Length 1 Space 0.5 Thick 0.4.png"));
    ASSERT_TRUE(QFileInfo::exists(generated));
    const QDateTime written = QFileInfo(generated).lastModified();
    QFile::setPermissions(generated, QFile::ReadOwner);  // a second write would fail
    b.SetStitchSpace(source, 0.5f, 1.0f, 0.4f);
    // An unchanged time stamp and a single file in the folder together show that the second call
    // reused the picture.
    EXPECT_EQ(QFileInfo(generated).lastModified(), written);
    EXPECT_EQ(QDir(PathOf(QStringLiteral("Generated"))).entryList(QDir::Files).size(), 1);
    ASSERT_NE(a.GetTexture(0)->GetImage(), nullptr);
    EXPECT_EQ(a.GetTexture(0)->GetImage(), b.GetTexture(0)->GetImage());
    // The source is 20 x 10, so this size shows that the texture now holds the generated picture.
    EXPECT_EQ(a.GetTexture(0)->GetImage()->GetWidth(), 42);
    EXPECT_EQ(a.GetTexture(0)->GetImage()->GetHeight(), 11);
    // Makes the file writable again, since some platforms, Windows among them, refuse to delete a
    // read-only file.
    QFile::setPermissions(generated, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(LibraryMaterialsGLTest, StitchSpaceTellsWhyItChangedNothing)
{
    Library& library = Library::Instance();
    const QString source = PathOf(QStringLiteral("thread.png"));
    const QString unresolved = PathOf(QStringLiteral("unresolved.bmp"));
    ASSERT_TRUE(Pictures::WritePicture(source, 20, 10, 24, Pictures::Uniform({1, 2, 3}), FIF_PNG, 2834));
    // Same size and colour as the other picture, but written with 0 for the resolution, which is
    // what the last case below depends on.
    ASSERT_TRUE(Pictures::WritePicture(unresolved, 20, 10, 24, Pictures::Uniform({1, 2, 3}), FIF_BMP, 0));
    Material bare;
    Material textured;
    textured.SetTexture(library.LoadTexture(source, QString()));
    Image* before = textured.GetTexture(0)->GetImage();
    struct Case {
        Material* material;
        QString source;
        const char* message;
    };
    // Each case gets one step further than the one before: the source is missing, then the source
    // is there but the material has no texture, then both are there and making the new picture
    // fails.
    const Case cases[] = {
        {&textured, PathOf(QStringLiteral("none.png")),
         "Material::SetStitchSpace. Failed to find stitch source image file."},
        {&bare, source, "Material::SetStitchSpace. Failed to find global texture instance."},
        {&textured, unresolved, "Material::SetStitchSpace. Failed to change the stitch image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Capture has to start before the call. The whole output is compared, so one message
        // without a line break is expected and nothing else.
        testing::internal::CaptureStderr();
        c.material->SetStitchSpace(c.source, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    // After all three failures the textured material still points to the image it started with,
    // and the bare one has gained no texture.
    EXPECT_EQ(textured.GetTexture(0)->GetImage(), before);
    EXPECT_TRUE(bare.GetTextureList().empty());
}

}  // namespace
}  // namespace Tandrel
