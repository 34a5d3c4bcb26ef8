#pragma once
// The library browser as a user meets it: the real main window on the
// test's own settings, shown, browsing folders the test makes in its own
// temporary folder, with boxes answered by a script.

#include <GL/glew.h>

#include "LibraryBrowser/FinderFavoriteList.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderListWidgetItem.h"
#include "LibraryBrowser/FinderStatus.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "MainWindowFixture.h"
#include "SharedWindowSuite.h"
#include "Support/RecordingMessageSink.h"

#include "Common/FileHeader.h"
#include "Common/PathUtility.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace LibraryBrowserTest {

// A main window whose file requests are recorded instead of carried out.
class FileRecordingWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    void OpenFileByPath(QString path) override { opened.push_back(path); }
    void OpenFileOfType(Tandrel::FileCode type, QString path) override { added.emplace_back(type, path); }

    std::vector<QString> opened;
    std::vector<std::pair<int, QString>> added;
};

// How long a test waits for pictures read on worker threads.
inline constexpr int kPictureWaitMs = 20000;

// A photograph's worth of detail: noise, which JPEG compresses poorly, so
// that the file is large and costly to decode for its size.
inline bool WriteNoisePhoto(const QString& path, const QSize& size, int quality)
{
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            uint32_t hash = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            hash = (hash ^ (hash >> 13)) * 0x5bd1e995u;
            row[x] = qRgb(int(hash & 255), int((hash >> 8) & 255), int((hash >> 16) & 255));
        }
    }
    return photo.save(path, "JPG", quality);
}

// What the browser's tests do in their own folder and look at in the
// browser: shared by the suites that build a window a test and the one
// that shares a window.
class BrowserLook {
protected:
    QString Path(const QString& name) const { return m_folder.path() + QLatin1Char('/') + name; }

    QString MakeFolder(const QString& name) const
    {
        QDir(m_folder.path()).mkpath(name);
        return Path(name);
    }

    static bool WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool WriteImage(const QString& path, int width, int height, const QColor& colour, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path, format);
    }

    // One of the program's own files with a thumbnail, written by the
    // common header's writer.
    static bool WriteOwnFile(const QString& path, int type, const QSize& thumbnailSize, const QColor& colour)
    {
        Tandrel::FileHeader header(path, Tandrel::kHeaderAccessQFile, type, QStringLiteral("w"));
        QPixmap thumbnail(thumbnailSize);
        thumbnail.fill(colour);
        header.SetThumbnail(thumbnail);
        return header.SetBody(QByteArray("body of the file")) && header.Write();
    }

    FinderView* Grid() const { return m_browser->GetFolderView(); }

    const std::vector<FinderIconProvider*>& Tiles() const
    {
        static const std::vector<FinderIconProvider*> kNone;
        return Grid() ? Grid()->GetTiles() : kNone;
    }

    // The names of the tiles that show an entry, in grid order.
    QStringList TileNames() const
    {
        QStringList names;
        for (const FinderIconProvider* tile : Tiles()) {
            if (!tile->GetPath().isEmpty())
                names << Tandrel::GetFileNameFromPath(tile->GetPath());
        }
        return names;
    }

    FinderIconProvider* Tile(const QString& name) const
    {
        for (FinderIconProvider* tile : Tiles()) {
            if (!tile->GetPath().isEmpty() && Tandrel::GetFileNameFromPath(tile->GetPath()) == name)
                return tile;
        }
        return nullptr;
    }

    // The picture a tile of the grid ends with: the grid's pictures are read
    // on worker threads and shown as they arrive.
    QImage Picture(const FinderIconProvider* tile) const
    {
        WaitForPictures();
        return tile->GetIconLabel()->pixmap().toImage();
    }

    void WaitForPictures() const
    {
        if (Grid() && !Grid()->ArePicturesShown())
            EXPECT_TRUE(QTest::qWaitFor([this] { return !Grid() || Grid()->ArePicturesShown(); }, kPictureWaitMs));
    }

    static QImage KindIcon(const char* extension)
    {
        return QPixmap(QStringLiteral(":TandrelLoom/Resources/Library/library_img_file_%1.png")
                           .arg(QLatin1String(extension)))
            .toImage();
    }

    // Lists the folder and lets the new grid be laid out, as the event loop
    // does before the user can point at a tile.
    void Browse(const QString& folder)
    {
        m_browser->OpenFolder(folder);
        Settle();
    }

    // Lets deleted widgets go, as the event loop does between clicks.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& message : m_boxes.Messages())
            texts << message.text;
        return texts;
    }

    QTemporaryDir m_folder;
    Tandrel::Test::RecordingMessageSink m_boxes;
    ThumbnailExplorer* m_browser = nullptr;
};

// The shown browser's frame, as the browser's tests size it.
inline bool ShowBrowserFrame(QWidget& frame)
{
    frame.resize(1200, 900);
    frame.show();
    return QTest::qWaitForWindowExposed(&frame);
}

// A window a test, built when the test has written the settings it starts
// on; Look is what the test does and looks at in the browser.
template <typename Window = FileRecordingWindow, typename Look = BrowserLook>
class LibraryBrowserFixture : public ::testing::Test, protected Look {
protected:
    void SetUp() override { ASSERT_TRUE(this->m_folder.isValid()); }

    void TearDown() override
    {
        m_built.reset();
        FinderIconProvider::SetDragStarter({});
        FinderFavoriteList::SetFolderChooser({});
    }

    // The window on the settings the test has written so far, shown.
    void Build()
    {
        m_built = std::make_unique<TandrelAppTest::WindowInFrame<Window>>();
        ASSERT_TRUE(ShowBrowserFrame(*m_built->frame));
        m_window = m_built->window;
        this->m_browser = m_window->GetLibraryBrowser();
        ASSERT_NE(this->m_browser, nullptr);
    }

    TandrelAppTest::ScopedSettingsFolder m_settings;
    std::unique_ptr<TandrelAppTest::WindowInFrame<Window>> m_built;
    Window* m_window = nullptr;
};

// One shown window serves a suite's tests (see SharedWindowSuite.h); Look
// is what the tests do and look at in the browser. Each test browses folders
// of its own and leaves the browser on the folder a start shows, which the
// fixture checks after it.
template <typename Suite, typename Look = BrowserLook>
class SharedBrowserWindow : public SharedWindowSuite<Suite, FileRecordingWindow>, protected Look {
    using Base = SharedWindowSuite<Suite, FileRecordingWindow>;

public:
    static void PrepareWindow(FileRecordingWindow& window) { EXPECT_TRUE(ShowBrowserFrame(*window.window())); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(this->m_folder.isValid());
        Base::SetUp();
    }
    void TearDown() override
    {
        if (Base::HasWindow() && this->m_browser != nullptr) {
            this->Browse(StartFolder());
            if (this->m_browser->GetCurrentFolder() != StartFolder()
                || this->m_browser->GetCurrentFavoriteIndex() != 0) {
                ADD_FAILURE() << "the test left the browser away from the garment folder";
                Base::SpendWindow();
            }
        }
        FinderIconProvider::SetDragStarter({});
        Base::TearDown();
    }
    // The suite's window and its browser, as a test starts on them.
    void Build()
    {
        m_window = Base::Main();
        this->m_browser = m_window->GetLibraryBrowser();
        ASSERT_NE(this->m_browser, nullptr);
    }
    static QString StartFolder() { return Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Cloth"); }

    FileRecordingWindow* m_window = nullptr;
};

}  // namespace LibraryBrowserTest
