#pragma once

#include "PropertyGrid/TRSubPropertyItemT.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {

// What every per-line editor holds beside its widget: the list getter (one
// value per selected outline line of a shape), the setter that writes one
// value to every selected line, and the list setter that gives each shape
// its own list back on undo and redo.
template <typename Model, typename Item>
class TRBoundListEditorT : public TRSubPropertyItemT {
public:
    using List = std::vector<Item>;
    using ListGetter = std::function<List(Model&)>;
    using Setter = std::function<void(Model&, Item)>;
    using ListSetter = std::function<void(Model&, List)>;
    using Collector = std::function<void(TRSubPropertyItemT&, std::set<Item>&, const std::vector<Element*>&)>;

    TRBoundListEditorT(ListGetter listGetter, Setter setter, ListSetter listSetter, bool undo, int updateLevel)
        : m_listGetter(std::move(listGetter)), m_setter(std::move(setter)), m_listSetter(std::move(listSetter)),
          m_undo(undo), m_updateLevel(updateLevel)
    {
    }

    // The model's getters fill a list they are handed.
    static ListGetter Reading(void (Model::*getter)(List&) const)
    {
        return [getter](Model& model) {
            List values;
            (model.*getter)(values);
            return values;
        };
    }

    ListGetter m_listGetter;
    Setter m_setter;
    ListSetter m_listSetter;
    bool m_undo = true;
    int m_updateLevel = 0;
    Collector m_collector;

protected:
    // Takes the list and gives the first line's value; no selected line in
    // any shape hides the row and leaves the field as it was.
    std::optional<Item> TakeObjects(const std::vector<Element*>& objects)
    {
        SetObjects(objects);
        const List values = this->template CollectListValues<Model, Item>(m_listGetter);
        ShowRow(!values.empty());
        if (values.empty())
            return std::nullopt;
        return values.front();
    }

    bool Mixed()
    {
        if (m_collector)
            return this->template IsMixedCollected<Item>(m_collector);
        return this->template IsMixedLists<Model, Item>(m_listGetter);
    }

    // Return on a shown value acts on two or more shapes when a shape's
    // first line holds another value; shapes without lines do not count.
    bool OthersDiffer(const Item& shown) const
    {
        const std::vector<List> lists = this->template CollectLists<Model, Item>(m_listGetter);
        return lists.size() >= 2 && std::any_of(lists.begin(), lists.end(), [&shown](const List& list) {
                   return !list.empty() && !(list.front() == shown);
               });
    }

    // before: the lists kept at a slider press, or none.
    void Apply(const Item& value, bool undo, std::vector<List> before = {})
    {
        this->template SetLinesValue<Model, Item>(std::move(before), m_listGetter, m_setter, m_listSetter, value,
                                                  undo, m_updateLevel);
    }
};

}  // namespace Tandrel
