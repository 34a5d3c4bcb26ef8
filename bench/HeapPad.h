#pragma once

// The C library's heap padding (glibc's M_TOP_PAD) as a benchmark argument,
// to see whether keeping freed memory at the heap's top makes redraws
// cheaper. glibc has no way back to its starting behaviour once the
// padding is set (setting it also fixes the mmap threshold), so each
// padding is measured in a process of its own, for example
//   --benchmark_filter='pad:0'   (the C library's own default)
//   --benchmark_filter='pad:8388608'
#include <benchmark/benchmark.h>

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapPad {

// Sets the padding the benchmark asks for (bytes; 0 leaves the C library's
// default). False, with the benchmark skipped, when another padding was set
// earlier in this process or the C library has no such setting.
inline bool Apply(benchmark::State& state, int64_t pad)
{
#if defined(__GLIBC__)
    static int64_t applied = 0;
    if (applied != 0 && applied != pad) {
        state.SkipWithError("another heap padding was set in this process; run each padding on its own");
        return false;
    }
    if (pad != 0 && applied == 0) {
        mallopt(M_TOP_PAD, static_cast<int>(pad));
        applied = pad;
    }
    return true;
#else
    if (pad != 0) {
        state.SkipWithError("the C library has no heap padding setting");
        return false;
    }
    return true;
#endif
}

}  // namespace HeapPad
