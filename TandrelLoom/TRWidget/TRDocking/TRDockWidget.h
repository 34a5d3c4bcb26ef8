#pragma once

#include <QDockWidget>
#include <QString>
#include <QVariantMap>

class QMainWindow;

namespace Tandrel {

class TRDockWidgetTitleBar;

// A side dock of the main window. It remembers per application mode whether
// it is parked on a docking bar, and writes that memory to the settings
// ("Status", group "Docking", its object name in capitals) when it closes.
class TRDockWidget : public QDockWidget {
    Q_OBJECT

public:
    explicit TRDockWidget(QWidget* mainWindow);
    ~TRDockWidget() override;

    bool IsParkedInMode(int mode) const;
    void SetParkedInMode(int mode, bool parked);
    QString GetTitle() const;

    TRDockWidgetTitleBar* m_titleBar = nullptr;
    int m_dockArea = Qt::NoDockWidgetArea;  // kept by the main window
    QVariantMap m_parking;                  // mode as decimal text -> parked
    QMainWindow* m_mainWindow = nullptr;

public slots:
    void OnHideButtonClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace Tandrel
