#pragma once

#include "Ingredient/PatternList.h"
#include "PropertyGrid/TRSubPropertyItemT.h"
#include "TRWidget/TRSpinSlider.h"

#include <QSpinBox>
#include <functional>
#include <utility>

namespace Tandrel {

// An integer property of the selected patterns taken as one group (where
// the group sits on its arrangement point, say), edited by a spin box and a
// slider. A drag writes every step without a record and becomes one record
// at the release; a typed value is written and recorded at once.
template <typename Model = PatternList, typename Value = int>
class TRSpinSliderListT : public TRSpinSlider, public TRSubPropertyItemT {
public:
    using Getter = std::function<Value(Model&)>;
    using Setter = std::function<void(Model&, Value)>;

    TRSpinSliderListT(Setter setter, Getter getter, const QString& caption, QWidget* parent = nullptr)
        : TRSpinSlider(caption, parent), m_getter(std::move(getter)), m_setter(std::move(setter))
    {
    }

    // A single group has a single value: never marked mixed. No group, or
    // an empty one, hides the row and leaves the field as it was.
    void UpdateFromList(const std::vector<Element*>& objects, Model* list) override
    {
        SetConnected(false);
        SetObjects(objects);
        StyleCaption(label, false);
        StyleField(spinBox, false);
        const bool shown = list != nullptr && !list->empty();
        ShowRow(shown);
        if (shown)
            spinBox->setValue(int(m_getter(*list)));
        hSlider->setValue(spinBox->value());
        SetConnected(true);
    }

    void OnSetSpinValue() override
    {
        SetConnected(false);
        const int value = spinBox->value();
        hSlider->setValue(value);
        SetListValue(m_getter, m_setter, value, m_undo);
        SetConnected(true);
    }

    void OnSetSliderValue() override
    {
        SetConnected(false);
        const int value = hSlider->value();
        spinBox->setValue(value);
        SetListValue(m_getter, m_setter, value, false);
        emit SliderChanged();
        SetConnected(true);
    }

    void OnSliderPress() override
    {
        SetConnected(false);
        PatternList group = CollectPatternList();
        if (!group.empty()) {
            m_pressValue = int(m_getter(group));
            m_pressGroup = std::move(group);
        }
        emit SliderChanged();
        SetConnected(true);
    }

    // The value from the press counts only for the group it was taken from.
    void OnSliderRelease() override
    {
        SetConnected(false);
        CommitListDrag(m_pressGroup, m_pressValue, m_getter, m_setter, hSlider->value(), m_undo);
        m_pressGroup.clear();
        emit SliderChanged();
        SetConnected(true);
    }

    Getter m_getter;
    Setter m_setter;
    bool m_undo = true;

private:
    PatternList m_pressGroup;
    int m_pressValue = 0;
};

}  // namespace Tandrel
