#include "TRWidget/NoticeListWidgetItem.h"

#include "TRWidget/NoticeListFrame.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TRUrlOpener.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Tandrel {

NoticeListWidgetItem::NoticeListWidgetItem(const QString& category, const QString& title, const QString& date,
                                           const QString& link, QWidget* parent)
    : QWidget(parent)
    , m_category(category)
    , m_title(title)
    , m_date(date)
    , m_link(link)
{
    auto* rowLayout = new QVBoxLayout(this);
    rowLayout->setObjectName(QStringLiteral("itemFrameLayout"));
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* itemFrame = new QFrame(this);
    itemFrame->setObjectName(QStringLiteral("itemFrame"));
    itemFrame->setFixedHeight(25);
    itemFrame->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#itemFrame {background-color: transparent;}QLabel {background-color: transparent; "
                       "border: none; font: %1; color: %2; }"),
        {TRPalette::kFontNormal, TRPalette::kBrightText}));
    rowLayout->addWidget(itemFrame);
    rowLayout->addWidget(NoticeListFrame::MakeLine(this));

    auto* frameLayout = new QHBoxLayout(itemFrame);
    frameLayout->setObjectName(QStringLiteral("itemFrameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* bullet = new QLabel(itemFrame);
    bullet->setObjectName(QStringLiteral("noticeIconLabel"));
    bullet->setAlignment(Qt::AlignCenter);
    bullet->setContentsMargins(8, 0, 2, 0);
    bullet->setPixmap(QPixmap(QStringLiteral(":TandrelLoom/Resources/Popup/pop_bullet_list.png")));
    auto* titleLabel = new QLabel(title, itemFrame);
    titleLabel->setObjectName(QStringLiteral("titleDescriptionLabel"));
    auto* dateLabel = new QLabel(date, itemFrame);
    dateLabel->setObjectName(QStringLiteral("titleDatetimeLabel"));
    frameLayout->addWidget(bullet);
    frameLayout->addItem(new QSpacerItem(10, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
    frameLayout->addWidget(titleLabel);
    frameLayout->addItem(new QSpacerItem(10, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
    frameLayout->addWidget(dateLabel);
}

NoticeListWidgetItem::~NoticeListWidgetItem() = default;

void NoticeListWidgetItem::mousePressEvent(QMouseEvent*)
{
    // Only web links open; see TRUrlOpener::WebLink.
    TRUrlOpener::OpenLink(m_link);
}

}  // namespace Tandrel
