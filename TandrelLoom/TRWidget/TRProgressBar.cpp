#include "TRWidget/TRProgressBar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace Tandrel {

namespace {

// One percent is 3.25 pixels of bar; below the end of the left cap no bar is drawn.
constexpr double kPixelsPerPercent = 3.25;
constexpr int kMinimumRightCapX = 22;

}  // namespace

TRProgressBar::TRProgressBar(QWidget* parent, const QPoint& position)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_background(QStringLiteral(":TandrelLoom/Resources/Common/progress_bg.png")),
      m_leftCap(QStringLiteral(":/TandrelLoom/Resources/Common/progress_left.png")),
      m_middle(QStringLiteral(":/TandrelLoom/Resources/Common/progress_middle.png")),
      m_rightCap(QStringLiteral(":/TandrelLoom/Resources/Common/progress_right.png"))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(m_background.size());

    m_label = new QLabel(this);
    m_label->setGeometry(9, 10, 320, 15);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    m_middleX = m_leftCapX + m_leftCap.width();
    m_middleWidth = m_middle.width();
    m_middleHeight = m_middle.height();
    m_rightCapX = m_middleX + m_middleWidth;

    if (parent)
        move(position.x() + parent->width() / 2 - width() / 2, position.y() + parent->height() / 2 - height() / 2);
    else
        move(position.x() - width() / 2, position.y() - height() / 2);
}

TRProgressBar::~TRProgressBar() = default;

void TRProgressBar::SetProgress(const QString& text, int percent)
{
    if (isHidden())
        show();
    m_label->setText(text + QStringLiteral("... %1%").arg(percent));
    UpdateBar(percent);
}

void TRProgressBar::SetPercent(int percent)
{
    if (isHidden())
        show();
    m_label->setText(QString::number(percent) + QLatin1Char('%'));
    UpdateBar(percent);
}

QString TRProgressBar::GetText() const
{
    return m_label->text();
}

void TRProgressBar::UpdateBar(int percent)
{
    const double x = percent * kPixelsPerPercent;
    m_rightCapX = x < kMinimumRightCapX ? kMinimumRightCapX : int(x);
    m_middleWidth = int(x - m_middleX);
    update();
}

void TRProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    if (m_middleWidth <= 0)
        return;
    painter.drawPixmap(m_leftCapX, m_barY, m_leftCap);
    painter.drawPixmap(QRect(m_middleX, m_barY, m_middleWidth, m_middleHeight), m_middle);
    painter.drawPixmap(m_rightCapX, m_barY, m_rightCap);
}

void TRProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragCursor = event->globalPosition().toPoint();
    m_dragGeometry = geometry();
}

void TRProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    setGeometry(m_dragGeometry.x() + cursor.x() - m_dragCursor.x(), m_dragGeometry.y() + cursor.y() - m_dragCursor.y(),
                m_background.width(), m_background.height());
}

}  // namespace Tandrel
