// The preferences dialog as it shows over the running window, page by page,
// checked at probe pixels; and the 3D view before and after the default
// tilt of its camera changes.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Dialog/DialogPreference.h"
#include "ViewHost/QtView3D.h"
#include "ShownMainWindowSuite.h"

#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

namespace DialogPreferenceScreenshotTests {

using TandrelAppTest::AnswerModal;

// The style sheet's background of the list and the tree.
const QColor kListBackground(QStringLiteral("#2B2B2D"));

class DialogPreferenceScreenshot : public ShownMainWindowSuite<DialogPreferenceScreenshot> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (IsSkipped())
            return;
        QtView3D* scene = m_widget->GetScene();
        scene->OnTimerTick();
        if (!Tandrel::Library::Instance().GetAvatar().IsLoaded())
            ASSERT_TRUE(scene->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
    }
    void WithPreferences(const std::function<void(DialogPreference&)>& use)
    {
        TandrelLoom* window = s_built->window;
        ASSERT_TRUE(AnswerModal<DialogPreference>([window] { window->FindAction("actionPreference")->trigger(); },
                                                  [&use](DialogPreference& dialog) {
                                                      use(dialog);
                                                      QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
                                                  }));
    }
    static void ChooseListRow(DialogPreference& dialog, int row)
    {
        const QRect rect = dialog.SelectListWidget->visualItemRect(dialog.SelectListWidget->item(row));
        QTest::mouseClick(dialog.SelectListWidget->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    // The colour of a widget's point in a picture of the dialog.
    static QColor At(const QImage& shot, const DialogPreference& dialog, const QWidget* widget, const QPoint& point)
    {
        return shot.pixelColor(widget->mapTo(&dialog, point));
    }
    // The darkest pixel inside a box's left half, off its frame: its text.
    static int DarkestText(const QImage& shot, const DialogPreference& dialog, const QWidget* box)
    {
        int darkest = 255;
        for (int y = 4; y < box->height() - 4; ++y) {
            for (int x = 4; x < box->width() / 2; ++x)
                darkest = std::min(darkest, At(shot, dialog, box, QPoint(x, y)).lightness());
        }
        return darkest;
    }
    // The first row from the top where the view's middle column leaves the
    // background at the left edge: the top of the avatar's head.
    static int HeadRow(const QImage& frame)
    {
        const int middle = frame.width() / 2;
        for (int y = 0; y < frame.height(); ++y) {
            const QColor background = frame.pixelColor(4, y);
            const QColor centre = frame.pixelColor(middle, y);
            if (std::abs(background.red() - centre.red()) + std::abs(background.green() - centre.green()) +
                    std::abs(background.blue() - centre.blue()) >
                60)
                return y;
        }
        return -1;
    }
};

TEST_F(DialogPreferenceScreenshot, EachPageShowsOverTheRunningWindow)
{
    WithPreferences([](DialogPreference& dialog) {
        QImage shot = dialog.grab().toImage();
        // The tree's own background beside a menu row's empty columns.
        QTreeWidget* tree = dialog.Shortcut;
        const QRect menuRow = tree->visualItemRect(tree->topLevelItem(0));
        EXPECT_EQ(At(shot, dialog, tree->viewport(), QPoint(tree->viewport()->width() - 3, menuRow.center().y())).rgb(),
                  kListBackground.rgb());

        for (int page : {DialogPreference::kGraphicPage, DialogPreference::kViewControlPage, DialogPreference::kEtcPage}) {
            ChooseListRow(dialog, page);
            shot = dialog.grab().toImage();
            QListWidget* list = dialog.SelectListWidget;
            const auto rowPixel = [&](int row) {
                const QRect rect = list->visualItemRect(list->item(row));
                return At(shot, dialog, list->viewport(), QPoint(rect.right() - 3, rect.center().y()));
            };
            EXPECT_NE(rowPixel(page).rgb(), kListBackground.rgb()) << page;
            EXPECT_EQ(rowPixel(DialogPreference::kShortcutPage).rgb(), kListBackground.rgb()) << page;
            EXPECT_TRUE(dialog.PreferenceStackedWidget->currentWidget()->isVisible()) << page;
        }

        // A box the rotation binding locks shows its text greyed beside a box
        // the user may change.
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        dialog.AVPreset->setFocus();
        QTest::keyClick(dialog.AVPreset, Qt::Key_Home);
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);  // "Maya Preset"
        ASSERT_FALSE(dialog.AVRotation_key1->isEnabled());
        ASSERT_TRUE(dialog.AVRotation_mouse->isEnabled());
        QApplication::processEvents();
        shot = dialog.grab().toImage();
        EXPECT_GT(DarkestText(shot, dialog, dialog.AVRotation_key1), DarkestText(shot, dialog, dialog.AVRotation_mouse) + 40);
    });
}

TEST_F(DialogPreferenceScreenshot, TheDefaultTiltMovesTheAvatarsHeadInTheView)
{
    ASSERT_TRUE(Tandrel::Library::Instance().GetAvatar().IsLoaded());
    m_widget->GetScene()->GetCamera()->SetTiltAngle(0.0f);
    const int before = HeadRow(m_widget->grabFramebuffer());
    ASSERT_GT(before, 0);
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kEtcPage);
        dialog.cameraAxisXangle->setFocus();
        dialog.cameraAxisXangle->selectAll();
        QTest::keyClicks(dialog.cameraAxisXangle, QStringLiteral("8"));
        QTest::keyClick(dialog.cameraAxisXangle, Qt::Key_Enter);
    });
    const int after = HeadRow(m_widget->grabFramebuffer());
    ASSERT_GE(after, 0);
    EXPECT_GT(std::abs(after - before), 3);
}

}  // namespace DialogPreferenceScreenshotTests
