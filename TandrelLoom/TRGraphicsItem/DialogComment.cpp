/*
 * Builds the popup's widget tree by hand: the text browser fills the inner grid's first row, the
 * arrow, a spacer label and the size grip share its second, and the title bar sits above as the
 * outer grid's menu bar. The constructor leaves the close button hidden and the grip disabled;
 * SetFrameShown later switches them along with the other handles. Text enters through SetText,
 * which keeps the given string beside what the browser displays. A click on the close button only
 * leaves as the CloseRequested signal, so nothing here hides or deletes the note.
 */
#include "TRGraphicsItem/DialogComment.h"

#include "TRGraphicsItem/NoteTextBrowser.h"
#include "TRWidget/TitleBar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSizeGrip>
#include <QToolButton>

namespace Tandrel {

namespace {

constexpr int kNoteTitleHeight = 12;
constexpr int kNoteHandleSide = 17;

// Built on the first call and then shared, so the returned reference stays valid. Both gradient
// stops are the same grey, which paints the bar flat.
const QString& FramedTitleSheet()
{
    static const QString sheet = QStringLiteral(
        "QWidget {icon-size: 9px; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
        "rgb(165,165,165), stop:1 rgb(165,165,165)); border: none;}");
    return sheet;
}

QLabel* MakeHandleLabel(QWidget* parent, const char* name, const QString& picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The fixed policy holds the label at its size hint, which follows the picture; the minimum
    // below keeps a 17 by 17 square even when the picture is smaller or does not load.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setMinimumSize(kNoteHandleSide, kNoteHandleSide);
    label->setStyleSheet(QStringLiteral("background: transparent"));
    label->setLineWidth(0);
    label->setPixmap(QPixmap(picture));
    return label;
}

}  // namespace

DialogComment::DialogComment(QWidget* parent, const QString& html)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // A style sheet reaches the child widgets too, so the text browser has to set its own white
    // background below or it would be see-through.
    setStyleSheet(QStringLiteral("background: transparent"));
    setObjectName(QStringLiteral("DialogComment"));
    m_gridLayout2 = new QGridLayout(this);
    m_gridLayout2->setObjectName(QStringLiteral("gridLayout2"));
    m_gridLayout2->setSpacing(6);
    m_gridLayout2->setContentsMargins(0, 0, 0, 0);
    // A note is as small as its owner makes it, not as its rows would like.
    m_gridLayout2->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(kNoteHandleSide, kNoteHandleSide);
    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout2->addLayout(m_gridLayout, 0, 0);

    m_textBrowser = new NoteTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setMouseTracking(true);
    m_textBrowser->setStyleSheet(QStringLiteral("background-color: white; color: black; border: none;"));
    m_gridLayout->addWidget(m_textBrowser, 0, 0);

    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(0);
    m_commentArrow = MakeHandleLabel(this, "commentArrow", QStringLiteral(":/TandrelLoom/Resources/Spec/commentarrow.png"));
    m_commentArrow->setAlignment(Qt::AlignCenter);
    m_extraLabel = new QLabel(this);
    m_extraLabel->setObjectName(QStringLiteral("extraLabel"));
    m_extraLabel->setLineWidth(0);
    m_sizeGripLabel = MakeHandleLabel(this, "sizeGrip", QStringLiteral(":/TandrelLoom/Resources/Spec/sizegrip.png"));
    // The grip that resizes the popup sits over its picture.
    m_sizeGrip = new QSizeGrip(m_sizeGripLabel);
    m_sizeGrip->setFixedSize(kNoteHandleSide, kNoteHandleSide);
    m_horizontalLayout->addWidget(m_commentArrow);
    m_horizontalLayout->addWidget(m_extraLabel);
    m_horizontalLayout->addWidget(m_sizeGripLabel);
    m_gridLayout->addLayout(m_horizontalLayout, 1, 0);

    const QString title = QCoreApplication::translate("DialogComment", "Comment");
    setWindowTitle(title);
    m_titleBar = new TitleBar(this, title);
    m_titleBar->setFixedHeight(kNoteTitleHeight);
    // The frame is found by its object name; if the bar has none, only the fixed height above
    // applies.
    if (auto* frame = m_titleBar->findChild<QFrame*>(QStringLiteral("TitleFrame")))
        frame->setMinimumHeight(kNoteTitleHeight);
    m_titleBar->SetTitle(QString());
    m_titleBar->GetCloseButton()->setStyleSheet(QStringLiteral(
        "QToolButton {border-image: url(:/TandrelLoom/Resources/Popup/pop_btn_close_none.png) 0; border-width: "
        "0px;}QToolButton:hover {border-image: url(:/TandrelLoom/Resources/Popup/pop_btn_close_over.png) 0;}"));
    m_titleBar->GetCloseButton()->hide();
    // As a menu bar the title bar takes no grid cell: the layout places it above its contents, at
    // the full width of the popup.
    m_gridLayout2->setMenuBar(m_titleBar);

    m_sizeGrip->setEnabled(false);
    SetText(html);
    connect(m_titleBar->GetCloseButton(), &QToolButton::clicked, this, &DialogComment::OnClose);
}

void DialogComment::SetText(const QString& html)
{
    // The browser wraps the text in a font tag and limits image sizes, so its markup differs from
    // what was given. Read the note's text from m_text, not from the browser.
    m_text = html;
    m_textBrowser->ShowNoteHtml(html);
}

void DialogComment::SetNoteVisible(bool visible)
{
    if (isVisible() != visible)
        setVisible(visible);
    // Asked after the dialog was switched, because a child also reports itself invisible while its
    // parent is hidden. On hiding, the browser therefore needs no call of its own and returns with
    // the next show.
    if (m_textBrowser->isVisible() != visible)
        m_textBrowser->setVisible(visible);
}

void DialogComment::SetFrameShown(bool shown, bool withHandles)
{
    m_titleBar->setStyleSheet(shown ? FramedTitleSheet() : QStringLiteral("QWidget {background: transparent}"));
    // Without handles only the bar's look changes, and the handles keep whatever state they had. A
    // frame shown with handles must also be hidden with handles.
    if (!withHandles)
        return;
    m_titleBar->setVisible(shown);
    m_titleBar->GetCloseButton()->setVisible(shown);
    m_commentArrow->setVisible(shown);
    // The grip is a child of this label and appears and disappears with it.
    m_sizeGripLabel->setVisible(shown);
    m_sizeGrip->setEnabled(shown);
}

void DialogComment::OnClose()
{
    emit CloseRequested();
}

}  // namespace Tandrel
