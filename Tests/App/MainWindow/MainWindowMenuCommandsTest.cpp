// Menu commands of the 3D window as a user meets them: "Zoom to Selected"
// (F) zooms the window that holds the focus to what is selected there,
// "Edit 3D Pattern" starts the 3D window's pattern editing, "Refresh
// Textures" shows pictures replaced on disk, and "Create Print Overlay"
// asks for its picture in a file dialog.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "AppMessageUnattendedSink.h"
#include "DummyMainFrame.h"
#include "HostEvents.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ShownMainWindowSuite.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "WindowTools/AvatarWindowAction.h"
#include "WindowTools/AvatarWindowPickingBase.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::vec2;
using Tandrel::vec3;

// The pattern editing mode of the pattern editor and of the 3D window's tool.
constexpr int kEditPatternTool = 7;

class MainWindowMenuCommands : public ShownMainWindowSuite<MainWindowMenuCommands> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Library::Instance().SetApplicationMode(1);
        Library::Instance().SetToolKind3D(0);
    }
    void TearDown() override
    {
        if (s_built != nullptr && Editor() != nullptr)
            Editor()->ClearAll();
    }

    static TandrelLoom& Window() { return *s_built->window; }
    static Tandrel::PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = Window().GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    static QtView3D& Scene3D() { return *Window().GetView3DWidget()->GetScene(); }
    static Tandrel::Camera& Camera3D() { return *Scene3D().GetCamera(); }

    // The world point under the middle of the pattern window.
    static vec2 MiddleOf2D()
    {
        View2DWidget* view = Window().GetView2DWidget();
        return view->GetScene()->ToWorld(QPointF(view->width() / 2.0, view->height() / 2.0), false);
    }

    // A square far from where the pattern window looks, selected, and
    // synchronised into the cloth and picked there.
    Pattern* FarSelectedPiece()
    {
        const float far = 5000.0f;
        Editor()->CreateDrawnPattern({vec2(far, far), vec2(far + 100, far), vec2(far + 100, far + 100),
                                      vec2(far, far + 100)},
                                     {0, 0, 0, 0});
        if (Editor()->GetPatterns().size() != 1)
            return nullptr;
        Pattern* piece = Editor()->GetPatterns().front();
        Library::Instance().UnselectAll();
        piece->Select();
        Library::Instance().Synchronize(true, false);
        if (auto* picking = dynamic_cast<Tandrel::AvatarWindowPickingBase*>(Scene3D().GetCurrentAction()))
            picking->SetPickedElementId(piece->GetId());
        return piece;
    }

    static void PressF(QWidget* focus)
    {
        ActivateForTyping();
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }, 2000));
        QTest::keyClick(focus, Qt::Key_F);
        QApplication::processEvents();
    }
};

TEST_F(MainWindowMenuCommands, FZoomsTheFocusedWindowToItsSelection)
{
    struct Case {
        const char* focus;
        bool zooms2D;
        bool zooms3D;
    };
    QWidget* central2D = Window().GetDummyWindow(2)->centralWidget();
    QWidget* central3D = Window().GetDummyWindow(1)->centralWidget();
    // The 3D window first: the pattern window must still look away from the
    // piece when its own case comes.
    for (const Case& c : {Case{"3D window", false, true}, Case{"pattern window", true, false}}) {
        Pattern* piece = FarSelectedPiece();
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(Library::Instance().GetClothController(), nullptr);
        const vec3 away(5.0f, 6.0f, 7.0f);
        Camera3D().SetTarget(away);
        const vec2 before = MiddleOf2D();
        ASSERT_GT(std::abs(before.x - 5050.0f), 1000.0f);

        PressF(c.zooms2D ? central2D : central3D);

        const vec2 middle = MiddleOf2D();
        const bool centred2D = std::abs(middle.x - 5050.0f) < 10.0f && std::abs(middle.y - 5050.0f) < 10.0f;
        EXPECT_EQ(centred2D, c.zooms2D) << c.focus << ": " << middle.x << ", " << middle.y;
        const vec3 target = Camera3D().GetTarget();
        const vec3 position = piece->GetPosition();
        const bool centred3D = std::abs(target.x - position.x) < 1.0f && std::abs(target.y - position.y) < 1.0f &&
                               std::abs(target.z - position.z) < 1.0f;
        EXPECT_EQ(centred3D, c.zooms3D) << c.focus;
        if (!c.zooms3D)
            EXPECT_EQ(target.x, away.x) << c.focus;
        Editor()->ClearAll();
    }
}

TEST_F(MainWindowMenuCommands, FWithNothingPickedCentresThe3DCameraOnTheOrigin)
{
    Camera3D().SetTarget(vec3(5.0f, 6.0f, 7.0f));
    PressF(Window().GetDummyWindow(1)->centralWidget());
    const vec3 target = Camera3D().GetTarget();
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_EQ(target.y, 0.0f);
    EXPECT_EQ(target.z, 0.0f);
}

TEST_F(MainWindowMenuCommands, EditThreeDPatternStartsPatternEditingInThe3DWindow)
{
    Pattern* piece = FarSelectedPiece();
    ASSERT_NE(piece, nullptr);
    Library& library = Library::Instance();
    ASSERT_NE(library.GetToolKind3D(), kEditPatternTool);
    QAction* edit = Window().FindAction(QStringLiteral("actionEdit_Pattern_in_3D"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());

    // Where the Garment menu's "Pattern" entry offers it.
    QMenu* menu = Window().FindMenu(QStringLiteral("menu_Pattern_Arrangement"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(edit));
    edit->trigger();
    EXPECT_TRUE(edit->isChecked());
    EXPECT_EQ(library.GetToolKind3D(), kEditPatternTool);
    EXPECT_EQ(Editor()->GetEditMode(), kEditPatternTool);
    Scene3D().OnMovePattern();
    edit->setChecked(false);
}

}  // namespace

namespace {

// A 4 x 4 picture of one colour with the given modification time.
void MenuCommandsWritePicture(const QString& path, const QColor& colour, const QDateTime& modified)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

}  // namespace

TEST_F(MainWindowMenuCommands, RefreshTexturesShowsAFabricPictureReplacedOnDisk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cloth.png"));
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    MenuCommandsWritePicture(path, QColor(30, 60, 90), written);
    Library& library = Library::Instance();
    auto* fabric = new Tandrel::Fabric(QStringLiteral("Refreshed"));
    library.AddFabric(fabric, false);
    Window().GetView3DWidget()->makeCurrent();
    std::vector<Tandrel::Texture*> previous;
    std::vector<Tandrel::Texture*> added;
    ASSERT_TRUE(library.SetMaterialsTextureSlot({fabric->GetFaceMaterial(0)}, {}, path, false, previous, added,
                                                Tandrel::Texture::kBaseColor, 0));
    const Tandrel::Texture* front = fabric->GetFaceTexture(0);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->GetImage(), nullptr);
    // A back of its own showing the picture, in a texture of its own.
    ASSERT_NE(fabric->SetFaceUsed(true, Tandrel::Material2D::kBack), nullptr);
    std::vector<Tandrel::Texture*> backPrevious;
    std::vector<Tandrel::Texture*> backAdded;
    ASSERT_TRUE(library.SetMaterialsTextureSlot({fabric->GetFaceMaterialOrNull(Tandrel::Material2D::kBack)}, {}, path,
                                                false, backPrevious, backAdded, Tandrel::Texture::kBaseColor,
                                                Tandrel::Material2D::kBack));
    const Tandrel::Texture* back = fabric->GetFaceTexture(Tandrel::Material2D::kBack);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, front);

    const QDateTime rewritten = written.addSecs(30);
    MenuCommandsWritePicture(path, QColor(200, 20, 20), rewritten);
    QAction* refresh = Window().FindAction(QStringLiteral("actionRefresh_Textures"));
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    // Both windows draw the fabric through this picture.
    EXPECT_EQ(front->GetImage()->GetModified(), rewritten);
    ASSERT_GT(front->GetImage()->GetGLTexture(), 0);
    // The fabric list shows the new picture too.
    ASSERT_NE(fabric->GetThumbnail(), nullptr);
    const QImage thumbnail = fabric->GetThumbnail()->toImage();
    const QColor middle = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
    EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
    EXPECT_LT(middle.blue(), 60) << middle.name().toStdString();
    // The back's material page shows the new picture in its texture row.
    ASSERT_NE(back->GetPreview(), nullptr);
    EXPECT_EQ(back->GetPreview()->toImage().pixelColor(0, 0), QColor(200, 20, 20));

    std::erase(library.GetFabricLibrary(), fabric);
    std::erase(library.GetFabricList(), fabric);
    delete fabric;
}

TEST_F(MainWindowMenuCommands, CreatePrintOverlayAsksForItsPictureInAFileDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("Logo.png"));
    MenuCommandsWritePicture(picture, QColor(200, 20, 20), QDateTime::currentDateTime());
    QAction* create = Window().FindAction(QStringLiteral("action_InsertPrintTexture"));
    ASSERT_NE(create, nullptr);
    QMenu* menu = Window().FindMenu(QStringLiteral("menu_Texture"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(create));
    struct Case {
        const char* answer;
        bool unattended;
        bool chosen;
    };
    // An unattended run opens no dialog and waits for no click: the command
    // is declined.
    for (const Case& c :
         {Case{"cancelled", false, false}, Case{"chosen", false, true}, Case{"unattended", true, false}}) {
        SCOPED_TRACE(c.answer);
        Editor()->SetEditMode(Tandrel::PatternEditor::ModeEditPattern);
        if (c.unattended)
            qputenv(AppMessageUnattendedSink::kVariable, "1");
        const auto answer = [&](QFileDialog& dialog) {
            if (!c.chosen) {
                dialog.reject();
                return;
            }
            dialog.selectFile(picture);
            // Its own accept, as its Open button.
            static_cast<QDialog&>(dialog).accept();
        };
        const bool asked = TandrelAppTest::AnswerModal<QFileDialog>([&] { create->trigger(); }, answer);
        qunsetenv(AppMessageUnattendedSink::kVariable);
        EXPECT_EQ(asked, !c.unattended);
        // A chosen picture arms the print tool; the next press on a piece places it.
        EXPECT_EQ(Editor()->GetEditMode(), c.chosen ? Tandrel::PatternEditor::ModeInsertPrintTexture
                                                    : Tandrel::PatternEditor::ModeEditPattern);
        if (c.chosen)
            EXPECT_EQ(Editor()->GetPrintTextureImagePath(), picture);
    }
    Editor()->SetEditMode(Tandrel::PatternEditor::ModeEditPattern);
}
