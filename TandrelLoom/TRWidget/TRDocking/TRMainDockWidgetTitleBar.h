#pragma once

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Tandrel {

// The title bar of a view dock: the title, a float button, a maximise
// button while floating, and a close button.
class TRMainDockWidgetTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TRMainDockWidgetTitleBar(QWidget* dock);
    ~TRMainDockWidgetTitleBar() override;

    // Float and maximise pictures follow the two marks; the maximise button
    // shows only while floating.
    void UpdateButtons();

    QFrame* m_backgroundFrame = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_floatingButton = nullptr;
    QToolButton* m_maxButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QHBoxLayout* m_titleBarLayout = nullptr;
    QHBoxLayout* m_frameLayout = nullptr;
    bool m_maximized = false;
    bool m_floating = false;

signals:
    void FloatingButtonClicked();
    void MaxButtonClicked();
    void CloseButtonClicked();

public slots:
    void OnClickedFloatingButton();
    void OnClickedMaxButton();
    void OnClickedCloseButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace Tandrel
