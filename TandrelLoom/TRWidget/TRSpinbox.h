#pragma once

#include "ui_TRSpinbox.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <memory>

namespace Tandrel {

class TRFieldEditing;

// A caption and an integer field with the editing rules of the real-number
// row. Owners set the range and the look through the spinBox member.
class TRSpinbox : public QWidget, public Ui::TRSpinbox {
    Q_OBJECT

public:
    TRSpinbox(const QString& caption, QWidget* parent = nullptr);
    ~TRSpinbox() override;

    // Return on the value the field had at focus-in.
    virtual void ApplyShownValue() {}

public slots:
    virtual void OnEditFinished();

signals:
    // Every value change while the row's own connection is in place.
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    void Disconnect();

    std::unique_ptr<TRFieldEditing> m_editing;
    QMetaObject::Connection m_valueConnection;
};

}  // namespace Tandrel
