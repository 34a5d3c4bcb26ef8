#pragma once

#include "ui_TRDoubleSpinSlider.h"

#include "PropertyGrid/TRSubPropertyItemT.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

namespace Tandrel {

class TRFieldEditing;

// A real value edited through a slider position of 0 to 99 and a spin box
// that always show the same position; one of twelve scales maps value and
// position. Under them an optional line shows the exact value and takes a
// typed one.
class TRDoubleSpinSlider : public QWidget, public Ui::TRDoubleSpinSlider {
    Q_OBJECT

public:
    TRDoubleSpinSlider(const QString& caption, const QString& unitText, QWidget* parent, int scaleIndex);
    ~TRDoubleSpinSlider() override;

    // Connects (true) or removes (false) the row's five connections; every
    // change the program makes to the fields is bracketed by them.
    void SetConnected(bool on);
    // The exact value in the line, the nearest position in slider and spin
    // box. Callers bracket it with SetConnected.
    void SetValue(float value);
    int ValueToPosition(float value) const;
    float PositionToValue(int position) const;
    void SetRealValueShown(bool shown);
    int GetScaleIndex() const { return m_scaleIndex; }

    // Return on the position, or the text, the field had at focus-in.
    virtual void ApplyShownValue() {}
    virtual void ApplyShownRealValue() {}

    // Whether the real-value line's text differs from its text at focus-in.
    bool RealTextChanged() const { return lineReal->text() != m_savedRealText; }

    // Digits after the point in the real-value line; owners write it.
    int m_realDecimals = 2;

public slots:
    virtual void OnSetRealTextValue();
    virtual void OnSliderValueChange();
    virtual void OnSliderPress();
    virtual void OnSliderRelease();
    virtual void OnEditingFinished();
    void OnShowRealValue();
    void OnHideRealValue();

signals:
    // 0 the slider moved, 1 its handle was pressed, 3 released.
    void SliderChanged(TRSubPropertyItemT::SliderEventType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RealLineEvent(QEvent* event);
    void ShowRealText(float value);

    int m_scaleIndex = 0;
    QString m_savedRealText;
    bool m_skipNextCommit = false;
    std::unique_ptr<TRFieldEditing> m_positionEditing;
    std::unique_ptr<TRFieldEditing> m_realEditing;
    std::array<QMetaObject::Connection, 5> m_connections;
};

}  // namespace Tandrel
