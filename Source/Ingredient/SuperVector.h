#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Tandrel {

template <typename T>
class SuperVector;

// A growable list of pointers that knows whether it owns what it holds.
// Every vector operation is available; the additions are the owns-elements
// flag, which decides whether the list deletes its elements when it is
// destroyed or cleared, and a virtual Clear, so any owner can empty any list
// in one call without knowing who owns the contents.
//
// Elements are deleted through their own class's (virtual) destructor, so an
// owning list may hold objects of derived classes. Null slots are skipped.
// The element class must be complete wherever a list of it is constructed.
template <typename T>
class SuperVector<T*> : public std::vector<T*> {
public:
    explicit SuperVector(bool ownsElements = false) : m_ownsElements(ownsElements) {}
    SuperVector(const SuperVector&) = default;
    SuperVector& operator=(const SuperVector&) = default;

    virtual ~SuperVector()
    {
        if (m_ownsElements)
            DeleteElements();
    }

    bool OwnsElements() const { return m_ownsElements; }
    void SetOwnsElements(bool ownsElements) { m_ownsElements = ownsElements; }

    // Deletes every element when asked or when the list owns them, then
    // empties the list. Clear(false) on a non-owning list only forgets.
    virtual void Clear(bool deleteElements)
    {
        if (deleteElements || m_ownsElements)
            DeleteElements();
        this->clear();
    }

    // Erases the first slot holding the item, deleting the item when the list
    // owns it; the others keep their order. Nothing when the item is absent.
    void Remove(T* item)
    {
        static_assert(sizeof(T) > 0, "the element class must be complete where the list deletes");
        const auto it = std::find(this->begin(), this->end(), item);
        if (it == this->end())
            return;
        if (m_ownsElements)
            delete *it;
        this->erase(it);
    }

    // What IndexOf answers for a null key or one the list does not hold;
    // read as int32 it is -1.
    static constexpr uint32_t kNotFound = std::numeric_limits<uint32_t>::max();

    // The position of the first slot holding the key. A null key is never
    // found, even in a list with empty slots.
    uint32_t IndexOf(const T* key) const
    {
        if (key == nullptr)
            return kNotFound;
        const auto it = std::find(this->begin(), this->end(), key);
        return it != this->end() ? static_cast<uint32_t>(it - this->begin()) : kNotFound;
    }

protected:
    // Each slot is nulled before its element is deleted, so a destructor that
    // looks back into the list never meets a dead element.
    void DeleteElements()
    {
        // A forward-declared element would be freed without its destructor.
        static_assert(sizeof(T) > 0, "the element class must be complete where the list deletes");
        for (T*& slot : *this) {
            T* element = slot;
            slot = nullptr;
            delete element;
        }
    }

private:
    bool m_ownsElements = false;
};

}  // namespace Tandrel
