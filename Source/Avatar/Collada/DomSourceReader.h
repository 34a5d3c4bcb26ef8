#pragma once

#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "Math/vec4.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace ColladaDOM141 {
class domSource;
}

namespace Tandrel {

// One COLLADA <source> as typed lists: the accessor's stride picks the
// vector type of a float array; name, int and bool arrays give their values.
// At most the list of the kind read is filled. A source that cannot be read
// leaves kind 0 and empty lists (count set when the accessor was there).
class DomSourceReader {
public:
    enum Kind : int32_t {
        kNothing = 0,
        kNames = 1,
        kBooleans = 2,
        kIntegers = 3,
        kFloats = 4,
        kVec2 = 5,
        kVec3 = 6,
        kVec4 = 7,
        kMatrices = 8,
    };

    DomSourceReader() = default;
    explicit DomSourceReader(const ColladaDOM141::domSource* source);
    DomSourceReader(const DomSourceReader&) = default;
    DomSourceReader& operator=(const DomSourceReader&) = default;
    virtual ~DomSourceReader() = default;

    // How many elements were read: the accessor's count, or fewer when the
    // array holds fewer values than that count asks for.
    std::size_t GetReadCount() const;

    int32_t m_kind = kNothing;
    int32_t m_count = 0;  // the accessor's count
    std::vector<QString> m_names;
    std::vector<bool> m_booleans;
    std::vector<int32_t> m_integers;
    std::vector<float> m_floats;
    std::vector<vec2> m_vec2s;
    std::vector<vec3> m_vec3s;
    std::vector<vec4> m_vec4s;
    std::vector<mat4> m_matrices;
};

}  // namespace Tandrel
