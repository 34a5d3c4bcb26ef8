#pragma once

#include "ui_TRDoubleSpinbox.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <memory>

namespace Tandrel {

class TRFieldEditing;

// A caption and a real-number field: the unit of the property pages. The
// wheel changes the value only after the field was clicked into, Escape
// brings back the value from focus-in, Return moves on and says whether the
// user changed the value.
class TRDoubleSpinbox : public QWidget, public Ui::TRDoubleSpinbox {
    Q_OBJECT

public:
    TRDoubleSpinbox(const QString& caption, QWidget* parent = nullptr);
    ~TRDoubleSpinbox() override;

    // A value clamped by the new range emits nothing.
    void SetRange(double minimum, double maximum);
    void SetLabel(const QString& caption);
    void SetReadOnly(bool readOnly);

    // Return on the value the field had at focus-in; the bound editors apply
    // the shown value to the objects that differ from it.
    virtual void ApplyShownValue() {}

public slots:
    virtual void OnEditingFinished();

signals:
    // Every value change while the row's own connection is in place.
    void editingFinished();
    // Only changes the user made: Return on a new value, an armed wheel step.
    void editingFinishedWithChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The value the field had when it got the focus.
    double GetSavedValue() const { return m_savedValue; }

private:
    void Connect();
    void Disconnect();
    bool SpinBoxEvent(QEvent* event);

    double m_savedValue = 0.0;
    std::unique_ptr<TRFieldEditing> m_editing;
    QMetaObject::Connection m_valueConnection;
};

}  // namespace Tandrel
