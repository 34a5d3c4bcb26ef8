#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Tandrel {

class TRPushButton;

// One parked dock's entry on a docking bar: the vertical push button, with
// a thin separator line above it unless it is the first.
class TRDockingButton : public QWidget {
    Q_OBJECT

public:
    TRDockingButton();
    ~TRDockingButton() override;

    QString GetText() const;
    // Puts the button into the layout and gives it the bar's look.
    void SetPushButton(TRPushButton* button);
    void AddSeparator();
    void HideSeparator();

    TRPushButton* m_pushButton = nullptr;
    QLabel* m_separator = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

}  // namespace Tandrel
