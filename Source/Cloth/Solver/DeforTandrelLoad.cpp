// The solver block of garment files older than version 200. Such files
// carried the cloth itself; today it serves only to give the patterns their
// 3D positions, but a damaged block must never reach the solver.
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/SolverFileVersions.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace Tandrel {

namespace {

// From this version on, a text block has an extra integer in its vertex records and a section of
// edge records. Older text has neither, so both reads below depend on it.
constexpr std::uint32_t kFirstTextEdgeVersion = 22;

// The least bytes a record can take, so that a count is bounded by the
// bytes left before anything is allocated for it. A text value takes at
// least one character.
constexpr std::size_t kTextHingeValues = 26;
constexpr std::size_t kTextSpringValues = 6;

// The size is a lower bound for the count check and has to follow what one binary hinge record
// takes: too large a value would refuse good blocks. With two leading floats it is 4 * 28 + 1 =
// 113 bytes, with one 109.
std::size_t BinaryHingeSize(std::uint32_t version)
{
    // Two floats before the fold target (two skipped ones in older files),
    // twelve indices, thirteen coefficients and the flip byte.
    const std::size_t leading = version >= kFirstFoldStrengthVersion && version < kFirstBlendVersion ? 1 : 2;
    return 4 * (leading + 1 + 12 + 13) + 1;
}

std::size_t BinarySpringSize(std::uint32_t version)
{
    // 33 bytes, or 34 once the trailing byte is stored.
    return 4 * 8 + 1 + (version >= kFirstTrailingByteVersion ? 1 : 0);
}

// Only text blocks carry the label; in binary the count comes straight away. The count is tested
// against the bytes left before the caller sizes an array with it: 1,000 records of 113 bytes need
// 113,000 more bytes.
bool ReadCount(BinaryReader& reader, bool text, std::string_view label, std::size_t leastRecordSize,
               std::uint32_t& count)
{
    if (text && !reader.ScanLiteral(label))
        return false;
    return reader.ReadIndexField(text, count) && reader.CanHold(count, leastRecordSize);
}

bool IsKnownSpringType(std::int32_t type)
{
    return type == DeforTandrelSpring::kMeshEdge || type == DeforTandrelSpring::kTipLink
           || type == DeforTandrelSpring::kSeamFirst || type == DeforTandrelSpring::kContact
           || type == DeforTandrelSpring::kSeamSecond;
}

}  // namespace

// The load is all or nothing: true means that every index in the old records was checked and the
// edge springs are linked, false that the arrays were freed again.
bool DeforTandrel::Load(BinaryReader& reader, std::uint32_t version, std::span<Mesh* const> colliders,
                        const DeforTandrelProperties& properties)
{
    ResetPointers();
    m_Colliders.assign(colliders.begin(), colliders.end());
    SetProperties(properties);
    // Both counts stay zero until the whole block has passed, so a refused block leaves no
    // simulated range behind.
    m_SimulatedCount = 0;
    m_ClothTriangleCount = 0;
    // The order matters. The first call supplies the mesh whose vertex, edge and triangle counts
    // size the old records, and the check needs all of those records in place.
    if (LoadText(reader, version) && ReadOldRecords(reader, version) && HasConsistentOldRecords()) {
        m_SimulatedCount = GetMeshVertexCount();
        m_ClothTriangleCount = GetTriangleCount();
        RebuildEdgeSprings();
        return true;
    }
    std::fprintf(stderr, "DeforTandrel::Load: the solver block of the version %u file is damaged; block refused\n",
                 version);
    // The failure may come after the mesh was read, so the arrays of both base classes go too, not
    // just the solver's own records.
    Mesh::FreeArrays();
    InteractiveMesh::FreeArrays(true);
    ResetPointers();
    return false;
}

// Sections are read strictly in file order. Binary blocks have no labels to find the place again,
// so even unused values must be skipped by their exact size.
bool DeforTandrel::ReadOldRecords(BinaryReader& reader, std::uint32_t version)
{
    const bool text = version < kFirstBinaryVersion;
    const std::uint32_t n = GetMeshVertexCount();
    const std::uint32_t edgeCount = GetEdgeCount();
    const std::uint32_t triangleCount = GetTriangleCount();

    m_ConstraintKinds.assign(n, kFree);
    m_ConstraintDirections.assign(n, vec3());
    if (text && !reader.ScanLiteral(" Constraint: "))
        return false;
    for (std::int32_t& kind : m_ConstraintKinds) {
        std::int32_t stored = 0;
        if (!reader.ReadIntField(text, stored))
            return false;
        // Three more values follow the kind: an integer and two floats in text, 12 bytes in
        // binary.
        if (text) {
            std::int32_t ignored = 0;
            if (!reader.ScanInt(ignored) || !reader.SkipFloatFields(true, 2))
                return false;
        } else if (!reader.Skip(12)) {
            return false;
        }
        // Contacts are not restored, pins are.
        kind = stored == kFixed ? kFixed : kFree;
    }

    // The vertex and edge values are passed over in both formats. Binary stores four bytes for
    // each, so 1,000 vertices and 2,900 edges skip 15,600 bytes.
    if (text) {
        if (!reader.ScanLiteral(" DeforTandrelVertex: "))
            return false;
        for (std::uint32_t v = 0; v < n; ++v) {
            std::int32_t ignored = 0;
            if (!reader.SkipFloatFields(true, 1) || (version >= kFirstTextEdgeVersion && !reader.ScanInt(ignored)))
                return false;
        }
        if (version >= kFirstTextEdgeVersion) {
            if (!reader.ScanLiteral(" DeforTandrelEdge: "))
                return false;
            for (std::uint32_t e = 0; e < edgeCount; ++e) {
                std::int32_t ignored = 0;
                if (!reader.ScanInt(ignored))
                    return false;
            }
        }
        if (!reader.ScanLiteral(" DeforTandrelTriangle: "))
            return false;
    } else if (!reader.Skip(4 * (static_cast<std::size_t>(n) + edgeCount))) {
        return false;
    }

    // Vertices and edges keep their default values but match the mesh in number; only the
    // triangles are filled from the block.
    m_Vertices.assign(n, DeforTandrelVertex());
    m_Edges.assign(edgeCount, DeforTandrelEdge());
    m_Triangles.assign(triangleCount, DeforTandrelTriangle());
    for (DeforTandrelTriangle& triangle : m_Triangles) {
        if (!triangle.Read(reader, version))
            return false;
    }

    std::uint32_t hingeCount = 0;
    if (!ReadCount(reader, text, " BendingWingCount: ", text ? kTextHingeValues : BinaryHingeSize(version),
                   hingeCount))
        return false;
    m_Hinges.assign(hingeCount, BendingWing());
    for (BendingWing& hinge : m_Hinges) {
        if (!hinge.Read(reader, version))
            return false;
    }

    std::uint32_t springCount = 0;
    if (!ReadCount(reader, text, " SpringCount: ", text ? kTextSpringValues : BinarySpringSize(version),
                   springCount))
        return false;
    if (text) {
        // Read and not used.
        std::int32_t seamSpringCount = 0;
        // The number stands between the spring count and the first spring, so it must be consumed.
        if (!reader.ScanLiteral(" SeamSpringCount: ") || !reader.ScanInt(seamSpringCount))
            return false;
    }
    m_Springs.assign(springCount, DeforTandrelSpring());
    for (DeforTandrelSpring& spring : m_Springs) {
        if (!spring.Read(reader, version))
            return false;
    }
    if (text)
        reader.SkipWhitespace();

    // These older text files take a triangle's spring indices from its edge indices: edges 4, 7
    // and 9 become springs 4, 7 and 9. If the block holds too few springs for that, the
    // consistency check refuses it afterwards.
    if (text && version < kFirstTextSpringsVersion) {
        const std::span<const InteractiveTriangle> records = GetTriangleRecords();
        for (std::size_t t = 0; t < m_Triangles.size() && t < records.size(); ++t)
            m_Triangles[t].m_Springs = records[t].m_Edges;
    }
    return true;
}

// An edge that no leading spring joins keeps kNoSpring, so users of the table must expect that
// value.
void DeforTandrel::RebuildEdgeSprings()
{
    // The assembly and the solve reach the mesh-edge springs through the
    // edges; a block that lists them first, as the program always stored
    // them, gets them back.
    const auto leading = std::find_if(m_Springs.begin(), m_Springs.end(), [](const DeforTandrelSpring& spring) {
        return spring.m_Type != DeforTandrelSpring::kMeshEdge;
    });
    // Only the unbroken run at the front counts. With the types mesh edge, mesh edge, contact,
    // mesh edge the result is 2, and the last spring is not linked to an edge.
    m_MeshEdgeSpringCount = static_cast<std::uint32_t>(leading - m_Springs.begin());
    const std::span<const InteractiveEdge> edges = GetEdgeRecords();
    const std::span<const InteractiveVertex> vertices = GetVertexRecords();
    m_EdgeSprings.assign(edges.size(), kNoSpring);
    for (std::uint32_t s = 0; s < m_MeshEdgeSpringCount; ++s) {
        const DeforTandrelSpring& spring = m_Springs[s];
        if (spring.m_VertexA >= vertices.size())
            continue;
        // Searching just the edges at one end of the spring avoids a pass over the whole mesh for
        // each spring.
        for (const std::uint32_t e : vertices[spring.m_VertexA].m_IncidentEdges) {
            const InteractiveEdge& edge = edges[e];
            // A spring may name its ends in the opposite order to the edge.
            const bool joins = (edge.m_VertexA == spring.m_VertexA && edge.m_VertexB == spring.m_VertexB)
                || (edge.m_VertexA == spring.m_VertexB && edge.m_VertexB == spring.m_VertexA);
            // The first spring to claim an edge keeps it. A duplicate moves on to another edge
            // with the same ends, or stays unlinked.
            if (joins && m_EdgeSprings[e] == kNoSpring) {
                m_EdgeSprings[e] = s;
                break;
            }
        }
    }
}

// This runs after everything is read because records point forward: triangles name springs that
// come later in the block. One bad index refuses the whole block, while empty lists pass.
bool DeforTandrel::HasConsistentOldRecords() const
{
    const std::size_t n = GetMeshVertexCount();
    const std::size_t springCount = m_Springs.size();
    // Indices are unsigned, so one comparison covers both ends: with 100 vertices 0 to 99 pass,
    // and a stored -1 turns into 4294967295 and fails.
    const auto below = [](std::uint32_t index, std::size_t count) { return index < count; };
    for (const DeforTandrelTriangle& triangle : m_Triangles) {
        for (const std::uint32_t spring : triangle.m_Springs) {
            if (!below(spring, springCount))
                return false;
        }
    }
    for (const BendingWing& hinge : m_Hinges) {
        // Each index is held against the array it points into: four vertices, two triangles and
        // the tip link among the springs.
        if (!below(hinge.m_Tip1, n) || !below(hinge.m_Tip2, n) || !below(hinge.m_Hinge1, n)
            || !below(hinge.m_Hinge2, n) || !below(hinge.m_Triangle1, m_Triangles.size())
            || !below(hinge.m_Triangle2, m_Triangles.size()) || !below(hinge.m_TipLink, springCount))
            return false;
        for (const std::uint32_t spring : hinge.m_Springs) {
            if (!below(spring, springCount))
                return false;
        }
    }
    // The type is checked along with the ends, since the rebuild sorts springs by type and looks
    // up vertices by these indices.
    for (const DeforTandrelSpring& spring : m_Springs) {
        if (!IsKnownSpringType(spring.m_Type) || !below(spring.m_VertexA, n) || !below(spring.m_VertexB, n))
            return false;
    }
    return true;
}

}  // namespace Tandrel
