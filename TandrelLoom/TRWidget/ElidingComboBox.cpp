#include "TRWidget/ElidingComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace Tandrel {

namespace {

// The styles draw the current icon at the field's left and the text after
// it. Under a style sheet, as this program's combos carry, the label keeps
// 5 pixels before the icon and 2 at the field's right end, and 6 between
// icon and text; Qt's plain styles keep less, so the text is cut short to
// what the style sheet leaves.
constexpr int kLabelInsets = 5 + 2;
constexpr int kIconSpacing = 6;

}  // namespace

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {}

ElidingComboBox::~ElidingComboBox() = default;

void ElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    if (!option.editable) {
        int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
                   kLabelInsets;
        if (!option.currentIcon.isNull())
            room -= option.iconSize.width() + kIconSpacing;
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(room, 0));
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace Tandrel
