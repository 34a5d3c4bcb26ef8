#pragma once

#include <utility>
#include <vector>

namespace Tandrel {

// An element list's pointers and owns-elements flag kept aside by an undo
// record. Holding plain pointers, it never deletes an element, whatever the
// flag it keeps says.
template <class List>
class SavedElementList {
public:
    using Item = typename List::value_type;

    SavedElementList() = default;
    explicit SavedElementList(const List& list) : m_items(list.begin(), list.end()), m_owned(list.OwnsElements()) {}

    // The live list and the kept one trade their pointers and flags.
    void ExchangeWith(List& live)
    {
        std::vector<Item> current(live.begin(), live.end());
        const bool currentOwned = live.OwnsElements();
        live.assign(m_items.begin(), m_items.end());
        live.SetOwnsElements(m_owned);
        m_items = std::move(current);
        m_owned = currentOwned;
    }

    const std::vector<Item>& Items() const { return m_items; }
    bool IsOwned() const { return m_owned; }

private:
    std::vector<Item> m_items;
    bool m_owned = false;
};

}  // namespace Tandrel
