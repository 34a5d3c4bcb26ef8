// The library browser with the main window's real file commands: a garment
// saved into the listed folder shows up at once, its tile dragged onto the
// pattern window opens it, and the browser's open and add requests go
// through the window's file dispatcher.
#include "FileDispatcherTestFixture.h"
#include "HostEvents.h"
#include "LibraryBrowserFixture.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/ViewDropData.h"

#include "Common/FileTable/FileTable.h"
#include "Common/MessageSink.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QMimeData>

namespace LibraryBrowserTest {

using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::PatternEditor;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;

class LibraryDrop : public LibraryBrowserFixture<TandrelLoom> {
protected:
    void SetUp() override
    {
        LibraryBrowserFixture::SetUp();
        TandrelLoomFiles::SetDialogFactory([this](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            auto options = std::make_unique<ScriptedOptionDialogs>();
            m_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::move(options)};
        });
        Tandrel::SetViewCaptureFunction([](const QSize& size, const Tandrel::ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
        Build();
        // The garment's picture is the program's own render of its 3D window.
        g_pMainWindow = m_window;
        ASSERT_NE(Editor(), nullptr);
        // A fresh garment with its default fabric, as a new document starts.
        Editor()->ClearAll();
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    }

    void TearDown() override
    {
        if (m_built && Editor() != nullptr)
            Editor()->ClearAll();
        g_pMainWindow = nullptr;
        LibraryBrowserFixture::TearDown();
        Tandrel::SetViewCaptureFunction(nullptr);
        TandrelLoomFiles::SetDialogFactory({});
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    }

    PatternEditor* Editor() const
    {
        Tandrel::View2DBase* view = m_window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }

    void AddPiece(const QString& name, float x)
    {
        auto* piece = new Pattern(std::vector<Tandrel::vec2>{Tandrel::vec2(x, 0), Tandrel::vec2(x + 100, 0),
                                                             Tandrel::vec2(x + 100, 80), Tandrel::vec2(x, 80)});
        piece->SetName(name);
        piece->SetFabric(Library::Instance().GetFabric(0));
        Editor()->GetPatterns().AddPattern(piece, Editor());
        Editor()->RetainUntilCleared({piece}, {}, {});
    }

    QStringList PieceNames() const
    {
        QStringList names;
        for (const Pattern* piece : Editor()->GetPatterns())
            names << piece->GetName();
        return names;
    }

    ScriptedFileDialogs* m_dialogs = nullptr;
};

TEST_F(LibraryDrop, ASavedGarmentShowsAtOnceAndItsTileDraggedOntoThePatternWindowOpensIt)
{
    const QString folder = MakeFolder(QStringLiteral("garments"));
    m_browser->OpenFolder(folder);
    ASSERT_EQ(TileNames(), QStringList{QStringLiteral("..")});

    AddPiece(QStringLiteral("Front"), 0);
    AddPiece(QStringLiteral("Back"), 200);
    const QString saved = folder + QStringLiteral("/Dress.zpac");
    m_dialogs->answers.push_back({saved, {}});
    m_window->FindAction(QStringLiteral("action_FileSaveCloth"))->trigger();
    Settle();
    ASSERT_TRUE(QFileInfo::exists(saved));
    // No Refresh: the save told the browser.
    EXPECT_EQ(TileNames(), (QStringList{QStringLiteral(".."), QStringLiteral("Dress.zpac")}));
    // Its tile shows the picture saved with it.
    EXPECT_EQ(Picture(Tile(QStringLiteral("Dress.zpac"))).pixelColor(35, 35), QColor(Qt::darkCyan));

    m_window->ClearGarment();
    ASSERT_TRUE(PieceNames().isEmpty());
    std::unique_ptr<QMimeData> carried;
    FinderIconProvider::SetDragStarter([&carried](QWidget*, QMimeData* data) { carried.reset(data); });
    FinderIconProvider* tile = Tile(QStringLiteral("Dress.zpac"));
    const QPoint at = tile->GetIconLabel()->mapTo(tile, tile->GetIconLabel()->rect().center());
    Tandrel::Test::Press(tile, at);
    Tandrel::Test::Move(tile, at + QPoint(30, 0), Qt::LeftButton);
    Tandrel::Test::Release(tile, at + QPoint(30, 0));
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->hasHtml());
    EXPECT_FALSE(carried->hasText());

    // The window asks whether to keep the emptied garment first.
    m_boxes.SetAnswer(Tandrel::kButtonNo);
    EXPECT_TRUE(Tandrel::Test::Drop(m_window->GetView2DWidget(), QPoint(100, 100), carried.get()));
    Settle();
    EXPECT_EQ(PieceNames(), (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
}

TEST_F(LibraryDrop, TheWorkplaceAddsGarmentsAndOpensNothingOfSwitchedOffTypes)
{
    const QString folder = MakeFolder(QStringLiteral("workplace"));
    AddPiece(QStringLiteral("Sleeve"), 0);
    const QString saved = folder + QStringLiteral("/Sleeve.zpac");
    m_dialogs->answers.push_back({saved, {}});
    m_window->FindAction(QStringLiteral("action_FileSaveCloth"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    AddPiece(QStringLiteral("Collar"), 300);

    // Added, the garment joins what the window holds; no dialog opens.
    m_window->OpenFileOfType(Tandrel::kFileCodeGarment, saved);
    EXPECT_EQ(PieceNames().size(), 3);
    EXPECT_EQ(PieceNames().count(QStringLiteral("Sleeve")), 2);
    EXPECT_TRUE(PieceNames().contains(QStringLiteral("Collar")));
    EXPECT_EQ(m_dialogs->calls.size(), 1u);

    // DXF and PACX files are not offered by this program: nothing opens.
    for (const auto& [code, name] : {std::pair{Tandrel::kFileCodeDxf, "Pattern.dxf"},
                                     std::pair{Tandrel::kFileCodePacx, "Suit.pacx"}}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(WriteBytes(path, "0\nSECTION\n"));
        m_window->OpenFileOfType(code, path);
        m_window->OpenFileByPath(path);
    }
    EXPECT_EQ(PieceNames().size(), 3);
    EXPECT_TRUE(m_boxes.Messages().empty()) << BoxTexts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace LibraryBrowserTest
