#pragma once

#include "PropertyGrid/TRBoundListEditorT.h"
#include "TRWidget/TRCheckbox.h"

#include <QSignalBlocker>

namespace Tandrel {

// An on/off property of every selected outline line; a toggle writes all of
// them with one record that keeps each shape's own flags.
template <typename Model, typename Item = bool>
class TRCheckboxVT : public TRCheckbox, public TRBoundListEditorT<Model, Item> {
public:
    using Bound = TRBoundListEditorT<Model, Item>;

    TRCheckboxVT(typename Bound::ListGetter listGetter, typename Bound::Setter setter,
                 typename Bound::ListSetter listSetter, const QString& caption, QWidget* parent = nullptr,
                 bool undo = true, int updateLevel = 0)
        : TRCheckbox(caption, parent),
          Bound(std::move(listGetter), std::move(setter), std::move(listSetter), undo, updateLevel)
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        std::optional<Item> first;
        {
            const QSignalBlocker blocker(checkBox);
            first = this->TakeObjects(objects);
            const bool mixed = this->Mixed();
            TRSubPropertyItemT::StyleCaption(label, mixed);
            this->SetMixedPalette(checkBox, mixed);
            if (first) {
                checkBox->setChecked(*first);
                UpdateText();
            }
        }
        // The rows under the switch open with it, as a click opens them.
        if (first)
            emit CheckTriggered(bool(*first));
    }

    void OnCheckValue() override
    {
        const QSignalBlocker blocker(checkBox);
        UpdateText();
        this->Apply(checkBox->isChecked(), this->m_undo);
    }
};

}  // namespace Tandrel
