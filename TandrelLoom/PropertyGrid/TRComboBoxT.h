#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TRComboBox.h"

#include <QSignalBlocker>
#include <QStringList>
#include <type_traits>

namespace Tandrel {

// An enumerated property shown as the chosen entry of a list whose names the
// first listed object gives. A negative index is no entry: it shows as "not
// assigned" when the page asks for that, else the row hides.
template <typename Model, typename Value = int>
class TRComboBoxT : public TRComboBox, public TRBoundEditorT<Model, Value> {
public:
    using Bound = TRBoundEditorT<Model, Value>;
    using ItemList = std::function<QStringList(Model&)>;

    TRComboBoxT(typename Bound::Setter setter, typename Bound::Getter getter, ItemList itemList, const QString& caption,
                QWidget* parent = nullptr, bool undo = true, int updateLevel = 0)
        : TRComboBox(caption), Bound(std::move(setter), std::move(getter), undo, updateLevel),
          m_itemList(std::move(itemList))
    {
        setParent(parent);
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        const QSignalBlocker blocker(comboBox);
        this->SetObjects(objects);
        // The entries are those of the first object of the model class. An
        // element of another class ahead of it is passed over, as when the
        // values are read; otherwise the last refresh's entries would stay.
        if (m_itemList) {
            const std::vector<Model*> models = this->template CollectObjects<Model>();
            if (!models.empty()) {
                comboBox->clear();
                comboBox->addItems(m_itemList(*models.front()));
            }
        }
        const std::vector<Value> values = this->template CollectValues<Model, Value>(this->m_getter);
        if constexpr (kIsText)
            ShowText(values);
        else
            ShowIndex(values);
    }

    using TRComboBox::OnCurrentIndexChanged;
    void OnCurrentIndexChanged(int index) override
    {
        (void)index;
        if constexpr (!kIsText)
            ApplyChoice(comboBox->currentIndex());
    }

    // A text property takes the chosen entry's text.
    void OnCurrentIndexChanged(const QString& text) override
    {
        if constexpr (kIsText)
            ApplyChoice(text);
        else
            (void)text;
    }

    bool m_showNotAssigned = false;
    ItemList m_itemList;
    // Refreshed after every applied choice; not owned.
    std::vector<TRSubPropertyItemT*> m_dependents;
    PropertyEditorUtil* m_listener = nullptr;

private:
    static constexpr bool kIsText = std::is_same_v<Value, QString>;

    int NotAssignedIndex() const
    {
        return comboBox->findText(NotAssignedText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }

    // A shown value is the program's: the row keeps it as the text a
    // user's edit starts from before it may hide, which moves the focus on.
    void ShowRowAsShown(bool shown)
    {
        this->KeepShownText();
        this->ShowRow(shown);
    }

    void ShowIndex(const std::vector<Value>& values)
    {
        if (values.empty() || (values.front() < 0 && m_showNotAssigned)) {
            const int notAssigned = NotAssignedIndex();
            // With no value at all the entry is the only thing left to show.
            if (values.empty() && notAssigned < 0) {
                ShowRowAsShown(false);
                return;
            }
            comboBox->setCurrentIndex(notAssigned);
            ShowRowAsShown(true);
            return;
        }
        if (values.front() < 0) {
            // No entry names the value: none is chosen, should the page show
            // the row again.
            comboBox->setCurrentIndex(-1);
            ShowRowAsShown(false);
            return;
        }
        comboBox->setCurrentIndex(values.front() < comboBox->count() ? values.front() : -1);
        ShowRowAsShown(true);
    }

    // The entry with the first text, else "not assigned"; with neither the
    // choice stays as it was.
    void ShowText(const std::vector<Value>& values)
    {
        const int notAssigned = NotAssignedIndex();
        if (values.empty() && notAssigned < 0) {
            ShowRowAsShown(false);
            return;
        }
        const int entry =
            values.empty() ? -1 : comboBox->findText(values.front(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            comboBox->setCurrentIndex(entry);
        else if (notAssigned >= 0)
            comboBox->setCurrentIndex(notAssigned);
        ShowRowAsShown(true);
    }

    void ApplyChoice(const Value& value)
    {
        const QSignalBlocker blocker(comboBox);
        emit TRCurrentIndexChanged(comboBox->currentIndex());
        this->Apply(value);
        const std::vector<Element*> live = this->LiveObjects();
        for (TRSubPropertyItemT* dependent : m_dependents)
            dependent->UpdateFromObjects(live);
        if (m_listener != nullptr)
            m_listener->UpdateFromSelection(live);
    }
};

}  // namespace Tandrel
