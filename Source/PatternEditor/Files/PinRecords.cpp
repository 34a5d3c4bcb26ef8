/*
 * Stores a pin as a fixed run of binary fields and loads it back, giving ids to pins whose records
 * have none. The fields carry no tags, so Write and Read must keep the same order. The id counter
 * belongs to the caller and runs on from one loaded pin to the next.
 */
#include "Common/RecordIO.h"
#include "PatternEditor/Model/Pin.h"

namespace Tandrel {

Pin::Pin(FILE* file, uint32_t version, uint32_t& pinIdCounter, int32_t ownerPatternId)
{
    SetType(kElementTypePin);
    Read(file, version, pinIdCounter);
    // The record does not hold the owner, so the caller supplies it.
    m_OwnerPatternId = ownerPatternId;
}

bool Pin::Write(FILE* file) const
{
    return WriteF32(file, m_LineParameter) && WriteF32(file, m_Position.x) && WriteF32(file, m_Position.y) &&
           WriteI32(file, m_VertexIndex) && WriteBool(file, m_Attached) && WriteI32(file, m_ColliderIndex) &&
           WriteI32(file, m_TriangleIndex) && WriteF32(file, m_Barycentric.x) && WriteF32(file, m_Barycentric.y) &&
           WriteF32(file, m_Barycentric.z) && WriteI32(file, m_ColliderTriangleCount) &&
           WriteI32(file, m_ColliderVertexCount) && WriteU32(file, static_cast<uint32_t>(m_PinId));
}

bool Pin::Read(FILE* file, uint32_t version, uint32_t& pinIdCounter)
{
    const bool ok = ReadF32(file, m_LineParameter) && ReadF32(file, m_Position.x) && ReadF32(file, m_Position.y) &&
                    ReadI32(file, m_VertexIndex) && ReadBool(file, m_Attached) && ReadI32(file, m_ColliderIndex) &&
                    ReadI32(file, m_TriangleIndex) && ReadF32(file, m_Barycentric.x) &&
                    ReadF32(file, m_Barycentric.y) && ReadF32(file, m_Barycentric.z) &&
                    ReadI32(file, m_ColliderTriangleCount) && ReadI32(file, m_ColliderVertexCount);
    if (!ok)
        return false;
    // Records before 209 end without an id. With the counter at 7, the pin becomes 7 and the
    // counter 8.
    if (version < 209) {
        m_PinId = static_cast<int32_t>(pinIdCounter);
        ++pinIdCounter;
        return true;
    }
    uint32_t pinId = 0;
    if (!ReadU32(file, pinId))
        return false;
    // With the counter at 5, a stored 12 moves it to 13, while a stored 3 leaves it at 5.
    m_PinId = static_cast<int32_t>(pinId);
    // Ids handed to new pins must never meet a loaded one.
    if (pinIdCounter <= pinId)
        pinIdCounter = pinId + 1;
    return true;
}

}  // namespace Tandrel
