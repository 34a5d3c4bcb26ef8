#include "TRWidget/TitleBar.h"

#include "TRWidget/CornerResize.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace Tandrel {

namespace {

constexpr int kTitleBarHeight = 25;

// Comment notes belong to the views; the kit knows them only by class name
// so that it does not depend on the application layer.
bool IsCommentNote(const QWidget* window)
{
    return window && window->inherits("Tandrel::DialogComment");
}

}  // namespace

TitleBar::TitleBar(QWidget* parent, const QString& title)
    : QWidget(parent)
{
    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    m_titleFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleFrame->setMinimumHeight(kTitleBarHeight);
    m_titleFrame->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#TitleFrame {border-image: url(:TandrelLoom/Resources/Popup/pop_img_titlebar_bg.png) 1; "
                       "border: 1px transparent;}QFrame#TitleFrame QLabel {font: %1; color: %2;}"),
        {TRPalette::kFontNormal, TRPalette::kTitleText}));

    setBackgroundRole(QPalette::Highlight);
    setMouseTracking(true);

    m_closeButton = new QToolButton(this);
    m_closeButton->setMouseTracking(true);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QToolButton {background-image: url(:/TandrelLoom/Resources/Popup/pop_btn_close_none.png); "
        "background-repeat: none; background-position: right; padding: 0px 8px 0px 0px;}"
        "QToolButton:hover {background-image: url(:/TandrelLoom/Resources/Popup/pop_btn_close_over.png);}"));

    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only widgets that track the mouse see hover moves; the end labels let
    // the bar find its corners under the pointer.
    m_leftEnd = new QLabel(QStringLiteral(" "), this);
    m_leftEnd->setMouseTracking(true);
    m_rightEnd = new QLabel(QStringLiteral(" "), this);
    m_rightEnd->setFixedWidth(5);
    m_rightEnd->setMouseTracking(true);

    m_outerLayout = new QHBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(m_titleFrame);
    m_innerLayout = new QHBoxLayout(m_titleFrame);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);
    m_innerLayout->addWidget(m_leftEnd, 0, Qt::AlignLeft);
    m_innerLayout->addWidget(m_titleLabel);
    m_innerLayout->addWidget(m_closeButton, 0, Qt::AlignRight);
    m_innerLayout->addWidget(m_rightEnd, 0, Qt::AlignRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    if (parent)
        connect(m_closeButton, &QToolButton::clicked, parent, &QWidget::close);
}

TitleBar::~TitleBar() = default;

void TitleBar::SetTitle(const QString& title)
{
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

QString TitleBar::GetTitle() const
{
    return m_titleLabel ? m_titleLabel->text() : QString();
}

void TitleBar::UpdateResizeCursor(const QPoint& globalPosition, bool leftButtonDown)
{
    m_corners.Forget();
    const QWidget* window = parentWidget();
    if (!window)
        return;
    m_corners.Locate(window->geometry(), globalPosition);
    if (IsCommentNote(window))
        return;  // comment notes are only moved
    m_corners.ShowCursor(*this, leftButtonDown);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    m_pressOffset = mapToParent(m_pressPosition);
    if (parentWidget())
        m_pressGeometry = parentWidget()->geometry();
    UpdateResizeCursor(event->globalPosition().toPoint(), event->buttons() & Qt::LeftButton);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = parentWidget();
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (!window || !leftHeld) {
        UpdateResizeCursor(event->globalPosition().toPoint(), false);
        return;
    }
    if (IsCommentNote(window)) {
        // A note lives in a graphics scene, where screen positions mean
        // nothing to its parent: it follows the pointer's step instead.
        window->move(window->pos() + event->position().toPoint() - m_pressPosition);
    } else if (m_corners.IsResizing()) {
        m_corners.Drag(*window, event->position().toPoint() - m_pressPosition, m_pressGeometry.width());
    } else {
        window->move(event->globalPosition().toPoint() - m_pressOffset);
    }
}

void TitleBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

}  // namespace Tandrel
