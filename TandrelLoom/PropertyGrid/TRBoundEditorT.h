#pragma once

#include "PropertyGrid/TRSubPropertyItemT.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {

// What every editor kind holds beside its widget: the property's getter and
// setter on the model class, whether an apply is recorded, and the update
// level the record carries. A null setter makes the editor display-only.
template <typename Model, typename Value>
class TRBoundEditorT : public TRSubPropertyItemT {
public:
    using Getter = std::function<Value(Model&)>;
    using Setter = std::function<void(Model&, Value)>;
    // Fills a set with the distinct values the page counts for the mixed
    // test, in place of the getter's values.
    using Collector = std::function<void(TRSubPropertyItemT&, std::set<Value>&, const std::vector<Element*>&)>;

    TRBoundEditorT(Setter setter, Getter getter, bool undo = true, int updateLevel = 0)
        : m_getter(std::move(getter)), m_setter(std::move(setter)), m_undo(undo), m_updateLevel(updateLevel)
    {
    }

    bool IsDisplayOnly() const { return !m_setter; }

    Getter m_getter;
    Setter m_setter;
    bool m_undo = true;
    int m_updateLevel = 0;
    Collector m_collector;

    // Takes the targets' kept values now; the maker records them later.
    using Keeper = std::function<RecordMaker(const std::vector<Model*>&, int updateLevel)>;

    // A property shown in one form and kept in another (a slider level of a
    // float, a list index of a board's name) is recorded in the kept form:
    // undo then gives back exactly what the objects held, whatever the
    // shown form rounds away and whatever the list became meanwhile.
    template <typename Stored>
    void RecordAs(std::function<Stored(Model&)> getter, std::function<void(Model&, Stored)> setter)
    {
        m_keeper = [getter, setter](const std::vector<Model*>& targets, int updateLevel) -> RecordMaker {
            std::vector<Stored> kept;
            kept.reserve(targets.size());
            for (Model* target : targets)
                kept.push_back(getter(*target));
            return [targets, kept = std::move(kept), getter, setter, updateLevel](Editor2D* editor) -> UnReFunction* {
                return new UnReSetParameter<Model, Stored>(editor, targets, kept, getter, setter, updateLevel);
            };
        };
    }

    bool RecordsKeptForm() const { return static_cast<bool>(m_keeper); }

    // The record maker of the current targets' kept values; null when the
    // editor records the shown form, records nothing, or has no target.
    RecordMaker KeepForRecord() const
    {
        if (!m_keeper || !m_undo || IsDisplayOnly())
            return {};
        const std::vector<Model*> targets = this->template CollectObjects<Model>();
        if (targets.empty())
            return {};
        return m_keeper(targets, m_updateLevel);
    }

protected:
    // The shared part of a refresh: takes the list, and gives the first
    // value when any object of the class has one; the row is shown or
    // hidden by that, and the caller leaves the field as it was when there
    // is none.
    std::optional<Value> TakeObjects(const std::vector<Element*>& objects)
    {
        SetObjects(objects);
        const std::vector<Value> values = this->template CollectValues<Model, Value>(m_getter);
        ShowRow(!values.empty());
        if (values.empty())
            return std::nullopt;
        return values.front();
    }

    bool Mixed()
    {
        if (m_collector)
            return this->template IsMixedCollected<Value>(m_collector);
        return this->template IsMixed<Model, Value>(m_getter);
    }

    // Return on a shown value acts only on a selection of two or more whose
    // values are not all that value; one that is no number differs always.
    bool OthersDiffer(const Value& shown) const
    {
        const std::vector<Value> values = this->template CollectValues<Model, Value>(m_getter);
        return values.size() >= 2 &&
               std::any_of(values.begin(), values.end(), [&shown](const Value& v) { return !(v == shown); });
    }

    // Writes the value to every object of the class with this editor's
    // record settings; a display-only editor writes nothing.
    void Apply(const Value& value)
    {
        if (IsDisplayOnly())
            return;
        if (RecordMaker kept = KeepForRecord()) {
            this->template WriteWithRecord<Model, Value>(this->template CollectObjects<Model>(), m_setter, value, kept);
            return;
        }
        this->template SetValue<Model, Value>(m_getter, m_setter, value, m_undo, m_updateLevel);
    }

private:
    Keeper m_keeper;
};

}  // namespace Tandrel
