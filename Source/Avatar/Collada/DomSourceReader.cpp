/*
 * Copies the values of one COLLADA source into a typed list, all within the constructor. The
 * accessor gives the claimed count and the stride, the array gives the values, and the smaller of
 * claim and content decides how much is copied. The claim stays in the count field while
 * GetReadCount gives the size of the filled list, so a caller can tell a short array from a
 * complete one; the animation pass drops a channel on that difference.
 */
#include "Avatar/Collada/DomSourceReader.h"

#include <algorithm>
#include <dom/domSource.h>
#include <limits>

namespace Tandrel {

namespace {

// Elements that both the accessor's count and the array's values allow; a
// document that claims more than it holds is read only as far as it goes.
std::size_t ElementsToRead(uint64_t count, std::size_t values, std::size_t stride)
{
    // The division rounds down, so an incomplete last element is left out: 10 values at stride 3
    // give 3 elements even when the accessor claims 4. The stride must not be 0.
    return static_cast<std::size_t>(std::min<uint64_t>(count, values / stride));
}

}  // namespace

DomSourceReader::DomSourceReader(const ColladaDOM141::domSource* source)
{
    if (source == nullptr || source->getTechnique_common() == nullptr)
        return;
    const ColladaDOM141::domAccessor* accessor = source->getTechnique_common()->getAccessor();
    if (accessor == nullptr)
        return;
    const uint64_t count = accessor->getCount();
    // Capped rather than cut to 32 bits, so a huge claim cannot turn negative and still exceeds
    // what was read.
    m_count = static_cast<int32_t>(std::min<uint64_t>(count, std::numeric_limits<int32_t>::max()));

    if (const ColladaDOM141::domFloat_array* array = source->getFloat_array()) {
        const uint64_t stride = accessor->getStride();
        // Checked before the stride is used as a divisor, which also rules out 0. The kind is
        // still kNothing on this return, though the count is already set.
        if (stride != 1 && stride != 2 && stride != 3 && stride != 4 && stride != 16)
            return;
        const auto& values = array->getValue();
        const std::size_t elements = ElementsToRead(count, values.getCount(), static_cast<std::size_t>(stride));
        const auto value = [&](std::size_t element, std::size_t k) {
            return static_cast<float>(values[element * stride + k]);
        };
        switch (stride) {
        case 1:
            m_kind = kFloats;
            m_floats.reserve(elements);
            for (std::size_t j = 0; j < elements; ++j)
                m_floats.push_back(value(j, 0));
            break;
        case 2:
            m_kind = kVec2;
            m_vec2s.reserve(elements);
            for (std::size_t j = 0; j < elements; ++j)
                m_vec2s.emplace_back(value(j, 0), value(j, 1));
            break;
        case 3:
            m_kind = kVec3;
            m_vec3s.reserve(elements);
            for (std::size_t j = 0; j < elements; ++j)
                m_vec3s.emplace_back(value(j, 0), value(j, 1), value(j, 2));
            break;
        case 4:
            m_kind = kVec4;
            m_vec4s.reserve(elements);
            for (std::size_t j = 0; j < elements; ++j)
                m_vec4s.emplace_back(value(j, 0), value(j, 1), value(j, 2), value(j, 3));
            break;
        default:
            m_kind = kMatrices;
            m_matrices.reserve(elements);
            for (std::size_t j = 0; j < elements; ++j) {
                // The document writes rows; the program keeps columns.
                mat4 matrix;
                for (int row = 0; row < 4; ++row) {
                    // Row 1, column 3 is value 7 of the element in the document and lands in entry
                    // 13 of the matrix.
                    for (int column = 0; column < 4; ++column)
                        matrix[column * 4 + row] = value(j, static_cast<std::size_t>(row * 4 + column));
                }
                m_matrices.push_back(matrix);
            }
            break;
        }
    } else if (const ColladaDOM141::domName_array* array = source->getName_array()) {
        // From here on the accessor's stride is not consulted: each value counts as one element.
        m_kind = kNames;
        const auto& values = array->getValue();
        const std::size_t elements = ElementsToRead(count, values.getCount(), 1);
        m_names.reserve(elements);
        // A null entry becomes an empty name instead of being skipped, so later names keep their
        // positions.
        for (std::size_t j = 0; j < elements; ++j)
            m_names.push_back(QString::fromLocal8Bit(values[j] != nullptr ? values[j] : ""));
    } else if (const ColladaDOM141::domInt_array* array = source->getInt_array()) {
        m_kind = kIntegers;
        const auto& values = array->getValue();
        const std::size_t elements = ElementsToRead(count, values.getCount(), 1);
        m_integers.reserve(elements);
        // Keeps the low 32 bits: 4294967295 becomes -1.
        for (std::size_t j = 0; j < elements; ++j)
            m_integers.push_back(static_cast<int32_t>(static_cast<uint32_t>(values[j])));
    } else if (const ColladaDOM141::domBool_array* array = source->getBool_array()) {
        m_kind = kBooleans;
        const auto& values = array->getValue();
        const std::size_t elements = ElementsToRead(count, values.getCount(), 1);
        m_booleans.reserve(elements);
        for (std::size_t j = 0; j < elements; ++j)
            m_booleans.push_back(values[j]);
    }
}

// The kind selects the list to measure, so a recognised source with an empty array gives 0, just
// as an unread one does.
std::size_t DomSourceReader::GetReadCount() const
{
    switch (m_kind) {
    case kNames: return m_names.size();
    case kBooleans: return m_booleans.size();
    case kIntegers: return m_integers.size();
    case kFloats: return m_floats.size();
    case kVec2: return m_vec2s.size();
    case kVec3: return m_vec3s.size();
    case kVec4: return m_vec4s.size();
    case kMatrices: return m_matrices.size();
    default: return 0;
    }
}

}  // namespace Tandrel
