#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRCheckbox.h"

#include <QSignalBlocker>

namespace Tandrel {

// An on/off property of the listed objects. A toggle writes every object of
// the class with one record; the first-object form (a face that follows
// another) writes only the first object and records nothing.
template <typename Model, typename Value = bool>
class TRCheckboxT : public TRCheckbox, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TRCheckboxT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption, bool undo = true,
                bool firstObjectOnly = false, QWidget* parent = nullptr)
        : TRCheckbox(caption, parent), Bound(std::move(setter), std::move(getter), undo), m_firstObjectOnly(firstObjectOnly)
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(checkBox);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        this->SetMixedPalette(checkBox, mixed);
        if (first) {
            checkBox->setChecked(*first);
            UpdateText();
        }
    }

    void OnCheckValue() override
    {
        const QSignalBlocker blocker(checkBox);
        const bool checked = checkBox->isChecked();
        UpdateText();
        if (!m_firstObjectOnly) {
            this->Apply(checked);
            return;
        }
        const std::vector<Model*> models = this->template CollectObjects<Model>();
        if (!models.empty() && !this->IsDisplayOnly())
            this->m_setter(*models.front(), checked);
    }

    bool m_firstObjectOnly = false;
};

}  // namespace Tandrel
