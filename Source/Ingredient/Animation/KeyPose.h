#pragma once

#include "Math/mat4.h"

#include <cstdio>

namespace Tandrel {

// One key of a transform track: a time on the animation's own time line and
// a matrix. Scalar channels keep their value in element 12, triples in
// elements 12 to 14; whole-matrix channels use all of it.
class KeyPose {
public:
    KeyPose(float time, const mat4& matrix) : m_time(time), m_matrix(matrix) {}
    KeyPose(const KeyPose&) = default;
    KeyPose& operator=(const KeyPose&) = default;
    virtual ~KeyPose() = default;

    float GetTime() const { return m_time; }
    void SetTime(float time) { m_time = time; }
    const mat4& GetMatrix() const { return m_matrix; }
    mat4& GetMatrix() { return m_matrix; }

    // The motion file's key: the time, then the matrix row by row; false
    // when a write failed.
    bool ExportMotion(FILE* file) const;
    // Reads a key of that motion file version (text below 4); false when
    // the file ends or the text does not scan. The key is unchanged then.
    bool LoadMotion(FILE* file, int version);

private:
    float m_time = 0.0f;
    mat4 m_matrix;
};

}  // namespace Tandrel
