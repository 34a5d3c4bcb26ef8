/*
 * Checks how a library keeps its sketch editors: which one is active after adding, deleting or
 * hiding, how the editor section is written to and read from a file, and in what order selected
 * elements are collected. The fixture builds a local library with a hidden sketch root, under
 * which added editors hang. File tests pass through a temporary file, and a read either replaces
 * the current editors or appends to them. A section is a count, the editor records and an active
 * index, and a damaged one must leave the current editors untouched.
 */
#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace Tandrel {
namespace {

// A local document with its hidden sketch root, as the GL set-up makes it.
class LibrarySketchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto* root = new Transformer3D(QStringLiteral("2D Sketch Design"));
        root->SetVisible(false);
        m_library.GetSceneRoot().AddChild(root);
        m_library.SetSketchRoot(root);
    }
    // Editors outlive even the release of their sketch root, so they are deleted here explicitly.
    // On an empty list the call does nothing.
    void TearDown() override { m_library.DeleteAllSketchEditors(); }

    void AddSketches(int count)
    {
        for (int i = 0; i < count; ++i)
            m_library.AddSketchEditor(new SketchEditor());
    }

    // Gives -1 both when no editor is active and when the active pointer is not in the list.
    int ActiveIndex() const
    {
        for (int i = 0; i < m_library.GetSketchEditorCount(); ++i) {
            if (m_library.GetSketchEditor(i) == m_library.GetActiveSketchEditor())
                return i;
        }
        return -1;
    }

    QString PathOf(const char* name) const { return m_folder.path() + QStringLiteral("/") + QLatin1String(name); }

    // Writes the section with the writer given, then reads it back.
    template <typename Write>
    bool WriteThenRead(Write write, int version, bool append)
    {
        // The file is closed before it is opened again, so buffered bytes are on disk when the
        // reader starts. The result is the reader's own verdict, which lets tests expect a
        // failure. With append false, a successful read replaces the editors in m_library, so
        // pointers taken earlier must not be used afterwards.
        const QString path = PathOf("section.bin");
        FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
        write(out);
        std::fclose(out);
        FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
        const bool read = m_library.ReadSketchEditors(in, version, nullptr, append);
        std::fclose(in);
        return read;
    }

    Library m_library;
    QTemporaryDir m_folder;
};

TEST_F(LibrarySketchesTest, AddedEditorHangsUnderTheSketchRootAndIsTheOnlySelectedOne)
{
    AddSketches(2);
    SketchEditor* first = m_library.GetSketchEditor(0);
    SketchEditor* second = m_library.GetSketchEditor(1);
    EXPECT_EQ(m_library.GetActiveSketchEditor(), second);
    EXPECT_EQ(second->GetParent(), m_library.GetSketchRoot());
    EXPECT_EQ(second->GetOwner(), m_library.GetSketchRoot());
    EXPECT_EQ(m_library.GetSketchRoot()->GetChildCount(), 2u);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_TRUE(second->AreCommentsShown());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(first->AreCommentsShown());
    EXPECT_EQ(m_library.GetSketchEditor(2), nullptr);
    EXPECT_EQ(m_library.GetSketchEditor(-1), nullptr);
}

// The successor follows from the erased position, not from which editor was active. With three
// editors, the third active and the first deleted, activity still moves to index 0, the former
// second. If the erased position was the last, as with index 2 of three, it no longer exists and
// the new last at index 1 takes over.
TEST_F(LibrarySketchesTest, DeletingMovesActivityToTheEditorAtTheErasedPosition)
{
    struct Case {
        int count;
        int active;
        int deleted;
        int expectedActive;  // index after the deletion
    };
    const Case cases[] = {
        {3, 1, 1, 1},    // the active middle one: the former third
        {3, 2, 2, 1},    // the last: the new last
        {1, 0, 0, -1},   // the only one: none
        {3, 2, 0, 0},    // a non-active first: the one now at position 0
        {3, 0, 2, 1},    // a non-active last: the new last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " editors, active " << c.active << ", deleting " << c.deleted);
        AddSketches(c.count);
        std::vector<SketchEditor*> editors;
        for (int i = 0; i < c.count; ++i)
            editors.push_back(m_library.GetSketchEditor(i));
        m_library.SetActiveSketchEditor(editors[static_cast<size_t>(c.active)]);
        m_library.DeleteSketchEditor(editors[static_cast<size_t>(c.deleted)]);
        EXPECT_EQ(m_library.GetSketchEditorCount(), c.count - 1);
        EXPECT_EQ(ActiveIndex(), c.expectedActive);
        EXPECT_EQ(m_library.GetSketchRoot()->GetChildCount(), static_cast<size_t>(c.count - 1));
        // The rows share one library, so the list must be empty before the next row adds its own
        // editors.
        m_library.DeleteAllSketchEditors();
    }
}

// ReleaseAll drops the sketch root but not the editors: they stay in the list with a null parent.
// Deleting them must therefore work without a root.
TEST_F(LibrarySketchesTest, EditorsOutliveTheReleasedSketchRoot)
{
    AddSketches(2);
    m_library.ReleaseAll();
    EXPECT_EQ(m_library.GetSketchRoot(), nullptr);
    EXPECT_EQ(m_library.GetSketchEditor(0)->GetParent(), nullptr);
    // The 3D window deletes them afterwards.
    m_library.DeleteAllSketchEditors();
    EXPECT_EQ(m_library.GetSketchEditorCount(), 0);
}

TEST_F(LibrarySketchesTest, DeletingAnEditorNotInTheListChangesNothing)
{
    AddSketches(2);
    // This editor lives on the stack, so the library must not delete a pointer it can't find in
    // its list.
    SketchEditor stranger;
    m_library.DeleteSketchEditor(&stranger);
    m_library.DeleteSketchEditor(nullptr);
    EXPECT_EQ(m_library.GetSketchEditorCount(), 2);
    EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(LibrarySketchesTest, EditorOutsideTheListUnselectsAllAndKeepsTheActivePointer)
{
    AddSketches(2);
    // Null stands for an editor outside the list. The selection is cleared but the active pointer
    // stays, so an active editor is not necessarily a selected one.
    SketchEditor* active = m_library.GetActiveSketchEditor();
    m_library.SetActiveSketchEditor(nullptr);
    EXPECT_EQ(m_library.GetActiveSketchEditor(), active);
    EXPECT_FALSE(m_library.GetSketchEditor(0)->IsSelected());
    EXPECT_FALSE(m_library.GetSketchEditor(1)->IsSelected());
}

TEST_F(LibrarySketchesTest, HidingEditorsUnselectsThemAndForgetsTheActiveOne)
{
    AddSketches(2);
    m_library.HideAllSketchEditors();
    EXPECT_EQ(m_library.GetActiveSketchEditor(), nullptr);
    EXPECT_FALSE(m_library.GetSketchEditor(1)->IsSelected());
    EXPECT_FALSE(m_library.GetSketchEditor(1)->AreCommentsShown());
}

TEST_F(LibrarySketchesTest, EditModeReachesEveryEditorAndTheOnesReadLater)
{
    m_library.SetEditMode(25);
    EXPECT_EQ(m_library.GetEditMode(), 25);
    AddSketches(1);
    m_library.SetEditMode(24);
    EXPECT_EQ(m_library.GetSketchEditor(0)->GetMode(), 24);

    // The read replaces the editor that SetEditMode reached, so the mode checked below is that of
    // a newly created editor.
    ASSERT_TRUE(WriteThenRead([this](FILE* file) { m_library.WriteSketchEditors(file); }, 223, false));
    ASSERT_EQ(m_library.GetSketchEditorCount(), 1);
    EXPECT_EQ(m_library.GetSketchEditor(0)->GetMode(), 24);
}

TEST_F(LibrarySketchesTest, EmptySectionWritesCountZeroAndNoActiveIndex)
{
    const QString path = PathOf("empty.bin");
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_TRUE(m_library.WriteSketchEditors(out));
    std::fclose(out);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Two 32-bit values: the count 0 and the active index -1, which stands for no active editor.
    EXPECT_EQ(bytes, QByteArray::fromHex("00000000ffffffff"));

    // The two editors make the replacement visible: reading an empty section succeeds and must
    // clear the list, the active pointer and the root's children.
    AddSketches(2);
    FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
    EXPECT_TRUE(m_library.ReadSketchEditors(in, 223, nullptr, false));
    std::fclose(in);
    EXPECT_EQ(m_library.GetSketchEditorCount(), 0);
    EXPECT_EQ(m_library.GetActiveSketchEditor(), nullptr);
    EXPECT_EQ(m_library.GetSketchRoot()->GetChildCount(), 0u);
}

TEST_F(LibrarySketchesTest, SectionRoundTripsPictureCameraNotesAndActiveIndex)
{
    AddSketches(2);
    SketchEditor* first = m_library.GetSketchEditor(0);
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    // The last pixel differs from the fill in colour and alpha, so lost transparency or a shifted
    // row would show.
    picture.setPixel(2, 1, qRgba(1, 2, 3, 4));
    first->SetThumbnail(picture);
    mat4 camera;
    camera.m[12] = 7.5f;
    first->SetCameraMatrix(camera);
    first->CreateComment(QStringLiteral("<p>hem</p>"), vec2(1.0f, 2.0f), 120.5, 60.25, 3.0f, true);
    // The editor added last would be active, so choosing the first shows that the index comes from
    // the file.
    m_library.SetActiveSketchEditor(first);

    ASSERT_TRUE(WriteThenRead([this](FILE* file) { m_library.WriteSketchEditors(file); }, 223, false));
    ASSERT_EQ(m_library.GetSketchEditorCount(), 2);
    EXPECT_EQ(ActiveIndex(), 0);
    const SketchEditor* read = m_library.GetSketchEditor(0);
    EXPECT_EQ(read->GetThumbnail(), picture);
    EXPECT_EQ(read->GetCameraMatrix().m[12], 7.5f);
    ASSERT_EQ(read->GetComments().size(), 1u);
    EXPECT_EQ(read->GetComments()[0]->GetHtml(), QStringLiteral("<p>hem</p>"));
    EXPECT_EQ(read->GetComments()[0]->GetSize().width(), 120.5);
    EXPECT_EQ(read->GetComments()[0]->GetStacking(), 3.0f);
    EXPECT_EQ(read->GetComments()[0]->GetModelPosition(), vec2(1.0f, 2.0f));
    EXPECT_TRUE(m_library.GetSketchEditor(1)->GetThumbnail().isNull());
}

TEST_F(LibrarySketchesTest, AppendedSectionActivatesByItsOwnIndex)
{
    // A section of three editors whose second is active.
    Library other;
    for (int i = 0; i < 3; ++i)
        other.AddSketchEditor(new SketchEditor());
    other.SetActiveSketchEditor(other.GetSketchEditor(1));
    AddSketches(2);

    ASSERT_TRUE(WriteThenRead([&other](FILE* file) { other.WriteSketchEditors(file); }, 223, true));
    other.DeleteAllSketchEditors();
    // Two editors were there and three are appended. The section's active index 1 counts from its
    // own first editor, so it becomes 2 + 1 = 3 in the full list.
    EXPECT_EQ(m_library.GetSketchEditorCount(), 5);
    EXPECT_EQ(ActiveIndex(), 3);
}

TEST_F(LibrarySketchesTest, ActiveIndexOutsideTheSectionMakesNoEditorActive)
{
    // With two editors the valid indexes are 0 and 1, so 2 is the first one past the end. Such an
    // index does not make the read fail: the editors are kept and none is active.
    for (const int active : {2, 7, -2}) {
        SCOPED_TRACE(active);
        ASSERT_TRUE(WriteThenRead(
            [active](FILE* file) {
                Library writer;
                writer.AddSketchEditor(new SketchEditor());
                writer.AddSketchEditor(new SketchEditor());
                // Every record, then a forged active index.
                const int32_t count = 2;
                std::fwrite(&count, 4, 1, file);
                for (int i = 0; i < 2; ++i)
                    writer.GetSketchEditor(i)->Write(file);
                std::fwrite(&active, 4, 1, file);
                writer.DeleteAllSketchEditors();
            },
            223, false));
        EXPECT_EQ(m_library.GetSketchEditorCount(), 2);
        EXPECT_EQ(m_library.GetActiveSketchEditor(), nullptr);
    }
}

TEST_F(LibrarySketchesTest, DamagedSectionLeavesTheEditorsAsTheyWere)
{
    AddSketches(2);
    SketchEditor* active = m_library.GetActiveSketchEditor();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray hugeCount = QByteArray::fromHex("ffffff7f");
    const QByteArray negativeCount = QByteArray::fromHex("feffffff");
    // A whole section of two editors with a picture each, cut inside the second.
    QByteArray whole;
    {
        Library writer;
        for (int i = 0; i < 2; ++i) {
            auto* sketch = new SketchEditor();
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            sketch->SetThumbnail(picture);
            writer.AddSketchEditor(sketch);
        }
        const QString path = PathOf("whole.bin");
        FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
        writer.WriteSketchEditors(out);
        std::fclose(out);
        writer.DeleteAllSketchEditors();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    // The last 4 bytes are the active index, so cutting 40 also removes 36 bytes of the second
    // editor. Cutting just 4 leaves both records whole, which tests the index on its own.
    const QByteArray truncated = whole.left(whole.size() - 40);
    const QByteArray noActiveIndex = whole.left(whole.size() - 4);
    for (const Case& c : {Case{"huge count", hugeCount}, Case{"negative count", negativeCount},
                          Case{"truncated editor", truncated},
                          Case{"no active index", noActiveIndex}}) {
        SCOPED_TRACE(c.name);
        // The old editors must survive a failure found at the very end of the section, so they
        // can't be deleted until everything has been read.
        ASSERT_FALSE(WriteThenRead([&c](FILE* file) { std::fwrite(c.bytes.constData(), 1, c.bytes.size(), file); },
                                   223, false));
        EXPECT_EQ(m_library.GetSketchEditorCount(), 2);
        EXPECT_EQ(m_library.GetActiveSketchEditor(), active);
    }
}

TEST_F(LibrarySketchesTest, SelectionSnapshotFollowsTheFixedOrder)
{
    auto* node = new Transformer3D(QStringLiteral("node"));
    m_library.GetSceneRoot().AddChild(node);
    node->Select();
    auto* pan = new Pan();
    auto* arrangement = new Arrangement();
    auto* material = new Material();
    auto* fabric = new Fabric(QStringLiteral("Denim"));
    m_library.GetPans().push_back(pan);
    m_library.GetArrangements().push_back(arrangement);
    m_library.GetMaterials().push_back(material);
    m_library.GetFabricLibrary().push_back(fabric);
    // Selected in the reverse of the visiting order.
    static_cast<Element*>(fabric)->Select();
    material->Select();
    arrangement->Select();
    pan->Select();

    std::vector<ElementSelectionState> states;
    m_library.CollectSelectionStates(states);
    // The order is scene node, pan, arrangement, material, fabric, whatever order they were
    // selected in.
    ASSERT_EQ(states.size(), 5u);
    EXPECT_EQ(states[0].handle.Get(), node);
    EXPECT_EQ(states[1].handle.Get(), pan);
    EXPECT_EQ(states[2].handle.Get(), arrangement);
    EXPECT_EQ(states[3].handle.Get(), material);
    EXPECT_EQ(states[4].handle.Get(), static_cast<Element*>(fabric));

    m_library.UnselectAll();
    EXPECT_FALSE(m_library.HasSelection());
    // The fabric comes last in the visiting order, so HasSelection must look through all the
    // groups before it answers false.
    static_cast<Element*>(fabric)->Select();
    EXPECT_TRUE(m_library.HasSelection());

    // The node is taken out of the scene before it is deleted, so the scene root keeps no pointer
    // to freed memory.
    m_library.GetSceneRoot().RemoveChild(node);
    delete node;
    m_library.GetPans().Clear(true);
    m_library.GetArrangements().Clear(true);
    // The document's first fabric is its default one, which holds a reference.
    fabric->PlusRefer();
}

}  // namespace
}  // namespace Tandrel
