#pragma once

#include <cstdint>

namespace Tandrel {

class BinaryReader;

// A two-vertex element of the implicit system.
struct DeforTandrelSpring {
    enum Type : std::int32_t {
        kMeshEdge = 0,
        kTipLink = 2,
        kSeamFirst = 3,
        kContact = 4,
        kSeamSecond = 5,
    };

    // One record of the solver block of old garment files: text below
    // version 50, binary from it. Tip links of files before version 15 kept
    // their rest length in metres. False when the record is cut short or
    // malformed.
    bool Read(BinaryReader& reader, std::uint32_t version);

    std::int32_t m_Type = kMeshEdge;
    std::uint32_t m_VertexA = 0;
    std::uint32_t m_VertexB = 0;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    float m_RestLength = 0.0f;
    // An elastic spring uses the elastic strength as its stiffness and the
    // elastic ratio times the rest length as its rest length.
    bool m_Elastic = false;
    float m_ElasticStrength = 1000000.0f;
    float m_ElasticRatio = 0.8f;
};

}  // namespace Tandrel
