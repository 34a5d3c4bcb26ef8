#pragma once

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Element.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tandrel {

// A change of one of the document's avatar-side lists (boards, arrangement
// points): undo and redo exchange the record's copy of the list with the
// document's and put back the selection of that side.
//
// Ownership: the document's list does not own what it shows. Each element
// the change created belongs to the record: destroyed while the change is
// in effect, the record hands the elements to the document's list of loaded
// elements (which owns them); destroyed undone, it deletes them, unless the
// document still shows one, which then goes to that loaded list too.
//
// Others may delete what the record names while it waits on the stack: a
// load without undo frees the loaded list, clearing the avatar frees
// everything listed. The record therefore keeps a handle on every element
// and never puts back, hands over or deletes one that is gone.
//
// Traits gives the document's lists and the panels to refresh:
//   static ElementVector<T*>& Listed();   static ElementVector<T*>& Loaded();
//   static void Refresh(MainFrameBase&, Element* firstSelected); static void ShowAll();
template <typename T, typename Traits>
class UnReChangeElementList : public UnReFunctionAvatar {
public:
    UnReChangeElementList(Editor2D* editor, const ElementVector<T*>& listBefore, std::vector<T*> created,
                          std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after)
        : UnReFunctionAvatar(editor),
          m_list(MakeEntries(std::vector<T*>(listBefore.begin(), listBefore.end()))),
          m_listOwnsElements(listBefore.OwnsElements()),
          m_created(std::move(created)),
          m_createdEntries(MakeEntries(m_created)),
          m_before(std::move(before)),
          m_after(std::move(after))
    {
    }
    ~UnReChangeElementList() override
    {
        ElementVector<T*>& listed = Traits::Listed();
        ElementVector<T*>& loaded = Traits::Loaded();
        const auto contains = [](const std::vector<T*>& list, const T* item) {
            return std::find(list.begin(), list.end(), item) != list.end();
        };
        const std::vector<T*> created = LiveElements(m_createdEntries);
        for (T* item : created) {
            if (IsApplied() || contains(listed, item)) {
                if (!contains(loaded, item)) {
                    loaded.SetOwnsElements(true);
                    loaded.push_back(item);
                }
            } else {
                delete item;
            }
        }
        // The other state's list deletes only what it owned and nobody shows
        // or holds any more.
        if (m_listOwnsElements) {
            for (T* item : LiveElements(m_list)) {
                if (!contains(created, item) && !contains(listed, item) && !contains(loaded, item))
                    delete item;
            }
        }
    }
    UnReChangeElementList(const UnReChangeElementList&) = delete;
    UnReChangeElementList& operator=(const UnReChangeElementList&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const std::vector<T*>& GetCreated() const { return m_created; }

private:
    void SwapState(Editor2D* editor, bool undo)
    {
        SwapSyncFlag(editor);
        Library& library = Library::Instance();
        // What leaves the list must not stay selected where nobody sees it.
        library.UnselectAll();
        ElementVector<T*>& listed = Traits::Listed();
        std::vector<Entry> current = MakeEntries(std::vector<T*>(listed.begin(), listed.end()));
        const bool currentOwns = listed.OwnsElements();
        const std::vector<T*> restored = LiveElements(m_list);
        listed.assign(restored.begin(), restored.end());
        listed.SetOwnsElements(m_listOwnsElements);
        m_list = std::move(current);
        m_listOwnsElements = currentOwns;

        MainFrameBase* frame = library.GetMainFrame();
        if (frame != nullptr) {
            if (View3DBase* view = frame->GetScene3D())
                view->RequestRedraw();
        }
        library.UnselectAll();
        const std::vector<ElementSelectionState>& states = undo ? m_before : m_after;
        for (const ElementSelectionState& state : states)
            state.Restore();
        if (frame != nullptr)
            Traits::Refresh(*frame, states.empty() ? nullptr : states.front().handle.Get());
        Traits::ShowAll();
    }

    // An element named by the record, with the handle that tells whether it
    // still lives.
    struct Entry {
        T* element = nullptr;
        ElementHandle handle;
    };

    static std::vector<Entry> MakeEntries(const std::vector<T*>& elements)
    {
        std::vector<Entry> entries;
        entries.reserve(elements.size());
        for (T* element : elements)
            entries.push_back({element, ElementHandle(element)});
        return entries;
    }

    // The entries' elements that were not deleted meanwhile, in order.
    static std::vector<T*> LiveElements(const std::vector<Entry>& entries)
    {
        std::vector<T*> live;
        for (const Entry& entry : entries) {
            if (entry.element != nullptr && entry.handle.Get() == static_cast<Element*>(entry.element))
                live.push_back(entry.element);
        }
        return live;
    }

    std::vector<Entry> m_list;
    bool m_listOwnsElements = false;
    std::vector<T*> m_created;
    std::vector<Entry> m_createdEntries;
    std::vector<ElementSelectionState> m_before;
    std::vector<ElementSelectionState> m_after;
};

}  // namespace Tandrel
