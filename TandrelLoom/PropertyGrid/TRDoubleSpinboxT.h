#pragma once

#include "Common/MessageBox.h"
#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRDoubleSpinbox.h"

#include <QDoubleSpinBox>
#include <QObject>
#include <QSignalBlocker>
#include <utility>

namespace Tandrel {

// A real property edited in a field; every committed value is written and
// recorded at once. A property that may not be zero refuses it: the field
// takes back its focus-in value without writing it, then says why.
template <typename Model, typename Value = float>
class TRDoubleSpinboxT : public TRDoubleSpinbox, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    static constexpr double kWidestValue = 1000000000.0;

    TRDoubleSpinboxT(typename Bound::Setter setter, typename Bound::Getter getter, bool allowZero,
                     const QString& caption, QWidget* parent = nullptr, bool undo = true, int updateLevel = 0)
        : TRDoubleSpinbox(caption, parent), Bound(std::move(setter), std::move(getter), undo, updateLevel),
          m_allowZero(allowZero)
    {
        doubleSpinBox->setRange(-kWidestValue, kWidestValue);
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(doubleSpinBox);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        if (objectName() == QStringLiteral("Particle Distance (mm)"))
            TRSubPropertyItemT::StyleField(doubleSpinBox, mixed, QStringLiteral("#FFF08E"));
        else
            TRSubPropertyItemT::StyleField(doubleSpinBox, mixed);
        if (first)
            doubleSpinBox->setValue(double(*first));
    }

    // Whether the shown value may be written.
    bool CheckZero()
    {
        if (m_allowZero || doubleSpinBox->value() != 0.0)
            return true;
        {
            const QSignalBlocker blocker(doubleSpinBox);
            doubleSpinBox->setValue(GetSavedValue());
        }
        // The Return that brought the zero now finds the focus-in value and
        // would apply it to a mixed selection.
        m_zeroRefused = true;
        ShowInformationMessage(QObject::tr("'Zero' cannot be entered."));
        return false;
    }

    void OnEditingFinished() override
    {
        if (!CheckZero())
            return;
        {
            const QSignalBlocker blocker(doubleSpinBox);
            this->Apply(Value(doubleSpinBox->value()));
            for (TRSubPropertyItemT* dependent : m_dependents)
                dependent->UpdateFromObjects(this->LiveObjects());
        }
        emit editingFinished();
    }

    // Return on the shown value of a mixed selection makes it everyone's.
    void ApplyShownValue() override
    {
        if (std::exchange(m_zeroRefused, false) || !CheckZero())
            return;
        const QSignalBlocker blocker(doubleSpinBox);
        const Value shown = Value(doubleSpinBox->value());
        if (this->OthersDiffer(shown))
            this->Apply(shown);
    }

    bool m_allowZero = true;
    // Refreshed after every applied change; not owned.
    std::vector<TRSubPropertyItemT*> m_dependents;

private:
    bool m_zeroRefused = false;
};

}  // namespace Tandrel
