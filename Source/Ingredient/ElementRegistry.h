#pragma once

#include <cstdint>

namespace Tandrel {

class Element;

// The process-wide map from element id to live element. Stored ids (in undo
// records, shapes, pins) are turned back into objects through it; callers
// that expect a particular class follow the lookup with a dynamic_cast and
// treat a failed cast like null.
//
// The map is built on first use and never destroyed, so that elements that
// die during static destruction (the document repository's own) can still
// leave it. Ids are never reused, so the entry of a destroyed element is
// erased rather than kept: nobody can tell the difference, and a long session
// does not grow the map without bound.
//
// GUI thread only; there is no lock.
class ElementRegistry {
public:
    ElementRegistry() = delete;

    // The live element registered under the id; null for a destroyed element
    // and for an id that was never registered.
    static Element* Lookup(uint32_t id);

private:
    friend class Element;

    static void Register(uint32_t id, Element* element);
    static void Unregister(uint32_t id);
};

}  // namespace Tandrel
