#pragma once

#include <vector>

namespace Tandrel {

template <typename T>
class ArrayVector;

// A list of pointers to arrays (new[]) that frees them with delete[] when it
// owns them.
template <typename T>
class ArrayVector<T*> : public std::vector<T*> {
public:
    explicit ArrayVector(bool ownsElements = false) : m_ownsElements(ownsElements) {}
    ArrayVector(const ArrayVector&) = default;
    ArrayVector& operator=(const ArrayVector&) = default;

    virtual ~ArrayVector()
    {
        static_assert(sizeof(T) > 0, "the element type must be complete where the list frees");
        if (!m_ownsElements)
            return;
        for (T* array : *this)
            delete[] array;
    }

    bool OwnsElements() const { return m_ownsElements; }
    void SetOwnsElements(bool ownsElements) { m_ownsElements = ownsElements; }

private:
    bool m_ownsElements = false;
};

}  // namespace Tandrel
