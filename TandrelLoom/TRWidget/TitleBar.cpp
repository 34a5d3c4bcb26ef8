#include "TRWidget/TitleBar.h"

#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <cstdlib>

namespace Tandrel {

namespace {

constexpr int kTitleBarHeight = 25;
constexpr int kCornerReach = 5;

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
    m_nearLeft = m_nearRight = m_nearTop = false;
    const QWidget* window = parentWidget();
    if (!window)
        return;
    const QRect geometry = window->geometry();
    m_nearLeft = std::abs(globalPosition.x() - geometry.left()) <= kCornerReach;
    m_nearRight = std::abs(globalPosition.x() - geometry.right()) <= kCornerReach;
    m_nearTop = std::abs(globalPosition.y() - geometry.top()) <= kCornerReach;
    if (IsCommentNote(window))
        return;  // comment notes are only moved
    if (m_nearLeft && m_nearTop) {
        setCursor(Qt::SizeFDiagCursor);
        if (leftButtonDown)
            m_resizing = true;
    } else if (m_nearRight && m_nearTop) {
        setCursor(Qt::SizeBDiagCursor);
        if (leftButtonDown)
            m_resizing = true;
    } else {
        setCursor(Qt::ArrowCursor);
        if (leftButtonDown)
            m_resizing = false;
    }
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
    const QPoint position = event->position().toPoint();
    const int dx = position.x() - m_pressPosition.x();
    const int dy = position.y() - m_pressPosition.y();
    if (m_resizing && m_nearTop && m_nearLeft) {
        // The bar moves with the window, so dx and dy are the step since the
        // previous move; the lower-right corner stays where it is.
        const QRect geometry = window->geometry();
        window->resize(geometry.width() - dx, geometry.height() - dy);
        const QSize taken = window->size();
        window->move(geometry.x() + geometry.width() - taken.width(), geometry.y() + geometry.height() - taken.height());
    } else if (m_resizing && m_nearTop && m_nearRight) {
        // The left edge stays, so dx is the whole drag since the press.
        const QRect geometry = window->geometry();
        window->resize(m_pressGeometry.width() + dx, geometry.height() - dy);
        window->move(m_pressGeometry.x(), geometry.y() + geometry.height() - window->height());
    } else if (!m_resizing) {
        window->move(event->globalPosition().toPoint() - m_pressOffset);
    }
}

void TitleBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

}  // namespace Tandrel
