#pragma once

#include "ui_TRSpinSlider.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

namespace Tandrel {

class TRFieldEditing;

// An integer edited through a spin box and a slider over the same range.
class TRSpinSlider : public QWidget, public Ui::TRSpinSlider {
    Q_OBJECT

public:
    TRSpinSlider(const QString& caption, QWidget* parent = nullptr);
    ~TRSpinSlider() override;

    void SetConnected(bool on);
    // A value clamped by the new range reaches none of the row's slots; the
    // slider pages a tenth of the range.
    void SetRange(int minimum, int maximum);

    // Return on the value the row had at focus-in.
    virtual void ApplyShownValue() {}

public slots:
    virtual void OnSetSliderValue();
    virtual void OnSetSpinValue();
    virtual void OnSliderPress();
    virtual void OnSliderRelease();

signals:
    // The slider handle was pressed or released.
    void SliderChanged();
    // A per-line row wrote a value: typed, stepped, moved or released.
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TRFieldEditing> m_editing;
    std::array<QMetaObject::Connection, 4> m_connections;
};

}  // namespace Tandrel
