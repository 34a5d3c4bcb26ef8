#pragma once

#include "PropertyGrid/TRBoundListEditorT.h"
#include "TRWidget/TRSpinSlider.h"

#include <QSpinBox>

namespace Tandrel {

// An integer property of every selected outline line, edited by a spin box
// and a slider. A drag writes every step without a record and becomes one
// record at the release, whose undo gives each shape the lines it had at
// the press. Every write is told by editingFinished(), so that rows showing
// the same quantity another way can follow.
template <typename Model, typename Item = int>
class TRSpinSliderVT : public TRSpinSlider, public TRBoundListEditorT<Model, Item> {
public:
    using Bound = TRBoundListEditorT<Model, Item>;

    TRSpinSliderVT(typename Bound::ListGetter listGetter, typename Bound::Setter setter,
                   typename Bound::ListSetter listSetter, const QString& caption, QWidget* parent = nullptr,
                   bool undo = true, int updateLevel = 0)
        : TRSpinSlider(caption, parent),
          Bound(std::move(listGetter), std::move(setter), std::move(listSetter), undo, updateLevel)
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        SetConnected(false);
        const std::optional<Item> first = this->TakeObjects(objects);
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
        this->Apply(Item(value), this->m_undo);
        SetConnected(true);
        emit editingFinished();
    }

    void OnSetSliderValue() override
    {
        SetConnected(false);
        const int value = hSlider->value();
        spinBox->setValue(value);
        this->Apply(Item(value), false);
        emit SliderChanged();
        SetConnected(true);
        emit editingFinished();
    }

    void OnSliderPress() override
    {
        SetConnected(false);
        m_pressTargets = this->template CollectObjects<Model>();
        m_pressLists = this->template CollectLists<Model, Item>(this->m_listGetter);
        emit SliderChanged();
        SetConnected(true);
    }

    // The lists from the press count only for the shapes they were taken
    // from; after a change of the selection the current lists stand in.
    void OnSliderRelease() override
    {
        SetConnected(false);
        std::vector<typename Bound::List> before;
        if (this->template CollectObjects<Model>() == m_pressTargets)
            before = std::move(m_pressLists);
        this->Apply(Item(hSlider->value()), this->m_undo, std::move(before));
        m_pressTargets.clear();
        m_pressLists.clear();
        emit SliderChanged();
        SetConnected(true);
        emit editingFinished();
    }

    void ApplyShownValue() override
    {
        if (this->OthersDiffer(Item(spinBox->value())))
            OnSetSpinValue();
    }

private:
    std::vector<Model*> m_pressTargets;
    std::vector<typename Bound::List> m_pressLists;
};

}  // namespace Tandrel
