#pragma once

#include "PropertyGrid/TRBoundListEditorT.h"
#include "TRWidget/TRDoubleSpinbox.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>

namespace Tandrel {

// A real property of every selected outline line in a field; a committed
// value is written to all of them with one record.
template <typename Model, typename Item = float>
class TRDoubleSpinboxVT : public TRDoubleSpinbox, public TRBoundListEditorT<Model, Item> {
public:
    using Bound = TRBoundListEditorT<Model, Item>;

    static constexpr double kWidestValue = 1000000000.0;

    TRDoubleSpinboxVT(typename Bound::ListGetter listGetter, typename Bound::Setter setter,
                      typename Bound::ListSetter listSetter, const QString& caption, QWidget* parent = nullptr,
                      bool undo = true, int updateLevel = 0)
        : TRDoubleSpinbox(caption, parent),
          Bound(std::move(listGetter), std::move(setter), std::move(listSetter), undo, updateLevel)
    {
        doubleSpinBox->setRange(-kWidestValue, kWidestValue);
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(doubleSpinBox);
        const std::optional<Item> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        TRSubPropertyItemT::StyleField(doubleSpinBox, mixed);
        if (first)
            doubleSpinBox->setValue(double(*first));
    }

    void OnEditingFinished() override
    {
        {
            const QSignalBlocker blocker(doubleSpinBox);
            this->Apply(Item(doubleSpinBox->value()), this->m_undo);
        }
        emit editingFinished();
    }

    void ApplyShownValue() override
    {
        const QSignalBlocker blocker(doubleSpinBox);
        const Item shown = Item(doubleSpinBox->value());
        if (this->OthersDiffer(shown))
            this->Apply(shown, this->m_undo);
    }
};

}  // namespace Tandrel
