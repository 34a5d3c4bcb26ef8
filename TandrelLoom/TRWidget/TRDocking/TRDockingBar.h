#pragma once

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

class QSpacerItem;
class QVBoxLayout;

namespace Tandrel {

class TRDockingButton;

// A narrow bar at the left or right edge of the main window with one
// vertical button per side dock parked on it. Parking hides the dock;
// clicking its button shows it again. The bar hides while it is empty.
class TRDockingBar : public QDockWidget {
    Q_OBJECT

public:
    explicit TRDockingBar(QWidget* mainWindow);
    ~TRDockingBar() override;

    void AddDockButton(QWidget* dock);
    // Takes the dock's button away without showing the dock.
    void RemoveDockButton(QWidget* dock);

    const QList<TRDockingButton*>& GetButtons() const { return m_buttons; }

public slots:
    void OnCreateDockingWidget();
    void OnDockingButtonClicked();

private:
    void TakeButton(TRDockingButton* button);
    void ApplySeparatorRule();

    QWidget* m_contents = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QList<TRDockingButton*> m_buttons;
    QMap<QString, QSize> m_parkedMinimumSizes;
};

}  // namespace Tandrel
