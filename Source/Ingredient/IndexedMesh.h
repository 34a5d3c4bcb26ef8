#pragma once

#include <QString>
#include <cstdint>

namespace Tandrel {

class Shape;

// One primitive list of a render Shape: the GL primitive it draws. The Shape
// that owns it is fixed at construction.
class IndexedMesh {
public:
    // GL primitive modes a list can draw.
    static constexpr uint32_t kLines = 1;
    static constexpr uint32_t kLineStrip = 3;
    static constexpr uint32_t kTriangles = 4;
    static constexpr uint32_t kTriangleStrip = 5;
    static constexpr uint32_t kTriangleFan = 6;
    static constexpr uint32_t kPolygon = 9;

    IndexedMesh(Shape& owner, uint32_t mode) : m_owner(&owner), m_mode(mode) {}
    IndexedMesh(const IndexedMesh&) = delete;
    IndexedMesh& operator=(const IndexedMesh&) = delete;
    virtual ~IndexedMesh() = default;

    Shape& GetOwner() const { return *m_owner; }
    uint32_t GetMode() const { return m_mode; }
    // "LINE", "LINE STRIP", "TRIANGLE", "TRIANGLE FAN", "POLYGON", and
    // "TRIANGLE STRIP" for any other mode.
    QString GetPrimitiveName() const;

private:
    Shape* m_owner;
    uint32_t m_mode;
};

}  // namespace Tandrel
