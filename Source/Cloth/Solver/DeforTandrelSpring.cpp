/*
 * Decodes one stored spring record into the struct, field by field in stream order. Six common
 * fields come first, then a tail whose layout depends on the version. A failed read returns at
 * once and leaves the fields already read overwritten.
 */
#include "Cloth/Solver/DeforTandrelSpring.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/SolverFileVersions.h"

namespace Tandrel {

namespace {

// Where the stored spring record of old garment files changed.
constexpr std::uint32_t kFirstMillimetreTipLinkVersion = 15;
constexpr std::uint32_t kFirstTextElasticVersion = 35;
constexpr std::uint32_t kFirstShortTextVersion = 20;
constexpr float kMetresToMillimetres = 1000.0f;

}  // namespace

bool DeforTandrelSpring::Read(BinaryReader& reader, std::uint32_t version)
{
    const bool text = version < kFirstBinaryVersion;
    if (!reader.ReadIntField(text, m_Type) || !reader.ReadIndexField(text, m_VertexA)
        || !reader.ReadIndexField(text, m_VertexB) || !reader.ReadFloatField(text, m_Stiffness)
        || !reader.ReadFloatField(text, m_Damping) || !reader.ReadFloatField(text, m_RestLength))
        return false;
    // Needs the type read above; a version 14 tip link stored as 0.02 becomes 20, while other
    // types stay unscaled.
    if (version < kFirstMillimetreTipLinkVersion && m_Type == kTipLink)
        m_RestLength *= kMetresToMillimetres;
    if (text) {
        if (version < kFirstShortTextVersion) {
            // Three integers nothing reads any more.
            for (int i = 0; i < 3; ++i) {
                std::int32_t ignored = 0;
                if (!reader.ScanInt(ignored))
                    return false;
            }
            return true;
        }
        // Versions 20 to 34 end here, so the elastic members keep the values they had before the
        // call.
        if (version < kFirstTextElasticVersion)
            return true;
        std::int32_t elastic = 0;
        if (!reader.ScanInt(elastic) || !reader.ScanFloat(m_ElasticStrength) || !reader.ScanFloat(m_ElasticRatio))
            return false;
        m_Elastic = elastic != 0;
        return true;
    }
    std::uint8_t elastic = 0;
    if (!reader.ReadByte(elastic) || !reader.ReadFloat(m_ElasticStrength) || !reader.ReadFloat(m_ElasticRatio))
        return false;
    m_Elastic = elastic != 0;
    // Consumes the trailing byte where the version has one, leaving the reader at the record's
    // end.
    return version < kFirstTrailingByteVersion || reader.Skip(1);
}

}  // namespace Tandrel
