#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

// Where a point sits on the avatar's skin: a triangle and the barycentric
// weights of its three corners, as seven 32-bit fields (28 bytes in files).
struct SkinBinding {
    static constexpr uint32_t kUnbound = 0xffffffffu;
    static constexpr uint64_t kFileBytes = 28;

    uint32_t triangle = kUnbound;
    // The triangle's corners in the triangle's own order.
    std::array<uint32_t, 3> vertices{0, 0, 0};
    std::array<float, 3> weights{0.0f, 0.0f, 0.0f};

    bool IsBound() const { return triangle != kUnbound; }

    // Triangle index, three vertex indices, three weights.
    bool Write(FILE* file) const;
    // False when the file ends early; the binding may then be partly read.
    bool Read(FILE* file);
};

}  // namespace Tandrel
