// The main window in animation mode as the user sees it: the library dock
// over the program's garment folder and the animation editor with the
// generated walk loaded, grabbed from the shown window and checked at probe
// pixels.
#include "AnimationEditorFixture.h"

#include "LibraryBrowser/FinderFavoriteList.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"

#include "Common/PathUtility.h"

#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace AnimationEditorTest {

class LibraryAnimationScreenshot : public AnimationEditorFixture {
protected:
    // The point of a widget in the grabbed frame.
    QPoint InFrame(const QWidget* widget, const QPoint& point) const
    {
        return widget->mapTo(s_built->frame.get(), point);
    }

    static bool Contains(const QImage& image, const QRect& area, const QColor& colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y).rgb() == colour.rgb())
                    return true;
            }
        }
        return false;
    }
};

TEST_F(LibraryAnimationScreenshot, TheLibraryAndTheEditorShowWhatTheyHold)
{
    LoadWalk();
    ASSERT_EQ(Playback().GetAnimationCount(), 2u);
    m_window->RefreshAnimationEditor();
    const float middle = (Playback().GetStartTime() + Playback().GetEndTime()) / 2.0f;
    m_track->MoveCurrentTime(middle);
    ThumbnailExplorer* browser = m_window->GetLibraryBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->isVisible());
    ASSERT_EQ(browser->GetCurrentFolder(), Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Cloth"));
    // The tiles' own pictures arrive from worker threads.
    const FinderView* grid = browser->GetFolderView();
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->ArePicturesShown(); }, 20000));
    QCoreApplication::processEvents();

    const QImage shot = s_built->frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    // A fixed favourite's name in its yellow.
    const QWidget* panel = browser->GetFavoriteList();
    const QRect rows(InFrame(panel, QPoint(0, 40)), QSize(240, 4 * 24));
    EXPECT_TRUE(Contains(shot, rows, QColor(QStringLiteral("#FFF08E"))));

    // A picture's thumbnail, not the panel's background, in a tile's middle.
    const FinderIconProvider* swatch = nullptr;
    for (const FinderIconProvider* tile : browser->GetFolderView()->GetTiles()) {
        if (tile->GetPath().endsWith(QLatin1String("/c0.png")))
            swatch = tile;
    }
    ASSERT_NE(swatch, nullptr);
    const QLabel* picture = swatch->GetIconLabel();
    const QColor centre = shot.pixelColor(InFrame(picture, picture->rect().center()));
    EXPECT_NE(centre, QColor(QStringLiteral("#353537")));

    // The range bar from the range's start to its end, yellow over the ruler.
    const int start = m_track->TimeToX(Playback().GetStartTime());
    const int end = m_track->TimeToX(Playback().GetEndTime());
    ASSERT_GT(end - start, 10);
    const auto yellow = [](const QColor& colour) {
        return colour.red() > colour.blue() + 60 && colour.green() > colour.blue() + 60;
    };
    EXPECT_TRUE(yellow(shot.pixelColor(InFrame(m_track, QPoint(start + 2, 15)))));
    EXPECT_TRUE(yellow(shot.pixelColor(InFrame(m_track, QPoint(end - 2, 15)))));
    EXPECT_FALSE(yellow(shot.pixelColor(InFrame(m_track, QPoint(end + 3, 15)))));

    // The pointer's red line at the current time's column.
    const int pointer = m_track->TimeToX(Playback().GetCurrentTime());
    const int below = m_track->GetPointerImage().height() + 4;
    EXPECT_EQ(shot.pixelColor(InFrame(m_track, QPoint(pointer, below))), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(InFrame(m_track, QPoint(pointer + 3, below))), QColor(255, 0, 0));
    // Two rows of animations beside their names.
    EXPECT_NE(shot.pixelColor(InFrame(m_layer, QPoint(30, m_layer->RowTop(1) + 9))),
              shot.pixelColor(InFrame(m_layer, QPoint(30, m_layer->RowTop(3) + 9))));
}

}  // namespace AnimationEditorTest
