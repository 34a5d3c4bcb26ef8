// Printing the pattern editor's patterns onto a page.
#include "Math/vec3.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Core/Shape2DTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

bool PatternEditorPrintIsInk(const QImage& page, int x, int y)
{
    // The outline is a hairline: look at the pixel and its neighbours.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (page.pixelColor(x + dx, y + dy) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

TEST(PatternEditorPrint, PaintsTheOutlinesWhereTheWindowCameraFramesThem)
{
    struct PrintCase {
        const char* name;
        vec3 eye;
        int edgeX;
    };
    // A 200 x 200 page over a window 200 units wide: one unit per pixel,
    // y up. The square's left edge is at x = 0.
    const PrintCase cases[] = {
        {"window centred on the origin", vec3(0.0f, 0.0f, 1000.0f), 100},
        {"window centred on x = 50", vec3(50.0f, 0.0f, 1000.0f), 50},
    };
    for (const PrintCase& print : cases) {
        SCOPED_TRACE(print.name);
        PatternEditor editor;
        Pattern pattern(Tandrel::Test::Square(0, 0, 60));
        editor.GetPatterns().push_back(&pattern);
        editor.GetCamera().SetViewportRect(0, 0, 10, 10);
        editor.GetCamera().SetOrthoWidth(100.0f);
        editor.GetCamera().SetPosition(print.eye);

        QImage page(200, 200, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            editor.PrintPatterns(painter, page.width(), page.height());
        }
        // Left edge halfway up the square (y = 30 is page row 70), and the
        // inside of the square left blank.
        EXPECT_TRUE(PatternEditorPrintIsInk(page, print.edgeX, 70));
        EXPECT_FALSE(PatternEditorPrintIsInk(page, print.edgeX + 30, 70));
        EXPECT_EQ(editor.GetCamera().GetViewportWidth(), 200) << "the page is the camera's viewport";
        editor.GetPatterns().clear();
    }
}

TEST(PatternEditorPrint, AnEmptyEditorPaintsNothing)
{
    PatternEditor editor;
    editor.GetCamera().SetOrthoWidth(100.0f);
    QImage page(50, 40, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        editor.PrintPatterns(painter, page.width(), page.height());
    }
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white));
    }
}

}  // namespace
}  // namespace Tandrel
