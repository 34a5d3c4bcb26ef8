/*
 * Records one value per pattern list and lets undo and redo trade it for the other state. The
 * caller passes the old values, and the constructor reads the new ones through the getter, so the
 * edit must already be applied by then. Undo writes one set through the setter and swaps the two
 * sets, which is why Redo can simply call it again.
 */
#pragma once

#include "Common/TRAssert.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <functional>
#include <utility>
#include <vector>

namespace Tandrel {

// A change of one property of whole pattern groups, each edited as one list:
// the same exchange as UnReSetParameter over copies of the lists (which hold
// the patterns without owning them). It asks for no rebuild.
template <typename Value>
class UnReSetPatternListParameter : public UnReFunctionCloth {
public:
    using Getter = std::function<Value(PatternList&)>;
    using Setter = std::function<void(PatternList&, Value)>;

    template <typename GetterFunction, typename SetterFunction>
    UnReSetPatternListParameter(Editor2D* editor, std::vector<PatternList> lists, std::vector<Value> valuesBefore,
                                GetterFunction getter, SetterFunction setter)
        : UnReFunctionCloth(editor),
          m_getter([getter](PatternList& list) { return Value(std::invoke(getter, list)); }),
          m_setter([setter](PatternList& list, Value value) { std::invoke(setter, list, std::move(value)); }),
          m_lists(std::move(lists)),
          m_values(std::move(valuesBefore))
    {
        m_refreshPanels = true;
        for (PatternList& list : m_lists)
            list.SetOwnsElements(false);
        m_consistent = trAssert(m_values.size() == m_lists.size(), __FILE__, __LINE__);
        for (PatternList& list : m_lists)
            m_currentValues.push_back(m_getter(list));
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        // With fewer values than lists the loop below would index past the end of m_values, so a
        // mismatched record stops after the flag exchange.
        if (!m_consistent)
            return;
        for (size_t i = 0; i < m_lists.size(); ++i)
            m_setter(m_lists[i], m_values[i]);
        // With an old value of 2 and a new one of 5, undo writes 2 and the swap leaves 5 in
        // m_values for redo. The lists are not read again.
        std::swap(m_values, m_currentValues);
    }
    void Redo(Editor2D* editor) override { Undo(editor); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Getter m_getter;
    Setter m_setter;
    std::vector<PatternList> m_lists;
    std::vector<Value> m_values;
    std::vector<Value> m_currentValues;
    bool m_consistent = true;
};

}  // namespace Tandrel
