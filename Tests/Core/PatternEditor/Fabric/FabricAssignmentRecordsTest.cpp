// Undo records of fabric assignment, fabric files dropped onto shapes and
// face material resets, with their creators.
#include "Common/RecordIO.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReChangeFabric.h"
#include "PatternEditor/UndoScene/UnReLoadFabric.h"
#include "PatternEditor/UndoScene/UnReResetMaterial.h"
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

// Fabrics and shapes of one test; the shapes go before the fabrics.
class FabricAssignScene {
public:
    Fabric* Make(const char* name) { return m_fabrics.Make(name); }
    void Keep(Fabric* fabric) { m_fabrics.Keep(fabric); }
    // Each shape is held through its own pointer, so the address returned stays valid when the
    // vector grows.
    FabricShape2D* Shape(Fabric* fabric, const vec2& offset, float angle)
    {
        m_shapes.push_back(std::make_unique<FabricShape2D>());
        FabricShape2D* shape = m_shapes.back().get();
        shape->SetFabric(fabric);
        shape->SetTextureOffset(offset);
        shape->SetTextureAngle(angle);
        return shape;
    }
    // Keeps the order of creation. The records pair shapes with fabrics by index, so this order
    // has to match the before and after lists.
    std::vector<FabricShape2D*> Shapes() const
    {
        std::vector<FabricShape2D*> shapes;
        for (const auto& shape : m_shapes)
            shapes.push_back(shape.get());
        return shapes;
    }

    // Every listed fabric (faces, front colour, face sizes) and every shape
    // (fabric, offset, angle).
    std::string State() const
    {
        // Tests compare these texts to tell whether undo and redo brought everything back. Numbers
        // are printed with six decimals, so smaller differences do not show.
        std::string text;
        // Walks the library's list and not the fabrics made here, so a fabric that an undo takes
        // off the list disappears from the text as well.
        for (Fabric* fabric : Library::Instance().GetFabricList()) {
            text += fabric->GetName().toStdString() + (fabric->IsSelected() ? " selected" : "");
            for (uint32_t side = 0; side < 3; ++side) {
                // A face that is switched off leaves the text altogether, so switching it shows as
                // a change, while the material it still holds does not count.
                if (!fabric->IsFaceUsed(side))
                    continue;
                const Material* material = fabric->GetMaterial(side);
                const vec2 size = fabric->GetTextureSize(side);
                text += " face" + std::to_string(side) + " red=" + std::to_string(material->GetColor().x) +
                        " size=" + std::to_string(size.x) + "x" + std::to_string(size.y);
            }
            text += ";";
        }
        // A shape without a fabric prints a dash. HasFabric is asked first, so no name is read
        // from a missing fabric.
        for (const auto& shape : m_shapes) {
            text += " shape " + (shape->HasFabric() ? shape->GetFabric()->GetName().toStdString() : std::string("-")) +
                    " offset=" + std::to_string(shape->GetTextureOffset().x) + "," +
                    std::to_string(shape->GetTextureOffset().y) + " angle=" + std::to_string(shape->GetTextureAngle());
        }
        return text;
    }

private:
    // Declared before the shapes and so destroyed after them: no shape is left naming a fabric
    // that the scope has already let go.
    Tandrel::Test::FabricTestScope m_fabrics;
    std::vector<std::unique_ptr<FabricShape2D>> m_shapes;
};

// Adapts a FabricAssignScene to the record law check: the set-up fills the scene once, State gives
// the text to compare, and Edit makes the change and returns the record for it.
class FabricAssignLawScene : public Tandrel::Test::RecordLawScene {
public:
    using EditFunction = std::function<UnReFunction*(PatternEditor&, FabricAssignScene&)>;
    FabricAssignLawScene(const std::function<void(FabricAssignScene&)>& setUp, EditFunction edit)
        : m_edit(std::move(edit))
    {
        // The scene member is already built when this body runs, so the set-up can fill it. Only
        // the edit is kept, as it is called later.
        setUp(m_scene);
    }
    std::string State() const override { return m_scene.State(); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_edit(editor, m_scene); }

private:
    FabricAssignScene m_scene;
    EditFunction m_edit;
};

// The returned case holds copies of both functions and builds a new scene on each call, so a check
// can start from the same state as often as it needs to.
Tandrel::Test::RecordLawCase FabricAssignLawCase(std::string name, std::function<void(FabricAssignScene&)> setUp,
                                                 FabricAssignLawScene::EditFunction edit)
{
    return {std::move(name),
            [setUp, edit](PatternEditor&) { return std::make_unique<FabricAssignLawScene>(setUp, edit); }};
}

// Fabric A (front only, sized) and B (front and back, red front) on two shapes of A.
void FabricAssignTwoFabrics(FabricAssignScene& scene)
{
    // The order of creation matters: the tests fetch A as entry 0 and B as entry 1 of the
    // library's list. Both shapes start with A, so giving them B changes each one, and their
    // differing offsets and angles would show if a record mixed them up.
    Fabric* a = scene.Make("A");
    a->SetTextureSize(Material2D::kFront, vec2(100.0f, 50.0f));
    Fabric* b = scene.Make("B");
    b->SetFaceUsed(true, Material2D::kBack);
    b->GetFaceMaterial(Material2D::kFront)->SetColor(vec3(0.9f, 0.1f, 0.1f));
    b->SetTextureSize(Material2D::kBack, vec2(30.0f, 40.0f));
    scene.Shape(a, vec2(1.0f, 2.0f), 10.0f);
    scene.Shape(a, vec2(3.0f, 4.0f), 20.0f);
}

// Gives every shape the fabric, as an assignment does.
void FabricAssignGive(FabricAssignScene& scene, Fabric* fabric, std::vector<Fabric*>& before,
                      std::vector<Fabric*>& after)
{
    // The old fabric has to be noted before SetFabric replaces it. With two shapes of A and B
    // assigned, before becomes [A, A] and after [B, B], in the order of Shapes().
    for (FabricShape2D* shape : scene.Shapes()) {
        before.push_back(shape->GetFabric());
        shape->SetFabric(fabric);
        after.push_back(fabric);
    }
}

TEST(FabricAssignRecordsLaw, EveryRecordKeepsTheLaw)
{
    const std::vector<Tandrel::Test::RecordLawCase> cases = {
        FabricAssignLawCase("assign a fabric", FabricAssignTwoFabrics,
                            [](PatternEditor& editor, FabricAssignScene& scene) -> UnReFunction* {
                                std::vector<Fabric*> before;
                                std::vector<Fabric*> after;
                                // Entry 1 is fabric B, which no shape uses yet.
                                FabricAssignGive(scene, Library::Instance().GetFabricList()[1], before, after);
                                return new UnReChangeFabric(&editor, before, after, scene.Shapes());
                            }),
        FabricAssignLawCase("drop a fabric file onto shapes", FabricAssignTwoFabrics,
                            [](PatternEditor& editor, FabricAssignScene& scene) -> UnReFunction* {
                                // The selection and the fabric list are both copied before the new
                                // fabric is made, so they describe the state that undo has to
                                // return to.
                                const auto selectionBefore = Tandrel::Test::DocumentSelection();
                                ElementVector<Fabric*> listBefore;
                                Library::Instance().CopyFabricList(listBefore);
                                Fabric* loaded = scene.Make("Loaded");
                                Library::Instance().UnselectAll();
                                // With everything else unselected first, the selection after the
                                // step holds just the loaded fabric.
                                static_cast<Element*>(loaded)->Select();
                                std::vector<Fabric*> before;
                                std::vector<Fabric*> after;
                                FabricAssignGive(scene, loaded, before, after);
                                // The new fabric is passed separately from the old list, so the
                                // record can take it off the list on undo and put it back on redo.
                                return new UnReLoadFabric(&editor, listBefore, {loaded}, before, after,
                                                          scene.Shapes(), selectionBefore, Tandrel::Test::DocumentSelection());
                            }),
        FabricAssignLawCase("reset the faces of a fabric", FabricAssignTwoFabrics,
                            [](PatternEditor& editor, FabricAssignScene&) -> UnReFunction* {
                                Fabric* b = Library::Instance().GetFabricList()[1];
                                const Material reference;
                                std::vector<std::unique_ptr<Material>> stored;
                                // The front's material is copied before the default overwrites it,
                                // since the record needs the old one for undo.
                                stored.push_back(std::make_unique<Material>(*b->GetMaterial(Material2D::kFront)));
                                b->GetMaterial(Material2D::kFront)->CopyFrom(reference);
                                // The back keeps its material. What changes is that the face is
                                // switched off further down, after its size has been read.
                                stored.push_back(std::make_unique<Material>(*b->GetMaterial(Material2D::kBack)));
                                const std::vector<vec2> sizes = {b->GetTextureSize(Material2D::kFront),
                                                                 b->GetTextureSize(Material2D::kBack)};
                                b->SetFaceUsed(false, Material2D::kBack);
                                // The lists run side by side: entry 0 is B's front and entry 1 is
                                // B's back, each with its stored material and texture size at the
                                // same index.
                                return new UnReResetMaterial(&editor, {b, b}, {Material2D::kFront, Material2D::kBack},
                                                             std::move(stored), {}, {}, sizes);
                            }),
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

// The creators on a pattern editor in the scene.
class FabricAssignCreatorTest : public ::testing::Test {
protected:
    void SetUp() override { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    // The scene is declared after the editor and so is destroyed before it. Removing the records
    // here means that they go while the shapes and fabrics they name still exist.
    void TearDown() override
    {
        int sync = -1;
        int saved = -1;
        m_editor.RemoveNonAvatarRecords(sync, saved);
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        // A main frame set by a test is a local of its body, so the shared library must not carry
        // the pointer into the next test.
        Library::Instance().SetMainFrame(nullptr);
    }
    size_t StackSize() const { return m_editor.GetUndoStack().size(); }

    PatternEditor m_editor;
    FabricAssignScene m_scene;
};

TEST_F(FabricAssignCreatorTest, AssignmentUndoGivesBackFabricOffsetAndAngle)
{
    FabricAssignTwoFabrics(m_scene);
    Fabric* b = Library::Instance().GetFabricList()[1];
    // Shapes 0 and 1 stand at offsets (1, 2) and (3, 4) with angles 10 and 20, all of it part of
    // this text.
    const std::string before = m_scene.State();
    m_editor.AssignFabric(m_scene.Shapes(), b);
    ASSERT_EQ(StackSize(), 1u);
    for (FabricShape2D* shape : m_scene.Shapes())
        EXPECT_EQ(shape->GetFabric(), b);
    // This change is made after the step and has no record of its own. Undo must still bring back
    // (1, 2), and redo must bring back (9, 9), so the record has to pick up the offsets at the
    // moment of undo and not only when it is made.
    m_scene.Shapes()[0]->SetTextureOffset(vec2(9.0f, 9.0f));
    const std::string after = m_scene.State();

    m_editor.Undo();
    EXPECT_EQ(m_scene.State(), before);
    m_editor.Redo();
    EXPECT_EQ(m_scene.State(), after);

    // Undone, nothing but the record counts B; a purge must not take it.
    m_editor.Undo();
    // Takes away the count that would otherwise keep B alive by itself. The PlusRefer at the end
    // returns it, so the count is balanced again before the scene goes.
    b->MinusRefer();
    Tandrel::Test::PurgeUnreferencedFabrics();
    ASSERT_NE(ElementHandle(b).Get(), nullptr);
    // If the purge had taken B, this redo would give the shapes a fabric that no longer exists.
    m_editor.Redo();
    EXPECT_EQ(m_scene.Shapes()[1]->GetFabric(), b);
    b->PlusRefer();
}

// The command pushes a step even when the old and new fabric are the same, so undo and redo have
// to run through it without changing anything.
TEST_F(FabricAssignCreatorTest, AssignmentOfTheFabricShapesHaveLeavesAnEmptyStep)
{
    FabricAssignTwoFabrics(m_scene);
    Fabric* a = Library::Instance().GetFabricList()[0];
    const std::string state = m_scene.State();
    m_editor.AssignFabric(m_scene.Shapes(), a);
    ASSERT_EQ(StackSize(), 1u);
    m_editor.Undo();
    EXPECT_EQ(m_scene.State(), state);
    m_editor.Redo();
    EXPECT_EQ(m_scene.State(), state);
}

// Writes a fabric file of a fabric with that shear.
bool FabricAssignWriteFabric(const QString& path, float shear)
{
    Fabric stored(QStringLiteral("Stiff"));
    stored.SetShear(shear);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    // The file is closed whether or not the writes succeeded. The result of fclose counts too,
    // because buffered data may only reach the disk then and can still fail.
    const bool written = WriteI32(file, 4) && stored.WriteBody(file);
    return std::fclose(file) == 0 && written;
}

TEST_F(FabricAssignCreatorTest, FabricFileDroppedOntoShapesJoinsTheListUntilUndoneAndDropped)
{
    MainFrameBase frame;
    // Set before the first load and taken back in TearDown.
    Library::Instance().SetMainFrame(&frame);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stiff.fab"));
    ASSERT_TRUE(FabricAssignWriteFabric(path, 777.0f));
    FabricAssignTwoFabrics(m_scene);
    // Fabric A is selected beforehand so that the selection change made by the load shows in the
    // state text and undo has something to restore.
    static_cast<Element*>(Library::Instance().GetFabricList()[0])->Select();
    const std::string before = m_scene.State();

    // A file that cannot be opened gives false before anything is touched: no step, and the same
    // fabrics, shapes and selection.
    EXPECT_FALSE(m_editor.LoadFabricOntoShapes(dir.filePath(QStringLiteral("missing.fab")), m_scene.Shapes(),
                                               Tandrel::Test::DocumentSelection()));
    EXPECT_EQ(StackSize(), 0u);
    EXPECT_EQ(m_scene.State(), before);

    ASSERT_TRUE(m_editor.LoadFabricOntoShapes(path, m_scene.Shapes(), Tandrel::Test::DocumentSelection()));
    ASSERT_EQ(StackSize(), 1u);
    ASSERT_EQ(Library::Instance().GetFabricList().size(), 3u);
    // The loaded fabric joins at the end of the list, after A and B.
    Fabric* loaded = Library::Instance().GetFabricList()[2];
    // The handle can still be asked once the fabric is deleted and then gives null, which the
    // plain pointer cannot tell.
    const ElementHandle loadedHandle(loaded);
    EXPECT_FLOAT_EQ(loaded->GetShear(), 777.0f);
    EXPECT_EQ(m_scene.Shapes()[0]->GetFabric(), loaded);
    const std::string after = m_scene.State();

    m_editor.Undo();
    EXPECT_EQ(m_scene.State(), before);
    m_editor.Redo();
    EXPECT_EQ(m_scene.State(), after);

    // The same file again finds the equal fabric: no new fabric, no shape changed.
    ASSERT_TRUE(m_editor.LoadFabricOntoShapes(path, m_scene.Shapes(), Tandrel::Test::DocumentSelection()));
    EXPECT_EQ(Library::Instance().GetFabricList().size(), 3u);
    EXPECT_EQ(m_scene.State(), after);

    // Undone and dropped, nothing lists or uses the loaded fabric: purged.
    m_editor.Undo();
    // The second load was a step of its own although it changed no shape. The first undo takes
    // that step back and this one takes back the load that brought the fabric in.
    m_editor.Undo();
    EXPECT_EQ(m_scene.State(), before);
    // Pushing a new record drops the two undone ones, and with them the last use of the loaded
    // fabric. The list is back to A and B.
    m_editor.PushUndo(new UnReFunction(&m_editor));
    EXPECT_EQ(loadedHandle.Get(), nullptr);
    EXPECT_EQ(Library::Instance().GetFabricList().size(), 2u);
}

TEST_F(FabricAssignCreatorTest, MaterialResetSwitchesFacesOffAndUndoBringsThemBack)
{
    Fabric* a = m_scene.Make("A");
    // Back and side are switched on so that all three faces are in use, each with its own colour.
    // The side also gets a size of its own, which is part of the state text and so has to survive
    // the reset and its undo.
    a->SetFaceUsed(true, Material2D::kBack);
    a->SetFaceUsed(true, Material2D::kSide);
    a->SetTextureSize(Material2D::kSide, vec2(12.0f, 34.0f));
    const vec3 colours[3] = {vec3(0.9f, 0.0f, 0.0f), vec3(0.0f, 0.9f, 0.0f), vec3(0.0f, 0.0f, 0.9f)};
    for (uint32_t side = 0; side < 3; ++side)
        a->GetMaterial(side)->SetColor(colours[side]);
    Fabric* plain = m_scene.Make("Plain");
    const std::string before = m_scene.State();

    // A fabric with only default faces gives nothing to reset.
    EXPECT_FALSE(ResetFaceMaterialsToDefault({plain}, false));
    // Refusing to reset a default fabric also means recording no step.
    EXPECT_EQ(StackSize(), 0u);

    // The plain fabric is passed along and adds nothing, so the call still succeeds with a single
    // step. The function takes no editor, yet the step lands on the one that SetUp hung under the
    // root.
    ASSERT_TRUE(ResetFaceMaterialsToDefault({a, plain}, false));
    ASSERT_EQ(StackSize(), 1u);
    // Back and side are reset by being switched off. The front stays in use and gets the default
    // material instead.
    EXPECT_FALSE(a->IsFaceUsed(Material2D::kBack));
    EXPECT_FALSE(a->IsFaceUsed(Material2D::kSide));
    EXPECT_TRUE(Material().IsEqual(*a->GetMaterial(Material2D::kFront)));
    const std::string after = m_scene.State();

    m_editor.Undo();
    EXPECT_EQ(m_scene.State(), before);
    // Compares the materials themselves, because the state text rounds and covers only faces in
    // use.
    for (uint32_t side = 0; side < 3; ++side)
        EXPECT_FLOAT_EQ(a->GetMaterial(side)->GetColor().x, colours[side].x) << "side " << side;
    m_editor.Redo();
    EXPECT_EQ(m_scene.State(), after);

    // The print texture's reset touches only the front.
    a->SetFaceUsed(true, Material2D::kBack);
    a->GetMaterial(Material2D::kBack)->SetColor(colours[1]);
    a->GetMaterial(Material2D::kFront)->SetColor(colours[0]);
    // With true as the second argument the back stays switched on and keeps its green of 0.9,
    // although its colour is not the default. With false, as above, it would be switched off.
    ASSERT_TRUE(ResetFaceMaterialsToDefault({a}, true));
    EXPECT_TRUE(a->IsFaceUsed(Material2D::kBack));
    EXPECT_FLOAT_EQ(a->GetMaterial(Material2D::kBack)->GetColor().y, colours[1].y);
}

}  // namespace
}  // namespace Tandrel
