/*
 * Builds a stream as one flat float array, element after element, and can replace that array with
 * one holding two floats per element.
 */
#include "Ingredient/Source.h"

#include "Common/TRAssert.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr const char* kSourceFile = "Source/Ingredient/Source";

}  // namespace

Source::Source(int32_t components, int32_t count, const float* data)
{
    const bool valid = count > 0 && components >= 1 && components <= 4;
    if (!trAssert(valid, kSourceFile, __LINE__))
        return;
    m_components = components;
    m_count = count;
    // Both factors are widened first, so a large count times 4 does not overflow int32.
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(components);
    if (data != nullptr)
        m_data.assign(data, data + size);
    else
        m_data.assign(size, 0.0f);
}

void Source::ConvertTo2D()
{
    if (m_components == 2 || m_data.empty())
        return;
    const auto count = static_cast<size_t>(m_count);
    const auto components = static_cast<size_t>(m_components);
    std::vector<float> converted(count * 2, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        // With three components, element 1 moves from floats 3 and 4 to floats 2 and 3.
        converted[2 * i] = m_data[i * components];
        if (components > 1)
            converted[2 * i + 1] = m_data[i * components + 1];
    }
    m_data = std::move(converted);
    m_components = 2;
}

}  // namespace Tandrel
