// The avatar page in the running main window with the mannequin: what the
// avatar's nodes and render meshes show, the collision rows that act on
// every skin with one record, the style file that keeps their values, and
// a page that outlives the avatar it showed, and the maps of a render
// mesh's material taken off with undo.
#include <GL/glew.h>

#include "CaptureThumbnail.h"
#include "FileDispatcherTestFixture.h"
#include "HostEvents.h"
#include "ObjectBrowserDockWidget.h"
#include "PropertyPageRows.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "ShownMainWindowSuite.h"

#include "Dialog/DialogAvatarEditor.h"
#include "PropertyPage/AvatarPropertyWidget.h"
#include "PropertyPage/GeneralRowBuilder.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinSlider.h"

#include "Common/ProductInfo.h"
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>

#include <cstdlib>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

// Index of the avatar page in the main window's property stack, compared with currentIndex() by
// ShownPage(). The stack's order decides it, so a page inserted ahead of this one breaks every
// page check below.
constexpr int kAvatarPage = 4;
// The captions double as lookup keys: Field() and ShownCaptions() find rows by this text, so it
// has to match the page's caption to the letter, range and unit included.
const QString kSkinOffset = QStringLiteral("Skin Offset [0.00~100.00 mm]");
const QString kStaticFriction = QStringLiteral("Static Friction Coefficient");
const QString kKineticFriction = QStringLiteral("Kinetic Friction Coefficient");
using CollisionRecord = UnReSetParameter<Transformer3D, float>;

// Each test starts with a loaded mannequin, collision values of 3.0, 0.3 and 0.2, and m_page
// pointing at the window's avatar page. The avatar lives in the Library singleton, so a test may
// clear it: the next SetUp() loads it again through LoadMannequin().
class AvatarPage : public ShownMainWindowSuite<AvatarPage> {
protected:
    // Hides the base's static function of the same name, and GoogleTest runs the one it finds on
    // the fixture, so the base version has to be called from here.
    static void SetUpTestSuite()
    {
        // As the program's start-up: removed maps are recorded through these.
        InstallUndoRecordBuilders();
        ShownMainWindowSuite<AvatarPage>::SetUpTestSuite();
    }
    void SetUp() override
    {
        ShownMainWindowSuite<AvatarPage>::SetUp();
        // A failed ASSERT or a skip in the base only leaves the base's SetUp(), so it has to be
        // asked for here before anything touches the window.
        if (HasFatalFailure() || IsSkipped())
            return;
        Library::Instance().SetApplicationMode(1);
        // The first tick sets the scene up; this user keeps the avatar
        // editor from opening over the main window, whose keyboard the page
        // rows need.
        QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("AvatarEditor"))
            .setValue(QStringLiteral("dialogOpenCheckBox"), true);
        Scene3D()->OnTimerTick();
        // The editor may be up in spite of the setting, and Escape closes it, so that typed keys
        // go to the page's rows.
        if (QWidget* avatarEditor = s_built->window->GetAvatarEditor(); avatarEditor && avatarEditor->isVisible())
            QTest::keyClick(avatarEditor, Qt::Key_Escape);
        // Loaded only after the first tick has set the scene up.
        LoadMannequin();
        if (HasFatalFailure())
            return;
        Avatar& avatar = Library::Instance().GetAvatar();
        // Written anew for each test, since the avatar can survive from the test before with
        // edited values. The tests count on these numbers, for example "3.00" in the offset field
        // and 3.0f on every skin after an undo.
        avatar.SetSkinOffset(3.0f);
        avatar.SetStaticFriction(0.3f);
        avatar.SetKineticFriction(0.2f);
        m_page = s_built->window->findChild<AvatarPropertyWidget*>();
        ASSERT_NE(m_page, nullptr);
        // Checked once here because the tests, Done() and TearDown() use the pointer without
        // asking again.
        ASSERT_NE(Editor(), nullptr);
        ActivateForTyping();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() even when SetUp() failed or skipped, so there may be no
        // window to clean up.
        if (s_built == nullptr)
            return;
        // The page lets go of its elements first, then the selection is dropped, and the undo
        // stack is emptied last.
        s_built->window->ChangePropertyWidget({}, false);
        Library::Instance().UnselectAll();
        // The records name the test's objects; none may outlive them.
        Editor()->ClearAll();
    }

    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }
    static PatternEditor* Editor()
    {
        // Null when the window has no 2D view; the undo stack that the tests read belongs to this
        // editor.
        View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    static void LoadMannequin()
    {
        // An avatar left by an earlier test is kept, so the file is read only for the first test
        // or after one that cleared the avatar. The ASSERT macros need a void function and leave
        // only this one, so SetUp() checks HasFatalFailure() afterwards.
        if (!Library::Instance().GetAvatar().IsLoaded()) {
            ASSERT_TRUE(Scene3D()->LoadAvatarStyle(
                GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
            // As after the program's own loads: the scene tree shows it.
            s_built->window->UpdateSceneTreeSelection();
        }
        // Holds for the kept avatar as well as for a fresh load; the tests use the root unchecked.
        ASSERT_NE(Library::Instance().GetAvatar().GetRoot(), nullptr);
    }
    // The stack position is the index of the last record done, so one more gives the number of
    // records done. With position 2 it returns 3, and the next record lands at index 3, which is
    // why tests read GetUndoStack()[before] to get the record an edit has just made.
    int Done() const { return Editor()->GetCurrentStackPosition() + 1; }
    // Fills the page directly, without going through the selection; an empty list takes the
    // elements off it.
    void Show(const std::vector<Element*>& elements) { s_built->window->ChangePropertyWidget(elements, false); }
    int ShownPage() const { return s_built->window->GetPropertyStack()->currentIndex(); }

    template <typename Row>
    Row* RowOf(const QString& caption) const
    {
        return TandrelAppTest::PageRowOf<Row>(*m_page, caption);
    }
    std::set<QString> ShownCaptions() const { return TandrelAppTest::ShownPageCaptions(*m_page); }
    // Null when the page has no such row, so callers assert on the result before typing into it.
    QDoubleSpinBox* Field(const QString& caption) const
    {
        auto* row = RowOf<TRDoubleSpinbox>(caption);
        return row != nullptr ? row->doubleSpinBox : nullptr;
    }

    static std::vector<SkinController*> Skins()
    {
        std::vector<SkinController*> skins;
        Library::Instance().GetAvatar().GetSkinControllers(skins);
        return skins;
    }
    // The avatar's plain 3D nodes and render meshes, in tree order.
    static std::vector<Transformer3D*> AvatarNodes()
    {
        std::vector<Transformer*> subtree;
        Library::Instance().GetAvatar().GetRoot()->CollectSubtree(subtree);
        std::vector<Transformer3D*> nodes;
        for (Transformer* node : subtree) {
            // The cast alone would also accept classes derived from Transformer3D that report
            // another element type; the type check keeps only the plain ones.
            if (auto* node3D = dynamic_cast<Transformer3D*>(node); node3D && node->GetType() == kElementTypeTransformer)
                nodes.push_back(node3D);
        }
        return nodes;
    }
    // Walks the avatar's nodes in subtree order and returns the first mesh of the first render
    // shape that has one, or null when there is none. The primitive mode is not looked at, so a
    // test that relies on triangles has to check it.
    static MatMesh* FirstAvatarMesh()
    {
        std::vector<Transformer*> subtree;
        Library::Instance().GetAvatar().GetRoot()->CollectSubtree(subtree);
        for (Transformer* node : subtree) {
            auto* node3D = dynamic_cast<Transformer3D*>(node);
            if (node3D == nullptr)
                continue;
            for (SceneObject* object : node3D->GetAttachedObjects()) {
                // A shape without a mesh at index 0 is passed over rather than ending the search
                // with null.
                if (auto* shape = dynamic_cast<MatShape*>(object); shape && shape->GetMeshAt(0))
                    return shape->GetMeshAt(0);
            }
        }
        return nullptr;
    }
    // A square scene prop with texture coordinates halfway between the eye
    // and the point it looks at, facing the eye, read from an OBJ file written into
    // folder; its one render mesh has a material of its own.
    static MatMesh* LoadFacingSquare(const QTemporaryDir& folder)
    {
        const Camera& camera = *Scene3D()->GetCamera();
        const vec3 eye = camera.GetPosition();
        // Halfway along the line of sight, so the square lies in the middle of the view.
        const vec3 middle = eye + (camera.GetTarget() - eye) * 0.5f;
        // Half the side is a tenth of the distance to the eye. With the target 10 units away the
        // middle is 5 away, half is 0.5 and the side 1.0; the ratio stays the same at other
        // distances, so the square looks equally large wherever the camera stands.
        const float half = 0.1f * (middle - eye).Length();
        // The camera's own right and up axes turned into world directions, which keeps the square
        // parallel to the picture plane.
        const vec3 right = camera.CameraToWorldDirection(vec3(1.0f, 0.0f, 0.0f)) * half;
        const vec3 up = camera.CameraToWorldDirection(vec3(0.0f, 1.0f, 0.0f)) * half;
        QString text;
        // Corners run bottom left, bottom right, top right, top left, in step with the four vt
        // lines, so corner n takes texture coordinate n.
        for (const vec3& corner : {middle - right - up, middle + right - up, middle + right + up, middle - right + up})
            text += QStringLiteral("v %1 %2 %3\n").arg(corner.x).arg(corner.y).arg(corner.z);
        // Both windings: the square shows whichever side it turns to the eye.
        text += QStringLiteral("vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\nf 1/1 3/3 2/2\nf 1/1 4/4 3/3\n");
        const QString path = folder.filePath(QStringLiteral("square.obj"));
        QFile file(path);
        // Latin-1 has one byte per character, so the bytes written can be compared with the length
        // of the text; a short write counts as a failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) != text.size())
            return nullptr;
        // Closing flushes the text to disk before the loader opens the same path.
        file.close();
        Transformer3D* prop = Scene3D()->LoadSceneProp(path, 1.0f, false, 0, 1, 2, false, false, false);
        // front() on an empty list is undefined, hence the check for attached objects first. Every
        // failure here ends as null for the caller to assert on.
        auto* shape = prop != nullptr && !prop->GetAttachedObjects().empty()
                          ? dynamic_cast<MatShape*>(prop->GetAttachedObjects().front())
                          : nullptr;
        return shape != nullptr ? shape->GetMeshAt(0) : nullptr;
    }
    // Sum of the absolute differences in red, green and blue, from 0 for equal colours to 765 for
    // black against white; alpha is ignored. Pure green (0, 255, 0) against the grey (100, 100,
    // 100) gives 100 + 155 + 100 = 355.
    static int ColourDistance(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    // A click on the element's row of the object browser's scene tree.
    static void ClickInSceneTree(const Element& element)
    {
        ObjectBrowserDockWidget* browser = s_built->window->GetObjectBrowser();
        QTabBar* tabs = browser->m_tabWidget->tabBar();
        // The scene tab is brought to the front by a real click, since the tree can take the mouse
        // only while its tab is the current one.
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(browser->m_tabWidget->indexOf(browser->m_tabScene)).center());
        ASSERT_EQ(browser->m_tabWidget->currentWidget(), browser->m_tabScene);
        SelectTreeCtrl* tree = s_built->window->GetSceneTree();
        // The tree item is looked up by the element's id; without one the ASSERT leaves this
        // function only, so a caller that goes on to use the result checks HasFatalFailure().
        QTreeWidgetItem* item = tree->FindItem(element.GetId());
        ASSERT_NE(item, nullptr);
        // Scrolling comes before the rectangle is read, because scrolling moves the row.
        tree->scrollToItem(item);
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget. With a row starting at 40 and the second column at 200 the click lands
        // at x = 60; a deeply nested row starting at 190 would give 210, so it is held back to
        // 196.
        const QRect row = tree->visualItemRect(item);
        // On the name: the second column switches the display.
        const int x = std::min(row.left() + 20, tree->columnViewportPosition(1) - 4);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
    }

    // Belongs to the window; found again by each SetUp().
    AvatarPropertyWidget* m_page = nullptr;
};

}  // namespace

TEST_F(AvatarPage, TheMenuAndTheSceneTreeShowTheAvatarNodeWithItsMatrixAndCollisionRows)
{
    Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
    ClickInSceneTree(*root);
    if (HasFatalFailure())
        return;
    // The page need not change within the click itself, so the event loop runs until it does or
    // the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ShownPage() == kAvatarPage; }));
    EXPECT_EQ(m_page->GetElements(), std::vector<Element*>{root});
    // Empties the page so that the menu action has to fill it by itself and cannot pass on what
    // the click left there.
    Show({});
    QAction* action = s_built->window->FindAction(QStringLiteral("actionSet_Avatar_Property"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(ShownPage(), kAvatarPage);
    ASSERT_TRUE(m_page->isVisible());
    const std::set<QString> shown = ShownCaptions();
    for (const QString& caption : {QStringLiteral("Name"), QStringLiteral("Matrix"), kSkinOffset, kStaticFriction,
                                   kKineticFriction})
        EXPECT_TRUE(shown.count(caption)) << caption.toStdString() << " hidden";
    // The mesh rows do not apply to a node. "Row 0" does, but it sits inside the Matrix group,
    // which is still folded.
    for (const char* caption : {"Mesh Type", "Element Count", "Material", "Opacity", "Row 0"})
        EXPECT_FALSE(shown.count(QLatin1String(caption))) << caption << " shown";
    EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Name"))->lineEdit->text(), root->GetName());

    Tandrel::TRPropertyItem* matrix = TandrelAppTest::PageGroupOf(*m_page, QStringLiteral("Matrix"));
    ASSERT_NE(matrix, nullptr);
    matrix->ShowSubItem(true);
    auto* row0 = RowOf<TREditor>(QStringLiteral("Row 0"));
    ASSERT_NE(row0, nullptr);
    // Asks whether the row would show whenever the page does, so the answer depends on the fold
    // alone.
    EXPECT_TRUE(row0->isVisibleTo(m_page));
    EXPECT_EQ(row0->lineEdit->text(), GeneralRowBuilder::MatrixRowText(root->GetLocalMatrix(), 0));
    // Folds the group again, as it was found.
    matrix->ShowSubItem(false);

    struct Amount {
        QString caption;
        double maximum;
        double shown;
    };
    for (const Amount& amount : {Amount{kSkinOffset, 100.0, 3.0}, Amount{kStaticFriction, 1.0, 0.3},
                                 Amount{kKineticFriction, 1.0, 0.2}}) {
        SCOPED_TRACE(amount.caption.toStdString());
        QDoubleSpinBox* field = Field(amount.caption);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->decimals(), 2);
        EXPECT_DOUBLE_EQ(field->minimum(), 0.0);
        EXPECT_DOUBLE_EQ(field->maximum(), amount.maximum);
        // The text carries two decimals, so 0.3 has to read "0.30".
        EXPECT_EQ(field->text(), QString::number(amount.shown, 'f', 2));
    }
}

TEST_F(AvatarPage, RenderMeshesShowTheirKindCountAndMaterialWithoutAMatrix)
{
    // A mesh of the real avatar comes first; the hand-built shapes that follow give known kinds
    // and counts.
    MatMesh* avatarMesh = FirstAvatarMesh();
    ASSERT_NE(avatarMesh, nullptr);
    Show({avatarMesh});
    ASSERT_EQ(ShownPage(), kAvatarPage);
    EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Mesh Type"))->lineEdit->text(), avatarMesh->GetMeshTypeText());
    EXPECT_TRUE(ShownCaptions().count(QStringLiteral("Material")));

    // Declared ahead of the shapes that take pointers to them, so both are destroyed after those
    // shapes.
    Material material;
    std::vector<Material*> materials{&material};
    struct Case {
        const char* what;
        uint32_t mode;
        uint32_t indexes;
        std::vector<int32_t> polygons;
        const char* kind;
        const char* count;
    };
    // Triangles and lines are counted from the indexes: 300 / 3 = 100 and 300 / 2 = 150. Fans and
    // strips are counted by their polygon lists instead: 5 + 4 + 3 = 12 indexes make 3 fans, and 4
    // + 4 = 8 indexes make 2 strips.
    const Case cases[] = {
        {"triangles", IndexedMesh::kTriangles, 300, {}, "TRIANGLE", "100"},
        {"lines", IndexedMesh::kLines, 300, {}, "LINE", "150"},
        {"fans", IndexedMesh::kTriangleFan, 12, {5, 4, 3}, "TRIANGLE FAN", "3"},
        {"strips", IndexedMesh::kTriangleStrip, 8, {4, 4}, "TRIANGLE STRIP", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape geometry;
        // The mesh gets its mode, index count and polygon list before the render shape is built
        // over the geometry.
        IndexedMesh& list = geometry.AddMesh(c.mode);
        list.SetIndexCount(c.indexes);
        list.GetPolygonCounts() = c.polygons;
        MatShape render(false, false, geometry, &materials);
        MatMesh* mesh = render.GetMeshAt(0);
        ASSERT_NE(mesh, nullptr);
        Show({mesh});
        ASSERT_EQ(ShownPage(), kAvatarPage);
        EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Mesh Type"))->lineEdit->text(), QLatin1String(c.kind));
        EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Element Count"))->lineEdit->text(), QLatin1String(c.count));
        const std::set<QString> shown = ShownCaptions();
        for (const char* caption : {"Name", "Mesh Type", "Element Count", "Material", "Diffuse Color", "Opacity"})
            EXPECT_TRUE(shown.count(QLatin1String(caption))) << caption << " hidden";
        for (const QString& caption : {QStringLiteral("Matrix"), kSkinOffset, kStaticFriction})
            EXPECT_FALSE(shown.count(caption)) << caption.toStdString() << " shown";

        // The render shape itself: no matrix, no mesh rows, no material.
        Show({&render});
        const std::set<QString> shapeRows = ShownCaptions();
        EXPECT_TRUE(shapeRows.count(QStringLiteral("Name")));
        for (const char* caption : {"Matrix", "Mesh Type", "Material", "Opacity"})
            EXPECT_FALSE(shapeRows.count(QLatin1String(caption))) << caption << " shown on the shape";
    }

    // The material rows edit the mesh's own material, with one record.
    Shape geometry;
    geometry.AddMesh(IndexedMesh::kTriangles).SetIndexCount(300);
    MatShape render(false, false, geometry, &materials);
    // Set before the page is filled, so the row starts from a known 100 and the undo has a value
    // to return to.
    material.SetOpacityPercent(100);
    Show({render.GetMeshAt(0)});
    auto* opacity = RowOf<TRSpinSlider>(QStringLiteral("Opacity"));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->spinBox->value(), 100);
    const int before = Done();
    Tandrel::Test::TypeAndReturn(opacity->spinBox, QStringLiteral("40"));
    EXPECT_EQ(material.GetOpacityPercent(), 40);
    ASSERT_EQ(Done(), before + 1);
    Editor()->Undo();
    EXPECT_EQ(material.GetOpacityPercent(), 100);
    Editor()->Redo();
    EXPECT_EQ(material.GetOpacityPercent(), 40);
    // Takes the mesh off the page while the local shape and material still exist.
    Show({});
}

// A click on a render mesh's row selects that mesh alone, as one selection
// record: the page shows its kind and count, and undo and redo take the
// selection and the page back and forth.
TEST_F(AvatarPage, ARenderMeshRowOfTheSceneTreeShowsTheMeshAsOneSelectionRecord)
{
    MatMesh* mesh = FirstAvatarMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetIndexedMesh(), nullptr);
    // The expected "TRIANGLE" and the division of the index count by 3 hold only for this mode.
    ASSERT_EQ(mesh->GetIndexedMesh()->GetMode(), IndexedMesh::kTriangles);
    // Starts with nothing selected, so the click is a real change and has to leave exactly one
    // record.
    Library::Instance().UnselectAll();
    s_built->window->UpdateSceneTreeSelection();
    const int before = Done();

    ClickInSceneTree(*mesh);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QTest::qWaitFor([this] { return ShownPage() == kAvatarPage; }));
    EXPECT_TRUE(mesh->IsSelected());
    EXPECT_FALSE(mesh->GetOwner()->IsSelected()) << "the mesh alone, not its shape";
    EXPECT_EQ(m_page->GetElements(), std::vector<Element*>{mesh});
    // Run after the click and again after the redo, which has to bring back the rows and not just
    // the page.
    const auto expectMeshRows = [this, mesh] {
        const std::set<QString> shown = ShownCaptions();
        for (const char* caption : {"Mesh Type", "Element Count", "Material"})
            EXPECT_TRUE(shown.count(QLatin1String(caption))) << caption << " hidden";
        EXPECT_FALSE(shown.count(QStringLiteral("Matrix")));
        EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Mesh Type"))->lineEdit->text(), QStringLiteral("TRIANGLE"));
        EXPECT_EQ(RowOf<TREditor>(QStringLiteral("Element Count"))->lineEdit->text(),
                  QString::number(mesh->GetIndexedMesh()->GetIndexCount() / 3));
    };
    expectMeshRows();
    ASSERT_EQ(Done(), before + 1);
    // The click's record sits at index before, the count of records done ahead of it.
    EXPECT_NE(dynamic_cast<UnReSelection*>(Editor()->GetUndoStack()[size_t(before)]), nullptr);

    // The same row again changes nothing and records nothing.
    ClickInSceneTree(*mesh);
    EXPECT_EQ(Done(), before + 1);

    Editor()->Undo();
    EXPECT_FALSE(mesh->IsSelected());
    // Undo goes back to the empty selection, which does not choose the avatar page.
    EXPECT_NE(ShownPage(), kAvatarPage);
    Editor()->Redo();
    EXPECT_TRUE(mesh->IsSelected());
    EXPECT_FALSE(mesh->GetOwner()->IsSelected());
    ASSERT_EQ(ShownPage(), kAvatarPage);
    EXPECT_EQ(m_page->GetElements(), std::vector<Element*>{mesh});
    expectMeshRows();
}

// The collision values belong to the whole avatar: an edit with two of its nodes on the page has
// to reach all the skins, yet be undone in a single step.
TEST_F(AvatarPage, SkinOffsetOnTwoAvatarNodesReachesEverySkinAsOneRecord)
{
    const std::vector<Transformer3D*> nodes = AvatarNodes();
    ASSERT_GE(nodes.size(), 2u);
    const std::vector<SkinController*> skins = Skins();
    // An empty list would let everySkinHas() return true without comparing anything.
    ASSERT_FALSE(skins.empty());
    Show({nodes[0], nodes[1]});
    ASSERT_EQ(ShownPage(), kAvatarPage);
    QDoubleSpinBox* offset = Field(kSkinOffset);
    QDoubleSpinBox* staticFriction = Field(kStaticFriction);
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(staticFriction, nullptr);
    // Takes the getter as a member pointer so one check serves both offset and friction. It
    // compares exactly: a skin must hold the very float of the literal, not one close to it.
    const auto everySkinHas = [&skins](float (SkinController::*getter)() const, float value) {
        for (SkinController* skin : skins) {
            if ((skin->*getter)() != value)
                return false;
        }
        return true;
    };

    const int before = Done();
    Tandrel::Test::TypeAndReturn(offset, QStringLiteral("5"));
    EXPECT_TRUE(everySkinHas(&SkinController::GetSkinOffset, 5.0f));
    ASSERT_EQ(Done(), before + 1) << "one record for both nodes";
    EXPECT_NE(dynamic_cast<CollisionRecord*>(Editor()->GetUndoStack()[size_t(before)]), nullptr);
    Editor()->Undo();
    EXPECT_TRUE(everySkinHas(&SkinController::GetSkinOffset, 3.0f));
    Editor()->Redo();
    EXPECT_TRUE(everySkinHas(&SkinController::GetSkinOffset, 5.0f));

    // A new edit after an undo discards the undone one.
    Editor()->Undo();
    // Fills the rows from the nodes again, so the field's text can be checked against the undone
    // value.
    Show({nodes[0], nodes[1]});
    EXPECT_EQ(offset->text(), QStringLiteral("3.00"));
    Tandrel::Test::TypeAndReturn(staticFriction, QStringLiteral("0.55"));
    EXPECT_TRUE(everySkinHas(&SkinController::GetStaticFriction, 0.55f));
    EXPECT_TRUE(everySkinHas(&SkinController::GetSkinOffset, 3.0f));
    // The count goes from before to before + 1 with the offset, back to before with the undo, and
    // to before + 1 with the friction, which has taken the place of the undone record.
    ASSERT_EQ(Done(), before + 1);
    Editor()->Redo();
    EXPECT_TRUE(everySkinHas(&SkinController::GetSkinOffset, 3.0f)) << "nothing left to redo";
    Editor()->Undo();
    EXPECT_TRUE(everySkinHas(&SkinController::GetStaticFriction, 0.3f));
}

TEST_F(AvatarPage, CollisionValuesAreInTheStyleFileAfterSaveAndReopen)
{
    Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
    Show({root});
    struct Entry {
        QString caption;
        const char* typed;
    };
    // All three values differ from those SetUp() writes, so a reopened avatar that merely kept the
    // starting values would fail.
    for (const Entry& entry :
         {Entry{kSkinOffset, "7.5"}, Entry{kStaticFriction, "0.45"}, Entry{kKineticFriction, "0.25"}}) {
        QDoubleSpinBox* field = Field(entry.caption);
        ASSERT_NE(field, nullptr) << entry.caption.toStdString();
        Tandrel::Test::TypeAndReturn(field, QLatin1String(entry.typed));
    }
    const QTemporaryDir folder;
    const QString style = folder.filePath(QStringLiteral("look.avt"));
    // The file's thumbnail comes from the 3D window, with the capture the
    // program installs at start-up.
    g_pMainWindow = s_built->window;
    CaptureThumbnail::Install();
    // The result is kept and asserted only after the two clean-up lines: an ASSERT at this point
    // would leave the test with the capture installed and the global window pointer set.
    const bool saved = SaveAvatarStyleFile(style);
    CaptureThumbnail::Uninstall();
    g_pMainWindow = nullptr;
    ASSERT_TRUE(saved);

    // Page and undo stack let go of the nodes before the avatar is cleared, so the style loads
    // into an empty library and the values can only come from the file.
    Show({});
    Editor()->ClearAll();
    Library::Instance().ClearAvatar();
    ASSERT_TRUE(Scene3D()->LoadAvatarStyle(style, false, true));
    s_built->window->UpdateSceneTreeSelection();
    // The path of the model just loaded, kept for the clean-up at the end. Anything inside the
    // temporary folder is removed along with it, so only a path elsewhere needs removing by hand.
    const QString model = Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
    Avatar& avatar = Library::Instance().GetAvatar();
    EXPECT_FLOAT_EQ(avatar.GetSkinOffset(), 7.5f);
    EXPECT_FLOAT_EQ(avatar.GetStaticFriction(), 0.45f);
    EXPECT_FLOAT_EQ(avatar.GetKineticFriction(), 0.25f);
    s_built->window->FindAction(QStringLiteral("actionSet_Avatar_Property"))->trigger();
    ASSERT_EQ(ShownPage(), kAvatarPage);
    EXPECT_EQ(Field(kSkinOffset)->text(), QStringLiteral("7.50"));
    EXPECT_EQ(Field(kKineticFriction)->text(), QStringLiteral("0.25"));
    // The reopened style's model was unpacked into a folder of its own.
    if (!model.startsWith(folder.path()))
        RemoveFolderTree(model);
}

TEST_F(AvatarPage, RowsHideOnceTheAvatarIsGoneAndNothingReachesItsNodes)
{
    s_built->window->FindAction(QStringLiteral("actionSet_Avatar_Property"))->trigger();
    ASSERT_EQ(ShownPage(), kAvatarPage);
    QDoubleSpinBox* offset = Field(kSkinOffset);
    ASSERT_NE(offset, nullptr);
    Tandrel::Test::TypeAndReturn(offset, QStringLiteral("4"));
    // Counts the edit to 4, whose record still names the avatar that is about to go.
    const int recorded = Done();

    // Another avatar's load removes this one while the page shows it.
    Library::Instance().ClearAvatar();
    ASSERT_EQ(Library::Instance().GetAvatar().GetRoot(), nullptr);
    // The field is still there to type into, but the edit has no node to act on and must not leave
    // a record.
    Tandrel::Test::TypeAndReturn(offset, QStringLiteral("9"));
    EXPECT_EQ(Done(), recorded) << "no node left to write";
    // Gives the page back the elements it holds itself, so the rows have to hide because the
    // avatar is gone and not because of a new choice.
    m_page->UpdateFromSelection(m_page->GetElements());
    EXPECT_FALSE(offset->isVisible());
    s_built->window->UpdateSceneTreeSelection();
    EXPECT_NE(ShownPage(), kAvatarPage);

    // A 3D node of no avatar still chooses the page: none of its rows may
    // go on naming the removed avatar's nodes.
    Transformer3D stray(QStringLiteral("Stray"));
    Show({&stray});
    ASSERT_EQ(ShownPage(), kAvatarPage);
    EXPECT_TRUE(m_page->isVisible());
    const std::set<QString> shown = ShownCaptions();
    for (const QString& caption :
         {QStringLiteral("Name"), QStringLiteral("Matrix"), QStringLiteral("Material"), kSkinOffset, kStaticFriction})
        EXPECT_FALSE(shown.count(caption)) << caption.toStdString() << " shown";
    // The stray node is a local, so the page drops it before the test ends.
    Show({});

    // The record of the removed avatar reaches nothing of the next one.
    ASSERT_EQ(Done(), recorded);
    // The last record done is at index recorded - 1: the offset edit made on the avatar since
    // removed.
    ASSERT_NE(dynamic_cast<CollisionRecord*>(Editor()->GetUndoStack()[size_t(recorded - 1)]), nullptr);
    LoadMannequin();
    ASSERT_EQ(Done(), recorded);
    // Read just before the undo, so the check needs no assumption about the value a fresh
    // mannequin starts with. The undo has to leave it as it is.
    const float offsetNow = Library::Instance().GetAvatar().GetSkinOffset();
    Editor()->Undo();
    EXPECT_FLOAT_EQ(Library::Instance().GetAvatar().GetSkinOffset(), offsetNow);
}

TEST_F(AvatarPage, ADeletedMapLeavesTheDrawnMeshWithOneRecordThatBringsBackTheSameTexture)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MatMesh* mesh = LoadFacingSquare(folder);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetIndexedMesh(), nullptr);
    // Without texture coordinates the map would not be laid over the square, and the colour checks
    // would have nothing to measure.
    ASSERT_GT(mesh->GetIndexedMesh()->GetTexCoordSetCount(), 0u);
    Material* material = mesh->GetMeshMaterial();
    ASSERT_NE(material, nullptr);
    // Lists of pointers: comparing them later shows whether the same texture objects are back, not
    // just equal ones.
    const std::vector<Texture*> texturesAtStart = material->GetTextureList();
    const std::vector<int32_t> channelsAtStart = mesh->GetTextureChannels();

    const vec2 window = Scene3D()->GetCamera()->WorldToWindow(mesh->GetPosition());
    // Window coordinates count y from the bottom and widget pixels from the top, hence the flip:
    // in a widget 600 high, y = 200 becomes 400.
    const QPoint probe(static_cast<int>(window.x), m_widget->height() - static_cast<int>(window.y));
    ASSERT_TRUE(QRect(QPoint(), m_widget->size()).contains(probe));
    // Asks for a repaint, lets the events run so that it happens, then grabs the widget and reads
    // the one pixel on the square.
    const auto drawn = [this, probe] {
        m_widget->update();
        QCoreApplication::processEvents();
        return QColor(m_widget->grab().toImage().pixel(probe));
    };
    // The square's colour with no map on it, the reference for the drawings after delete and redo.
    const QColor bare = drawn();

    // A green map through the row's own file choice.
    const QString green = folder.filePath(QStringLiteral("green.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(green, "PNG"));
    Show({mesh});
    ASSERT_EQ(ShownPage(), kAvatarPage);
    auto* map = m_page->findChild<Tandrel::TREditImage*>(QStringLiteral("Diffuse Map"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    Tandrel::Test::ScriptedFileDialogs dialogs;
    map->SetFileDialogs(&dialogs);
    // The answer is queued before the click, because the button asks for a file at once and the
    // scripted dialogs reply in place of a real one.
    dialogs.answers.push_back({green, {}});
    QTest::mouseClick(map->btModif, Qt::LeftButton);
    ASSERT_NE(material->GetTexture(Texture::kDiffuse), nullptr);
    const std::vector<Texture*> mappedTextures = material->GetTextureList();
    const std::vector<int32_t> mappedChannels = mesh->GetTextureChannels();
    // The mesh keeps one channel for each texture of its material, so both lists have to grow and
    // shrink together.
    ASSERT_EQ(mappedChannels.size(), mappedTextures.size());
    const QColor mapped = drawn();
    // More than 24 apart here makes the limit of 12 used below decisive: a pixel within 12 of both
    // colours would put them less than 24 apart, so it can match only one of them.
    EXPECT_GT(ColourDistance(mapped, bare), 24) << qPrintable(bare.name()) << " " << qPrintable(mapped.name());

    // Counted after the map was chosen, so only the deletion is measured.
    const int before = Done();
    QTest::mouseClick(map->btDelete, Qt::LeftButton);
    ASSERT_EQ(Done(), before + 1);
    EXPECT_EQ(material->GetTextureList(), texturesAtStart);
    EXPECT_EQ(mesh->GetTextureChannels(), channelsAtStart);
    EXPECT_LT(ColourDistance(drawn(), bare), 12) << "drawn without the map";

    Editor()->Undo();
    EXPECT_EQ(material->GetTextureList(), mappedTextures) << "the very texture";
    EXPECT_EQ(mesh->GetTextureChannels(), mappedChannels);
    EXPECT_LT(ColourDistance(drawn(), mapped), 12);
    Editor()->Redo();
    EXPECT_EQ(material->GetTextureList(), texturesAtStart);
    EXPECT_EQ(mesh->GetTextureChannels(), channelsAtStart);
    EXPECT_LT(ColourDistance(drawn(), bare), 12);

    // No map left: the button changes nothing and records nothing.
    QTest::mouseClick(map->btDelete, Qt::LeftButton);
    // Still the one record of the deletion, since the redo put it back as done.
    EXPECT_EQ(Done(), before + 1);
    EXPECT_EQ(material->GetTextureList(), texturesAtStart);
    Show({});
    // The records name the square's mesh and material, so they go before the props are cleared
    // from the scene.
    Editor()->ClearAll();
    s_built->window->OnClearAllScenesProps();
}
