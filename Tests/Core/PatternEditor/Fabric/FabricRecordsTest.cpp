// Undo records of the fabric list, fabric values and face use.
#include "Common/RecordIO.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReAddFabric.h"
#include "PatternEditor/UndoScene/UnReDeleteFabric.h"
#include "PatternEditor/UndoScene/UnReFabricValues.h"
#include "PatternEditor/UndoScene/UnReSetFaceMaterial.h"
#include "PatternEditor/UndoScene/UnReSetMaterialParameter.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// The cast makes name lookup start in Element, so Element's Select is called even if Fabric
// declares one that hides it.
void FabricRecordsSelect(Fabric* fabric)
{
    static_cast<Element*>(fabric)->Select();
}

// The fabrics of one test, with the state the law compares.
class FabricRecordsFabrics : public Tandrel::Test::FabricTestScope {
public:
    // Name, active, selected, back and side use, shear of every document fabric.
    static std::string State()
    {
        std::string text;
        // The text follows list order, so a fabric that returns at another place counts as a
        // difference. B of the two fabric set-up reads "B active back shear=555.000000 red=...;",
        // with the front's red at the end to make a colour edit visible.
        for (Fabric* fabric : Library::Instance().GetFabricList()) {
            text += fabric->GetName().toStdString() + (fabric->IsActive() ? " active" : " inactive") +
                    (fabric->IsSelected() ? " selected" : "") + (fabric->IsFaceUsed(Material2D::kBack) ? " back" : "") +
                    (fabric->IsFaceUsed(Material2D::kSide) ? " side" : "") +
                    " shear=" + std::to_string(fabric->GetShear()) +
                    " red=" + std::to_string(fabric->GetFaceMaterial(0)->GetColor().x) + ";";
        }
        return text;
    }
};

// Joins a set-up and an edit into one scene for the law check. The constructor builds the fabrics,
// Edit makes the change by hand and returns the record that describes it, and State gives the text
// to compare.
class FabricRecordsLawScene : public Tandrel::Test::RecordLawScene {
public:
    using EditFunction = std::function<UnReFunction*(PatternEditor&, FabricRecordsFabrics&)>;
    FabricRecordsLawScene(const std::function<void(FabricRecordsFabrics&)>& setUp, EditFunction edit)
        : m_edit(std::move(edit))
    {
        // Runs in the constructor body, when m_fabrics already exists. The set-up is used just
        // here and is not kept, while the edit is stored because it is called later.
        setUp(m_fabrics);
    }
    std::string State() const override { return FabricRecordsFabrics::State(); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_edit(editor, m_fabrics); }

private:
    FabricRecordsFabrics m_fabrics;
    EditFunction m_edit;
};

// The returned factory holds copies of both functions, so it stays usable after the arguments are
// gone and builds a new scene on each call.
Tandrel::Test::RecordLawCase FabricRecordsLawCase(std::string name, std::function<void(FabricRecordsFabrics&)> setUp,
                                         FabricRecordsLawScene::EditFunction edit)
{
    return {std::move(name), [setUp, edit](PatternEditor&) {
                return std::make_unique<FabricRecordsLawScene>(setUp, edit);
            }};
}

// Gives the edits something to lose: a selection on A, and a changed shear and a back face on B.
// The cases rely on the order, with A at index 0 and B at index 1.
void FabricRecordsTwoFabrics(FabricRecordsFabrics& fabrics)
{
    FabricRecordsSelect(fabrics.Make("A"));
    Fabric* b = fabrics.Make("B");
    b->SetShear(555.0f);
    b->SetFaceUsed(true, Material2D::kBack);
}

TEST(FabricRecordsLaw, EveryRecordKeepsTheLaw)
{
    const std::vector<Tandrel::Test::RecordLawCase> cases = {
        FabricRecordsLawCase("add a fabric selected", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics& fabrics) -> UnReFunction* {
                                 // Selection and list are captured before Make, because Make
                                 // already puts C in the document list and the record needs the
                                 // state without it.
                                 const auto before = Tandrel::Test::DocumentSelection();
                                 ElementVector<Fabric*> listBefore;
                                 Library::Instance().CopyFabricList(listBefore);
                                 Fabric* added = fabrics.Make("C");
                                 // Clearing first leaves C as the whole selection, which is then
                                 // captured as the state after the edit.
                                 Library::Instance().UnselectAll();
                                 FabricRecordsSelect(added);
                                 return new UnReAddFabric(&editor, listBefore, {added}, before,
                                                          Tandrel::Test::DocumentSelection());
                             }),
        FabricRecordsLawCase("delete two fabrics", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics&) -> UnReFunction* {
                                 const auto before = Tandrel::Test::DocumentSelection();
                                 // A copy of the document list, so the record's fabrics do not
                                 // depend on later changes to it.
                                 const std::vector<Fabric*> doomed(Library::Instance().GetFabricList().begin(),
                                                                   Library::Instance().GetFabricList().end());
                                 std::vector<bool> wasActive;
                                 for (Fabric* fabric : doomed) {
                                     // Read before Deactivate, since afterwards each entry would
                                     // be false. The flags are parallel to doomed, and undo needs
                                     // them to tell which fabrics to make active again.
                                     wasActive.push_back(fabric->IsActive());
                                     fabric->Deactivate();
                                 }
                                 Library::Instance().UnselectAll();
                                 return new UnReDeleteFabricList(&editor, doomed, wasActive, before,
                                                                 Tandrel::Test::DocumentSelection());
                             }),
        FabricRecordsLawCase("reset a fabric", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics&) -> UnReFunction* {
                                 Fabric* b = Library::Instance().GetFabricList()[1];
                                 std::vector<std::unique_ptr<Fabric>> copies;
                                 // Taken before the reset, while B still has shear 555 and its
                                 // back face. The record becomes the owner of the copy.
                                 copies.push_back(std::make_unique<Fabric>(*b, false));
                                 b->ResetToDefault();
                                 return new UnReResetFabric(&editor, std::move(copies), {b});
                             }),
        FabricRecordsLawCase("switch the side face on", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics&) -> UnReFunction* {
                                 Fabric* a = Library::Instance().GetFabricList()[0];
                                 a->SetFaceUsed(true, Material2D::kSide);
                                 // A had no side face, so the old face handed to the record is
                                 // null and undo has to leave the side unused.
                                 return new UnReSetFaceMaterial(&editor, {a}, {nullptr}, Material2D::kSide);
                             }),
        FabricRecordsLawCase("switch the back face off", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics&) -> UnReFunction* {
                                 Fabric* b = Library::Instance().GetFabricList()[1];
                                 FaceMaterial* old = b->GetFaceMaterialOrNull(Material2D::kBack);
                                 // The record's own count has to be taken before the switch, which
                                 // gives up the fabric's count. Without it the face would drop to
                                 // 0 and could be purged while undo still needs it.
                                 old->PlusRefer();
                                 b->SetFaceUsed(false, Material2D::kBack);
                                 return new UnReSetFaceMaterial(&editor, {b}, {old}, Material2D::kBack);
                             }),
        FabricRecordsLawCase("change a face colour", FabricRecordsTwoFabrics,
                             [](PatternEditor& editor, FabricRecordsFabrics&) -> UnReFunction* {
                                 Material* front = Library::Instance().GetFabricList()[0]->GetFaceMaterial(0);
                                 std::vector<std::unique_ptr<Material>> before;
                                 // The record gets a pointer to the live material and a full copy
                                 // of its earlier values, so the copy has to come before SetColor.
                                 // The new red of 0.25 is what State shows.
                                 before.push_back(std::make_unique<Material>(*front));
                                 front->SetColor(vec3(0.25f, 0.5f, 0.75f));
                                 return new UnReSetMaterialParameter(&editor, {front}, std::move(before), 0);
                             }),
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

// The creators with the records the undo module installs.
class FabricRecordsCreatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the real builders in place. They are shared by the whole program, so the tests here
        // do not rely on what another test left installed.
        InstallUndoRecordBuilders();
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }
    void TearDown() override
    {
        int sync = -1;
        int saved = -1;
        // Records point at fabrics and hold counts on them, so the stack is emptied while the
        // fabrics still exist. The two indices are needed for the call, and their results are not
        // used.
        m_editor.RemoveNonAvatarRecords(sync, saved);
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        Library::Instance().SetMainFrame(nullptr);
    }
    size_t StackSize() const { return m_editor.GetUndoStack().size(); }

    // Members are destroyed in reverse order, so the fabrics go before the editor. That is why
    // TearDown has to drop the records itself.
    PatternEditor m_editor;
    FabricRecordsFabrics m_fabrics;
};

TEST_F(FabricRecordsCreatorTest, AddUndoRestoresListAndSelectionAndDropPurgesTheFabric)
{
    Fabric* a = m_fabrics.Make("A");
    FabricRecordsSelect(a);
    auto* added = new Fabric(QStringLiteral("Added"));
    // The handle can be asked after the fabric is deleted, when the raw pointer must no longer be
    // followed.
    const ElementHandle addedHandle(added);
    Library::Instance().AddFabric(added, true);
    ASSERT_EQ(StackSize(), 1u);
    // A new fabric starts with no count, so this one was taken by adding it with an undo step.
    EXPECT_EQ(added->GetReferCount(), 1);

    m_editor.Undo();
    EXPECT_EQ(Library::Instance().GetFabricList().size(), 1u);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(added->IsSelected());
    m_editor.Redo();
    EXPECT_EQ(Library::Instance().GetFabricList().back(), added);
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(a->IsSelected());

    // Undone and dropped, nothing lists the fabric: it is purged.
    m_editor.Undo();
    // A new record discards the undone add from the redo side. That record was the last holder of
    // the fabric, which goes with it.
    m_editor.PushUndo(new UnReFunction(&m_editor));
    EXPECT_EQ(addedHandle.Get(), nullptr);
    EXPECT_NE(ElementHandle(a).Get(), nullptr);
}

TEST_F(FabricRecordsCreatorTest, AddWithoutSelectionMakesNoStep)
{
    auto* quiet = new Fabric(QStringLiteral("Quiet"));
    // The count acts as an outside holder while the fabric is added without a step.
    quiet->PlusRefer();
    Library::Instance().AddFabric(quiet, false);
    EXPECT_EQ(StackSize(), 0u);
    quiet->MinusRefer();
    // The fabric stands in the library and in the list, so both entries go before the delete. One
    // left behind would dangle into later tests.
    std::erase(Library::Instance().GetFabricLibrary(), quiet);
    std::erase(Library::Instance().GetFabricList(), quiet);
    delete quiet;
}

TEST_F(FabricRecordsCreatorTest, DeleteKeepsTheLastFabricAndHoldsTheDeletedOne)
{
    Fabric* only = m_fabrics.Make("Only");
    // The last fabric of the document is not deleted: it stays active and no step is made.
    Library::Instance().DeleteFabric(only);
    EXPECT_TRUE(only->IsActive());
    EXPECT_EQ(StackSize(), 0u);

    // A fabric nobody else counts survives a purge while its record lives.
    auto* loose = new Fabric(QStringLiteral("Loose"));
    const ElementHandle looseHandle(loose);
    // Put into both containers by hand, which makes no step and takes no count. With two fabrics
    // in the list the delete below is allowed.
    Library::Instance().GetFabricLibrary().push_back(loose);
    Library::Instance().GetFabricList().push_back(loose);
    Library::Instance().DeleteFabric(loose);
    ASSERT_EQ(StackSize(), 1u);
    EXPECT_FALSE(loose->IsActive());
    Tandrel::Test::PurgeUnreferencedFabrics();
    ASSERT_NE(looseHandle.Get(), nullptr);
    m_editor.Undo();
    EXPECT_TRUE(loose->IsActive());
    m_editor.Redo();
    EXPECT_FALSE(loose->IsActive());

    int sync = -1;
    int saved = -1;
    // Dropping the record returns its count, so the fabric falls to 0 and the next purge deletes
    // it. The same purge spared it while the record lived.
    m_editor.RemoveNonAvatarRecords(sync, saved);
    EXPECT_EQ(loose->GetReferCount(), 0);
    Tandrel::Test::PurgeUnreferencedFabrics();
    EXPECT_EQ(looseHandle.Get(), nullptr);
}

TEST_F(FabricRecordsCreatorTest, FaceUseWithoutSelectedFabricMakesNoStep)
{
    // Make does not select the fabric, so the switch finds nothing to act on and must not push an
    // empty step.
    m_fabrics.Make("Unselected");
    SetFaceUsedOnSelectedFabrics(true, Material2D::kBack, true);
    EXPECT_EQ(StackSize(), 0u);
}

TEST_F(FabricRecordsCreatorTest, BackFaceOnUndoneAndRedoneKeepsTheClonedFace)
{
    Fabric* a = m_fabrics.Make("A");
    FabricRecordsSelect(a);
    SetFaceUsedOnSelectedFabrics(true, Material2D::kBack, true);
    ASSERT_EQ(StackSize(), 1u);
    // Remembered so that redo can be checked for bringing back this same object and not a second
    // clone. The single count moves from the fabric to the record on undo and back again on redo.
    FaceMaterial* cloned = a->GetFaceMaterialOrNull(Material2D::kBack);
    ASSERT_NE(cloned, nullptr);

    m_editor.Undo();
    EXPECT_FALSE(a->IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(a->GetFaceMaterialOrNull(Material2D::kBack), nullptr);
    EXPECT_EQ(cloned->GetReferCount(), 1);  // the record's
    m_editor.Redo();
    EXPECT_TRUE(a->IsFaceUsed(Material2D::kBack));
    EXPECT_EQ(a->GetFaceMaterialOrNull(Material2D::kBack), cloned);
    EXPECT_EQ(cloned->GetReferCount(), 1);  // the fabric's
}

TEST_F(FabricRecordsCreatorTest, ResetUndoBringsBackTheFacesAndValues)
{
    Fabric* a = m_fabrics.Make("A");
    a->SetShear(321.0f);
    a->SetFaceUsed(true, Material2D::kSide);
    // ResetFabrics acts on the list it is called on, so a local list with one entry limits the
    // reset to a.
    FabricLibrary list;
    list.push_back(a);
    list.ResetFabrics();
    ASSERT_EQ(StackSize(), 1u);
    EXPECT_FALSE(a->IsFaceUsed(Material2D::kSide));
    // A reset takes values and faces back to their defaults but leaves the name.
    EXPECT_EQ(a->GetName(), QStringLiteral("A"));

    m_editor.Undo();
    EXPECT_FLOAT_EQ(a->GetShear(), 321.0f);
    EXPECT_TRUE(a->IsFaceUsed(Material2D::kSide));
    m_editor.Redo();
    EXPECT_FALSE(a->IsFaceUsed(Material2D::kSide));
    EXPECT_NE(a->GetShear(), 321.0f);
}

TEST_F(FabricRecordsCreatorTest, FileLoadRecordsOnlyWhenSomeFabricLoaded)
{
    MainFrameBase frame;
    Library::Instance().SetMainFrame(&frame);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stiff.fab"));
    {
        // The inner scope destroys the stored fabric and closes the file before any load, so 777
        // can reach a just by way of the file.
        Fabric stored(QStringLiteral("Stiff"));
        stored.SetShear(777.0f);
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        ASSERT_NE(file, nullptr);
        WriteI32(file, 4);
        stored.WriteBody(file);
        std::fclose(file);
    }
    Fabric* a = m_fabrics.Make("A");
    a->SetShear(1.0f);
    FabricLibrary list;
    list.push_back(a);

    // A failed load returns false and leaves the stack alone, although a record was asked for.
    // Otherwise the user would get an undo step that does nothing.
    EXPECT_FALSE(list.LoadFabricFile(dir.filePath(QStringLiteral("missing.fab")), true));
    EXPECT_EQ(StackSize(), 0u);

    EXPECT_TRUE(list.LoadFabricFile(path, true));
    ASSERT_EQ(StackSize(), 1u);
    EXPECT_FLOAT_EQ(a->GetShear(), 777.0f);
    m_editor.Undo();
    EXPECT_FLOAT_EQ(a->GetShear(), 1.0f);
    // Undo has to bring back the whole fabric as it was before the load, name included, and not
    // just the shear.
    EXPECT_EQ(a->GetName(), QStringLiteral("A"));
    m_editor.Redo();
    EXPECT_FLOAT_EQ(a->GetShear(), 777.0f);
}

}  // namespace
}  // namespace Tandrel
