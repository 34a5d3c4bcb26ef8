/*
 * Combines two stock styles: Fusion, as the proxy's base, draws the controls, and a separate
 * Windows style supplies most sizes. Of the drawing, only menu items with a plain check are
 * changed: Fusion paints the item without its mark and a small white image is laid over it. The
 * palette is replaced as a whole, and one hint, the popup delay of tool buttons, is fixed.
 */
#include "TRWidget/TRStyle.h"

#include <QComboBox>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <array>

namespace Tandrel {

namespace {

struct StyleRoleColours {
    QPalette::ColorRole role;
    QColor active;
    QColor inactive;
    QColor disabled;
};

QColor Grey(int level)
{
    return QColor(level, level, level);
}

}  // namespace

TRStyle::TRStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_metricStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

TRStyle::~TRStyle() = default;

void TRStyle::polish(QPalette& palette)
{
    // Inactive windows turn light grey wherever no sheet sets a background.
    const std::array<StyleRoleColours, 13> table{{
        {QPalette::Window, Grey(36), Grey(136), Grey(36)},
        {QPalette::WindowText, Grey(230), Grey(230), Grey(50)},
        {QPalette::Base, Grey(45), Grey(45), Grey(45)},
        {QPalette::Text, Grey(230), Grey(230), Grey(130)},
        {QPalette::AlternateBase, Grey(65), Grey(65), Grey(65)},
        {QPalette::Highlight, QColor(255, 150, 0), QColor(255, 150, 0), QColor(255, 150, 0)},
        {QPalette::Button, Grey(55), Grey(55), Grey(55)},
        {QPalette::ButtonText, Grey(153), Grey(153), Grey(153)},
        {QPalette::BrightText, QColor(0, 230, 0), QColor(0, 230, 0), QColor(0, 230, 0)},
        {QPalette::Light, Grey(180), Grey(180), Grey(180)},
        {QPalette::Midlight, Grey(60), Grey(60), Grey(60)},
        {QPalette::Dark, Grey(120), Grey(120), Grey(120)},
        {QPalette::Mid, Grey(30), Grey(30), Grey(30)},
    }};
    // Starting from a fresh palette drops whatever the caller passed in, so a role missing from
    // the table does not keep its earlier colour.
    palette = QPalette();
    for (const StyleRoleColours& entry : table) {
        palette.setColor(QPalette::Active, entry.role, entry.active);
        palette.setColor(QPalette::Inactive, entry.role, entry.inactive);
        palette.setColor(QPalette::Disabled, entry.role, entry.disabled);
    }
}

// Turns each character of the 8 by 7 picture into a white pixel of some alpha; a space is fully
// transparent. The fourth row starts with the character 0, which gives alpha 51, then come two
// clear pixels, then 85 and 187.
QImage TRStyle::MenuCheckMark()
{
    static const std::array<const char*, 7> rows{{
        "      ..",
        "     .+ ",
        "    .+  ",
        "0  .@   ",
        "@#++.   ",
        "  @#    ",
        "   .    ",
    }};
    const auto alphaOf = [](char pixel) {
        switch (pixel) {
        case '.': return 85;
        case '+': return 170;
        case '@': return 187;
        case '#': return 255;
        case '0': return 51;
        default: return 0;
        }
    };
    QImage mark(8, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            mark.setPixelColor(x, y, QColor(255, 255, 255, alphaOf(rows[y][x])));
    return mark;
}

void TRStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Items with an icon, exclusive checks, and items neither checked nor pressed keep Fusion's
    // own drawing.
    const bool plainCheck = element == CE_MenuItem && item && item->icon.isNull()
                            && item->checkType == QStyleOptionMenuItem::NonExclusive
                            && (item->checked || (item->state & State_Sunken));
    if (!plainCheck) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion draws this mark dark on an unselected item, which vanishes on
    // the dark menus; the item is drawn without it and the white mark added.
    QStyleOptionMenuItem unchecked(*item);
    unchecked.checked = false;
    unchecked.state &= ~State_Sunken;
    QProxyStyle::drawControl(element, &unchecked, painter, widget);
    // An item drawn for a combo box ends up with neither mark.
    if (qobject_cast<const QComboBox*>(widget))
        return;
    QRect square(item->rect.left() + 7, item->rect.center().y() - 6, 13, 13);
    square = visualRect(item->direction, item->rect, square);
    const QImage mark = MenuCheckMark();
    // For a left-to-right item at 0, 0 of 200 by 25 the square starts at 7, 6 and has its centre
    // at 13, 12; the mark begins 3 left of and 2 above that centre, at 10, 10.
    painter->drawImage(square.center() - QPoint(mark.width() / 2 - 1, mark.height() / 2 - 1), mark);
}

int TRStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonDefaultIndicator: return 0;
    case PM_MenuBarItemSpacing: return 1;
    case PM_ToolBarIconSize: return 32;
    case PM_ButtonIconSize: return 16;
    default: break;
    }
    // The fallback serves if the factory could not create the Windows style and returned null.
    return m_metricStyle ? m_metricStyle->pixelMetric(metric, option, widget)
                         : QProxyStyle::pixelMetric(metric, option, widget);
}

int TRStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolButton_PopupDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace Tandrel
