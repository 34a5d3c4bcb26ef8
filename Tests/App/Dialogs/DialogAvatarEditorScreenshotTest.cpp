// The avatar editor as it shows over the running window, with the product's
// sizing switched on: the style tab's catalogue icons and the chosen row's
// mark, and in the 3D view the avatar's waist growing with a "Waist" change
// made on the size tab.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/StyleListWidget.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "ShownMainWindowSuite.h"

#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QImage>
#include <QSize>
#include <QTabBar>
#include <QTest>

namespace DialogAvatarEditorScreenshotTests {

using Tandrel::DialogAvatarEditor;
using Tandrel::Library;

constexpr int kSizingSwitch = 8;
// The list's own background and the catalogue rows' icon tone.
const QColor kListBackground(QStringLiteral("#222224"));
// A window whose 3D view is wider than the framed avatar's arm span.
constexpr QSize kWideWindow(1900, 600);

int Difference(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class DialogAvatarEditorScreenshot : public ShownMainWindowSuite<DialogAvatarEditorScreenshot> {
protected:
    static void SetUpTestSuite()
    {
        TandrelLoom::SwitchedOnForTests() = {kSizingSwitch};
        ShownMainWindowSuite::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
        // The avatar is framed to the 3D view's height with its arms held
        // out: in the narrow view beside the docks of a small window they
        // leave it at both edges, and a wider waist only pushes them out.
        if (s_built)
            s_built->frame->resize(kWideWindow);
    }
    static void TearDownTestSuite()
    {
        // The avatar's nodes go with the window's scene.
        if (s_built)
            Library::Instance().ClearAvatar();
        ShownMainWindowSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (IsSkipped())
            return;
        QtView3D* scene = m_widget->GetScene();
        scene->OnTimerTick();
        if (!Library::Instance().GetAvatar().IsLoaded())
            ASSERT_TRUE(scene->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false,
                true));
        Editor().show();
        QApplication::processEvents();
    }
    static DialogAvatarEditor& Editor() { return *s_built->window->GetAvatarEditor(); }
    static QColor At(const QImage& shot, const QWidget* widget, const QPoint& point)
    {
        return shot.pixelColor(widget->mapTo(&Editor(), point));
    }
    // Where the icon panels stand over the view: their pixels are not the
    // avatar's.
    static QRect PanelArea()
    {
        QRect area;
        QtView3D* scene = s_built->window->GetView3DWidget()->GetScene();
        for (const QGraphicsItem* panel : std::initializer_list<const QGraphicsItem*>{
                 scene->GetClothCheckPanel(), scene->GetAvatarCheckPanel(), scene->GetClothGroupPanel(),
                 scene->GetAvatarGroupPanel()}) {
            if (panel != nullptr)
                area |= panel->mapRectToScene(panel->boundingRect() | panel->childrenBoundingRect()).toAlignedRect();
        }
        return area;
    }
    static bool IsAvatar(const QImage& frame, int x, int y, const QRect& panels)
    {
        return !panels.contains(x, y) && Difference(frame.pixelColor(x, y), frame.pixelColor(2, y)) > 60;
    }
    // The pixels of the avatar in a row of the 3D view: those that differ
    // from the background at the row's left edge. The arms hang beside the
    // waist, so the count, not the extent, follows the waist.
    static int WidthAtRow(const QImage& frame, int y, const QRect& panels)
    {
        int count = 0;
        for (int x = 0; x < frame.width(); ++x)
            count += IsAvatar(frame, x, y, panels) ? 1 : 0;
        return count;
    }
    // The widest row of the avatar's waist band, a quarter to two fifths
    // of its height down from the head: the hands hang lower.
    static int WaistWidth(const QImage& frame)
    {
        const QRect panels = PanelArea();
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < frame.height(); ++y) {
            if (WidthAtRow(frame, y, panels) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        int widest = 0;
        for (int y = top + (bottom - top) / 4; top >= 0 && y <= top + (bottom - top) * 2 / 5; ++y)
            widest = std::max(widest, WidthAtRow(frame, y, panels));
        return widest;
    }
};

TEST_F(DialogAvatarEditorScreenshot, TheStyleTabShowsIconsAndTheChosenRow)
{
    DialogAvatarEditor& editor = Editor();
    editor.avatarEditor->setCurrentIndex(0);
    Tandrel::StyleListWidget& avatars = *editor.GetAvatarList();
    avatars.clearSelection();
    avatars.item(1)->setSelected(true);
    QApplication::processEvents();
    const QImage shot = editor.grab().toImage();
    // The icon of an unchosen row differs from the list's background at its
    // middle; the chosen row's mark covers the space beside its icon.
    const QRect plain = avatars.visualItemRect(avatars.item(2));
    const QRect chosen = avatars.visualItemRect(avatars.item(1));
    EXPECT_GT(Difference(At(shot, avatars.viewport(), plain.center()), kListBackground), 20);
    const QPoint besideIcon(chosen.center().x(), chosen.bottom() - 2);
    const QPoint besidePlainIcon(plain.center().x(), plain.bottom() - 2);
    EXPECT_NE(At(shot, avatars.viewport(), besideIcon).rgb(), At(shot, avatars.viewport(), besidePlainIcon).rgb());
}

// Chooses the size tab with a click on its tab and lets it lay out.
void ClickTheSizeTab(DialogAvatarEditor& editor)
{
    QTabBar* tabs = editor.avatarEditor->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QApplication::processEvents();
}

TEST_F(DialogAvatarEditorScreenshot, TheSizeTabsRulesAreDarkLinesAcrossAndDown)
{
    DialogAvatarEditor& editor = Editor();
    ClickTheSizeTab(editor);
    ASSERT_EQ(editor.avatarEditor->currentIndex(), 1);
    const QImage shot = editor.grab().toImage();
    // The rule pictures are the colour of the editor's dark border.
    const QColor rule(QStringLiteral("#0E0E0E"));
    const auto* across = editor.findChild<QFrame*>(QStringLiteral("line_size_1"));
    const auto* down = editor.findChild<QFrame*>(QStringLiteral("line_32"));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    ASSERT_TRUE(across->isVisible());
    ASSERT_TRUE(down->isVisible());
    EXPECT_LT(Difference(At(shot, across, QPoint(across->width() / 2, 0)), rule), 10);
    EXPECT_LT(Difference(At(shot, across, QPoint(across->width() / 4, 1)), rule), 10);
    EXPECT_LT(Difference(At(shot, down, QPoint(0, down->height() / 2)), rule), 10);
    EXPECT_LT(Difference(At(shot, down, QPoint(1, down->height() / 4)), rule), 10);
}

TEST_F(DialogAvatarEditorScreenshot, TheSizeSectionsAreSunkenPanels)
{
    DialogAvatarEditor& editor = Editor();
    ClickTheSizeTab(editor);
    ASSERT_EQ(editor.avatarEditor->currentIndex(), 1);
    const QImage shot = editor.grab().toImage();
    const QColor dark(QStringLiteral("#0E0E0E"));
    const QColor light(QStringLiteral("#2F2F30"));
    for (const QWidget* content : {editor.scrollAreaWidgetContents_5, editor.scrollAreaWidgetContents,
                                   editor.scrollAreaWidgetContents_2, editor.scrollAreaWidgetContents_4}) {
        SCOPED_TRACE(content->objectName().toStdString());
        ASSERT_TRUE(content->isVisible());
        // The panel's own edges, where its rows leave room.
        const QRect area = content->rect().intersected(content->visibleRegion().boundingRect());
        EXPECT_LT(Difference(At(shot, content, QPoint(area.width() / 2, 0)), dark), 10);
        EXPECT_LT(Difference(At(shot, content, QPoint(0, 2)), dark), 10);
        if (area.bottom() == content->height() - 1)
            EXPECT_LT(Difference(At(shot, content, QPoint(area.width() / 2, area.bottom())), light), 10);
    }
}

TEST_F(DialogAvatarEditorScreenshot, AWaistChangeWidensTheAvatarInTheView)
{
    DialogAvatarEditor& editor = Editor();
    QTabBar* tabs = editor.avatarEditor->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(editor.avatarEditor->currentIndex(), 1);
    const QImage shot = editor.grab().toImage();
    // The size tab shows its sections, enabled.
    EXPECT_TRUE(editor.widthScrollArea->isEnabled());
    EXPECT_NE(At(shot, editor.widthScrollArea->viewport(), QPoint(3, 3)).rgb(), QColor(Qt::black).rgb());

    const int widthBefore = WaistWidth(m_widget->grabFramebuffer());
    ASSERT_GT(widthBefore, 0);
    QDoubleSpinBox* waist = editor.FindSizeBox(QStringLiteral("doubleSpinBoxWaist"));
    ASSERT_NE(waist, nullptr);
    waist->setFocus();
    waist->selectAll();
    QTest::keyClicks(waist, QString::number(waist->maximum(), 'f', 2));
    QTest::keyClick(waist, Qt::Key_Return);
    // The avatar takes the value on the loop's next turn.
    QApplication::processEvents();
    m_widget->GetScene()->OnTimerTick();
    const int widthAfter = WaistWidth(m_widget->grabFramebuffer());
    EXPECT_GT(widthAfter, widthBefore + 2);
}

}  // namespace DialogAvatarEditorScreenshotTests
