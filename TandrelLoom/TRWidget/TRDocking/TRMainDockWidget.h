#pragma once

#include <QDockWidget>
#include <QRect>

class QMainWindow;

namespace Tandrel {

class TRMainDockWidgetTitleBar;

// The dock of a view window. It floats and docks from its title bar, and a
// floating one maximises to its screen's available area and back.
class TRMainDockWidget : public QDockWidget {
    Q_OBJECT

public:
    TRMainDockWidget(QWidget* parent, QWidget* mainWindow);
    ~TRMainDockWidget() override;

    TRMainDockWidgetTitleBar* m_titleBar = nullptr;
    QRect m_restoreGeometry;
    int m_screen = 0;
    QMainWindow* m_mainWindow = nullptr;

signals:
    void CloseButtonClicked();

public slots:
    void OnClickedFloatingButton();
    void OnClickedMaxButton();
    void OnClickedCloseButton();
    void OnFloatingDockWidget(bool floating);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace Tandrel
