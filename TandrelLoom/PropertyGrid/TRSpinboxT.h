#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRSpinbox.h"

#include <QSignalBlocker>
#include <QSpinBox>

namespace Tandrel {

// An unsigned property in an integer field. The 32 bits travel unchanged
// between the field's int and the model's unsigned value.
template <typename Model, typename Value = unsigned int>
class TRSpinboxT : public TRSpinbox, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TRSpinboxT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
               QWidget* parent = nullptr)
        : TRSpinbox(caption, parent), Bound(std::move(setter), std::move(getter))
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(spinBox);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        if (objectName() == QStringLiteral("Layer"))
            TRSubPropertyItemT::StyleField(spinBox, mixed, QStringLiteral("#FFF08E"));
        else
            TRSubPropertyItemT::StyleField(spinBox, mixed);
        if (first)
            spinBox->setValue(static_cast<int>(*first));
    }

    void OnEditFinished() override
    {
        const QSignalBlocker blocker(spinBox);
        this->Apply(static_cast<Value>(spinBox->value()));
    }

    // Return on the shown value of a mixed selection makes it everyone's.
    void ApplyShownValue() override
    {
        const QSignalBlocker blocker(spinBox);
        const Value shown = static_cast<Value>(spinBox->value());
        if (this->OthersDiffer(shown))
            this->Apply(shown);
    }
};

}  // namespace Tandrel
