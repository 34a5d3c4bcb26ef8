/*
 * Builds a fixed-size notice panel from a NoticeSource: a title row with a "more..." button, a
 * framed list of notices and a CLOSE button. The notice texts are copied into the rows during
 * construction, but the source pointer is kept for the "more..." link, so the source must outlive
 * the panel. A null source gives an empty list and a "more..." button that does nothing. Closing
 * the panel closes its host widget too.
 */
#include "TRWidget/NoticeListFrame.h"

#include "Common/NoticeSource.h"
#include "TRWidget/NoticeListWidgetItem.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TRUrlOpener.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace Tandrel {

namespace {

// N is deduced from the array, so each field is bounded by its own size. In an 8-byte slot, "NEWS"
// and its zero give 4 characters, while a slot with no zero gives all 8.
template <std::size_t N>
QString NoticeText(const std::array<char, N>& text)
{
    // Slots are zero-terminated, but a full one must not run past its end.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(strnlen(text.data(), N)));
}

// Constructing the layout with its owner installs it there, so the owner must not have a layout
// yet. Spacing and margins are zero because the gaps come from the frames' own margins and the
// spacer items.
template <typename Layout>
Layout* MakeNoticeLayout(QWidget* owner, const char* name, Qt::Alignment alignment)
{
    auto* layout = new Layout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(alignment);
    return layout;
}

}  // namespace

// The parent owns the line. Its picture is repeated sideways, so it covers any width the layout
// gives it.
QFrame* NoticeListFrame::MakeLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("background-image: url(%1); background-repeat: repeat-x; border: none;"),
        {QStringLiteral(":TandrelLoom/Resources/Common/img_line.png")}));
    return line;
}

// The host is both the Qt parent and the widget that CloseButtonClicked closes. It may be null, in
// which case only the panel itself is closed.
NoticeListFrame::NoticeListFrame(const NoticeSource* source, QWidget* host)
    : QWidget(host)
    , m_host(host)
    , m_source(source)
{
    auto* outerLayout = MakeNoticeLayout<QVBoxLayout>(this, "outerLayout", Qt::AlignLeft | Qt::AlignTop);
    auto* outerFrame = new QFrame(this);
    outerFrame->setObjectName(QStringLiteral("outerFrame"));
    outerFrame->setContentsMargins(20, 20, 20, 20);
    // The rule names the frame because a style sheet also reaches child widgets: a bare QFrame
    // selector would draw the border around the inner frames and the labels, as QLabel is a
    // QFrame.
    outerFrame->setStyleSheet(TRStyleSheet::Fill(QStringLiteral("QFrame#outerFrame {background-color: %1; border: 1px solid %2;}"),
                                                 {TRPalette::kPanel, TRPalette::kOutline}));
    outerLayout->addWidget(outerFrame);
    auto* innerLayout = MakeNoticeLayout<QVBoxLayout>(outerFrame, "innerLayout", Qt::AlignLeft | Qt::AlignTop);

    auto* titleFrame = new QFrame(outerFrame);
    titleFrame->setObjectName(QStringLiteral("titleFrame"));
    // Here the bare QLabel selector is wanted: it gives the marker and the title text one look.
    // The "more..." button carries its own sheet.
    titleFrame->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#titleFrame, QLabel {background-color: transparent; border: none; font: %1; color: %2}"),
        {TRPalette::kFontBold, TRPalette::kBrightText}));
    auto* titleLayout = MakeNoticeLayout<QHBoxLayout>(titleFrame, "titleFrameLayout", Qt::AlignLeft | Qt::AlignTop);
    auto* marker = new QLabel(titleFrame);
    marker->setObjectName(QStringLiteral("titlenameIconLabel"));
    marker->setPixmap(QPixmap(QStringLiteral(":TandrelLoom/Resources/Popup/pop_icon_titlename.png")));
    auto* titleText = new QLabel(QStringLiteral("NOTICE"), titleFrame);
    titleText->setObjectName(QStringLiteral("titleNameTextLabel"));
    m_moreButton = new QPushButton(tr("more..."), titleFrame);
    m_moreButton->setObjectName(QStringLiteral("morePushButton"));
    m_moreButton->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QPushButton {background: transparent; border: none; border-image: none; font: %1; color:%2;}"
                       "QPushButton:hover { color: %3;}QPushButton:pressed { color: %3;}"),
        {TRPalette::kFontBold, TRPalette::kButtonText, TRPalette::kLabelText}));
    connect(m_moreButton, &QPushButton::clicked, this, &NoticeListFrame::MoreButtonClicked);
    titleLayout->addWidget(marker);
    // A fixed gap of 8 pixels between marker and title; the expanding spacer after the title takes
    // up spare width ahead of the "more..." button.
    titleLayout->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Preferred));
    titleLayout->addWidget(titleText);
    titleLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    titleLayout->addWidget(m_moreButton);

    m_contentsFrame = new QFrame(outerFrame);
    m_contentsFrame->setObjectName(QStringLiteral("contentsFrame"));
    m_contentsFrame->setContentsMargins(20, 20, 20, 20);
    m_contentsFrame->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#contentsFrame {background-color: %1; border-top-width: 1px; border-left-width: 1px; "
                       "border-right-width: 1px; border-bottom-width: 1px; border-color: %2; border-style: solid;}"),
        {TRPalette::kWindow, TRPalette::kOutline}));
    auto* contentsLayout =
        MakeNoticeLayout<QVBoxLayout>(m_contentsFrame, "contentsFrameLayout", Qt::AlignHCenter | Qt::AlignVCenter);
    // Added outside the loop, so the line is there even when no notice follows.
    contentsLayout->addWidget(MakeLine(m_contentsFrame));
    // The count comes from the source and is forced into the range of its array: -3 gives no rows,
    // and anything above kMaxNotices gives kMaxNotices rows. This also keeps the cast of i below
    // from wrapping.
    const int count = source ? std::clamp(source->count, 0, NoticeSource::kMaxNotices) : 0;
    for (int i = 0; i < count; ++i) {
        const NoticeSource::Notice& notice = source->notices[static_cast<std::size_t>(i)];
        // The row is made without a parent; adding it to the layout makes m_contentsFrame its
        // owner. NoticeText copies the characters, so the strings do not point into the source.
        contentsLayout->addWidget(new NoticeListWidgetItem(NoticeText(notice.category), NoticeText(notice.title),
                                                           NoticeText(notice.date), NoticeText(notice.link)));
    }

    auto* buttonFrame = new QFrame(outerFrame);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setStyleSheet(QStringLiteral("QFrame#buttonFrame {background-color: transparent; border: none;}"));
    auto* buttonLayout = MakeNoticeLayout<QVBoxLayout>(buttonFrame, "buttonFrameLayout", Qt::AlignCenter);
    m_closeButton = new QPushButton(QIcon(QStringLiteral(":TandrelLoom/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
                                    tr("CLOSE"), buttonFrame);
    m_closeButton->setObjectName(QStringLiteral("closePushButton"));
    // The pictures are backgrounds here, not stretched border images, so the button is given the
    // fixed size of 92 by 29.
    m_closeButton->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral(
            "QPushButton { width: 92px; height: 29px; font: %1; color: %2; dialogbuttonbox-buttons-have-icons: 1; "
            "border: none; border-image: none; border-color: none;"
            "background-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_none.png); background-repeat: none; "
            "background-position: top left; }"
            "QPushButton:hover { background-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_over.png); "
            "background-repeat: none; background-position: top left; }"
            "QPushButton:pressed { background-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_press.png); "
            "background-repeat: none; background-position: top left; }"
            "QPushButton:disabled { background-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_deactive.png); "
            "background-repeat: none; background-position: top left; color: %3}"),
        {TRPalette::kFontBold, TRPalette::kButtonText, TRPalette::kLabelText}));
    connect(m_closeButton, &QPushButton::clicked, this, &NoticeListFrame::CloseButtonClicked);
    buttonLayout->addWidget(m_closeButton);

    innerLayout->addWidget(titleFrame);
    innerLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Preferred, QSizePolicy::Fixed));
    innerLayout->addWidget(m_contentsFrame);
    innerLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Preferred, QSizePolicy::Fixed));
    innerLayout->addWidget(buttonFrame);
    // The size does not grow with the number of notices; all rows have to share the same space.
    setFixedSize(430, 280);
}

NoticeListFrame::~NoticeListFrame() = default;

// Runs inside the clicked signal of m_closeButton, a child of this panel. Deleting the panel at
// once would destroy the sender in the middle of its own signal, so deleteLater() leaves that to
// the event loop.
void NoticeListFrame::CloseButtonClicked()
{
    close();
    deleteLater();
    // The host decides what closing means: the progress notice popup ends
    // its progress and hands back to the bar window.
    if (m_host) {
        // The class is recognised by its full name as a string, so renaming it or its namespace
        // must be matched here. That host is closed but not deleted. Any other host is deleted
        // later along with its children; if it goes first, Qt drops the panel's own pending
        // deletion.
        m_host->close();
        if (!m_host->inherits("Tandrel::NoticeProgressWidget"))
            m_host->deleteLater();
    }
}

// Reads the link at the time of the click, not when the panel was built, so a link changed in the
// source since then is the one opened.
void NoticeListFrame::MoreButtonClicked()
{
    if (m_source)
        TRUrlOpener::OpenLink(m_source->moreLink);
}

}  // namespace Tandrel
