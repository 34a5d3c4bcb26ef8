#include "TRWidget/TRPropertyItem.h"

#include "PropertyGrid/TRSubPropertyItemT.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/Color/TREditColor.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRRadioButton.h"
#include "TRWidget/TRStyleSheet.h"

#include <QEvent>
#include <QVBoxLayout>

namespace Tandrel {

namespace {

// Sub-items sit a little in from the left unless the row's icons already
// stand there.
constexpr int kWrapperLeft = 5;
constexpr int kWrapperRight = 3;

}  // namespace

TRPropertyItem::TRPropertyItem(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setupUi(this);
    isColourRow = false;
    hasSubItems = false;
    // Closed, without sub-items. Hidden rather than shown: showing a label
    // polishes it here, and every page that takes the row in would then
    // polish it again.
    lbClose->hide();
    lbOpen->hide();
    childFrame->hide();
    childFrame->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame{background-color:%1;} QWidget{background-color:%1;}"), {TRPalette::kPanel}));
    StyleSeparator();
    lbClose->installEventFilter(this);
    lbOpen->installEventFilter(this);
}

TRPropertyItem::~TRPropertyItem() = default;

void TRPropertyItem::StyleSeparator()
{
    // Rows open and close on every page refresh, and a sheet set again
    // polishes the line again though nothing changes.
    const QString sheet = TRStyleSheet::Fill(
        QStringLiteral("QFrame {background-image: url(%1); background-repeat: repeat-x; border: none;}"),
        {QStringLiteral(":TandrelLoom/Resources/Common/img_line.png")});
    if (line->styleSheet() != sheet)
        line->setStyleSheet(sheet);
}

void TRPropertyItem::AddEditor(QWidget* editor)
{
    if (auto* colour = qobject_cast<TREditColor*>(editor)) {
        lbClose->hide();
        lbNone->hide();
        lbOpen->hide();
        isColourRow = true;
        connect(colour, &TREditColor::ColorSubItemShow, this, &TRPropertyItem::ShowSubItem);
    } else if (auto* checkBox = qobject_cast<TRCheckbox*>(editor)) {
        connect(checkBox, &TRCheckbox::CheckTriggered, this, &TRPropertyItem::ShowSubItem);
        connect(checkBox, &TRCheckbox::SubItemTriggered, this, &TRPropertyItem::ShowSubItem);
    } else if (auto* radio = qobject_cast<TRRadioButton*>(editor)) {
        connect(radio, &TRRadioButton::SubItemTriggered, this, &TRPropertyItem::ShowSubItem);
    }
    horizontalLayout->addWidget(editor);
    if (auto* bound = dynamic_cast<TRSubPropertyItemT*>(editor))
        bound->m_ownerRow = this;
}

void TRPropertyItem::AddSubItem(QWidget* subItem)
{
    auto* wrapper = new QVBoxLayout;
    wrapper->setSpacing(0);
    wrapper->setContentsMargins(kWrapperLeft, 0, kWrapperRight, 0);
    wrapper->addWidget(subItem);
    subSetLayout->addLayout(wrapper);
    // Also true for every row built before its page is shown.
    if (!lbClose->isVisible() && !isColourRow) {
        lbClose->show();
        lbNone->hide();
        wrapper->setContentsMargins(0, 0, kWrapperRight, 0);
    }
    hasSubItems = true;
}

void TRPropertyItem::ShowSubItem(bool show)
{
    if (!hasSubItems)
        return;
    if (!isColourRow) {
        lbClose->setVisible(!show);
        lbOpen->setVisible(show);
    }
    childFrame->setVisible(show);
    StyleSeparator();
}

bool TRPropertyItem::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnabled() && event->type() == QEvent::MouseButtonPress) {
        if (watched == lbClose)
            ShowSubItem(true);
        else if (watched == lbOpen)
            ShowSubItem(false);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Tandrel
