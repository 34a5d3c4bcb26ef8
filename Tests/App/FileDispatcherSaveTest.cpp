/*
 * Drives a file dispatcher through its save, open and export entry points and checks what comes
 * out: dialogs, messages, titles, remembered folders and the bytes on disk. A test queues dialog
 * answers and a message-box button, calls the dispatcher, then reads the recorders for dialogs,
 * messages, window, frame, options and writers. The recorders accumulate, so tests clear them
 * before counting or indexing. The path settings and the Library singleton carry state from one
 * step to the next, which is why the order of steps inside a test matters.
 */
#include "FileDispatcherTestFixture.h"

#include "Common/FileTable/FileTable.h"
#include "Common/FileHeader.h"
#include "Common/FileTable/FileTypes.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Image.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <set>

using namespace Tandrel;
using Tandrel::Test::FileDispatcherFixture;

namespace {

// Adds small helpers to the shared fixture, which supplies the dispatcher, the recorders and a
// working folder reached through Path() and Folder(). The helpers are named for the state they set
// up, so a test without TwoPieces() runs against an editor that holds no patterns.
class FileDispatcherSaveTest : public FileDispatcherFixture {
protected:
    // Garment, project and DXF saves fail while there are no patterns, so tests that need such a
    // save to succeed call this first. Tests of failing writers leave it out on purpose.
    void TwoPieces()
    {
        AddPiece(QStringLiteral("Front"), 0);
        AddPiece(QStringLiteral("Back"), 200);
    }
    // Queues one dialog answer and then asks the dispatcher to save, so the answer is used up by
    // the dialog this call opens. The result is the dispatcher's own and does not prove that a
    // file exists: the animation exports further down return true after writing nothing.
    bool SaveAs(int code, const QString& path, const QString& filter = {})
    {
        m_dialogs.answers.push_back({path, filter});
        return m_dispatcher.SaveFileDialog(FileCode{code}, false, QString());
    }
    // Reads the recent-garment record, which is the path an overwrite goes to. The tests compare
    // it with the text "NULL", the value it holds when no garment file is current, rather than
    // with an empty string.
    static QString GarmentRecord()
    {
        return Library::Instance().GetRecentFileInfo(Library::kRecentGarment).GetFilePath();
    }
};

// Every code's dialog starts in the folder remembered under its key, with
// its filter; after a save the code's key (and "LastFilePath") hold the
// folder of the chosen file.
TEST_F(FileDispatcherSaveTest, RememberedFolderKeysOfBothDispatchers)
{
    LoadAvatar();  // the avatar codes would not show their dialogs otherwise
    struct OpenCase {
        int code;
        const char* key;
        const char* filter;
    };
    // Some codes share one key: 12 and 13, 15 and 16, 25 and 26. Their order does not matter
    // because the store is emptied after each round. A null filter marks code 19, whose expected
    // filter comes from MainFrameBase instead of a literal.
    const OpenCase opens[] = {
        {0, "CurrentPacFilePath", "Garment File (*.pac *.zpac *.png)"},
        {2, "CurrentMotionFilePath", "Motion File (*.mtn)"},
        {3, "CurrentPoseFilePath", "Pose File (*.pos)"},
        {4, "CurrentAvatarFilePath", "Body File (*.dae *.obj *.stl *.avt *.zip)"},
        {5, "CurrentEnvironmentFilePath", "Environment File (*.dae *.obj *.stl *.zip)"},
        {6, "CurrentMorphTargetFilePath", "Morph Target File (*.obj *.stl *.zip)"},
        {7, "CurrentColladaFilePath", "Collada File (*.dae)"},
        {8, "CurrentAnimationFilePath", "Animation File (*.anm)"},
        {9, "CurrentBoardFilePath", "Arrangement Bounding Volume File (*.pan)"},
        {10, "CurrentPlacementFilePath", "Arrangement Point File (*.arr)"},
        {11, "CurrentMeasureFilePath", "Measure File (*.mea)"},
        {12, "CurrentOBJFilePath", "OBJ File (*.obj *.zip)"},
        {13, "CurrentOBJFilePath", "OBJ File (*.obj *.zip)"},
        {14, "CurrentSTLFilePath", "STL File (*.stl)"},
        {15, "CurrentDxfFilePath", "DXF File (*.dxf *.aam *.aama)"},
        {16, "CurrentDxfFilePath", "DUZ File (*.amx)"},
        {19, "LastImageFilePath", nullptr},
        {23, "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
        {24, "CurrentPointCacheFilePath", "Point Cache File (*.pc2)"},
        {25, "CurrentMddCacheFilePath", "MDD Cache File (*.mdd)"},
        {26, "CurrentMddCacheFilePath", "MDD Cache File (*.mdd)"},
        {27, "CurrentProjectFilePath", "Project File (*.RAze)"},
        {31, "CurrentPacxFilePath", "PACX File (*.pacx)"},
        {32, "CurrentTCOFilePath", "TCO File (*.tco)"},
        {36, "CurrentCameraProjectionFilePath", "Camera Projection File (*.cmp)"},
        {37, "CurrentCameraTransformationFilePath", "Camera Transformation File (*.cmt)"},
        {38, "CurrentGerberFilePath", "Gerber File (*.zip)"},
        {39, "CurrentLectraFilePath", "Lectra File (*.mdl)"},
        {40, "CurrentOptitexFilePath", "Optitex 2D Cad File (*.dsn)"},
    };
    // Remembered folders that still exist.
    const auto rememberedFolder = [this](const char* key) {
        // The folder has to exist on disk, because a remembered folder that is gone is replaced by
        // a default one, as the next test shows. The trailing slash counts too, since the paths
        // are compared as plain strings.
        const QString folder = Folder() + QStringLiteral("remembered/") + QLatin1String(key) + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    };
    for (const OpenCase& c : opens) {
        SCOPED_TRACE(c.code);
        const QString remembered = rememberedFolder(c.key);
        PathSettings().setValue(QLatin1String(c.key), remembered);
        // Emptying the recorder makes calls[0] belong to this code; otherwise the size check would
        // fail from the second round on.
        m_dialogs.calls.clear();
        // No answer is queued, so the dialog ends without a chosen file. Where it started and
        // which filter it got is recorded all the same.
        m_dispatcher.OpenFileDialog(FileCode{c.code}, true);
        ASSERT_EQ(m_dialogs.calls.size(), 1u);
        EXPECT_EQ(m_dialogs.calls[0].start, remembered);
        EXPECT_EQ(m_dialogs.calls[0].filter,
                  c.filter != nullptr ? QString::fromLatin1(c.filter) : MainFrameBase::ImageFileFilter());
        PathSettings().clear();
    }

    struct SaveCase {
        int code;
        const char* key;
        const char* filter;
        const char* file;
    };
    // Saving can offer a different filter than opening: code 4 opens five kinds of body file but
    // saves *.avt alone. Codes 18 and 42 share key and filter and write different file names, so
    // neither finds the other's picture in place.
    const SaveCase saves[] = {
        {3, "CurrentPoseFilePath", "Pose File (*.pos)", "a.pos"},
        {9, "CurrentBoardFilePath", "Arrangement Bounding Volume File (*.pan)", "a.pan"},
        {10, "CurrentPlacementFilePath", "Arrangement Point File (*.arr)", "a.arr"},
        {11, "CurrentMeasureFilePath", "Measure File (*.mea)", "a.mea"},
        {18, "CurrentScreenCaptureFilePath", "PNG File (*.png)", "a.png"},
        {42, "CurrentScreenCaptureFilePath", "PNG File (*.png)", "b.png"},
        {36, "CurrentCameraProjectionFilePath", "Camera Projection File (*.cmp)", "a.cmp"},
        {37, "CurrentCameraTransformationFilePath", "Camera Transformation File (*.cmt)", "a.cmt"},
        {4, "CurrentAvatarFilePath", "AVT File (*.avt)", "a.avt"},
        {32, "CurrentTCOFilePath", "TCO File (*.tco)", "a.tco"},
    };
    const QString target = Folder() + QStringLiteral("saved/");
    ASSERT_TRUE(QDir().mkpath(target));
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.code);
        // LastFilePath would otherwise still hold the target folder from the previous round, and
        // its check below would pass even if this code had remembered nothing.
        PathSettings().clear();
        const QString remembered = rememberedFolder(c.key);
        PathSettings().setValue(QLatin1String(c.key), remembered);
        m_dialogs.calls.clear();
        // The result is left unchecked because code 32 is in the table and its save reports
        // failure. What the cases have in common is the dialog and the last folder, and those are
        // checked.
        SaveAs(c.code, target + QLatin1String(c.file));
        ASSERT_EQ(m_dialogs.calls.size(), 1u);
        EXPECT_EQ(m_dialogs.calls[0].start, remembered);
        EXPECT_EQ(m_dialogs.calls[0].filter, QLatin1String(c.filter));
        // The stored value is the folder with its trailing slash, not the file: saving a.pos into
        // saved/ leaves the path of saved/ here.
        EXPECT_EQ(Setting(QStringLiteral("LastFilePath")), target);
        // TCO has no writer and remembers only the last folder.
        EXPECT_EQ(Setting(QLatin1String(c.key)), c.code == 32 ? remembered : target);
    }
}

// Without a folder remembered, or with one that is gone, a dialog starts in
// the program's own folder of its kind, else in the user's documents: never
// in the program's folder itself nor in the working folder.
TEST_F(FileDispatcherSaveTest, DialogsWithoutARememberedFolderStartInAFolderOfTheirKind)
{
    LoadAvatar();
    const QString program = GetApplicationDirPath();
    const QString user = FileDispatcher::UserFilesFolder();
    // The expected folders below are either under the program folder or the user folder. If the
    // two were the same, a dialog starting in the program folder itself would go unnoticed.
    ASSERT_NE(user, program);
    // cleanPath drops the trailing slash, which QDir::currentPath() does not have. Without it the
    // two strings would differ even for the same folder.
    ASSERT_NE(QDir::cleanPath(user), QDir::currentPath());
    struct Case {
        const char* what;
        bool opening;
        int code;
        const char* key;
        QString start;
    };
    // The direction matters as well as the code: code 4 opens in the program's Model/Avatar/
    // folder, yet its save starts in the user folder.
    const Case cases[] = {
        {"avatars", true, 4, "CurrentAvatarFilePath", program + QStringLiteral("Model/Avatar/")},
        {"poses", true, 3, "CurrentPoseFilePath", program + QStringLiteral("Model/Avatar/Pose/")},
        {"motions", true, 2, "CurrentMotionFilePath", program + QStringLiteral("Model/Avatar/Motion/")},
        {"garments", true, 0, "CurrentPacFilePath", user},
        {"projects", true, 27, "CurrentProjectFilePath", user},
        {"PACX files", true, 31, "CurrentPacxFilePath", user},
        {"saved avatar styles", false, 4, "CurrentAvatarFilePath", user},
        {"saved projects", false, 27, "CurrentProjectFilePath", user},
    };
    // Runs the table twice, first with an empty string meaning that no key is set, then with a
    // folder under the test's own directory that is not created here. Both rounds expect the same
    // start folder.
    for (const QString& gone : {QString(), Folder() + QStringLiteral("gone/")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (gone.isEmpty() ? ", nothing remembered" : ", remembered one gone"));
            // Checks the surroundings before the dispatcher: if a program folder such as
            // Model/Avatar/Pose/ is not installed beside the test, the test stops here with its
            // path instead of blaming the dialog.
            ASSERT_TRUE(QFileInfo(c.start).isDir()) << qPrintable(c.start);
            PathSettings().clear();
            if (!gone.isEmpty())
                PathSettings().setValue(QLatin1String(c.key), gone);
            m_dialogs.calls.clear();
            if (c.opening)
                m_dispatcher.OpenFileDialog(FileCode{c.code}, true);
            else
                m_dispatcher.SaveFileDialog(FileCode{c.code}, false, QString());
            ASSERT_EQ(m_dialogs.calls.size(), 1u);
            EXPECT_EQ(m_dialogs.calls[0].start, c.start);
        }
    }
}

// After a save, the next save and the open of that kind start in the saved
// file's folder, and so do they in the next run, which reads the store from
// the disk.
TEST_F(FileDispatcherSaveTest, DialogsOfAKindStartWhereItsLastFileWasSaved)
{
    // Both writers in the table need patterns, and the saves below have to succeed for their
    // folder to be remembered.
    TwoPieces();
    struct Case {
        const char* what;
        int saveCode;
        int openCode;
        const char* file;
        const char* key;
    };
    // The two kinds are saved into different subfolders, garments/ and projects/, so a dialog that
    // used the other kind's folder, or simply the last one, would be caught.
    const Case cases[] = {
        {"garment", kFileCodeZpac, kFileCodeGarment, "garments/look.zpac", "CurrentPacFilePath"},
        {"project", kFileCodeProject, kFileCodeProject, "projects/look.RAze", "CurrentProjectFilePath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QLatin1String(c.file));
        // Built the way the store keeps it, with a slash at the end, so that it can be compared
        // directly with the dialog's start and with the stored value.
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(SaveAs(c.saveCode, path));
        ASSERT_TRUE(QFileInfo(path).isFile());
        m_dialogs.calls.clear();
        // Neither of these dialogs has an answer queued, so they end without a choice and leave
        // the remembered folder as the save set it. The first call recorded is the save dialog,
        // the second the open dialog.
        m_dispatcher.SaveFileDialog(FileCode{c.saveCode}, false, QString());
        m_dispatcher.OpenFileDialog(FileCode{c.openCode}, true);
        ASSERT_EQ(m_dialogs.calls.size(), 2u);
        EXPECT_EQ(m_dialogs.calls[0].start, folder);
        EXPECT_EQ(m_dialogs.calls[1].start, folder);
        // sync() writes pending changes out, and a separate QSettings object is then opened on the
        // same file name in INI format. This checks the persistent store, not just the object used
        // by the test.
        QSettings store = PathSettings();
        store.sync();
        EXPECT_EQ(QSettings(store.fileName(), QSettings::IniFormat).value(QLatin1String(c.key)).toString(), folder);
    }
}

// A name typed without an extension gets the one of the kind chosen.
TEST_F(FileDispatcherSaveTest, ANameWithoutAnExtensionGetsTheChosenKinds)
{
    TwoPieces();
    struct Case {
        const char* typed;
        const char* filter;  // picked in the save list
        const char* saved;
        int type;            // of the common header
    };
    // The extension is taken from the chosen filter, in the filter's spelling: "look" becomes
    // look.Raze. A name that already has a suffix is kept, so "shirt.v2" stays as typed although
    // it is written as a ZPAC. Its picture is looked for under the complete base name, as
    // shirt.png.
    const Case cases[] = {
        {"look", "Project file (*.Raze)", "look.Raze", kFileTypeRAZE},
        {"coat", "Zpac File (*.zpac)", "coat.zpac", kFileTypeZPAC},
        {"shirt.v2", "Zpac File (*.zpac)", "shirt.v2", kFileTypeZPAC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_dialogs.answers.push_back({Path(QLatin1String(c.typed)), QLatin1String(c.filter)});
        // This entry point is given no code, so the kind to save follows from the filter in the
        // queued answer.
        m_dispatcher.OnFileSave();
        // Reads the type from the file's own header, not from its name. That is the way to tell
        // what shirt.v2 holds, as its suffix says nothing about the kind.
        FileHeader header(Path(QLatin1String(c.saved)), kHeaderAccessQFile);
        ASSERT_TRUE(header.IsValid());
        EXPECT_EQ(header.GetType(), c.type);
        // Nothing is left under the name as typed.
        if (QLatin1String(c.typed) != QLatin1String(c.saved))
            EXPECT_FALSE(QFileInfo::exists(Path(QLatin1String(c.typed))));
        // The picture beside it came out too, without a warning.
        EXPECT_FALSE(QImage(Path(QFileInfo(QLatin1String(c.saved)).completeBaseName() + QStringLiteral(".png")))
                         .isNull());
    }
    // The message recorder was not cleared between the rounds, so this one pass covers the saves
    // of the whole table.
    for (const auto& message : m_sink.Messages())
        EXPECT_FALSE(message.text.contains(QLatin1String("thumbnail"))) << qPrintable(message.text);
}

// Follows the retry path: the chosen path cannot be written, the user is asked whether to move to
// the user folder, and a second dialog opens whatever the answer. The answer decides where that
// dialog starts. With one answer queued the second dialog is cancelled, so the save returns false.
TEST_F(FileDispatcherSaveTest, UnwritableChoiceAsksToMoveToTheUserFolder)
{
    // A folder is never writable as a file, whoever runs the test.
    const QString folderAsFile = Path(QStringLiteral("taken.pos"));
    ASSERT_TRUE(QDir().mkpath(folderAsFile));
    m_sink.SetAnswer(kButtonNo);
    m_dialogs.answers.push_back({folderAsFile, {}});
    EXPECT_FALSE(m_dispatcher.SaveFileDialog(kFileCodePose, false, QString()));
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    EXPECT_EQ(m_sink.Messages()[0].text,
              QStringLiteral("No write permission. Are you going to move on User Folder - %1 ?").arg(home));
    EXPECT_EQ(m_sink.Messages()[0].kind, kMessageQuestion);
    // Asked again in the same folder; the cancel writes no setting.
    ASSERT_EQ(m_dialogs.calls.size(), 2u);
    // Neither the refused choice nor the cancel may be remembered. The store was empty at the
    // start, so a single key here would mean that a folder was saved for a file that was not
    // written.
    EXPECT_TRUE(PathSettings().allKeys().isEmpty());
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
    // The icon panels have to be visible again once the dialogs are over, also when the save came
    // to nothing.
    EXPECT_TRUE(m_window.iconPanelsVisible);

    // Yes moves the next dialog to the documents folder.
    m_sink.SetAnswer(kButtonYes);
    // Drops the two calls of the first half, so that index 1 is the retry dialog of this half.
    m_dialogs.calls.clear();
    m_dialogs.answers.push_back({folderAsFile, {}});
    EXPECT_FALSE(m_dispatcher.SaveFileDialog(kFileCodePose, false, QString()));
    ASSERT_EQ(m_dialogs.calls.size(), 2u);
    EXPECT_EQ(m_dialogs.calls[1].start, FileDispatcher::UserFilesFolder());
}

// The save list spells the extension Raze and the open list RAze, and both must lead to the
// project code. The file keeps the spelling that was typed, look.RAze, and that spelling also
// appears in the titles.
TEST_F(FileDispatcherSaveTest, ProjectFilterInAnyCaseSavesAProjectThatOpensByPath)
{
    TwoPieces();
    const QString project = Path(QStringLiteral("look.RAze"));
    m_dialogs.answers.push_back({project, QStringLiteral("Project file (*.Raze)")});
    m_dispatcher.OnFileSave();
    FileHeader header(project, kHeaderAccessQFile);
    ASSERT_TRUE(header.IsValid());
    EXPECT_EQ(header.GetType(), kFileTypeRAZE);
    // Both docks are named after the project, and no garment file is current.
    EXPECT_EQ(m_window.patternTitles.back(), QStringLiteral("look.RAze"));
    EXPECT_EQ(m_window.avatarTitles.back(), QStringLiteral("look.RAze"));
    // A project save leaves no current garment file, so a later overwrite has no garment path to
    // write the project's contents to.
    EXPECT_EQ(GarmentRecord(), QStringLiteral("NULL"));

    m_dialogs.answers.push_back({project, QStringLiteral("Project File (*.RAze)")});
    m_dispatcher.OnFileLoad();
    // After a load the key holds the full path of the file, whereas a save leaves the folder. The
    // next project dialog therefore starts on the file itself.
    EXPECT_EQ(Setting(QStringLiteral("CurrentProjectFilePath")), project);
    m_dialogs.calls.clear();
    m_dispatcher.OpenFileDialog(kFileCodeProject, false);
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].start, project);
}

// The typed name.png stands for the picture, and the garment goes beside it under the same base
// name with the extension .pac. One save thus leaves two files, and the garment record names the
// container, not the picture.
TEST_F(FileDispatcherSaveTest, PngNameUnderPacWithTextureWritesTheContainerAsPac)
{
    TwoPieces();
    m_dialogs.answers.push_back({Path(QStringLiteral("name.png")), QStringLiteral("Pac file with texture (*.pac *.png)")});
    m_dispatcher.OnFileSave();
    const QString pac = Path(QStringLiteral("name.pac"));
    FileHeader header(pac, kHeaderAccessQFile);
    ASSERT_TRUE(header.IsValid());
    // The extension and the type differ here: the file is called name.pac, but its header carries
    // the ZPAC type. A reader that went by the name would take it for another format.
    EXPECT_EQ(header.GetType(), kFileTypeZPAC);
    EXPECT_EQ(GarmentRecord(), pac);
    EXPECT_FALSE(QImage(Path(QStringLiteral("name.png"))).isNull());
    EXPECT_EQ(Setting(QStringLiteral("CurrentPacFilePath")), Folder());
    EXPECT_EQ(m_editor.GetGarmentState(), 3);
}

// Runs each writer twice, first on a new name, which must leave no file behind, then on a file
// with known bytes, which must come through unchanged. Record, titles and file names must stay as
// they were too.
TEST_F(FileDispatcherSaveTest, FailedWritersReportFailureAndLeaveTheUsersFileAlone)
{
    struct Case {
        const char* name;
        int code;
        const char* file;
        const char* message;  // what the user is told
        bool namesFile = false;  // followed by the chosen path
    };
    // No avatar, no patterns: each of these writers fails before writing.
    const Case cases[] = {
        {"avatar style", 4, "style.avt", "No Avatar Data"},
        {"pose", 3, "pose.pos", nullptr},
        {"motion", 2, "motion.mtn", nullptr},
        {"garment", 0, "garment.pac", "Failed to save because there are no patterns"},
        {"pac with texture", 28, "garment2.pac", "Failed to save because there are no patterns"},
        {"zpac", 29, "garment.zpac", "Failed to save because there are no patterns"},
        {"animation", 8, "motion.anm", "No Animation Data"},
        // Types without a writer: nothing is written, and the user is told.
        {"stitch group", 46, "group.gstp", "This file type cannot be saved. Nothing was written - ", true},
        {"textile coordination", 32, "look.tco", "This file type cannot be saved. Nothing was written - ", true},
    };
    // The stitch group's own conditions hold.
    m_window.groupingMode = true;
    // With both conditions met, the stitch group can fail for no other reason than that its type
    // has no writer.
    m_window.stitchesOfOnePattern = true;
    const QByteArray mine("the user's own bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name: no file stays behind.
        const QString fresh = Path(QStringLiteral("new-") + QLatin1String(c.file));
        // Cleared before the first save of a case, so the message that is found belongs to this
        // writer and not to the one before.
        m_sink.Clear();
        EXPECT_FALSE(SaveAs(c.code, fresh));
        EXPECT_FALSE(QFileInfo::exists(fresh));
        EXPECT_FALSE(m_sink.Messages().empty());
        if (c.message != nullptr)
            EXPECT_TRUE(HasMessage(QLatin1String(c.message) + (c.namesFile ? fresh : QString())));
        // An existing file keeps its bytes.
        const QString existing = Path(QLatin1String(c.file));
        // This save starts with the user's bytes already in place. A writer that opened the target
        // before checking its data would truncate the file, and the comparison below would show
        // it.
        ASSERT_TRUE(WriteBytes(existing, mine));
        EXPECT_FALSE(SaveAs(c.code, existing));
        EXPECT_EQ(Bytes(existing), mine);
        EXPECT_EQ(GarmentRecord(), QStringLiteral("NULL"));
        // Titles and file names are not reset between cases, so a single failed save that renamed
        // a window would show up here.
        EXPECT_TRUE(m_window.patternTitles.empty());
        EXPECT_TRUE(m_frame.fileNames.empty());
    }
}

// One box for a failed save: the writer's own when it has told the user
// why, else the dispatcher's naming the file.
TEST_F(FileDispatcherSaveTest, AFailedSaveShowsOneBoxTheWritersOwnWhenItHasOne)
{
    // Copies the texts of the messages shown so far. Comparing the whole list also checks the
    // count, so a second box after the right one fails the test.
    const auto texts = [this] {
        std::vector<QString> shown;
        for (const auto& message : m_sink.Messages())
            shown.push_back(message.text);
        return shown;
    };
    // Without an avatar the pose writer fails without a word.
    const QString pose = Path(QStringLiteral("silent.pos"));
    EXPECT_FALSE(SaveAs(3, pose));
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Failed to save - ") + pose});

    // An avatar without a motion: the motion writer says so itself.
    LoadAvatar();
    // The case depends on the loaded avatar bringing no motion of its own; with one, the writer
    // would have something to save and its message would not appear.
    ASSERT_FALSE(Library::Instance().GetMotionController().HasArticulatedAnimation());
    m_sink.Clear();
    const QString motion = Path(QStringLiteral("told.mtn"));
    EXPECT_FALSE(SaveAs(2, motion));
    // The motion's save options were passed through once before the writer refused, so the failure
    // comes from the writer and not from a cancelled step ahead of it.
    EXPECT_EQ(m_options.animationSaveCount, 1);
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("No Avatar Motion Data.")});
    EXPECT_FALSE(QFileInfo::exists(motion));
}

// Without a cloth animation these exports stop early, tell the user and still return true. Callers
// cannot take that result as a sign that a file was written.
TEST_F(FileDispatcherSaveTest, AnimationExportsWithoutClothAnimationSaveNothing)
{
    for (const int code : {20, 21, 22, 24, 25, 26}) {
        SCOPED_TRACE(code);
        m_sink.Clear();
        const QString path = Path(QStringLiteral("cache-%1.out").arg(code));
        EXPECT_TRUE(SaveAs(code, path));
        EXPECT_TRUE(HasMessage(QStringLiteral("No Animation Data")));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // No options were asked for and no writer was called, so the check for an animation comes
    // before both. In the next test the options do come first.
    EXPECT_TRUE(m_options.modes.empty());
    EXPECT_EQ(m_writers.cacheCalls, 0);
    EXPECT_TRUE(m_writers.objCalls.empty());
}

// Gives the exports an animation and a play region that do not overlap, so they get past the first
// check and stop at the region instead.
TEST_F(FileDispatcherSaveTest, PlayRegionOutsideTheClothAnimationExportsNothing)
{
    TwoPieces();
    const QString garment = Path(QStringLiteral("coat.pac"));
    // Writing the pieces to a file, clearing the editor and loading the file back leaves the
    // Library with a cloth controller, which the animation below needs.
    ASSERT_TRUE(m_frame.WritePacFile(garment));
    m_editor.ClearAll();
    ASSERT_TRUE(m_frame.LoadGarment(garment, false, false, false, false));
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    AnimationController& motion = Library::Instance().GetMotionController();
    // The motion controller is handed ownership of the animation through the unique_ptr. From here
    // on the test uses EXPECT checks and no ASSERT, because an early return would skip the
    // clean-up at the end.
    motion.AddAnimationInstance(std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), cloth), 0.0f,
                                true);
    // The recorded cloth has no frame inside the play region.
    motion.SetTimeRange(5.0f, 6.0f);
    // The lambda captures the cloth pointer by value, so it stays usable after the local variable
    // has gone, as long as the cloth itself exists.
    m_writers.sample = [cloth] { return new DeformableBodyAnimation(QStringLiteral("Sampled"), cloth); };
    // With the entire region chosen, the range of 5 to 6 would not limit the export and the
    // message under test would not be reached.
    m_options.values.entireRegion = false;
    for (const int code : {20, 21, 24, 25}) {
        SCOPED_TRACE(code);
        m_sink.Clear();
        const QString path = Path(QStringLiteral("region-%1.out").arg(code));
        EXPECT_TRUE(SaveAs(code, path));
        EXPECT_TRUE(HasMessage(QStringLiteral("Invalid Play Region! Please reset the start and end time.")));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // One entry was recorded per code, in the order of the loop: 20, 21, 24, 25. The options are
    // therefore shown before the region is refused.
    EXPECT_EQ(m_options.modes, (std::vector<int>{ImportExportOptions::kExportObjAnimation,
                                                 ImportExportOptions::kExportMayaCache,
                                                 ImportExportOptions::kExportPointCache,
                                                 ImportExportOptions::kExportMddCache}));
    EXPECT_EQ(m_writers.cacheCalls, 0);
    EXPECT_TRUE(m_writers.objCalls.empty());
    // The controller belongs to the Library singleton and outlives this test, so the animation and
    // its time range are removed here rather than left for the next one.
    motion.Clear();
    motion.Reset();
}

// Goes through two ways to a DXF, the direct command and the export list, where the filter picks
// the format. The first runs without pieces and the second with them, on the same file.
TEST_F(FileDispatcherSaveTest, DxfAndPacxSavesWriteThePieces)
{
    // Without pieces the DXF writer refuses and the user's file stays.
    const QString dxf = Path(QStringLiteral("pieces.dxf"));
    ASSERT_TRUE(WriteBytes(dxf, "mine"));
    m_dialogs.answers.push_back({dxf, {}});
    m_dispatcher.OnExportDxf();
    EXPECT_EQ(Bytes(dxf), QByteArray("mine"));
    EXPECT_TRUE(HasMessage(QStringLiteral("Failed to export DXF file")));
    EXPECT_TRUE(m_window.patternTitles.empty());

    TwoPieces();
    m_dialogs.answers.push_back({dxf, QStringLiteral("DXF File (*.dxf *.aam *.aama)")});
    m_dispatcher.OnExport();
    const QByteArray written = Bytes(dxf);
    // The file held "mine" before, so finding the DXF keyword SECTION shows that its contents were
    // really replaced this time.
    EXPECT_TRUE(written.contains("SECTION")) << written.left(80).toStdString();
    // Compares the whole list, so the failed export above must have added no title and the
    // successful one exactly one.
    EXPECT_EQ(m_window.patternTitles, std::vector<QString>{QStringLiteral("pieces.dxf")});
    EXPECT_EQ(m_frame.fileNames.back(), QStringLiteral("pieces.dxf"));

    // The PACX save writes the pieces with GIDs the frame keeps.
    m_sink.Clear();
    // Emptied beforehand, so the GIDs found after the save were put there by that save.
    m_frame.GetPacxGids().clear();
    const QString pacx = Path(QStringLiteral("pieces.pacx"));
    m_dialogs.answers.push_back({pacx, QStringLiteral("PACX File (*.Pacx)")});
    m_dispatcher.OnFileSave();
    EXPECT_TRUE(Bytes(pacx).contains("<Pacx")) << Bytes(pacx).left(80).toStdString();
    EXPECT_FALSE(m_frame.GetPacxGids().empty());
    EXPECT_TRUE(m_sink.Messages().empty());
}

// Pins the width for given view heights: 272 gives 539 and 400 gives 794, a little under twice the
// height. A height of 1 gives a width of 1, so the smallest view still yields a picture that can
// be written.
TEST_F(FileDispatcherSaveTest, MultiViewCaptureIsTwoThirdsOfThreeViewsWide)
{
    for (const auto& [height, width] : std::vector<std::pair<int, int>>{{272, 539}, {400, 794}, {1, 1}}) {
        SCOPED_TRACE(height);
        m_window.viewHeight = height;
        // The sizes pile up over the rounds, and index 0 has to be the capture of this height.
        m_window.multiViewSizes.clear();
        const QString path = Path(QStringLiteral("views-%1.png").arg(height));
        EXPECT_TRUE(SaveAs(42, path));
        ASSERT_EQ(m_window.multiViewSizes.size(), 1u);
        EXPECT_EQ(m_window.multiViewSizes[0], QSize(width, height));
        EXPECT_TRUE(m_window.multiViewThree);
        // Reads the saved file back, so the size requested from the window and the size of the
        // written picture are both checked.
        EXPECT_EQ(QImage(path).size(), QSize(width, height));
    }
}

// The same OBJ code is reached in two ways. The cloth command leaves the window titles alone,
// while the export list names the avatar window after the file.
TEST_F(FileDispatcherSaveTest, ClothObjExportKeepsTitlesAndTheExportListRetitles)
{
    m_dialogs.answers.push_back({Path(QStringLiteral("cloth.obj")), {}});
    m_dispatcher.OnExportClothOBJ();
    ASSERT_EQ(m_writers.objCalls.size(), 1u);
    EXPECT_EQ(m_options.modes, std::vector<int>{ImportExportOptions::kExportObj});
    EXPECT_TRUE(m_window.avatarTitles.empty());
    // The flag that holds back the title has to be off again after the export; left on, it would
    // also suppress the title of the next save, which is checked below.
    EXPECT_FALSE(m_dispatcher.IsSkipTitleAfterSave());

    m_dialogs.answers.push_back({Path(QStringLiteral("all.obj")), QStringLiteral("OBJ File (*.obj)")});
    m_dispatcher.OnExport();
    ASSERT_EQ(m_writers.objCalls.size(), 2u);
    EXPECT_EQ(m_writers.objCalls[1].path, Path(QStringLiteral("all.obj")));
    EXPECT_FALSE(m_writers.objCalls[1].animated);
    EXPECT_EQ(m_window.avatarTitles, std::vector<QString>{QStringLiteral("all.obj")});
    EXPECT_EQ(Setting(QStringLiteral("CurrentOBJFilePath")), Folder());

    // The library browser showing that folder reloads after a save.
    m_window.browserFolder = m_dir.path();
    m_dialogs.answers.push_back({Path(QStringLiteral("more.obj")), QStringLiteral("OBJ File (*.obj)")});
    m_dispatcher.OnExport();
    // The two exports before this one ran while the browser was not set to this folder, so the
    // single reload comes from more.obj.
    EXPECT_EQ(m_window.browserReloads, 1);
    // A failed export reloads nothing and says so.
    m_writers.writes = false;
    m_dialogs.answers.push_back({Path(QStringLiteral("failed.obj")), QStringLiteral("OBJ File (*.obj)")});
    m_dispatcher.OnExport();
    // Still 1: the count from more.obj has not moved, since the failed export wrote nothing new to
    // show.
    EXPECT_EQ(m_window.browserReloads, 1);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("failed.obj"))));
}

// The returned button tells the caller how to go on, and a failed save is turned into Cancel so
// that unsaved work is not dropped. The change flag is set once and lasts through the failures, so
// the question comes up again each time until a save succeeds.
TEST_F(FileDispatcherSaveTest, SaveQuestionAnswersByStateAndAFailedSaveCancels)
{
    // Unchanged: no question.
    EXPECT_EQ(m_dispatcher.AskToSaveGarment(), kButtonOverwrite);
    // Overwrite is returned here without any question or file access: with nothing changed, the
    // caller can simply carry on.
    EXPECT_TRUE(m_sink.Messages().empty());

    // Never saved: "Save As"/No/Cancel.
    m_dispatcher.SetFileInfoChanged(true);
    m_sink.SetAnswer(kButtonNo);
    EXPECT_EQ(m_dispatcher.AskToSaveGarment(), kButtonNo);
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, QStringLiteral("File not saved. Do you want to save?"));
    EXPECT_EQ(m_sink.Messages()[0].kind, kMessageSaveAs);

    // Save As of a garment without patterns fails: the caller must cancel.
    m_sink.Clear();
    m_sink.SetAnswer(kButtonSaveAs);
    m_dialogs.answers.push_back({Path(QStringLiteral("asked.zpac")), {}});
    EXPECT_EQ(m_dispatcher.AskToSaveGarment(), kButtonCancel);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("asked.zpac"))));

    // Saved once: Overwrite/"Save As"/No/Cancel, and a failed overwrite
    // cancels too, leaving the file.
    const QString saved = Path(QStringLiteral("saved.zpac"));
    ASSERT_TRUE(WriteBytes(saved, "saved garment"));
    // Setting the record is what makes the garment count as saved once. The question changes from
    // the Save As kind to the one that also offers Overwrite.
    Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(saved);
    m_sink.Clear();
    m_sink.SetAnswer(kButtonOverwrite);
    EXPECT_EQ(m_dispatcher.AskToSaveGarment(), kButtonCancel);
    EXPECT_EQ(m_sink.Messages()[0].kind, kMessageOverwriteSaveAs);
    EXPECT_EQ(Bytes(saved), QByteArray("saved garment"));
    // A failed overwrite keeps the record, so the garment stays tied to its file and a later
    // attempt can go to the same place.
    EXPECT_EQ(GarmentRecord(), saved);

    // With patterns the overwrite succeeds in place, without a dialog.
    TwoPieces();
    m_dialogs.calls.clear();
    // The button set above is still in force, so this call answers Overwrite again. The pieces are
    // the difference, and they turn the earlier Cancel into a success.
    EXPECT_EQ(m_dispatcher.AskToSaveGarment(), kButtonOverwrite);
    EXPECT_TRUE(m_dialogs.calls.empty());
    // The file held plain text until now, so a valid header proves that the garment was written
    // over it.
    FileHeader header(saved, kHeaderAccessQFile);
    EXPECT_TRUE(header.IsValid());
}

TEST_F(FileDispatcherSaveTest, SaveOverOnlyActsOnAChangedGarmentAndNeverOverADxf)
{
    // With pieces present a garment save could succeed, so it is the DXF record and not a lack of
    // patterns that holds back the overwrite.
    TwoPieces();
    const QString dxf = Path(QStringLiteral("pieces.dxf"));
    ASSERT_TRUE(WriteBytes(dxf, "0\nEOF\n"));
    Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(dxf);

    // Unchanged: nothing at all.
    m_dispatcher.OnFileSaveover();
    EXPECT_TRUE(m_dialogs.calls.empty());
    EXPECT_TRUE(m_sink.Messages().empty());

    // Changed: the dialog instead of turning the DXF into a garment.
    m_dispatcher.SetFileInfoChanged(true);
    // No answer is queued, so the dialog that opens in place of the overwrite is cancelled.
    m_dispatcher.OnFileSaveover();
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(m_dialogs.calls[0].filter, QStringLiteral("Garment File (*.zpac *.png)"));
    EXPECT_EQ(Bytes(dxf), QByteArray("0\nEOF\n"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("pieces.zpac"))));
    // The dialog was cancelled: the change is in no file yet.
    EXPECT_TRUE(m_dispatcher.IsFileInfoChanged());
}

// Follows a texture from its source to the copy: the file is copied into the folder, and the
// images that used it are then pointed at the copy. It also covers two images sharing a file, a
// missing file, an old copy in the way and a folder that cannot be made.
TEST_F(FileDispatcherSaveTest, TextureFolderCopiesAreWrittenAsideAndRepointed)
{
    const QString source = Path(QStringLiteral("cloth.png"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(source));
    // Two images of one picture, and one whose file has gone.
    Image front;
    Image back;
    Image gone;
    front.SetFile(source, QFileInfo(source).lastModified());
    back.SetFile(source, QFileInfo(source).lastModified());
    gone.SetFile(Path(QStringLiteral("gone.png")), QDateTime());
    // The set holds plain pointers to the local images and owns none of them. The copy changes the
    // images through these pointers, which is how the checks below can see the new paths.
    const std::set<Image*> images{&front, &back, &gone};
    const QString folder = Path(QStringLiteral("textures/deeper"));
    // An older picture of the same name is replaced whole.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/cloth.png"), "old"));
    ASSERT_TRUE(FileDispatcher::CopyTextureFilesToFolder(folder, images));
    const QString copy = QFileInfo(folder + QStringLiteral("/cloth.png")).absoluteFilePath();
    // The copy matches the source byte for byte, so the picture is not decoded and saved again,
    // and the older file of that name has been replaced.
    EXPECT_EQ(Bytes(copy), Bytes(source));
    // The garment's images now name the copy, with the copy's time.
    EXPECT_EQ(front.GetPath(), copy);
    EXPECT_EQ(back.GetPath(), copy);
    EXPECT_EQ(front.GetModified(), QFileInfo(copy).lastModified());
    // A missing source does not fail the whole copy: the call returned true, and this image keeps
    // the path it had.
    EXPECT_EQ(gone.GetPath(), Path(QStringLiteral("gone.png")));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
    // Two images of one picture lead to one file, the missing one adds none, and no temporary file
    // is left over.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("cloth.png")});

    // A folder that cannot be made: nothing is re-pointed.
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("plain")), "file"));
    // A plain file stands where the parent folder would have to be, so the subfolder cannot be
    // created. The images must then keep the paths from the successful copy.
    EXPECT_FALSE(FileDispatcher::CopyTextureFilesToFolder(Path(QStringLiteral("plain/sub")), images));
    EXPECT_EQ(front.GetPath(), copy);

    // Through the dispatcher: the chosen folder's base name names the copy folder.
    m_dialogs.answers.push_back({Path(QStringLiteral("chosen.dir")), {}});
    // The folder is called chosen, not chosen.dir, because the part after the dot is dropped. It
    // is created and the call succeeds although this test has loaded no garment.
    EXPECT_TRUE(m_dispatcher.SaveFileDialog(kFileCodeTextureFolder, false, QString()));
    EXPECT_EQ(m_dialogs.calls.back().kind, QStringLiteral("folder"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("chosen"))).isDir());
}

}  // namespace
