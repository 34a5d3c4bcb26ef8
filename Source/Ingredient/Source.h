#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

// One data stream of a render Shape: `count` elements of 1 to 4 floats each
// (positions and normals 3, texture coordinates 2, colours 3 or 4).
class Source {
public:
    // Copies count x components floats from data, or zero-fills without it.
    // A count of 0 or a component count outside 1 to 4 fails the fatal
    // assertion and leaves the stream empty.
    Source(int32_t components, int32_t count, const float* data = nullptr);
    Source(const Source&) = default;
    Source& operator=(const Source&) = default;
    virtual ~Source() = default;

    int32_t GetComponents() const { return m_components; }
    int32_t GetCount() const { return m_count; }
    float* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const float* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    std::span<float> GetValues() { return m_data; }
    std::span<const float> GetValues() const { return m_data; }

    // Makes the stream two-component: 3 and 4 components keep the first two
    // values of each element, 1 component becomes (v, 0); 2 components and an
    // empty stream stay as they are.
    void ConvertTo2D();

private:
    int32_t m_components = 0;
    int32_t m_count = 0;
    std::vector<float> m_data;
};

}  // namespace Tandrel
