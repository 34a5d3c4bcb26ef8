/*
 * Drops files, fabric indexes and text on the pattern window and the 3D window of a
 * HostTestWindow, and checks where each ends up: in a pattern's fabric, in the window's list of
 * opened files, or nowhere. DropFiles makes the files, LocalFile and FabricIndex wrap them as mime
 * data, and Drop delivers them and tells whether the view took them. A view may take a drop and
 * still change nothing, so the answer and the effect are checked apart. The window is shown before
 * anything is dropped. The fabrics live in one Library that the tests share.
 */
#include "HostCloth.h"
#include "HostEvents.h"
#include "HostTestWindow.h"
#include "ViewHost/ViewDropData.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Camera.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Files made by hand or by our writers in a folder of the test's own.
class DropFiles {
public:
    // The touched files hold no real document, since these tests look only at where a file is
    // sent. The picture and the fabric are real, because the views load them.
    DropFiles()
    {
        Touch(QStringLiteral("Dress.pac"));
        Touch(QStringLiteral("Notes.txt"));
        Touch(QStringLiteral("Seams.stp"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(Path(QStringLiteral("Print.png")));
        Fabric fabric(QStringLiteral("Denim"));
        fabricSaved = fabric.SaveZFab(Path(QStringLiteral("A.ZFAB")));
    }
    QString Path(const QString& name) const { return m_folder.filePath(name); }

    // A constructor cannot use gtest's ASSERT macros, so the result is kept here for the test to
    // assert.
    bool fabricSaved = false;

private:
    void Touch(const QString& name)
    {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("not much\n");
    }
    // The folder is deleted with this object, so DropFiles has to live as long as its paths are
    // used.
    QTemporaryDir m_folder;
};

// The caller owns the data. A temporary passed as LocalFile(...).get() lives until the end of the
// full expression, and so through the whole Drop call.
std::unique_ptr<QMimeData> LocalFile(const QString& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

// The index travels as text and not as a number, which lets a test send a malformed one such as
// "3a".
std::unique_ptr<QMimeData> FabricIndex(const QByteArray& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ViewDropData::kFabricIndexMimeType, text);
    return data;
}

// A 100 mm square under the middle of the pattern window.
Pattern* SquareUnderPoint2D(HostTestWindow& window, QPoint& point)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // The window point (130,130) is turned into world coordinates through the current camera, so
    // the camera's width must be set before this is called. A later change could move the square
    // away from the point.
    const vec2 centre = window.Scene2D()->ToWorld(QPointF(130, 130), false);
    editor->CreateDrawnPattern({centre + vec2(-50, -50), centre + vec2(50, -50), centre + vec2(50, 50),
                                centre + vec2(-50, 50)},
                               {0, 0, 0, 0});
    point = QPoint(130, 130);
    // Null tells the caller that no pattern was made; the point is set either way.
    const std::vector<Pattern*> patterns = editor->CollectPatterns();
    return patterns.empty() ? nullptr : patterns.front();
}

}  // namespace

TEST(ViewDrop, PatternWindowTakesFilesByKind)
{
    HostTestWindow window;
    DropFiles files;
    ASSERT_TRUE(files.fabricSaved);
    RecordingMessageSink messages;
    ASSERT_TRUE(window.ShowAndWait());
    window.Scene2D()->GetEditor()->GetCamera().SetOrthoWidth(130.0f);
    QPoint point;
    Pattern* pattern = SquareUnderPoint2D(window, point);
    ASSERT_NE(pattern, nullptr);
    QWidget* view = window.Viewport2D();

    // A fabric file, its extension in capitals, is loaded onto the pattern
    // under the point: one record of the load.
    PatternEditor* editor = window.Scene2D()->GetEditor();
    // The undo position is read before each drop of the fabric, so one load shows as exactly one
    // step more.
    int records = editor->GetCurrentStackPosition();
    EXPECT_TRUE(Drop(view, point, LocalFile(files.Path(QStringLiteral("A.ZFAB"))).get()));
    EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
    EXPECT_NE(pattern->GetFabric(), nullptr);
    EXPECT_EQ(window.fabricReloads, 1);
    // Beside the pattern nothing is loaded.
    records = editor->GetCurrentStackPosition();
    EXPECT_TRUE(Drop(view, QPoint(5, 5), LocalFile(files.Path(QStringLiteral("A.ZFAB"))).get()));
    EXPECT_EQ(editor->GetCurrentStackPosition(), records);
    // The drop was taken and the fabric list reloaded although no pattern was hit. The two drops
    // below count as well, which makes four.
    EXPECT_EQ(window.fabricReloads, 2);

    // Documents go to the main window; other files open nothing.
    EXPECT_TRUE(Drop(view, point, LocalFile(files.Path(QStringLiteral("Dress.pac"))).get()));
    EXPECT_TRUE(Drop(view, point, LocalFile(files.Path(QStringLiteral("Notes.txt"))).get()));
    ASSERT_EQ(window.openedFiles.size(), 1u);
    EXPECT_EQ(window.openedFiles[0], files.Path(QStringLiteral("Dress.pac")));
    EXPECT_EQ(window.fabricReloads, 4);

    // A picture on empty space: the editor tells that no shape is there.
    messages.Clear();
    EXPECT_TRUE(Drop(view, QPoint(5, 5), LocalFile(files.Path(QStringLiteral("Print.png"))).get()));
    EXPECT_FALSE(messages.Messages().empty());
    EXPECT_EQ(window.openedFiles.size(), 1u);
}

TEST(ViewDrop, PatternWindowTakesFabricIndexesOnlyWhole)
{
    HostTestWindow window;
    Library& library = Library::Instance();
    // The Library may already hold fabrics from other tests, so the loop fills it up to five and
    // does not add a fixed number. The indexes 0 to 4 then exist.
    for (int i = 0; library.GetFabricCount() < 5; ++i)
        library.AddFabric(new Fabric(QStringLiteral("Drop fabric %1").arg(i)), false);
    ASSERT_GT(library.GetFabricCount(), 3);
    ASSERT_TRUE(window.ShowAndWait());
    window.Scene2D()->GetEditor()->GetCamera().SetOrthoWidth(130.0f);
    QPoint point;
    Pattern* pattern = SquareUnderPoint2D(window, point);
    ASSERT_NE(pattern, nullptr);
    const Fabric* before = pattern->GetFabric();

    // Index 3 exists, so a parser that stopped at the first letter would change the fabric here.
    // The whole text has to be a number.
    EXPECT_TRUE(Drop(window.Viewport2D(), point, FabricIndex("3a").get()));
    EXPECT_EQ(pattern->GetFabric(), before);
    // This one is a proper number but lies past the end of the list. It is taken and leaves the
    // fabric alone.
    EXPECT_TRUE(Drop(window.Viewport2D(), point, FabricIndex("999").get()));
    EXPECT_EQ(pattern->GetFabric(), before);
    // Indexes count from zero, so "3" means the fourth fabric.
    EXPECT_TRUE(Drop(window.Viewport2D(), point, FabricIndex("3").get()));
    EXPECT_EQ(pattern->GetFabric(), library.GetFabric(3));
}

TEST(ViewDrop, ForeignTextIsNeverTakenForAPath)
{
    HostTestWindow window;
    DropFiles files;
    ASSERT_TRUE(window.ShowAndWait());
    const QString document = files.Path(QStringLiteral("Dress.pac"));
    for (QWidget* view : {window.Viewport2D(), window.Viewport3D()}) {
        QMimeData html;
        html.setHtml(document);
        EXPECT_FALSE(Drop(view, QPoint(100, 100), &html));
        QMimeData text;
        text.setText(document);
        // The answer to plain text is left open; what matters is that no file has been opened by
        // the end of the loop.
        Drop(view, QPoint(100, 100), &text);
        QMimeData remote;
        // The name ends in .pac like a document, so the ending alone is not enough: the URL must
        // also be a local file.
        remote.setUrls({QUrl(QStringLiteral("https://example.com/Dress.pac"))});
        EXPECT_FALSE(Drop(view, QPoint(100, 100), &remote));
    }
    EXPECT_TRUE(window.openedFiles.empty());
    // The program's own drag of a library tile carries the path.
    std::unique_ptr<QMimeData> tile(ViewDropData::MakePathData(document));
    // This is the same path the loop sent as text. Only the format made by MakePathData lets it
    // through, and the test owns that data through the unique_ptr.
    EXPECT_TRUE(Drop(window.Viewport3D(), QPoint(100, 100), tile.get()));
    ASSERT_EQ(window.openedFiles.size(), 1u);
    EXPECT_EQ(window.openedFiles[0], document);
}

TEST(ViewDrop, ThreeDWindowOpensDocumentsAndPresetsThroughTheMainWindow)
{
    HostTestWindow window;
    DropFiles files;
    ASSERT_TRUE(window.ShowAndWait());
    QWidget* view = window.Viewport3D();
    struct Case {
        const char* file;
        bool opened;
    };
    for (const Case& c : {Case{"Dress.pac", true}, Case{"Seams.stp", true}, Case{"Notes.txt", false},
                          Case{"Print.png", false}, Case{"A.ZFAB", false}}) {
        SCOPED_TRACE(c.file);
        // Both counts are taken anew for each file, so that every case is judged by its own drop.
        const size_t opened = window.openedFiles.size();
        const int reloads = window.fabricReloads;
        // No cloth is made in this test, so the picture and the fabric file have no pattern to
        // land on. They are still taken and the fabric list is reloaded, but they are not passed
        // on as documents.
        EXPECT_TRUE(Drop(view, QPoint(500, 350), LocalFile(files.Path(QLatin1String(c.file))).get()));
        EXPECT_EQ(window.openedFiles.size(), opened + (c.opened ? 1 : 0));
        EXPECT_EQ(window.fabricReloads, reloads + 1);
    }
}

TEST(ViewDrop, NothingIsTakenWhileAProgressDisplayShows)
{
    HostTestWindow window;
    DropFiles files;
    RecordingProgressDisplayFactory displays;
    ASSERT_TRUE(window.ShowAndWait());
    Library& library = Library::Instance();
    library.CreateProgressManager(&window);
    library.GetProgressManager()->Begin(false);
    // Without a showing display the refusals below would prove nothing.
    ASSERT_TRUE(library.GetProgressManager()->IsShowing());
    // Both windows take this very file in the other tests, so the refusal comes from the display.
    for (QWidget* view : {window.Viewport2D(), window.Viewport3D()})
        EXPECT_FALSE(Drop(view, QPoint(100, 100), LocalFile(files.Path(QStringLiteral("Dress.pac"))).get()));
    library.GetProgressManager()->End();
    // The Library outlives the window, and the progress manager was made with the window's
    // address. It is replaced here, before the window is destroyed.
    library.CreateProgressManager(nullptr);
    EXPECT_TRUE(window.openedFiles.empty());
    // A refused drop does not even reload the fabric list.
    EXPECT_EQ(window.fabricReloads, 0);
}

TEST(ViewDrop, ThreeDWindowPutsFabricsAndPicturesOnThePatternUnderThePoint)
{
    HostTestWindow window;
    DropFiles files;
    // A fabric unlike the document's, so that the load adds it.
    QTemporaryDir folder;
    const QString fabricFile = folder.filePath(QStringLiteral("Wide.zfab"));
    {
        Fabric fabric(QStringLiteral("Wide"));
        fabric.SetTextureWidth(0, 123.0f);
        ASSERT_TRUE(fabric.SaveZFab(fabricFile));
    }
    Library& library = Library::Instance();
    ASSERT_TRUE(window.ShowAndWait());
    ClothController* cloth = MakeHostCloth(window);
    ASSERT_NE(cloth, nullptr);
    const std::vector<Pattern*> patterns = HostClothPatterns(*cloth);
    window.Scene3D()->OnCamFront();
    // The camera is turned to the front first, because the screen point holds only for the view it
    // was computed in.
    const vec2 at = window.Scene3D()->GetCamera()->WorldToScreen(patterns[0]->GetPosition());
    const QPoint point(static_cast<int>(at.x), static_cast<int>(at.y));
    QWidget* view = window.Viewport3D();
    // With nothing selected beforehand, the selection checked below can only come from the drop.
    library.UnselectAll();
    const Fabric* other = patterns[1]->GetFabric();

    // A fabric file lands on the pattern under the point, which the drop
    // picks; the other pattern keeps its fabric.
    EXPECT_TRUE(Drop(view, point, LocalFile(fabricFile).get()));
    EXPECT_TRUE(patterns[0]->IsSelected());
    ASSERT_NE(patterns[0]->GetFabric(), nullptr);
    // The load makes a fabric object the test has no pointer to, so it is known by its name.
    EXPECT_EQ(patterns[0]->GetFabric()->GetName(), QStringLiteral("Wide"));
    EXPECT_EQ(patterns[1]->GetFabric(), other);

    // A picture becomes the texture of the picked pattern's fabric.
    const QString picture = files.Path(QStringLiteral("Print.png"));
    EXPECT_TRUE(Drop(view, point, LocalFile(picture).get()));
    const Texture* texture = patterns[0]->GetFabric()->GetFaceMaterial(0)->GetTexture(Texture::kBaseColor);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFilePath(), picture);

    // The fabric list's drag: the fourth fabric; beside the cloth nothing.
    for (int i = 0; library.GetFabricCount() < 5; ++i)
        library.AddFabric(new Fabric(QStringLiteral("Drop fabric %1").arg(i)), false);
    // The fabric is looked up after the loop, when index 3 is sure to exist, and before the drop
    // it is compared with.
    const Fabric* fourth = library.FindFabricByIndex(3);
    EXPECT_TRUE(Drop(view, point, FabricIndex("3").get()));
    EXPECT_EQ(patterns[0]->GetFabric(), fourth);
    // Index 2 is valid, so it is the point that misses. The pattern picked by the earlier drops
    // must not serve as a substitute target.
    EXPECT_TRUE(Drop(view, QPoint(3, 3), FabricIndex("2").get()));
    EXPECT_EQ(patterns[0]->GetFabric(), fourth);
    EXPECT_EQ(patterns[1]->GetFabric(), other);
}
