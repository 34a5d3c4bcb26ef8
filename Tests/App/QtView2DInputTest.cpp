#include "HostEvents.h"
#include "HostTestWindow.h"

#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"
#include "PatternEditor/Point.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Width and height of a pattern's outline.
vec2 Extent2D(const Pattern& pattern)
{
    vec2 low(1e30f, 1e30f);
    vec2 high(-1e30f, -1e30f);
    for (const Point* point : pattern.GetPoints()) {
        low = vec2(std::min(low.x, point->m_Position.x), std::min(low.y, point->m_Position.y));
        high = vec2(std::max(high.x, point->m_Position.x), std::max(high.y, point->m_Position.y));
    }
    return high - low;
}

// The pattern window shows millimetresPerPixel mm in each pixel.
void Scale2D(HostTestWindow& window, float millimetresPerPixel)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->m_Camera.SetOrthoWidth(0.5f * HostTestWindow::kSize2D * millimetresPerPixel);
    editor->m_GridActive = false;
    editor->m_SnappingActive = false;
}

// A pattern under the whole window, for the tools that draw inside one.
void InnerToolBase2D(HostTestWindow& window)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    const vec2 a = window.Scene2D()->ToWorld(QPointF(0, 0), false);
    const vec2 b = window.Scene2D()->ToWorld(QPointF(HostTestWindow::kSize2D, HostTestWindow::kSize2D), false);
    editor->CreateDrawnPattern({vec2(a.x, b.y), vec2(b.x, b.y), vec2(b.x, a.y), vec2(a.x, a.y)}, {0, 0, 0, 0});
}

void ChooseTool2D(HostTestWindow& window, const char* action, void (QtView2D::*slot)())
{
    window.AddAction(QString::fromLatin1(action), true);
    (window.Scene2D()->*slot)();
}

void Drag2D(HostTestWindow& window, const QPoint& from, const QPoint& to)
{
    Press(window.Viewport2D(), from);
    Move(window.Viewport2D(), (from + to) / 2, Qt::LeftButton);
    Move(window.Viewport2D(), to, Qt::LeftButton);
    Release(window.Viewport2D(), to);
}

}  // namespace

TEST(QtView2DInput, ARectangleClickAsksForItsSize)
{
    struct Case {
        const char* action;
        void (QtView2D::*slot)();
        float offered;
        bool inner;
    };
    for (const Case& c : {Case{"action_CreateRectanglePattern", &QtView2D::OnCreateRectanglePattern, 500.0f, false},
                          Case{"action_CreateInnerRectangle", &QtView2D::OnCreateInnerRectangle, 100.0f, true}}) {
        SCOPED_TRACE(c.action);
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 4.0f);
        if (c.inner)
            InnerToolBase2D(window);
        ChooseTool2D(window, c.action, c.slot);
        window.prompts.rectangle = std::make_pair(300.0f, 200.0f);
        // A drag of one pixel across and many down is still a click.
        Drag2D(window, QPoint(130, 60), QPoint(130, 200));
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].kind, QStringLiteral("rectangle"));
        EXPECT_EQ(window.prompts.offers[0].first, c.offered);
        EXPECT_EQ(window.prompts.offers[0].second, c.offered);
        if (!c.inner) {
            const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
            ASSERT_EQ(patterns.size(), 1u);
            EXPECT_NEAR(Extent2D(*patterns[0]).x, 300.0f, 0.01f);
            EXPECT_NEAR(Extent2D(*patterns[0]).y, 200.0f, 0.01f);
        }
    }
}

TEST(QtView2DInput, ACancelledRectangleDialogDropsTheDrawing)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 4.0f);
    ChooseTool2D(window, "action_CreateRectanglePattern", &QtView2D::OnCreateRectanglePattern);
    Drag2D(window, QPoint(130, 130), QPoint(130, 130));
    EXPECT_EQ(window.prompts.offers.size(), 1u);
    EXPECT_TRUE(window.Scene2D()->GetEditor()->CollectPatterns().empty());
    EXPECT_TRUE(window.Scene2D()->GetEditor()->m_DrawnPoints.empty());
}

TEST(QtView2DInput, ACircleDragOfTwoAsksAndLongerDrawsItsRadius)
{
    {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.0f);
        ChooseTool2D(window, "actionCreate_Circle_Pattern", &QtView2D::OnCreateCirclePattern);
        window.prompts.diameter = 60.0f;
        Drag2D(window, QPoint(130, 130), QPoint(132, 130));
        ASSERT_EQ(window.prompts.offers.size(), 1u);
        EXPECT_EQ(window.prompts.offers[0].first, 20.0f);
        const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        // The dialog takes the diameter.
        EXPECT_NEAR(Extent2D(*patterns[0]).x, 60.0f, 0.5f);
    }
    {
        HostTestWindow window;
        ASSERT_TRUE(window.ShowAndWait());
        Scale2D(window, 1.005f);
        ChooseTool2D(window, "actionCreate_Circle_Pattern", &QtView2D::OnCreateCirclePattern);
        Drag2D(window, QPoint(130, 130), QPoint(132, 130));
        EXPECT_TRUE(window.prompts.offers.empty());
        const std::vector<Pattern*> patterns = window.Scene2D()->GetEditor()->CollectPatterns();
        ASSERT_EQ(patterns.size(), 1u);
        EXPECT_NEAR(Extent2D(*patterns[0]).x, 2.0f * 2.01f, 0.02f);
    }
}

TEST(QtView2DInput, AnInnerCircleClickOffersFive)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 1.0f);
    InnerToolBase2D(window);
    ChooseTool2D(window, "actionCreate_Inner_Circle", &QtView2D::OnCreateInnerCircle);
    Drag2D(window, QPoint(130, 130), QPoint(130, 130));
    ASSERT_EQ(window.prompts.offers.size(), 1u);
    EXPECT_EQ(window.prompts.offers[0].first, 5.0f);
}

TEST(QtView2DInput, AContextMenuOpensOnlyWhenTheHeldButtonsMatchThePress)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    QWidget* view = window.Viewport2D();
    Press(view, QPoint(130, 130), Qt::RightButton);
    Release(view, QPoint(130, 130), Qt::RightButton);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0], 1);

    // The left button still down at the release: another combination.
    Press(view, QPoint(130, 130), Qt::RightButton);
    Press(view, QPoint(130, 130), Qt::LeftButton, Qt::RightButton);
    Release(view, QPoint(130, 130), Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(window.menus.size(), 1u);
    Release(view, QPoint(130, 130), Qt::LeftButton);
    EXPECT_EQ(Library::Instance().GetCurrentMouseButtons(), 0);
}

TEST(QtView2DInput, ControlAWithAnOperationPendingChangesNothing)
{
    HostTestWindow window;
    ASSERT_TRUE(window.ShowAndWait());
    Scale2D(window, 4.0f);
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->CreateDrawnPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, {0, 0, 0, 0});
    ASSERT_EQ(editor->CollectPatterns().size(), 1u);
    Library::Instance().UnselectAll();
    ChooseTool2D(window, "action_PatternCreate", &QtView2D::OnPatternCreate);
    // The first corner of a polygon: an operation under way.
    Press(window.Viewport2D(), QPoint(20, 20));
    Release(window.Viewport2D(), QPoint(20, 20));
    ASSERT_FALSE(editor->m_DrawnPoints.empty());
    const int records = editor->GetCurrentStackPosition();
    window.Widget2D()->GetGraphicsView()->setFocus();
    QTest::keyClick(window.Viewport2D(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(editor->CollectPatterns()[0]->IsSelected());
    EXPECT_EQ(editor->GetCurrentStackPosition(), records);

    // With nothing pending it selects every pattern, as one record.
    QTest::keyClick(window.Viewport2D(), Qt::Key_Escape);
    ASSERT_TRUE(editor->m_DrawnPoints.empty());
    QTest::keyClick(window.Viewport2D(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(editor->CollectPatterns()[0]->IsSelected());
    EXPECT_EQ(editor->GetCurrentStackPosition(), records + 1);
}
