/*
 * Loads one picture from the Qt resources, fixes the widget to its size and paints it unscaled
 * over a translucent background.
 */
#include "SplashWidget.h"

#include <QPainter>

SplashWidget::SplashWidget()
{
    setObjectName(QStringLiteral("SplashFrame"));
    m_pixmap.load(QStringLiteral(":TandrelLoom/Resources/Popup/splash.png"));
    setFixedSize(m_pixmap.width(), m_pixmap.height());
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

SplashWidget::~SplashWidget() = default;

void SplashWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}
