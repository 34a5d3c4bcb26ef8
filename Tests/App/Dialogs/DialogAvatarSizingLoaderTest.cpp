// The avatar size loader in the running main window, with the product's
// avatar sizing switched on: an expert builds the body space of a small
// generated body from posed files, types measurements, edits the tables and
// segments and saves a size file the avatar editor then sizes with.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Core/AccessoryDocument.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/DialogAvatarSizingLoader.h"
#include "SizingWindowFixture.h"
#include "TRWidget/DialogSelector.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Mannequin/MannequinBody.h"
#include "Mannequin/MannequinColladaWriter.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace DialogAvatarSizingLoaderTests {

namespace Mannequin = Tandrel::Mannequin;
using Tandrel::Avatar;
using Tandrel::DialogAvatarSizingLoader;
using Tandrel::DialogSelector;
using Tandrel::Library;
using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::AnswerModal;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::SizingWindowFixture;

// Coarse cells keep the generated bodies small.
constexpr double kBodyCell = 60.0;
// A different cell size makes FileMesh produce another mesh from the same skeleton, which gives
// the loader a file whose joints fit the avatar while its vertices do not.
constexpr double kOtherBodyCell = 80.0;

Avatar& TheAvatar()
{
    return Library::Instance().GetAvatar();
}

// The mannequin's skeleton skinned to a coarse body, written by its own
// generator; edit changes the joints after the weights were taken.
QByteArray GeneratedBody(double cell, const std::function<void(std::vector<Mannequin::SkeletonJoint>&)>& edit = {})
{
    // This is a local copy that edit may change freely. The model, the mesh and the weights are
    // all taken from it beforehand, so an edit alters only the joint list in the file and leaves
    // the skin data as it would be without the edit.
    std::vector<Mannequin::SkeletonJoint> joints = Mannequin::FileSkeleton();
    const Mannequin::BodyModel model(joints, Mannequin::BuildPrimitives(joints));
    const Mannequin::BodyMesh mesh = Mannequin::FileMesh(model, cell);
    const std::vector<Mannequin::VertexWeights> weights = model.Weights(mesh);
    if (edit)
        edit(joints);
    return QByteArray::fromStdString(Mannequin::WriteMannequinCollada(joints, mesh, weights));
}

// Each test starts with the coarse generated body as the avatar and with the loader open on it.
// The helpers drive the dialog through its widgets, while the tests read and sometimes change the
// avatar directly. After such a direct change a test calls OnUpdateUI before it looks at the
// widgets.
class DialogAvatarSizingLoaderTest : public SizingWindowFixture<DialogAvatarSizingLoaderTest> {
protected:
    void SetUp() override
    {
        SizingWindowFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the scene and the main window are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The body every sample must fit.
        m_bodyFile = Write(QStringLiteral("body.dae"), GeneratedBody(kBodyCell));
        ASSERT_TRUE(Scene()->LoadAvatar(m_bodyFile, 1.0f, false, 0, 1, 2, false, false, false, false));
        ASSERT_NE(TheAvatar().GetMainSkin(), nullptr);
        // The loader opens after the avatar is loaded, so the tests can expect the avatar's skin
        // name in it without refreshing the dialog first.
        Toggle()->trigger();
        ASSERT_NE(Loader(), nullptr);
        ASSERT_TRUE(Loader()->isVisible());
    }

    QAction* Toggle() const { return Main()->FindAction(QStringLiteral("actionAvatar_Sizing_Loader")); }
    // The dialog is looked up by type among the main window's children on each call and is null if
    // there is none. SetUp asserts that once, so the tests dereference the result without checking
    // again.
    DialogAvatarSizingLoader* Loader() const { return Main()->findChild<DialogAvatarSizingLoader*>(); }

    // Returns the full path inside the test's temporary folder. The local QFile closes when the
    // function returns, so the bytes are on disk before a loader opens the path. A failed open is
    // recorded, but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // "Create" with the typed size.
    void Create(int rows, int columns)
    {
        DialogAvatarSizingLoader& loader = *Loader();
        loader.spinBoxRow->setValue(rows);
        loader.spinBoxColumn->setValue(columns);
        QTest::mouseClick(loader.pushButtonCreateBodyMatrix, Qt::LeftButton);
    }
    // Row and column are those of the table as shown, which runs opposite to the body space: table
    // row r shows body space row (rows - 1 - r). The rectangle comes from the model index, so the
    // cell needs no item, and it is in viewport coordinates, which is why the click goes to the
    // viewport.
    void ClickCell(int row, int column)
    {
        QTableWidget& table = *Loader()->tableWidgetBodyMatrix;
        const QRect cell = table.visualRect(table.model()->index(row, column));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Presses "Load Body File (.dae)" for the file and picks the skin of the
    // given selector row (none: cancel).
    void LoadBody(const QString& path, int skinRow)
    {
        // The file dialog opens during the click, so its answer must be queued before the button
        // is pressed.
        m_files->answers.push_back({path, {}});
        // The click and the reply are handed over as two functions because a modal selector keeps
        // the click from returning until something closes it.
        AnswerModal<DialogSelector>([this] { QTest::mouseClick(Loader()->pushButtonLoadBody, Qt::LeftButton); },
                                    [skinRow](DialogSelector& selector) {
                                        if (skinRow < 0) {
                                            selector.reject();
                                            return;
                                        }
                                        selector.listWidget->setCurrentRow(skinRow);
                                        selector.accept();
                                    });
    }
    // Types into a cell of a table as a user does: a double click opens
    // the cell, Return closes it.
    static void TypeInto(QTableWidget& table, int row, int column, const QString& text)
    {
        // An assertion in this helper ends only the helper. The calling test goes on and fails at
        // its own check of the stored value.
        QTableWidgetItem* item = table.item(row, column);
        ASSERT_NE(item, nullptr);
        // Scrolling comes before the rectangle is read, because the item's position in the
        // viewport depends on the scroll offset.
        table.scrollToItem(item);
        const QPoint centre = table.visualItemRect(item).center();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
        QLineEdit* editor = nullptr;
        // The cell editor is a line edit that the view creates as a child of its viewport, so it
        // is polled for until it exists and is visible. Keys sent earlier would have no target.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            editor = table.viewport()->findChild<QLineEdit*>();
            return editor != nullptr && editor->isVisible();
        }));
        // Selecting everything first makes the typed text replace the old content instead of being
        // added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the cell once the key's event has returned.
        ASSERT_TRUE(QTest::qWaitFor([&table] {
            // The view may hide the editor first and delete it later, so both states count as
            // closed. The lookup is repeated because the pointer found earlier may dangle by now.
            const QLineEdit* open = table.viewport()->findChild<QLineEdit*>();
            return open == nullptr || !open->isVisible();
        }));
    }

    // Path of the body loaded in SetUp. The segment test loads the same file again because its
    // skin is the avatar's own.
    QString m_bodyFile;
};

// With three rows, body space row 2 appears in table row 3 - 1 - 2 = 0. After growing to four rows
// the same body moves down to table row 4 - 1 - 2 = 1, although its index in the body space is
// unchanged.
TEST_F(DialogAvatarSizingLoaderTest, TheBodyTableShowsRowZeroAtTheBottom)
{
    DialogAvatarSizingLoader& loader = *Loader();
    EXPECT_EQ(loader.size(), QSize(606, 749));
    EXPECT_FALSE(loader.isModal());
    EXPECT_EQ(loader.lineEditBodySkinController->text(), TheAvatar().GetMainSkin()->GetName());
    Create(3, 2);
    // This is a reference, so the checks after each later Create see the avatar's current body
    // space without fetching it again.
    Avatar::BodySpace& space = TheAvatar().GetBodySpace();
    ASSERT_EQ(space.size(), 3u);
    space[2][0].name = QStringLiteral("tall");
    space[2][0].lengths[0] = 777.0f;
    // The body was changed behind the dialog's back, so the table must be refreshed before its
    // text is compared.
    loader.OnUpdateUI();
    EXPECT_EQ(loader.tableWidgetBodyMatrix->item(0, 0)->text(), QStringLiteral("tall"));
    ClickCell(0, 0);
    QTest::mouseClick(loader.pushButtonSetCurrentBody, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetBody().name, QStringLiteral("tall"));
    EXPECT_EQ(TheAvatar().GetBody().lengths[0], 777.0f);
    // The value tables show the chosen body.
    EXPECT_EQ(loader.tableWidgetLengthMeasurement->item(0, 1)->text(), QStringLiteral("777"));

    // A larger size keeps the bodies that fit and adds unnamed ones.
    Create(4, 2);
    ASSERT_EQ(space.size(), 4u);
    EXPECT_EQ(space[2][0].name, QStringLiteral("tall"));
    EXPECT_EQ(space[3][1].name, QStringLiteral("Unnamed"));
    EXPECT_EQ(space[3][1].lengths[0], 0.0f);
    EXPECT_EQ(loader.tableWidgetBodyMatrix->item(1, 0)->text(), QStringLiteral("tall"));

    // No rows: the table keeps its size but holds no body to load into.
    Create(0, 2);
    EXPECT_TRUE(space.empty());
    // The body space is empty while the table still has four rows, so a cell can be clicked that
    // has no body behind it. The load must stop on that before it asks for a file, which the empty
    // list of dialog calls confirms.
    EXPECT_EQ(loader.tableWidgetBodyMatrix->rowCount(), 4);
    // Created just before the click, so that the count of one covers this press alone.
    RecordingMessageSink sink;
    ClickCell(1, 1);
    QTest::mouseClick(loader.pushButtonLoadBody, Qt::LeftButton);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Select body first."));
    EXPECT_TRUE(m_files->calls.empty());
}

TEST_F(DialogAvatarSizingLoaderTest, OnlyABodyOfTheSameSkinLoads)
{
    Create(2, 2);
    // Table row 1 of two is body space row 2 - 1 - 1 = 0, hence the checks on [0][0] below.
    ClickCell(1, 0);
    // A copy, not a reference, so that it still holds the old body when the failed loads are
    // compared with it.
    const Tandrel::Body before = TheAvatar().GetBodySpace()[0][0];
    struct Case {
        const char* name;
        QByteArray bytes;
        int skinRow;
    };
    // Each case departs from a good load in one respect: an added joint, a renamed joint, another
    // mesh, a cancelled skin choice, and a document without a skin. A row of -1 makes LoadBody
    // reject the selector.
    const Case failures[] = {
        {"one_more.dae", GeneratedBody(kBodyCell, [](auto& joints) {
             // The size is read before the push, so the second value is the index of the joint
             // that was last until now. The new joint also takes that joint's position.
             joints.push_back({"extra", static_cast<int>(joints.size()) - 1, joints.back().position});
         }), 0},
        {"renamed.dae", GeneratedBody(kBodyCell, [](auto& joints) { joints[3].name += "_x"; }), 0},
        {"other_mesh.dae", GeneratedBody(kOtherBodyCell), 0},
        {"cancelled.dae", GeneratedBody(kBodyCell), -1},
        {"no_skin.dae", Tandrel::Test::AccessoryDocument({{Tandrel::vec3(0, 0, 0), Tandrel::vec3(1, 0, 0),
                                                           Tandrel::vec3(0, 1, 0)}}), -1},
    };
    for (const Case& c : failures) {
        // A new sink for each case keeps a message from the previous file from satisfying the
        // check.
        RecordingMessageSink sink;
        LoadBody(Write(QLatin1String(c.name), c.bytes), c.skinRow);
        ASSERT_FALSE(sink.Messages().empty()) << c.name;
        EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Failed to Load")) << c.name;
        EXPECT_EQ(TheAvatar().GetBodySpace()[0][0], before) << c.name;
    }
    // The folder is remembered whatever the outcome.
    EXPECT_EQ(OpenProgramSettings("Path").value(QStringLiteral("LastAvatarSizingFilePath")).toString(),
              m_dir.path() + QStringLiteral("/"));

    RecordingMessageSink sink;
    // Generated with the same cell size and no edit, so its skeleton and mesh match the avatar's
    // skin and the load can succeed.
    const QString posed = Write(QStringLiteral("posed.dae"), GeneratedBody(kBodyCell));
    LoadBody(posed, 0);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Completed succesfully"));
    const Tandrel::Body& body = TheAvatar().GetBodySpace()[0][0];
    EXPECT_EQ(body.name, QStringLiteral("posed.dae"));
    // The loaded body holds one entry for each joint and one for each vertex of the main skin,
    // which is why files with other counts cannot be accepted.
    EXPECT_EQ(body.joints.size(), TheAvatar().GetMainSkin()->GetJointCount());
    EXPECT_EQ(body.points.size(), TheAvatar().GetMainSkin()->GetVertexCount());
    EXPECT_EQ(Loader()->tableWidgetBodyMatrix->item(1, 0)->text(), QStringLiteral("posed.dae"));
}

TEST_F(DialogAvatarSizingLoaderTest, ValueCellsStoreNumbersIntoTheChosenBody)
{
    DialogAvatarSizingLoader& loader = *Loader();
    loader.activateWindow();
    // Keyboard focus belongs to the active window, so the test waits for activation before it
    // opens cell editors.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&loader));
    Create(2, 2);
    // Table row 0 of two is body space row 1, so the typed values land in [1][1].
    ClickCell(0, 1);
    // Table row 5 maps to widths[5], and column 1 holds the number. 812.5 has an exact float
    // representation, so it can be compared for equality.
    TypeInto(*loader.tableWidgetFatnessMeasurement, 5, 1, QStringLiteral("812.5"));
    EXPECT_EQ(TheAvatar().GetBodySpace()[1][1].widths[5], 812.5f);
    // Text that is not a number stores zero; the earlier 812.5 is not kept.
    TypeInto(*loader.tableWidgetFatnessMeasurement, 5, 1, QStringLiteral("abc"));
    EXPECT_EQ(TheAvatar().GetBodySpace()[1][1].widths[5], 0.0f);
    // The name column stores nothing.
    TypeInto(*loader.tableWidgetFatnessMeasurement, 5, 0, QStringLiteral("Belly"));
    EXPECT_EQ(TheAvatar().GetWidthRanges()[5].label, QStringLiteral("Waist"));
}

TEST_F(DialogAvatarSizingLoaderTest, JointListsShowValidIndicesAndDeleteWhatIsShown)
{
    DialogAvatarSizingLoader& loader = *Loader();
    const std::vector<QString>& joints = TheAvatar().GetMainSkin()->GetJointNames();
    // Ten past the joint count, so it is out of range whatever the size of the skeleton.
    const auto outside = static_cast<uint32_t>(joints.size() + 10);
    // The invalid index stands first on purpose: it is hidden in the list, so shown row 0 is
    // stored position 1. Code that took the shown row for the stored position would act on the
    // wrong entry.
    TheAvatar().GetLengthRanges()[0].jointIndices = {outside, 3, 5};
    RecordingMessageSink sink;
    loader.OnUpdateUI();
    ASSERT_EQ(loader.listWidgetJointIndex->count(), 2);
    EXPECT_EQ(loader.listWidgetJointIndex->item(0)->text(), QStringLiteral("3 ") + joints[3]);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Invalid joint index: %1 ").arg(outside));

    // "<" with joints 5 and 7 adds only 7.
    loader.listWidgetAvatarJoint->item(5)->setSelected(true);
    // Joint 5 is already in the range and is selected as well, to show that adding skips
    // duplicates and appends only what is new at the end.
    loader.listWidgetAvatarJoint->item(7)->setSelected(true);
    QTest::mouseClick(loader.pushButtonAddJointIndex, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetLengthRanges()[0].jointIndices, (std::vector<uint32_t>{outside, 3, 5, 7}));

    // "Delete" on the first shown row removes index 3, not the hidden one.
    loader.listWidgetJointIndex->setCurrentRow(0);
    // The stored list is {outside, 3, 5, 7} here. Shown row 0 stands for the 3 at stored position
    // 1, so {outside, 5, 7} remains and the invalid index survives.
    QTest::mouseClick(loader.pushButtonDeleteJointIndex, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetLengthRanges()[0].jointIndices, (std::vector<uint32_t>{outside, 5, 7}));

    // Min, max and the pivot flag go to the current entry only.
    loader.doubleSpinBoxLengthMax->setFocus();
    // The old number is selected so that the typed 12 replaces it, and Return then confirms the
    // value.
    loader.doubleSpinBoxLengthMax->selectAll();
    QTest::keyClicks(loader.doubleSpinBoxLengthMax, QStringLiteral("12"));
    QTest::keyClick(loader.doubleSpinBoxLengthMax, Qt::Key_Return);
    QTest::mouseClick(loader.checkBoxFixFirstJoint, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetLengthRanges()[0].maximum, 12.0f);
    EXPECT_TRUE(TheAvatar().GetLengthRanges()[0].pivotRelative);
    EXPECT_FALSE(TheAvatar().GetLengthRanges()[1].pivotRelative);
    // Changing the row fills the box with the new entry's maximum. That must not be written back
    // to the entry just left, so entry 0 is checked for its 12 once more.
    loader.listWidgetLength->setCurrentRow(1);
    EXPECT_EQ(loader.doubleSpinBoxLengthMax->value(), TheAvatar().GetLengthRanges()[1].maximum);
    EXPECT_EQ(TheAvatar().GetLengthRanges()[0].maximum, 12.0f);
}

TEST_F(DialogAvatarSizingLoaderTest, SegmentsLoadFromTheBodyShapeSkinOnly)
{
    DialogAvatarSizingLoader& loader = *Loader();
    RecordingMessageSink sink;
    m_files->answers.push_back({m_bodyFile, {}});
    QTest::mouseClick(loader.pushButtonLoadBodySegment, Qt::LeftButton);
    ASSERT_EQ(sink.Messages().back().text, QStringLiteral("Completed succesfully"));
    // Copied by value, so the list can be compared after the second load has failed.
    const std::vector<Tandrel::BodySegment> segments = TheAvatar().GetBodySegments();
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(loader.listWidgetBodySegment->count(), static_cast<int>(segments.size()));
    // No row was picked by the test, so these fields show what the dialog displays straight after
    // a load.
    EXPECT_EQ(loader.lineEditJointIndex0->text(), QStringLiteral("-1"));
    EXPECT_EQ(loader.lineEditFatnessIndex->text(), QStringLiteral("0"));
    EXPECT_EQ(loader.lineEditFatnessName->text(), QStringLiteral("Head"));

    // A single triangle without a skin. The load must fail and leave the segments from the first
    // file in place.
    m_files->answers.push_back({Write(QStringLiteral("plain.dae"), Tandrel::Test::AccessoryDocument(
                                                                     {{Tandrel::vec3(0, 0, 0), Tandrel::vec3(1, 0, 0),
                                                                       Tandrel::vec3(0, 1, 0)}})),
                                {}});
    QTest::mouseClick(loader.pushButtonLoadBodySegment, Qt::LeftButton);
    EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Failed to Load"));
    EXPECT_EQ(TheAvatar().GetBodySegments(), segments);
}

TEST_F(DialogAvatarSizingLoaderTest, ASavedSizeFileSizesTheMannequinInTheEditor)
{
    // Author on the mannequin, which comes with its body space.
    Library::Instance().ClearAvatar();
    ASSERT_TRUE(Scene()->LoadAvatarStyle(
        Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
    DialogAvatarSizingLoader& loader = *Loader();
    // The dialog has been open since SetUp with the generated body, so it has to be refreshed for
    // the avatar that replaced it.
    loader.OnUpdateUI();
    // The maximum box writes to the current entry, so the row is chosen before the value is set.
    loader.listWidgetFatness->setCurrentRow(4);
    loader.doubleSpinBoxFatnessMax->setValue(1500.0);
    ASSERT_EQ(TheAvatar().GetWidthRanges()[4].maximum, 1500.0f);
    const QString path = m_dir.filePath(QStringLiteral("authored.avs"));
    m_files->answers.push_back({path, {}});
    QTest::mouseClick(loader.saveButton, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(path));

    // Overwritten after saving, so that a maximum of 1500 further down can only have come from the
    // file.
    TheAvatar().GetWidthRanges()[4].maximum = 1200.0f;
    Tandrel::DialogAvatarEditor& editor = *Main()->GetAvatarEditor();
    editor.show();
    editor.avatarEditor->setCurrentIndex(1);
    m_files->answers.push_back({path, {}});
    QTest::mouseClick(editor.avatarSizeOpenButton, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetWidthRanges()[4].maximum, 1500.0f);
    QDoubleSpinBox* chest = editor.FindSizeBox(QStringLiteral("doubleSpinBoxChest"));
    ASSERT_NE(chest, nullptr);
    // The test picks no display unit, and the editor is expected to show inches: 1500 / 25.4 is
    // about 59.055. Rounded to two decimals that is 59.06, about 0.005 away, which the tolerance
    // of 0.006 just allows.
    EXPECT_NEAR(chest->maximum(), 1500.0 / 25.4, 0.006);
}

}  // namespace DialogAvatarSizingLoaderTests
