#pragma once

#include "Math/vec2.h"

#include <cstdint>

namespace Tandrel {

class UBP;

// One entry of a segment's ordered boundary points.
class UBPOnSegment {
public:
    // Also sets the point's own joint flag to the flag.
    UBPOnSegment(UBP* ubp, bool flag);
    UBPOnSegment(const UBPOnSegment& other) = default;
    UBPOnSegment& operator=(const UBPOnSegment&) = delete;

    UBP* GetUBP() const;
    UBP* GetUBPPointer() const { return m_pUBP; }
    int32_t GetUBPIndex() const;
    void GetPosition(vec2& out) const;
    vec2 GetPosition() const;
    bool IsUBPJoint() const;
    void SetUBPJoint(bool joint);
    bool GetFlag() const { return m_Flag; }
    // Setting true also marks the representative as a joint.
    void SetFlag(bool flag);
    int32_t GetIndex() const { return m_Index; }
    float GetParameter() const { return m_Parameter; }
    void SetParameter(float x) { m_Parameter = x; }

    UBP* m_pUBP = nullptr;
    bool m_Flag = false;
    int32_t m_Index = 0;
    float m_SeamParameter = -1.0f;
    float m_Parameter = 0.0f;
};

}  // namespace Tandrel
