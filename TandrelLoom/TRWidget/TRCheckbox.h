#pragma once

#include "ui_TRCheckbox.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace Tandrel {

// A caption and an on/off box whose text says "On" or "Off".
class TRCheckbox : public QWidget, public Ui::TRCheckbox {
    Q_OBJECT

public:
    TRCheckbox(const QString& caption, QWidget* parent = nullptr);
    ~TRCheckbox() override;

    void UpdateText();
    // A disabled box greys its caption.
    void SetCheckEnabled(bool enable);

public slots:
    virtual void OnCheckValue();
    void OnClick();

signals:
    void CheckTriggered(bool checked);
    // Never emitted by the row: pages emit it to open or close the sub-items
    // of the group row that holds it.
    void SubItemTriggered(bool open);

private:
    QMetaObject::Connection m_stateConnection;
};

}  // namespace Tandrel
