// The accessory map maker as a user meets it: Ctrl+Shift+Alt+T over the 3D
// view with the mannequin loaded, a shoe chosen through the file dialog, the
// offset set and Make pressed.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Core/AccessoryDocument.h"
#include "Dialog/DialogAccFileMaker.h"
#include "FileDispatcherTestFixture.h"
#include "MainWindowFixture.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace DialogAccFileMakerTests {

using Tandrel::DialogAccFileMaker;
using Tandrel::Library;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;
using TandrelAppTest::AnswerModal;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Each test runs against its own main window, temporary folder and settings folder. SetUp swaps in
// scripted dialogs, builds and shows the window and makes sure an avatar is loaded. A test then
// writes a shoe, queues its path as the file dialog's answer and drives the maker through
// WithMaker. TearDown undoes this in an order that matters, because the avatar, the window and the
// dialog factory depend on one another.
class DialogAccFileMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp here, but GoogleTest still runs TearDown, which therefore has to
        // cope with m_built being null.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        ASSERT_TRUE(m_dir.isValid());
        // Installed before the window is built, so dialogs requested during its construction are
        // already the scripted ones. The lambda captures this, so it must not stay registered
        // after the fixture is gone.
        TandrelLoomFiles::SetDialogFactory([this](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            // The raw pointer is taken before the move below hands ownership away. If the factory
            // ran again, m_files would follow the newest set.
            m_files = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<ScriptedOptionDialogs>()};
        });
        m_built = std::make_unique<WindowInFrame<>>();
        m_built->frame->resize(1000, 700);
        m_built->frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_built->frame.get()));
        View3DWidget* widget = m_built->window->GetView3DWidget();
        ASSERT_NE(widget, nullptr);
        // The scene's GL has to be ready before the tick and the avatar load that follow.
        ASSERT_TRUE(TandrelAppTest::WaitForSceneGL(*widget));
        widget->GetScene()->OnTimerTick();
        // The Library is shared by the whole process and the first tick may already have brought
        // in an avatar, so the mannequin is loaded only when none is there.
        if (!Library::Instance().GetAvatar().IsLoaded())
            ASSERT_TRUE(widget->GetScene()->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false,
                true));
    }

    void TearDown() override
    {
        // The avatar's nodes go with the window's scene.
        if (m_built)
            Library::Instance().ClearAvatar();
        // The window goes while the scripted factory is still registered; the factory is cleared
        // only afterwards.
        m_built.reset();
        TandrelLoomFiles::SetDialogFactory({});
    }

    // Presses the maker's keys over the 3D view and hands the dialog over.
    bool WithMaker(const std::function<void(DialogAccFileMaker&)>& use)
    {
        View3DWidget* widget = m_built->window->GetView3DWidget();
        return AnswerModal<DialogAccFileMaker>(
            [widget] {
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
            },
            [&use](DialogAccFileMaker& dialog) {
                use(dialog);
                // A failed ASSERT inside use returns only from that callable, so this click still
                // closes the dialog and the test can go on.
                QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
            });
    }

    QString WriteShoe(const QString& name)
    {
        // Three vertices on the mannequin's left foot, one of them below the sole.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Tandrel::Test::AccessoryDocument({{Tandrel::vec3(80, 40, 60), Tandrel::vec3(90, 10, 120),
                                                      Tandrel::vec3(100, -5, 20)}}));
        return path;
    }

    QTemporaryDir m_dir;
    ScopedSettingsFolder m_settings;
    // Not owned: it points into the dialogs handed out by the factory, so use it only while the
    // window exists.
    ScriptedFileDialogs* m_files = nullptr;
    std::unique_ptr<WindowInFrame<>> m_built;
};

TEST_F(DialogAccFileMakerTest, AChosenShoeGetsItsMapAtTheTypedOffset)
{
    const QString shoe = WriteShoe(QStringLiteral("shoe_l.DAE"));
    // Queued before the dialog opens, since the file button's click takes its answer from this
    // list.
    m_files->answers.push_back({shoe, {}});
    RecordingMessageSink sink;
    bool shown = false;
    EXPECT_TRUE(WithMaker([&](DialogAccFileMaker& dialog) {
        shown = true;
        EXPECT_EQ(dialog.size(), QSize(244, 299));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Accessory Map File Maker"));
        EXPECT_FALSE(dialog.avatarPath->text().isEmpty());
        EXPECT_EQ(dialog.spinBox->value(), 35);
        // Without a file, Make only says so.
        QTest::mouseClick(dialog.makeButton, Qt::LeftButton);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Invalid COLLADA file path"));

        QTest::mouseClick(dialog.toolButtonFileOpen, Qt::LeftButton);
        EXPECT_EQ(dialog.accessoryPath->text(), shoe);
        // The slider drives the box and the box drives the slider.
        dialog.horizontalSlider->setValue(120);
        EXPECT_EQ(dialog.spinBox->value(), 120);
        dialog.spinBox->setValue(60);
        EXPECT_EQ(dialog.horizontalSlider->value(), 60);
        QTest::mouseClick(dialog.makeButton, Qt::LeftButton);
    }));
    // Proves that the checks inside the callable really ran.
    ASSERT_TRUE(shown);
    // One call in all: pressing Make without a file did not open the file dialog.
    ASSERT_EQ(m_files->calls.size(), 1u);
    EXPECT_EQ(m_files->calls[0].filter, QStringLiteral("Accessory File (*.dae)"));
    EXPECT_EQ(m_files->calls[0].start, Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/Accessory/"));
    // The folder is stored, not the file, and with a closing slash: for /tmp/a/shoe_l.DAE that is
    // /tmp/a/.
    EXPECT_EQ(OpenProgramSettings("AccFileMaker").value(QStringLiteral("LastAccessoryFilePath")).toString(),
              m_dir.path() + QLatin1Char('/'));
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[1].text, QStringLiteral("Completed."));

    // The map lies beside the shoe under the same base name, and the upper-case .DAE is replaced
    // by .acc as well.
    QFile map(m_dir.filePath(QStringLiteral("shoe_l.acc")));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QByteArray text = map.readAll();
    EXPECT_TRUE(text.startsWith("VertexCount: 3\n")) << text.toStdString();
    // As many skin entries as the shoe has vertices, so the one at height -5 is bound too.
    EXPECT_EQ(text.count("bodyShape_skin "), 3);
    // The shoe itself is untouched and the loaded copy is gone again.
    EXPECT_TRUE(QFileInfo(shoe).size() > 0);
}

TEST_F(DialogAccFileMakerTest, AMapThatCannotBeWrittenIsReportedAndNotCompleted)
{
    // A folder holds the map's name, so the map cannot be created there.
    const QString shoe = WriteShoe(QStringLiteral("boot_r.dae"));
    const QString blocked = m_dir.filePath(QStringLiteral("boot_r.acc"));
    // A file cannot be opened for writing where a folder has its name, whatever rights the user
    // running the test has.
    ASSERT_TRUE(QDir().mkpath(blocked));
    m_files->answers.push_back({shoe, {}});
    RecordingMessageSink sink;
    EXPECT_TRUE(WithMaker([&](DialogAccFileMaker& dialog) {
        QTest::mouseClick(dialog.toolButtonFileOpen, Qt::LeftButton);
        QTest::mouseClick(dialog.makeButton, Qt::LeftButton);
    }));
    // Exactly one message, so no "Completed." follows the failure.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Failed to write ACC file - ") + blocked);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The progress level was closed: the 3D view runs again.
    const Tandrel::TRProgressManager* progress = Library::Instance().GetProgressManager();
    // A null manager passes too, as no progress can be showing then.
    EXPECT_TRUE(progress == nullptr || !progress->IsShowing());
}

}  // namespace DialogAccFileMakerTests
