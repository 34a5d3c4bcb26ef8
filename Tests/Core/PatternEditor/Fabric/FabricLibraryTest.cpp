// Operations on lists of fabrics and their undo records.
#include "Common/RecordIO.h"
#include "Core/ModelTestSupport.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// Swaps the three record builders for lambdas that keep their arguments in the members below and
// return a bare UnReFunction, so a test can check what an operation asked to have recorded without
// running a real undo.
class FabricLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambdas capture this and sit in static setters, so they must be replaced before the
        // fixture is destroyed. A second record overwrites the kept arguments, and m_records alone
        // tells how many were made.
        FabricLibrary::SetResetRecordBuilder(
            [this](PatternEditor* editor, std::vector<std::unique_ptr<Fabric>> copies, const std::vector<Fabric*>& fabrics) {
                m_copies = std::move(copies);
                m_fabrics = fabrics;
                ++m_records;
                return new UnReFunction(editor);
            });
        FabricLibrary::SetLoadRecordBuilder(
            [this](PatternEditor* editor, std::vector<std::unique_ptr<Fabric>> copies, const std::vector<Fabric*>& fabrics) {
                m_copies = std::move(copies);
                m_fabrics = fabrics;
                ++m_records;
                return new UnReFunction(editor);
            });
        FabricLibrary::SetFaceUseRecordBuilder([this](PatternEditor* editor, const std::vector<Fabric*>& fabrics,
                                                      const std::vector<FaceMaterial*>& oldFaces,
                                                      const std::vector<FaceMaterial*>& newFaces, uint32_t side) {
            // A real record would own one count on each old face. This lambda takes that duty
            // over, and TearDown gives the counts back.
            m_fabrics = fabrics;
            m_oldFaces = oldFaces;
            m_newFaces = newFaces;
            m_side = side;
            ++m_records;
            return new UnReFunction(editor);
        });
    }

    void TearDown() override
    {
        // Comes first because the installed lambdas still point at this fixture.
        InstallUndoRecordBuilders();
        // The record's counts on the faces it kept go back with it.
        for (FaceMaterial* face : m_oldFaces) {
            // A null entry stands for a fabric that had no face on the switched side.
            if (face != nullptr)
                face->MinusRefer();
        }
        m_oldFaces.clear();
        m_copies.clear();
        DetachEditor();
        Library& library = Library::Instance();
        // The list held pointers to locals of the test body, which are destroyed before TearDown
        // runs, so it is emptied without touching the fabrics.
        library.GetFabricList().clear();
        library.SetMainFrame(nullptr);
        // Runs after the counts were given back, so the old faces no longer have a holder here.
        library.DeleteUnreferencedMaterials();
    }

    void AttachEditor()
    {
        // The operations find their editor through the scene root. A test that wants a record must
        // attach it first.
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        m_attached = true;
    }
    void DetachEditor()
    {
        // The flag lets a test detach halfway and TearDown detach again without removing a child
        // that is not there.
        if (m_attached)
            Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        m_attached = false;
    }

    PatternEditor m_editor;
    bool m_attached = false;
    int m_records = 0;
    std::vector<std::unique_ptr<Fabric>> m_copies;
    std::vector<Fabric*> m_fabrics;
    std::vector<FaceMaterial*> m_oldFaces;
    std::vector<FaceMaterial*> m_newFaces;
    uint32_t m_side = 0;
};

TEST_F(FabricLibraryTest, IndexOfAndSelectedActiveFabrics)
{
    // Counts the assertion raised by the lookup of a fabric outside the list. The lookup of c
    // raises none, so the total is 1.
    Tandrel::Test::AssertionRecorder recorder;
    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    Fabric c(QStringLiteral("C"));
    FabricLibrary list;
    list.assign({&a, &b, &c});
    EXPECT_EQ(list.IndexOf(&c), 2);
    Fabric outside(QStringLiteral("X"));
    EXPECT_EQ(list.IndexOf(&outside), -1);
    EXPECT_EQ(recorder.AssertionCount(), 1);

    a.Select();
    c.Select();
    c.SetActive(false);
    // The output starts with one entry to show that results are appended. Of the list, b is not
    // selected and c is not active, so just a is added.
    std::vector<Fabric*> out{&outside};
    list.GetSelectedActiveFabrics(out);
    EXPECT_EQ(out, (std::vector<Fabric*>{&outside, &a}));

    list.UnselectAll();
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(c.IsSelected());
}

// Without patterns nothing is in use: every flag of the list is cleared.
TEST_F(FabricLibraryTest, InUseFlagsAreRecomputed)
{
    AttachEditor();
    Fabric a(QStringLiteral("A"));
    a.SetInUse(true);
    FabricLibrary list;
    list.push_back(&a);
    list.UpdateInUseFlags();
    EXPECT_FALSE(a.IsInUse());
}

TEST_F(FabricLibraryTest, ResetFabricsMakesOneRecordOfShallowCopies)
{
    // An empty list makes no record even with an editor attached.
    FabricLibrary empty;
    AttachEditor();
    empty.ResetFabrics();
    EXPECT_EQ(m_records, 0);

    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    // Each fabric gets a different change, so a swapped or shared copy would show. The comparison
    // copy of a must be made before the reset wipes the side face.
    a.SetFaceUsed(true, Material2D::kSide);
    b.SetDensity(0.02f);
    const Fabric aBefore(a, true);
    FabricLibrary list;
    list.assign({&a, &b});
    list.ResetFabrics();
    ASSERT_EQ(m_records, 1);
    // Copies and fabrics run in parallel: the copy at 0 belongs to a, the one at 1 to b.
    EXPECT_EQ(m_fabrics, (std::vector<Fabric*>{&a, &b}));
    ASSERT_EQ(m_copies.size(), 2u);
    EXPECT_TRUE(m_copies[0]->IsEqual(&aBefore));
    EXPECT_FLOAT_EQ(m_copies[1]->GetDensity(), 0.02f);
    EXPECT_FALSE(a.IsFaceUsed(Material2D::kSide));
    EXPECT_FLOAT_EQ(b.GetDensity(), PatternPhysicalProperty().m_Density);
    EXPECT_EQ(m_editor.GetUndoStack().size(), 1u);

    // Without a pattern editor the fabrics are reset without a record.
    DetachEditor();
    b.SetDensity(0.03f);
    list.ResetFabrics();
    EXPECT_EQ(m_records, 1);
    EXPECT_FLOAT_EQ(b.GetDensity(), PatternPhysicalProperty().m_Density);
}

TEST_F(FabricLibraryTest, SwitchingTheBackOffRecordsTheOldFaces)
{
    AttachEditor();
    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    Fabric inactive(QStringLiteral("C"));
    FaceMaterial* backA = a.SetFaceUsed(true, Material2D::kBack);
    FaceMaterial* backC = inactive.SetFaceUsed(true, Material2D::kBack);
    for (Fabric* fabric : {&a, &b, &inactive}) {
        fabric->Select();
        // The switch works on the document's fabric list, so the fabrics have to be in it and not
        // just selected.
        Library::Instance().GetFabricList().push_back(fabric);
    }
    inactive.SetActive(false);

    a.SetBackSameAsFront(true);  // acts on every selected active fabric
    ASSERT_EQ(m_records, 1);
    EXPECT_EQ(m_side, Material2D::kBack);
    EXPECT_EQ(m_fabrics, (std::vector<Fabric*>{&a, &b}));
    // Old faces are parallel to the fabrics: a gives its back face, b had none and gives null.
    EXPECT_EQ(m_oldFaces, (std::vector<FaceMaterial*>{backA, nullptr}));
    EXPECT_TRUE(m_newFaces.empty());
    EXPECT_FALSE(a.IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(backA->GetReferCount(), 1);  // the record's count keeps it for undo
    EXPECT_TRUE(inactive.IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(inactive.GetFaceMaterialOrNull(Material2D::kBack), backC);
}

TEST_F(FabricLibraryTest, SwitchingTheSideOnMakesDeepCopiesOfTheFronts)
{
    AttachEditor();
    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    // A colour of its own lets the later comparison prove that the content of a's front was
    // copied.
    a.GetFaceMaterial(0)->SetColor(vec3(0.3f, 0.2f, 0.1f));
    for (Fabric* fabric : {&a, &b}) {
        fabric->Select();
        Library::Instance().GetFabricList().push_back(fabric);
    }
    SetFaceUsedOnSelectedFabrics(true, Material2D::kSide, true);
    ASSERT_EQ(m_records, 1);
    ASSERT_EQ(m_newFaces.size(), 2u);
    EXPECT_EQ(m_oldFaces, (std::vector<FaceMaterial*>{nullptr, nullptr}));
    // The recorded new face is the very object the fabric now uses. It is separate from the front
    // but equal to it, and takes its name from the fabric and the side.
    EXPECT_EQ(m_newFaces[0], a.GetFaceMaterialOrNull(Material2D::kSide));
    EXPECT_NE(m_newFaces[0], a.GetFaceMaterial(0));
    EXPECT_TRUE(m_newFaces[0]->IsEqual(*a.GetFaceMaterial(0)));
    EXPECT_EQ(m_newFaces[0]->GetName(), QStringLiteral("A_SIDE"));
}

TEST_F(FabricLibraryTest, WithoutARecordTheOldFacesAreGivenUp)
{
    AttachEditor();
    Fabric a(QStringLiteral("A"));
    FaceMaterial* back = a.SetFaceUsed(true, Material2D::kBack);
    a.Select();
    Library::Instance().GetFabricList().push_back(&a);
    // With the last argument false no record takes a count on the old face, so switching off
    // brings it to 0.
    SetFaceUsedOnSelectedFabrics(false, Material2D::kBack, false);
    EXPECT_EQ(m_records, 0);
    EXPECT_EQ(back->GetReferCount(), 0);
}

TEST_F(FabricLibraryTest, LoadingAFileIntoFabricsWithAndWithoutUndo)
{
    MainFrameBase frame;
    Library::Instance().SetMainFrame(&frame);
    AttachEditor();
    QTemporaryDir dir;
    Fabric stored(QStringLiteral("S"));
    stored.SetShear(555.0f);
    const QString path = dir.filePath(QStringLiteral("s.fab"));
    {
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
        ASSERT_NE(file, nullptr);
        // The loader expects this leading integer and then the fabric body. Closing the file
        // flushes both to disk before the load.
        WriteI32(file, 4);
        stored.WriteBody(file);
        std::fclose(file);
    }
    Fabric a(QStringLiteral("A"));
    Fabric b(QStringLiteral("B"));
    FabricLibrary list;
    list.assign({&a, &b});
    list.LoadFabricFile(path, false);
    EXPECT_EQ(m_records, 0);
    EXPECT_FLOAT_EQ(a.GetShear(), 555.0f);
    EXPECT_FLOAT_EQ(b.GetShear(), 555.0f);
    EXPECT_EQ(b.GetFilePath(), path);

    // Moves a away from the file's 555, so the copy shows whether it was taken before the load (1)
    // or after it (555).
    a.SetShear(1.0f);
    list.LoadFabricFile(path, true);
    ASSERT_EQ(m_records, 1);
    ASSERT_EQ(m_copies.size(), 2u);
    EXPECT_FLOAT_EQ(m_copies[0]->GetShear(), 1.0f);
    // The copy has a front face of its own, so loading into a cannot change what undo would bring
    // back.
    EXPECT_NE(m_copies[0]->GetFaceMaterial(0), a.GetFaceMaterial(0));
    EXPECT_FLOAT_EQ(a.GetShear(), 555.0f);
}

}  // namespace
}  // namespace Tandrel
