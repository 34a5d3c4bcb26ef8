#pragma once

#include <QPixmap>
#include <QWidget>

// The start-up picture, shown frameless while the main window is built.
class SplashWidget : public QWidget {
    Q_OBJECT

public:
    SplashWidget();
    ~SplashWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Empty (and the splash zero-sized) when the picture is missing.
    QPixmap m_pixmap;
};
