#pragma once

#include "ui_TRRadioButton.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace Tandrel {

// A caption and a radio button that the user can switch on but not off.
class TRRadioButton : public QWidget, public Ui::TRRadioButton {
    Q_OBJECT

public:
    TRRadioButton(const QString& caption, QWidget* parent = nullptr);
    ~TRRadioButton() override;

public slots:
    virtual void OnCheckValue();
    // Not connected by the row.
    void OnClick();

signals:
    // Declared for the owners, which emit them.
    void CheckTriggered(bool checked);
    void SubItemTriggered(bool open);

private:
    void Connect();

    QMetaObject::Connection m_toggleConnection;
};

}  // namespace Tandrel
