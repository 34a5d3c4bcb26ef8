#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRDoubleSpinSlider.h"

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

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
        TRSubPropertyItemT::StyleField(spinBox, mixed);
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

    void OnSetRealTextValue() override
    {
        bool ok = false;
        const float typed = lineReal->text().toFloat(&ok);
        TRDoubleSpinSlider::OnSetRealTextValue();
        if (!ok)
            return;
        SetConnected(false);
        this->Apply(Value(typed));
        SetConnected(true);
    }

    void OnSliderValueChange() override
    {
        TRDoubleSpinSlider::OnSliderValueChange();
        SetConnected(false);
        if (!this->IsDisplayOnly())
            this->TRSubPropertyItemT::template SetValue<Model, Value>(this->m_getter, this->m_setter,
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
    std::vector<Model*> m_pressTargets;
    std::vector<Value> m_pressValues;
};

}  // namespace Tandrel
