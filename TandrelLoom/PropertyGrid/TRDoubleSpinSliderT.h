#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRDoubleSpinSlider.h"

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Tandrel {

// A real property edited through a slider scale, its position field and an
// exact-value line. A drag writes every step without a record and becomes
// one record at the release; a typed position or value is written and
// recorded at once.
template <typename Model, typename Value = float>
class TRDoubleSpinSliderT : public TRDoubleSpinSlider, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TRDoubleSpinSliderT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
                        const QString& unitText, int scaleIndex, QWidget* parent = nullptr, bool undo = true,
                        int updateLevel = 0)
        : TRDoubleSpinSlider(caption, unitText, parent, scaleIndex),
          Bound(std::move(setter), std::move(getter), undo, updateLevel)
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        SetConnected(false);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(lbPropertyName, mixed);
        TRSubPropertyItemT::StyleCaption(lbPropertyScale, mixed);
        TRSubPropertyItemT::StyleField(spinBox, mixed);
        lineReal->setStyleSheet(QStringLiteral("QLineEdit { border-color: transparent; color: %1;}")
                                    .arg(mixed ? QStringLiteral("#E35B00") : QStringLiteral("#EAEAEF")));
        if (first)
            TRDoubleSpinSlider::SetValue(float(*first));
        SetConnected(true);
    }

    void OnEditingFinished() override
    {
        TRDoubleSpinSlider::OnEditingFinished();
        SetConnected(false);
        this->Apply(Value(PositionToValue(spinBox->value())));
        SetConnected(true);
    }

    // The line left as it was found writes nothing: its text is the first
    // object's value rounded to the row's decimals, and writing it would
    // round what the objects hold and make a mixed selection uniform.
    void OnSetRealTextValue() override
    {
        TRDoubleSpinSlider::OnSetRealTextValue();
        if (RealTextChanged())
            WriteRealText();
    }

    // Return on the shown value of a mixed selection makes it everyone's.
    void ApplyShownRealValue() override
    {
        bool ok = false;
        const float shown = lineReal->text().toFloat(&ok);
        if (ok && this->OthersDiffer(Value(shown)))
            WriteRealText();
    }

    void OnSliderValueChange() override
    {
        TRDoubleSpinSlider::OnSliderValueChange();
        SetConnected(false);
        if (!this->IsDisplayOnly())
            TRSubPropertyItemT::template SetValue<Model, Value>(this->m_getter, this->m_setter,
                                                  Value(PositionToValue(hSlider->value())), false,
                                                  this->m_updateLevel);
        SetConnected(true);
    }

    void OnSliderPress() override
    {
        m_pressTargets = this->template CollectObjects<Model>();
        m_pressValues = this->template CollectValues<Model, Value>(this->m_getter);
        TRDoubleSpinSlider::OnSliderPress();
    }

    // The values from the press count only for the objects they were taken
    // from.
    void OnSliderRelease() override
    {
        std::vector<Value> before;
        if (this->template CollectObjects<Model>() == m_pressTargets)
            before = std::move(m_pressValues);
        SetConnected(false);
        if (!this->IsDisplayOnly())
            this->template CommitDrag<Model, Value>(std::move(before), this->m_getter, this->m_setter,
                                                    Value(PositionToValue(hSlider->value())), this->m_undo,
                                                    this->m_updateLevel);
        SetConnected(true);
        m_pressTargets.clear();
        m_pressValues.clear();
        TRDoubleSpinSlider::OnSliderRelease();
    }

    void ApplyShownValue() override
    {
        const Value shown = Value(PositionToValue(spinBox->value()));
        if (this->OthersDiffer(shown)) {
            SetConnected(false);
            this->Apply(shown);
            SetConnected(true);
        }
    }

private:
    // A typed value is written as typed, within the values the scale's
    // positions span; a text that is no number would reach every object as
    // 0 (a density or stiffness of 0 in the solver), so it is refused and
    // the field shows the objects' value again.
    void WriteRealText()
    {
        bool ok = false;
        const float typed = lineReal->text().toFloat(&ok);
        SetConnected(false);
        if (!ok || !std::isfinite(typed)) {
            const std::vector<Value> values = this->template CollectValues<Model, Value>(this->m_getter);
            if (!values.empty())
                TRDoubleSpinSlider::SetValue(float(values.front()));
            SetConnected(true);
            return;
        }
        const float lowest = PositionToValue(spinBox->minimum());
        const float highest = PositionToValue(spinBox->maximum());
        const float value = std::clamp(typed, std::min(lowest, highest), std::max(lowest, highest));
        if (value != typed) {
            TRDoubleSpinSlider::SetValue(value);
        } else {
            hSlider->setValue(ValueToPosition(value));
            spinBox->setValue(hSlider->value());
        }
        this->Apply(Value(value));
        SetConnected(true);
    }

    std::vector<Model*> m_pressTargets;
    std::vector<Value> m_pressValues;
};

}  // namespace Tandrel
