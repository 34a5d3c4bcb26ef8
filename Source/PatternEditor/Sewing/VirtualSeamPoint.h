#pragma once

namespace Tandrel {

class Line;
class Shape2D;
class UBP;

// A seam end on an outline line, to be turned into a boundary-point merge
// once the line's segments carry their boundary points.
class VirtualSeamPoint {
public:
    void Set(Shape2D* owner, Line* line, float t);
    Line* GetLine() const { return m_pLine; }
    // The stored point of the segment end within 1e-7 of the seam end's
    // outline parameter; null (with a diagnostic line) when no segment ends there.
    UBP* FindUBP() const;

    Shape2D* m_pOwner = nullptr;
    float m_T = 0.0f;
    Line* m_pLine = nullptr;
};

}  // namespace Tandrel
