// The main window's DXF export and DXF import, over a window with both views.
#include "GuiBase/MainFrameBase.h"

#include "Cloth/ClothController.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Core/ScopedPatternEditor.h"
#include "Support/EzdxfFixtures.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

using namespace Tandrel;

namespace {

// Owns both views and records the names passed to SetCurrentFileName instead of showing them, so a
// test can check how often and in what order they were set.
class DxfWindowFrame : public MainFrameBase {
public:
    // The 2D view is given the editor's address, so the editor must outlive this frame.
    explicit DxfWindowFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }

    View3DBase* GetScene3D() override { return &m_scene; }
    View2DBase* GetView2D() override { return &m_view; }
    void SetCurrentFileName(const QString& name) override { fileNames.push_back(name); }

    std::vector<QString> fileNames;

private:
    View3DBase m_scene;
    View2DBase m_view;
};

class MainFrameBaseDxfTest : public ::testing::Test {
protected:
    // The library is a singleton shared with other tests, so its main frame and whether it already
    // had fabrics are noted before anything here can change them; TearDown relies on both.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Library& library = Library::Instance();
        m_previousFrame = library.GetMainFrame();
        m_hadFabrics = library.GetFabricCount() > 0;
        library.SetMainFrame(&m_frame);
        Editor().ClearAll();
        // No cloth is built from the imported pieces.
        Editor().SetSyncOn(false);
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        // What the garment's loads and edits added, the clearing releases.
        Editor().ClearAll();
        // A test may end with its cloth still registered, as the unreadable import does, so the
        // controller the library holds by then is taken out here.
        library.RemoveController(library.GetClothController());
        if (!m_hadFabrics)
            library.ReleaseDefaultFabric();
        // Done while m_frame still exists: the fixture's members are destroyed after TearDown, and
        // the library would otherwise keep a pointer to a dead frame.
        library.SetMainFrame(m_previousFrame);
    }

    PatternEditor& Editor() { return m_editor.Get(); }
    // Puts the bytes in the temporary folder and returns the full path. The file is closed as the
    // function returns, so the call can stand directly as an import's argument.
    QString Write(const QString& name, std::string_view bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    std::vector<QString> PieceNames()
    {
        std::vector<QString> names;
        for (const Pattern* pattern : Editor().GetPatterns())
            names.push_back(pattern->GetName());
        return names;
    }

    QTemporaryDir m_dir;
    Tandrel::Test::ScopedPatternEditor m_editor;
    // Declared after m_editor because its initializer calls m_editor.Get(); destruction in reverse
    // order then removes the frame before the editor its view points to.
    DxfWindowFrame m_frame{m_editor.Get()};
    Tandrel::Test::RecordingMessageSink m_sink;
    MainFrameBase* m_previousFrame = nullptr;
    bool m_hadFabrics = false;
};

const std::vector<QString> kDxfWindowPieces{QStringLiteral("Front"), QStringLiteral("Back"), QStringLiteral("Sleeve")};

}  // namespace

TEST_F(MainFrameBaseDxfTest, ReplacingImportTakesTheFileNameAndDropsTheOldCloth)
{
    Library& library = Library::Instance();
    // Not deleted here: the replacing import is expected to take it out of the library, so the
    // pointer is not used afterwards.
    auto* cloth = new ClothController;
    library.AddController(cloth);
    m_frame.ImportDXF(Write(QStringLiteral("pieces.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), false, 1.0f, 5.0f, true,
                      false);
    EXPECT_EQ(PieceNames(), kDxfWindowPieces);
    EXPECT_EQ(library.GetClothController(), nullptr);
    // The bare name arrives, although the import was given a full path.
    EXPECT_EQ(m_frame.fileNames, (std::vector<QString>{QStringLiteral("pieces.dxf")}));
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_TRUE(m_sink.Messages().empty());

    // Merging adds the pieces again and leaves the window's file name alone.
    m_frame.ImportDXF(Write(QStringLiteral("more.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), true, 1.0f, 5.0f, true,
                      false);
    // The three pieces already there plus the three merged ones.
    EXPECT_EQ(Editor().GetPatterns().size(), 6u);
    EXPECT_EQ(m_frame.fileNames.size(), 1u);
}

TEST_F(MainFrameBaseDxfTest, AnUnreadableImportKeepsGarmentAndCloth)
{
    Library& library = Library::Instance();
    m_frame.ImportDXF(Write(QStringLiteral("pieces.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), false, 1.0f, 5.0f, true,
                      false);
    // Added after the first import, because a successful replacing import would have dropped it.
    auto* cloth = new ClothController;
    library.AddController(cloth);
    m_frame.fileNames.clear();

    m_frame.ImportDXF(m_dir.filePath(QStringLiteral("missing.dxf")), false, 1.0f, 5.0f, true, false);
    EXPECT_EQ(PieceNames(), kDxfWindowPieces);
    EXPECT_EQ(library.GetClothController(), cloth);
    EXPECT_TRUE(m_frame.fileNames.empty());
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_TRUE(m_sink.Messages()[0].text.startsWith(QStringLiteral("Failed to Load DXF File.")));

    // An AMX file that does not parse is refused the same way.
    m_frame.ImportDXF(Write(QStringLiteral("pieces.amx"), "<amx><part>"), false, 1.0f, 5.0f, false, true);
    EXPECT_EQ(PieceNames(), kDxfWindowPieces);
    EXPECT_EQ(library.GetClothController(), cloth);
}

// SetUp leaves the editor without pieces, so the first two exports are refused: the existing file
// must keep its old bytes and the new one must not appear.
TEST_F(MainFrameBaseDxfTest, ExportWritesAsideAndRefusesAnEmptyEditor)
{
    const QString existing = Write(QStringLiteral("kept.dxf"), "old");
    EXPECT_FALSE(m_frame.ExportDXF(existing, false, false));
    EXPECT_FALSE(m_frame.ExportDXF(m_dir.filePath(QStringLiteral("fresh.dxf")), false, false));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("fresh.dxf"))));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();
    EXPECT_TRUE(m_frame.fileNames.empty());

    m_frame.ImportDXF(Write(QStringLiteral("pieces.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), false, 1.0f, 5.0f, true,
                      false);
    m_frame.fileNames.clear();
    EXPECT_FALSE(m_frame.ExportDXF(m_dir.filePath(QStringLiteral("missing/out.dxf")), false, false));
    ASSERT_TRUE(m_frame.ExportDXF(existing, false, false));
    // The list was emptied after the import, so a single entry shows that the export into a
    // missing folder set no name.
    EXPECT_EQ(m_frame.fileNames, (std::vector<QString>{QStringLiteral("kept.dxf")}));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("  0\nSECTION\n"));

    // A window without its 2D view exports nothing.
    MainFrameBase bare;
    // The editor still holds the three pieces, so this refusal comes from the missing view and not
    // from an empty editor.
    EXPECT_FALSE(bare.ExportDXF(existing, false, false));
}
