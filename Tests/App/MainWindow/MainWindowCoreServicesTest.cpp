// What the core asks of the main window, as a designer meets it: "Clear
// Avatar" keeps the body while the avatar style editor forgets the cleared
// style (its stored choices and the rows it showed as chosen), and the
// cloth's look switched for an export shows in the 3D window, and the scene
// tree follows a light preset chosen from the menu; a motion opened from
// the File menu asks which of its parts to load.
#include "AnswerShown.h"
#include "DesignerWindowSuite.h"

#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "Dialog/StyleListWidget.h"
#include "SelectTreeCtrl.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Element.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Transformer.h"
#include "Ingredient/Library/Library.h"
#include "GuiBase/MainFrameBase.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

class MainWindowCoreServices : public DesignerWindowSuite<MainWindowCoreServices> {};

TEST_F(MainWindowCoreServices, TheStyleEditorForgetsTheClearedStyle)
{
    DialogAvatarEditor* editor = s_built->window->GetAvatarEditor();
    ASSERT_NE(editor, nullptr);
    QListWidget* avatars = editor->GetAvatarList();
    QListWidget* hair = editor->GetHairList();
    ASSERT_GT(avatars->count(), 0);
    ASSERT_GT(hair->count(), 0);
    // A style chosen before: its rows selected and stored.
    avatars->item(0)->setSelected(true);
    hair->item(0)->setHidden(false);
    hair->item(0)->setSelected(true);
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("AvatarEditor"));
    settings.beginGroup(QStringLiteral("AvatarStyle"));
    settings.setValue(QStringLiteral("TR_Current_Avatar_Path"), avatars->item(0)->whatsThis());
    settings.setValue(QStringLiteral("TR_Current_Hair_Path"), hair->item(0)->whatsThis());
    settings.sync();

    Choose("actionClear_Avatar");

    EXPECT_TRUE(Library::Instance().GetAvatar().IsLoaded());
    settings.sync();
    EXPECT_EQ(settings.value(QStringLiteral("TR_Current_Avatar_Path")).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(settings.value(QStringLiteral("TR_Current_Hair_Path")).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(settings.value(QStringLiteral("TR_Avatar_Index")).toInt(), -1);
    EXPECT_TRUE(avatars->selectedItems().isEmpty());
    EXPECT_TRUE(hair->selectedItems().isEmpty());
    for (int row = 0; row < hair->count(); ++row)
        EXPECT_TRUE(hair->item(row)->isHidden()) << row;
}

TEST_F(MainWindowCoreServices, TheCoresClothLookSwitchesShowInThe3DWindow)
{
    ASSERT_NE(DrawPiece({vec2(-500, 1000), vec2(-100, 1000), vec2(-100, 1500), vec2(-500, 1500)}), nullptr);
    Library& library = Library::Instance();
    library.Synchronize(true, false);
    GarmentCloth* cloth = library.GetGarmentCloth();
    ASSERT_NE(cloth, nullptr);
    MainFrameBase& frame = *s_built->window;
    const struct {
        void (MainFrameBase::*call)();
        int32_t mode;
    } cases[] = {{&MainFrameBase::SetClothThick, 0}, {&MainFrameBase::SetClothTexture, 1},
                 {&MainFrameBase::SetClothThick, 0}};
    for (const auto& c : cases) {
        (frame.*c.call)();
        ASSERT_NE(library.GetGarmentCloth(), nullptr);
        EXPECT_EQ(library.GetGarmentCloth()->GetDisplayMode(), c.mode);
    }
}

TEST_F(MainWindowCoreServices, ALightPresetShowsItsOwnLightsInTheSceneTree)
{
    SelectTreeCtrl* tree = s_built->window->GetSceneTree();
    ASSERT_NE(tree, nullptr);
    Transformer* root = Scene3D()->GetRoot();
    ASSERT_NE(root, nullptr);
    for (const char* preset : {"actionLight2", "actionLight0"}) {
        SCOPED_TRACE(preset);
        Choose(preset);
        int lights = 0;
        for (Transformer* child : root->GetChildren()) {
            auto* element = dynamic_cast<Element*>(child);
            if (element == nullptr || element->GetType() != kElementTypeLight)
                continue;
            ++lights;
            EXPECT_NE(tree->FindItem(element->GetId()), nullptr);
        }
        EXPECT_GT(lights, 0);
    }
}

TEST_F(MainWindowCoreServices, OpeningAMotionAsksWhichPartsToLoad)
{
    Tandrel::Test::RecordingMessageSink messages;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("walk.mtn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not read: the question is cancelled");
    file.close();
    QString title;
    const bool asked = TandrelAppTest::AnswerModal<DialogPosFileLoad2>(
        [&] { s_built->window->OpenFile(path); },
        [&](DialogPosFileLoad2& dialog) {
            title = dialog.windowTitle();
            dialog.reject();
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(title, QStringLiteral("Load Motion Type"));
    // Cancelled: the motion file is not read, so it reports nothing.
    for (const auto& message : messages.Messages())
        EXPECT_FALSE(message.text.contains(QStringLiteral("Motion"))) << message.text.toStdString();
}

}  // namespace
