#pragma once

#include <array>
#include <cstddef>

namespace Tandrel {

// The current GL modelview and projection matrices, read once and kept in
// double, so that the code that reasons about where a draw lands (the
// shadow map's footprint, whether a solid can show its inside) works with
// the transform the draw itself will use. A GL context must be current.
class CurrentGLTransform {
public:
    // Column-major, as GL keeps them.
    using Matrix = std::array<double, 16>;

    CurrentGLTransform();

    double ModelView(int row, int column) const { return m_modelView[size_t(column * 4 + row)]; }
    double Projection(int row, int column) const { return m_projection[size_t(column * 4 + row)]; }
    // Projection times modelview: object space to clip space.
    const Matrix& ObjectToClip() const { return m_objectToClip; }

private:
    Matrix m_modelView{};
    Matrix m_projection{};
    Matrix m_objectToClip{};
};

}  // namespace Tandrel
