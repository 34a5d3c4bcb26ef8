#include "Ingredient/Animation/KeyPose.h"

#include "Common/RecordIO.h"

#include <array>

namespace Tandrel {

namespace {

// Element of the held (column-major) matrix at position i of a row-major list.
constexpr int RowMajorElement(int i)
{
    return (i % 4) * 4 + i / 4;
}

}  // namespace

bool KeyPose::ExportMotion(FILE* file) const
{
    if (!WriteF32(file, m_time))
        return false;
    for (int i = 0; i < 16; ++i) {
        if (!WriteF32(file, m_matrix[RowMajorElement(i)]))
            return false;
    }
    return true;
}

bool KeyPose::LoadMotion(FILE* file, int version)
{
    std::array<float, 17> numbers{};
    if (version >= 4) {
        for (float& number : numbers) {
            if (!ReadF32(file, number))
                return false;
        }
    } else {
        const ScopedCNumericLocale numericLocale;
        for (float& number : numbers) {
            if (std::fscanf(file, "%f", &number) != 1)
                return false;
        }
        // Old keys end in a line break (version 1) or the "|^^|" marker.
        if (version == 1)
            SkipLineEnd(file);
        else if (std::fscanf(file, " |^^|") < 0)
            return false;
    }
    m_time = numbers[0];
    for (int i = 0; i < 16; ++i)
        m_matrix[RowMajorElement(i)] = numbers[static_cast<std::size_t>(i) + 1];
    return true;
}

}  // namespace Tandrel
