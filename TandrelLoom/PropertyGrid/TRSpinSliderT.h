#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRSpinSlider.h"

#include <QSpinBox>

namespace Tandrel {

// An integer property edited by a spin box and a slider. A drag writes every
// step without a record and becomes one record at the release; a typed value
// is written and recorded at once.
template <typename Model, typename Value = int>
class TRSpinSliderT : public TRSpinSlider, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TRSpinSliderT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
                  QWidget* parent = nullptr, bool undo = true, int updateLevel = 0)
        : TRSpinSlider(caption, parent), Bound(std::move(setter), std::move(getter), undo, updateLevel)
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        SetConnected(false);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        TRSubPropertyItemT::StyleField(spinBox, mixed);
        if (first)
            spinBox->setValue(int(*first));
        hSlider->setValue(spinBox->value());
        SetConnected(true);
    }

    void OnSetSpinValue() override
    {
        SetConnected(false);
        const int value = spinBox->value();
        hSlider->setValue(value);
        this->Apply(Value(value));
        SetConnected(true);
    }

    void OnSetSliderValue() override
    {
        SetConnected(false);
        const int value = hSlider->value();
        spinBox->setValue(value);
        if (!this->IsDisplayOnly())
            this->template SetValue<Model, Value>(this->m_getter, this->m_setter, Value(value), false,
                                                  this->m_updateLevel);
        emit SliderChanged();
        SetConnected(true);
    }

    void OnSliderPress() override
    {
        SetConnected(false);
        const std::vector<Model*> targets = this->template CollectObjects<Model>();
        if (!targets.empty()) {
            m_pressTargets = targets;
            m_pressValues = this->template CollectValues<Model, Value>(this->m_getter);
            m_pressRecord = this->KeepForRecord();
        }
        emit SliderChanged();
        SetConnected(true);
    }

    // The values from the press count only for the objects they were taken
    // from; after a change of the selection the current values stand in.
    void OnSliderRelease() override
    {
        SetConnected(false);
        const int value = hSlider->value();
        const std::vector<Model*> targets = this->template CollectObjects<Model>();
        const bool samePress = !targets.empty() && targets == m_pressTargets;
        if (this->RecordsKeptForm()) {
            if (samePress && m_pressRecord)
                this->template WriteWithRecord<Model, Value>(targets, this->m_setter, Value(value), m_pressRecord);
            else
                this->Apply(Value(value));
        } else if (!this->IsDisplayOnly()) {
            std::vector<Value> before;
            if (samePress)
                before = m_pressValues;
            this->template CommitDrag<Model, Value>(std::move(before), this->m_getter, this->m_setter, Value(value),
                                                    this->m_undo, this->m_updateLevel);
        }
        m_pressTargets.clear();
        m_pressValues.clear();
        m_pressRecord = nullptr;
        emit SliderChanged();
        SetConnected(true);
    }

    // Return on the shown value of a mixed selection makes it everyone's.
    void ApplyShownValue() override
    {
        if (this->OthersDiffer(Value(spinBox->value())))
            OnSetSpinValue();
    }

private:
    std::vector<Model*> m_pressTargets;
    std::vector<Value> m_pressValues;
    TRSubPropertyItemT::RecordMaker m_pressRecord;
};

}  // namespace Tandrel
