/*
 * Ties a radio button to an on/off property of the listed objects. A refresh shows the first
 * object's value and marks differing ones; a click arrives in OnCheckValue, which either writes
 * true through Apply or puts the check back. Both paths block the button's own signals, so the
 * setChecked calls here don't come back as clicks.
 */
#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRRadioButton.h"

#include <QSignalBlocker>

namespace Tandrel {

// One choice of a group of on/off properties: the user switches a button
// on, never off; switching it on writes true to every object with a record.
template <typename Model, typename Value = bool>
class TRRadioButtonT : public TRRadioButton, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;

    TRRadioButtonT(typename Bound::Setter setter, typename Bound::Getter getter, const QString& caption,
                   QWidget* parent = nullptr)
        : TRRadioButton(caption, parent), Bound(std::move(setter), std::move(getter))
    {
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(radioButton);
        const std::optional<Value> first = this->TakeObjects(objects);
        const bool mixed = this->Mixed();
        TRSubPropertyItemT::StyleCaption(label, mixed);
        this->SetMixedPalette(radioButton, mixed);
        if (first) {
            radioButton->setChecked(*first);
            UpdateText();
        }
    }

    void OnCheckValue() override
    {
        const bool checked = radioButton->isChecked();
        {
            // The block ends with this scope, so CheckTriggered goes out while the button's
            // signals are live again.
            const QSignalBlocker blocker(radioButton);
            if (checked) {
                UpdateText();
                this->Apply(true);
            } else {
                // The click has already cleared the button: no object is written, yet listeners
                // still get false.
                radioButton->setChecked(true);
            }
        }
        emit CheckTriggered(checked);
    }

private:
    void UpdateText() { radioButton->setText(radioButton->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")); }
};

}  // namespace Tandrel
