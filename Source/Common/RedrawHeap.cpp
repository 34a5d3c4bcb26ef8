#include "Common/RedrawHeap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Tandrel {

namespace {

// Room for the drawing data of a full pattern window, a few megabytes
// with a software renderer; the heap keeps this much free at its top.
constexpr int kRedrawHeapPad = 8 << 20;

}  // namespace

void KeepHeapForRedraws()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_TOP_PAD, kRedrawHeapPad);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace Tandrel
