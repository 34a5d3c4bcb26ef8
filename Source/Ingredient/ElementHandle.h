#pragma once

#include <cstdint>

namespace Tandrel {

class Element;

// A weak reference to an element: it remembers the pointer and the id and
// answers the pointer only while the registry still holds that very element
// under that id. Undo records keep these so that they never touch an element
// destroyed in the meantime.
class ElementHandle {
public:
    ElementHandle() = default;
    explicit ElementHandle(Element* element);

    // The element while it lives; null once it was destroyed (or re-identified
    // by an assignment), and for a handle made from null.
    Element* Get() const;

    uint32_t GetId() const { return m_id; }

private:
    Element* m_element = nullptr;
    uint32_t m_id = 0;
};

}  // namespace Tandrel
