/*
 * Tests capturing the 3D view as a pixmap, as a PNG file and as a project thumbnail, plus the rule
 * for which clicks select. A fake main frame registered in the Library stands in for the view: it
 * remembers the last request and returns a plain picture. The tests thus check both ends, the
 * settings that reach the view and the file that lands in a temporary folder. Since the Library is
 * shared by the whole process, changed state is saved first and restored afterwards.
 */
#include "Avatar/Avatar.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace Tandrel {
namespace {

// A main window whose 3D view renders a plain picture and remembers how it
// was asked to.
class CapturingMainFrame : public MainFrameBase {
public:
    struct Request {
        // The -1 defaults match none of the camera and display mode values used in the tests, so a
        // field that was not filled in shows up.
        QSize size;
        int camera = -1;
        int avatarDisplayMode = -1;
        bool avatarVisible = false;
        bool clothVisible = false;
        bool scenePropsVisible = false;
        bool avatarXRay = false;
    };

    QPixmap* CaptureThumbnail(const QSize& size, int camera, int avatarDisplayMode, bool avatarVisible,
                              bool clothVisible, bool scenePropsVisible, bool avatarXRay) override
    {
        // Recorded before the check for a view, so a test can tell a request that failed from one
        // that was never made.
        m_request = Request{size, camera, avatarDisplayMode, avatarVisible, clothVisible, scenePropsVisible, avatarXRay};
        if (!m_hasView)
            return nullptr;
        // The caller takes ownership. The size differs from every size the tests ask for, which
        // shows that the picture is passed on without rescaling.
        auto* pixmap = new QPixmap(30, 40);
        pixmap->fill(Qt::darkCyan);
        return pixmap;
    }

    bool m_hasView = true;
    std::optional<Request> m_request;
};

// Puts the fake main frame into the Library and gives each test its own folder, which is deleted
// with its files when the fixture goes. The avatar's display mode is saved as well, because the
// thumbnail test changes it.
class UtilityCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_savedMainFrame = library.GetMainFrame();
        m_savedDisplayMode = library.GetAvatar().GetDisplayMode();
        library.SetMainFrame(&m_mainFrame);
    }

    void TearDown() override
    {
        Library& library = Library::Instance();
        library.SetMainFrame(m_savedMainFrame);
        library.GetAvatar().SetDisplayMode(m_savedDisplayMode);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    CapturingMainFrame m_mainFrame;

private:
    MainFrameBase* m_savedMainFrame = nullptr;
    int m_savedDisplayMode = 1;
};

TEST_F(UtilityCaptureTest, CaptureViewPixmapPassesTheSettingsOn)
{
    // Camera, mode and size all differ, and the cloth flag is the one that is false, so mixing it
    // up with another flag would be noticed.
    const std::unique_ptr<QPixmap> pixmap = CaptureViewPixmap(QSize(64, 48), 1, 3, true, false, true, true);
    ASSERT_TRUE(pixmap);
    EXPECT_EQ(pixmap->size(), QSize(30, 40));
    ASSERT_TRUE(m_mainFrame.m_request);
    const CapturingMainFrame::Request& r = *m_mainFrame.m_request;
    EXPECT_EQ(r.size, QSize(64, 48));
    EXPECT_EQ(r.camera, 1);
    EXPECT_EQ(r.avatarDisplayMode, 3);
    EXPECT_TRUE(r.avatarVisible);
    EXPECT_FALSE(r.clothVisible);
    EXPECT_TRUE(r.scenePropsVisible);
    EXPECT_TRUE(r.avatarXRay);
}

TEST_F(UtilityCaptureTest, WithoutAMainWindowNothingIsCaptured)
{
    // TearDown puts the real main frame back, so the test need not restore it.
    Library::Instance().SetMainFrame(nullptr);
    EXPECT_FALSE(CaptureViewPixmap(QSize(10, 10), 0, 1, true, true, true, false));
    EXPECT_FALSE(SaveViewImagePNG(Path("view.png"), QSize(10, 10), 0, 1, true, true, true, false));
    EXPECT_FALSE(SaveProjectThumbnail(Path("scene.RAze")));
    EXPECT_FALSE(QFile::exists(Path("view.png")));
    EXPECT_FALSE(QFile::exists(Path("scene.png")));
}

TEST_F(UtilityCaptureTest, SaveViewImagePNGWritesAPNGFile)
{
    ASSERT_TRUE(SaveViewImagePNG(Path("view.png"), QSize(10, 10), 2, 1, true, true, true, false));
    QFile file(Path("view.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PNG file begins with an 8-byte signature; its first four bytes are enough to show that the
    // format follows the function and not just the file name.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    const QImage image(Path("view.png"));
    EXPECT_EQ(image.size(), QSize(30, 40));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::darkCyan));
}

TEST_F(UtilityCaptureTest, SaveViewImagePNGFailures)
{
    EXPECT_FALSE(SaveViewImagePNG(QString(), QSize(10, 10), 2, 1, true, true, true, false));
    EXPECT_FALSE(m_mainFrame.m_request);  // an empty path asks for nothing

    // The folder does not exist and saving does not create it, so writing the file fails.
    EXPECT_FALSE(SaveViewImagePNG(Path("missing/view.png"), QSize(10, 10), 2, 1, true, true, true, false));

    m_mainFrame.m_hasView = false;
    // The view returns null here, and no empty file may be left behind.
    EXPECT_FALSE(SaveViewImagePNG(Path("view.png"), QSize(10, 10), 2, 1, true, true, true, false));
    EXPECT_FALSE(QFile::exists(Path("view.png")));
}

TEST_F(UtilityCaptureTest, ThumbnailSettingsByFileType)
{
    struct Case {
        const char* file;
        const char* thumbnail;
        int camera;
        bool avatarVisible;
        bool scenePropsVisible;
    };
    // Thumbnails take the display mode from the avatar, so a distinct value is set to see it
    // arrive in the request.
    Library::Instance().GetAvatar().SetDisplayMode(3);
    // The suffix is matched regardless of case, and the thumbnail goes next to the project under
    // the same base name. A RAze scene uses camera 2 and shows avatar and props; a zpac uses
    // camera 0 and hides both. The project file itself is never created, so it need not exist.
    for (const Case c : {Case{"scene.RAze", "scene.png", 2, true, true}, Case{"SCENE2.RAZE", "SCENE2.png", 2, true, true},
                         Case{"dress.zpac", "dress.png", 0, false, false},
                         Case{"coat.ZPAC", "coat.png", 0, false, false}}) {
        SCOPED_TRACE(c.file);
        // Without this, the request of the previous case could satisfy the checks below.
        m_mainFrame.m_request.reset();
        ASSERT_TRUE(SaveProjectThumbnail(Path(QLatin1String(c.file))));
        EXPECT_TRUE(QFile::exists(Path(QLatin1String(c.thumbnail))));
        ASSERT_TRUE(m_mainFrame.m_request);
        const CapturingMainFrame::Request& r = *m_mainFrame.m_request;
        EXPECT_EQ(r.size, QSize(300, 400));
        EXPECT_EQ(r.camera, c.camera);
        EXPECT_EQ(r.avatarDisplayMode, 3);
        EXPECT_EQ(r.avatarVisible, c.avatarVisible);
        EXPECT_TRUE(r.clothVisible);
        EXPECT_EQ(r.scenePropsVisible, c.scenePropsVisible);
        EXPECT_FALSE(r.avatarXRay);
    }
}

TEST_F(UtilityCaptureTest, OtherFileTypesGetNoThumbnail)
{
    // Just the last suffix counts, so scene.RAze.bak is a bak file and gets no thumbnail.
    for (const char* file : {"body.obj", "plain.pac", "noextension", "scene.RAze.bak"}) {
        EXPECT_FALSE(SaveProjectThumbnail(Path(QLatin1String(file)))) << file;
    }
    EXPECT_FALSE(SaveProjectThumbnail(QString()));
    // The file type is checked before the view is asked, so no picture is rendered in vain.
    EXPECT_FALSE(m_mainFrame.m_request);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// A click selects when the button state is exactly 1; 3, which has that bit set along with
// another, does not. Alt alone or Space alone blocks selecting, but Alt with Shift or Alt with
// Space does not, so the key state is compared as a whole and not bit by bit.
TEST(Utility, IsSelectClick)
{
    struct Case {
        int buttons;
        int keys;
        bool selects;
    };
    // The first three are Qt's modifier flags and kSpace is Qt's key code for the space bar; both
    // kinds are combined in one key state.
    constexpr int kShift = 0x2000000, kCtrl = 0x4000000, kAlt = 0x8000000, kSpace = 0x20;
    Library& library = Library::Instance();
    const int savedKeys = library.GetCurrentModifierKeys();
    const int savedButtons = library.GetCurrentMouseButtons();
    for (const Case c : {Case{1, 0, true}, Case{1, kShift, true}, Case{1, kCtrl, true}, Case{1, kAlt | kShift, true},
                         Case{1, kAlt | kSpace, true}, Case{1, kAlt, false}, Case{1, kSpace, false},
                         Case{2, 0, false}, Case{3, 0, false}, Case{4, 0, false}, Case{0, 0, false}}) {
        library.SetCurrentMouseButtons(c.buttons);
        library.SetCurrentModifierKeys(c.keys);
        EXPECT_EQ(IsSelectClick(), c.selects) << c.buttons << std::hex << " 0x" << c.keys;
    }
    // The Library outlives this test, and there is no fixture here to restore the input state.
    library.SetCurrentModifierKeys(savedKeys);
    library.SetCurrentMouseButtons(savedButtons);
}

}  // namespace
}  // namespace Tandrel
