// The options dialog met through the window's own import and export
// commands: the unit chosen decides the size of what is read and written,
// the object type offers a morph target only with an avatar, the cache
// imports list the avatar's meshes and the OBJ export the garment's pieces.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Dialog/DialogImportOBJ.h"
#include "MainWindowFixture.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "RealOptionDialogs.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace ImportExportOptionsEndToEndTests {

using Tandrel::DialogImportOBJ;
using Tandrel::Library;
using Tandrel::vec2;
using TandrelAppTest::AnswerModal;

// Clicks near the left edge, at mid height, where a radio button or check box has its indicator.
// QTest would otherwise click the centre, which in a wide button with a short label can lie
// outside the area that reacts.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The width along x of a set of points.
struct Extent {
    // The bounds start crossed over, so the first Add sets both. With no points Width gives
    // negative infinity, which fails the checks made on it instead of passing as a width of zero.
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    void Add(float x)
    {
        low = std::min(low, x);
        high = std::max(high, x);
    }
    float Width() const { return high - low; }
};

// One shown window for the suite, on the suite's own store, with the
// window's file dialogs answered by script and its option dialogs real.
class ImportExportOptionsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a display nothing is built and s_built stays null, which is the sign SetUp and
        // TearDown go by.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        // The settings folder and the scripted dialogs are in place before the window is built and
        // outlive it in TearDownTestSuite.
        s_settings = new TandrelAppTest::ScopedSettingsFolder;
        s_dialogs = new TandrelAppTest::RealOptionDialogs;
        s_built = new TandrelAppTest::WindowInFrame<>;
        s_built->frame->resize(1000, 700);
        s_built->frame->show();
    }
    static void TearDownTestSuite()
    {
        // The props read here hang under the window's scene: they go first.
        Library::Instance().DeleteLoadedEntries();
        delete s_built;
        s_built = nullptr;
        delete s_dialogs;
        s_dialogs = nullptr;
        delete s_settings;
        s_settings = nullptr;
    }
    void SetUp() override
    {
        // A skip here keeps the test body from running, but GoogleTest still calls TearDown, which
        // is why that checks s_built again.
        if (s_built == nullptr)
            GTEST_SKIP() << "needs the virtual X server";
        window = s_built->window;
        dialogs = s_dialogs;
        // Both waits run the event loop: first the window has to be exposed, then the scene has to
        // report its GL ready. Only after that is the scene's timer tick called by hand.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s_built->frame.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Scene()->IsGLInitialized(); }));
        Scene()->OnTimerTick();
    }
    void TearDown() override
    {
        if (s_built != nullptr) {
            Scene()->SetSimulationOn(false, false);
            Editor()->ClearAll();
        }
    }
    QtView3D* Scene() const { return window->GetView3DWidget()->GetScene(); }
    Tandrel::PatternEditor* Editor() const { return window->GetView2DWidget()->GetScene()->GetEditor(); }
    void EnsureAvatar()
    {
        // The library outlives a test, so an avatar loaded earlier is used again if it is still
        // there. A failed ASSERT_TRUE leaves this helper only, not the calling test.
        if (!Library::Instance().GetAvatar().IsLoaded())
            ASSERT_TRUE(Scene()->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
        ASSERT_TRUE(Library::Instance().GetAvatar().IsLoaded());
    }
    // Runs a command whose file dialog answers with path and whose options
    // the handler answers; whether the options were shown.
    bool RunWithOptions(const char* action, const QString& path, const std::function<void(DialogImportOBJ&)>& answer)
    {
        // The answer is queued before the command is triggered, because the file dialog asks for
        // it while trigger() is still running.
        dialogs->Files()->answers.push_back({path, QString()});
        return AnswerModal<DialogImportOBJ>([this, action] { window->FindAction(QLatin1String(action))->trigger(); },
                                            answer);
    }
    std::set<Tandrel::MatShape*> SceneShapes() const
    {
        // CollectMatShapes fills a map by id; only the pointers are kept, so two calls can be
        // compared to see which shapes an import added.
        std::map<uint32_t, Tandrel::MatShape*> shapes;
        Scene()->GetRoot()->CollectMatShapes(shapes);
        std::set<Tandrel::MatShape*> found;
        for (const auto& [id, shape] : shapes)
            found.insert(shape);
        return found;
    }
    QString WriteFile(const QString& name, const QByteArray& content)
    {
        // The file is closed when the QFile goes out of scope, so its content is written out
        // before the caller passes the path on.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static Extent ObjWidth(const QString& path)
    {
        Extent extent;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        while (!file.atEnd()) {
            // simplified() folds runs of spaces and drops the line end, so the split gives clean
            // fields. Asking for exactly "v" leaves out vn and vt lines: "v 20 0 5" adds 20, "vn 0
            // 0 1" adds nothing.
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() >= 4 && fields[0] == "v")
                extent.Add(fields[1].toFloat());
        }
        return extent;
    }

    static inline TandrelAppTest::ScopedSettingsFolder* s_settings = nullptr;
    static inline TandrelAppTest::RealOptionDialogs* s_dialogs = nullptr;
    static inline TandrelAppTest::WindowInFrame<>* s_built = nullptr;
    QTemporaryDir folder;
    TandrelAppTest::RealOptionDialogs* dialogs = nullptr;
    TandrelLoom* window = nullptr;
};

// Each model is a square of two triangles whose side is written in the file's unit. 10 inches
// times 25.4 must arrive as 254 mm, and 0.5 metres times 1000 as 500 mm.
TEST_F(ImportExportOptionsEndToEnd, AModelReadInItsOwnUnitLandsInMillimetres)
{
    struct Case {
        const char* name;
        const char* side;  // the quad's side in the file's unit
        float millimetres;
        // A function rather than a button, since the dialog exists only once the command has
        // opened it.
        QAbstractButton* (*unit)(DialogImportOBJ&);
    };
    const Case cases[] = {
        {"inches.obj", "10", 254.0f, [](DialogImportOBJ& d) -> QAbstractButton* { return d.rb_inch; }},
        {"metres.obj", "0.5", 500.0f, [](DialogImportOBJ& d) -> QAbstractButton* { return d.rb_m; }},
    };
    for (const Case& c : cases) {
        const QByteArray side(c.side);
        const QString path = WriteFile(QLatin1String(c.name), "v 0 0 0\nv " + side + " 0 0\nv " + side + " " + side +
                                                                  " 0\nv 0 " + side + " 0\nf 1 2 3\nf 1 3 4\n");
        // Shapes already in the scene, such as those of an earlier case or a loaded avatar, are
        // noted here so that the width below comes from the new import alone.
        const std::set<Tandrel::MatShape*> before = SceneShapes();
        ASSERT_TRUE(RunWithOptions("action_ImportOBJ", path, [&c](DialogImportOBJ& dialog) {
            Click(dialog.ui_Option2);
            Click(c.unit(dialog));
            Click(dialog.okButton);
        }));
        Extent extent;
        for (Tandrel::MatShape* shape : SceneShapes()) {
            if (before.count(shape) == 0 && shape->GetShape() != nullptr) {
                for (const Tandrel::vec3& position : shape->GetShape()->GetPositions())
                    extent.Add(position.x);
            }
        }
        EXPECT_NEAR(extent.Width(), c.millimetres, c.millimetres * 1e-4f) << c.name;
    }
}

TEST_F(ImportExportOptionsEndToEnd, AMorphTargetIsOfferedWithAnAvatarAndCancelLoadsNothing)
{
    EnsureAvatar();
    const QString path = WriteFile(QStringLiteral("target.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::set<Tandrel::MatShape*> before = SceneShapes();
    ASSERT_TRUE(RunWithOptions("action_ImportOBJ", path, [](DialogImportOBJ& dialog) {
        EXPECT_FALSE(dialog.ui_Option3->isHidden());
        EXPECT_TRUE(dialog.ui_editFrameCount->isHidden());
        Click(dialog.ui_Option3);
        EXPECT_TRUE(dialog.ui_editFrameCount->isVisible());
        EXPECT_TRUE(dialog.ui_editFrameCount->isEnabled());
        EXPECT_EQ(dialog.ui_editFrameCount->value(), 30);
        Click(dialog.ui_Option1);
        EXPECT_FALSE(dialog.ui_editFrameCount->isVisible());
        Click(dialog.cancelButton);
    }));
    EXPECT_EQ(SceneShapes(), before);
}

TEST_F(ImportExportOptionsEndToEnd, ACacheImportListsTheAvatarsMeshesAndKeepsOneChosen)
{
    EnsureAvatar();
    std::vector<Tandrel::SkinController*> skins;
    Library::Instance().GetAvatar().GetSkinControllers(skins);
    ASSERT_FALSE(skins.empty());
    // An empty file is enough, because the checks are about the options dialog and not about any
    // motion read.
    const QString path = WriteFile(QStringLiteral("motion.pc2"), QByteArray());
    ASSERT_TRUE(RunWithOptions("actionPoint_Cache_2", path, [&skins](DialogImportOBJ& dialog) {
        QListWidget* list = dialog.ui_listWidget;
        ASSERT_EQ(list->count(), static_cast<int>(skins.size()));
        for (int row = 0; row < list->count(); ++row) {
            const Tandrel::SkinController* skin = skins[static_cast<size_t>(row)];
            EXPECT_EQ(list->item(row)->text(),
                      skin->GetName() + QStringLiteral("     ") + QString::number(skin->GetVertexCount()));
            EXPECT_EQ(list->item(row)->checkState(), row == 0 ? Qt::Checked : Qt::Unchecked);
        }
        // A click on the last row's text leaves that row alone checked.
        const int last = list->count() - 1;
        // Item views take mouse events on their viewport, and visualItemRect is given in the
        // viewport's coordinates, so the row's centre can be passed on as it is.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(last)).center());
        int checked = 0;
        for (int row = 0; row < list->count(); ++row)
            checked += list->item(row)->checkState() == Qt::Checked ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(list->item(last)->checkState(), Qt::Checked);
        Click(dialog.radioButton60);
        EXPECT_EQ(dialog.DirectInputBox->text(), QStringLiteral("60.00 FPS"));
        Click(dialog.okButton);
        EXPECT_EQ(dialog.GetSelectedTarget(), static_cast<Tandrel::InteractiveMesh*>(skins.back()));
    }));
}

TEST_F(ImportExportOptionsEndToEnd, TheObjExportListsThePiecesAndWritesInTheChosenUnit)
{
    // Two squares 500 wide with a gap of 40 between them, at x -520 to -20 and 20 to 520. Neither
    // is centred on the origin, which the last check of the test relies on.
    Editor()->CreateDrawnPattern({vec2(-520, 0), vec2(-20, 0), vec2(-20, 500), vec2(-520, 500)}, {0, 0, 0, 0});
    Editor()->CreateDrawnPattern({vec2(20, 0), vec2(520, 0), vec2(520, 500), vec2(20, 500)}, {0, 0, 0, 0});
    ASSERT_TRUE(Library::Instance().Synchronize(true, false));
    // Unchecks every row but the second. Both exports go through it, so that the two files hold
    // the same piece and their widths can be compared.
    const auto keepSecondPiece = [](DialogImportOBJ& dialog) {
        QListWidget* list = dialog.ui_listWidget;
        for (int row = 0; row < list->count(); ++row) {
            if (row != 1)
                list->item(row)->setCheckState(Qt::Unchecked);
        }
    };
    const QString millimetres = folder.filePath(QStringLiteral("mm.obj"));
    ASSERT_TRUE(RunWithOptions("action_ExportOBJ", millimetres, [&keepSecondPiece](DialogImportOBJ& dialog) {
        QListWidget* list = dialog.ui_listWidget;
        ASSERT_GE(list->count(), 2);
        EXPECT_TRUE(dialog.ui_AllSelection->isChecked());
        for (int row = 0; row < list->count(); ++row)
            EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
        keepSecondPiece(dialog);
        Click(dialog.okButton);
        EXPECT_EQ(dialog.GetSelectedShapes().size(), 1u);
    }));
    const QString centimetres = folder.filePath(QStringLiteral("cm.obj"));
    ASSERT_TRUE(RunWithOptions("action_ExportOBJ", centimetres, [&keepSecondPiece](DialogImportOBJ& dialog) {
        keepSecondPiece(dialog);
        Click(dialog.rb_cm);
        // A millimetre is a tenth of a centimetre, so the unit shows as a scale of 10%.
        EXPECT_EQ(dialog.scaleSpin->text(), QStringLiteral("10.000%"));
        Click(dialog.okButton);
    }));
    const Extent inMillimetres = ObjWidth(millimetres);
    const Extent inCentimetres = ObjWidth(centimetres);
    ASSERT_GT(inMillimetres.Width(), 100.0f);
    EXPECT_NEAR(inCentimetres.Width(), inMillimetres.Width() / 10.0f, 1e-3f * inMillimetres.Width());
    // The width alone would not notice a shift. Coordinates must shrink towards the origin: a
    // piece from 20 to 520 has to end at 52, while shrinking about its own centre at 270 would end
    // at 295.
    EXPECT_NEAR(inCentimetres.high, inMillimetres.high / 10.0f, 1e-3f * inMillimetres.Width());
}

}  // namespace ImportExportOptionsEndToEndTests
