#include "TRWidget/TRStyle.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

namespace Tandrel {
namespace {

TEST(TRStyle, MetricsAndHints)
{
    TRStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize), 32);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), 16);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonDefaultIndicator), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarItemSpacing), 1);
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(windows);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SplitterWidth), windows->pixelMetric(QStyle::PM_SplitterWidth));
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolButton_PopupDelay), 500);
}

TEST(TRStyle, PolishedPalette)
{
    TRStyle style;
    QPalette palette;
    style.polish(palette);
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(36, 36, 36));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Window), QColor(36, 36, 36));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Window), QColor(136, 136, 136));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(50, 50, 50));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(130, 130, 130));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(255, 150, 0));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(153, 153, 153));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::HighlightedText), QPalette().color(QPalette::HighlightedText));
}

TEST(TRStyle, CheckMarkIsWhiteInGradedAlphas)
{
    const QImage mark = TRStyle::MenuCheckMark();
    ASSERT_EQ(mark.size(), QSize(8, 7));
    EXPECT_EQ(mark.pixelColor(7, 0), QColor(255, 255, 255, 85));   // "."
    EXPECT_EQ(mark.pixelColor(6, 1), QColor(255, 255, 255, 170));  // "+"
    EXPECT_EQ(mark.pixelColor(4, 3), QColor(255, 255, 255, 187));  // "@"
    EXPECT_EQ(mark.pixelColor(1, 4), QColor(255, 255, 255, 255));  // "#"
    EXPECT_EQ(mark.pixelColor(0, 3), QColor(255, 255, 255, 51));   // "0"
    EXPECT_EQ(mark.pixelColor(0, 0).alpha(), 0);
}

// Counts the pixels of the check column where white shows strongly: the
// menu background and the orange highlight have hardly any blue.
int StyleWhitePixelsInCheckColumn(QWidget& menu, const QRect& item)
{
    const QImage image = menu.grab().toImage();
    int white = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x < item.left() + 22; ++x)
            if (qBlue(image.pixel(x, y)) > 150)
                ++white;
    return white;
}

TEST(TRStyle, CheckedMenuItemShowsTheWhiteMarkSelectedOrNot)
{
    TRStyle style;
    QMenu menu;
    menu.setStyle(&style);
    QPalette palette;
    style.polish(palette);
    menu.setPalette(palette);
    QAction* checked = menu.addAction(QStringLiteral("Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction* unchecked = menu.addAction(QStringLiteral("Unchecked"));
    unchecked->setCheckable(true);
    menu.ensurePolished();
    menu.resize(menu.sizeHint());

    EXPECT_GT(StyleWhitePixelsInCheckColumn(menu, menu.actionGeometry(checked)), 4);
    EXPECT_EQ(StyleWhitePixelsInCheckColumn(menu, menu.actionGeometry(unchecked)), 0);
    menu.setActiveAction(checked);
    EXPECT_GT(StyleWhitePixelsInCheckColumn(menu, menu.actionGeometry(checked)), 4);
}

TEST(TRStyle, ComboPopupShowsNoMark)
{
    TRStyle style;
    QComboBox combo;
    QPalette palette;
    style.polish(palette);
    const auto render = [&](bool checked) {
        QStyleOptionMenuItem option;
        option.initFrom(&combo);
        option.palette = palette;
        option.rect = QRect(0, 0, 120, 22);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NonExclusive;
        option.checked = checked;
        option.text = QStringLiteral("Entry");
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        style.drawControl(QStyle::CE_MenuItem, &option, &painter, &combo);
        return image;
    };
    // The current entry of a combo box looks like any other.
    EXPECT_EQ(render(true), render(false));
}

}  // namespace
}  // namespace Tandrel
