#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QToolButton;

namespace Tandrel {

class TRDockingBar;

// The title bar of a side dock: the title, a close button and, in the left
// or right dock area, a hide button that parks the dock on that side's
// docking bar.
class TRDockWidgetTitleBar : public QWidget {
    Q_OBJECT

public:
    TRDockWidgetTitleBar(QWidget* dock, QWidget* mainWindow);
    ~TRDockWidgetTitleBar() override;

    // The owner sets the docking bar of the dock's side before connecting.
    void ConnectButtons();
    void DisconnectButtons();

    QString GetTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QFrame* m_backgroundFrame = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_hideButtonLeft = nullptr;
    QToolButton* m_hideButtonRight = nullptr;
    QToolButton* m_closeButton = nullptr;
    QHBoxLayout* m_titleBarLayout = nullptr;
    QHBoxLayout* m_frameLayout = nullptr;
    TRDockingBar* m_dockingBar = nullptr;
    QMainWindow* m_mainWindow = nullptr;

signals:
    void HideDockWidget();

public slots:
    void OnSetTitleBarLayout(Qt::DockWidgetArea area);
    void OnHideButtonClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QList<QMetaObject::Connection> m_buttonConnections;
};

}  // namespace Tandrel
