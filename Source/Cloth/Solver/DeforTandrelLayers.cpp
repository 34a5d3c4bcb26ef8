#include "Cloth/Solver/DeforTandrel.h"
#include "Cloth/Solver/ImplicitStepTerms.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <omp.h>
#include <span>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// Calls the body with each entry in order. The walk waits on each entry's
// element record and then on its proximity list, so it asks for both ahead
// of time: the record far ahead, the list once the record has arrived.
template <class Entry, class Element, class ElementOf, class Body>
void WalkAhead(std::span<const Entry> entries, std::span<const Element> elements, ElementOf&& elementOf,
               Body&& body)
{
    constexpr std::size_t kRecordAhead = 16;
    constexpr std::size_t kListAhead = 8;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k + kRecordAhead < entries.size())
            __builtin_prefetch(&elements[elementOf(entries[k + kRecordAhead])].m_Proximities);
        if (k + kListAhead < entries.size())
            __builtin_prefetch(elements[elementOf(entries[k + kListAhead])].m_Proximities.data());
        body(entries[k]);
    }
}

// Returns once the count has reached the target; the members that raise it
// have only a short pass left.
void AwaitCount(const std::atomic<std::size_t>& count, std::size_t target)
{
    for (std::size_t seen = count.load(std::memory_order_acquire); seen < target;
         seen = count.load(std::memory_order_acquire))
        count.wait(seen, std::memory_order_acquire);
}

// The same over a list of element indices.
template <class Element, class Body>
void WalkListed(std::span<const std::uint32_t> listed, std::span<const Element> elements, Body&& body)
{
    WalkAhead(listed, elements, [](std::uint32_t element) { return element; }, body);
}

// Visits the elements [first, last) in order, for the avoidance forces.
auto EveryElement(std::size_t first, std::size_t last)
{
    return [first, last](auto&& body) {
        for (std::size_t element = first; element < last; ++element)
            body(static_cast<std::uint32_t>(element));
    };
}

// Below this absolute cosine between the two elements' normals a sub-layer
// pair says nothing about their sides.
constexpr float kLayerSideCosine = 0.3f;
constexpr float kContactSpringDamping = 0.0001f;
// Box margin of the proximity search, beyond the element thickness.
constexpr float kProximityMargin = 0.02f;
// Share of the thickness sum by which an element on the wrong side is
// driven back through the other.
constexpr float kWrongSidePush = 0.3f;

}  // namespace

void DeforTandrel::AddSpringBlock(mat3& block, const vec3& n, float kn, float kt)
{
    AddOuter(block, n, kn - kt);
    block.m[0] += kt;
    block.m[4] += kt;
    block.m[8] += kt;
}

vec3 DeforTandrel::GetEdgeNormal(std::uint32_t edge) const
{
    const InteractiveEdge& record = m_EdgeRecords[edge];
    vec3 normal = m_VertexNormals[record.m_VertexA] + m_VertexNormals[record.m_VertexB];
    normal.Normalize();
    return normal;
}

float DeforTandrel::FirstTriangleFriction(std::span<const std::uint32_t> incident) const
{
    return m_Triangles[incident.front()].m_Friction;
}

bool DeforTandrel::IsLowerLayer(std::int32_t first, std::int32_t second)
{
    return static_cast<std::uint32_t>(first) < static_cast<std::uint32_t>(second);
}

bool DeforTandrel::HasPatternTriangle(std::span<const std::uint32_t> incident, std::uint32_t pattern) const
{
    for (const std::uint32_t t : incident) {
        if (m_TriangleRecords[t].m_SubLayerShapeId == static_cast<std::int32_t>(pattern))
            return true;
    }
    return false;
}

bool DeforTandrel::FindLayerSide(const LayerQuery& first, const LayerQuery& second, bool& firstUpper,
                                 vec3& direction) const
{
    // visit(pattern) for the element's sub-layer patterns until it answers
    // true: a triangle's own pattern alone, else those of its incident
    // triangles in their order.
    const auto anyPattern = [this](const LayerQuery& element, auto&& visit) {
        const auto layerOf = [this](std::uint32_t triangle) {
            return m_TriangleRecords[triangle].m_SubLayerShapeId;
        };
        if (element.m_Triangle >= 0) {
            const std::int32_t id = layerOf(static_cast<std::uint32_t>(element.m_Triangle));
            return id >= 0 && visit(static_cast<std::uint32_t>(id));
        }
        for (const std::uint32_t t : element.m_Incident) {
            const std::int32_t id = layerOf(t);
            if (id >= 0 && visit(static_cast<std::uint32_t>(id)))
                return true;
        }
        return false;
    };
    const auto always = [](std::uint32_t) { return true; };
    if (!anyPattern(first, always) || !anyPattern(second, always))
        return false;
    if (first.m_AngleTest && std::fabs(Dot(first.m_Normal, second.m_Normal)) < kLayerSideCosine)
        return false;
    const auto owns = [this](const LayerQuery& element, std::uint32_t pattern) {
        return element.m_Triangle >= 0 || !element.m_NeedsIncidence || HasPatternTriangle(element.m_Incident, pattern);
    };
    return anyPattern(first, [&](const std::uint32_t p) {
        return anyPattern(second, [&](const std::uint32_t q) {
            const auto above = m_SubLayers.find(static_cast<std::int32_t>(p));
            if (above != m_SubLayers.end() && above->second.first == static_cast<std::int32_t>(q) && owns(first, p)) {
                firstUpper = true;
                direction = above->second.second ? first.m_Normal : -first.m_Normal;
                return true;
            }
            const auto below = m_SubLayers.find(static_cast<std::int32_t>(q));
            if (below != m_SubLayers.end() && below->second.first == static_cast<std::int32_t>(p)
                && owns(second, q)) {
                firstUpper = false;
                direction = below->second.second ? second.m_Normal : -second.m_Normal;
                return true;
            }
            return false;
        });
    });
}

DeforTandrel::LayerQuery DeforTandrel::VertexQuery(std::uint32_t vertex, bool needsIncidence, bool angleTest) const
{
    const InteractiveVertex& record = m_VertexRecords[vertex];
    return {record.m_IncidentTriangles, -1, m_VertexNormals[vertex], needsIncidence, angleTest};
}

DeforTandrel::LayerQuery DeforTandrel::EdgeQuery(std::uint32_t edge) const
{
    const InteractiveEdge& record = m_EdgeRecords[edge];
    return {record.m_AdjacentTriangles, -1, GetEdgeNormal(edge), true, true};
}

DeforTandrel::LayerQuery DeforTandrel::TriangleQuery(std::uint32_t triangle) const
{
    return {{}, static_cast<std::int32_t>(triangle), m_FaceNormals[triangle], true, true};
}

bool DeforTandrel::GetLayerSideVertexTriangle(std::uint32_t vertex, std::uint32_t triangle, bool& firstUpper,
                                              vec3& direction) const
{
    if (vertex >= m_VertexRecords.size() || triangle >= m_TriangleRecords.size())
        return false;
    return FindLayerSide(VertexQuery(vertex, false, true), TriangleQuery(triangle), firstUpper, direction);
}

bool DeforTandrel::GetLayerSideEdgeEdge(std::uint32_t edge, std::uint32_t other, bool& firstUpper,
                                        vec3& direction) const
{
    if (edge >= m_EdgeRecords.size() || other >= m_EdgeRecords.size())
        return false;
    return FindLayerSide(EdgeQuery(edge), EdgeQuery(other), firstUpper, direction);
}

bool DeforTandrel::GetLayerSideEdgeTriangle(std::uint32_t edge, std::uint32_t triangle, bool& firstUpper,
                                            vec3& direction) const
{
    if (edge >= m_EdgeRecords.size() || triangle >= m_TriangleRecords.size())
        return false;
    return FindLayerSide(EdgeQuery(edge), TriangleQuery(triangle), firstUpper, direction);
}

bool DeforTandrel::GetLayerSideVertexVertex(std::uint32_t vertex, std::uint32_t other, bool& firstUpper,
                                            vec3& direction) const
{
    if (vertex >= m_VertexRecords.size() || other >= m_VertexRecords.size())
        return false;
    return FindLayerSide(VertexQuery(vertex, true, false), VertexQuery(other, true, false), firstUpper, direction);
}

DeforTandrel::SideVerdict DeforTandrel::JudgeSide(bool layerPair, bool firstUpper, const vec3& layerDirection,
                                                  bool layersDiffer, bool firstLower, const vec3& firstNormal,
                                                  const vec3& secondNormal, const vec3& n)
{
    if (layerPair) {
        const float r = Dot(layerDirection, n);
        return (firstUpper ? r <= 0.0f : r > 0.0f) ? kRightSide : kWrongSide;
    }
    if (layersDiffer) {
        const bool right = firstLower ? Dot(firstNormal, n) <= 0.0f : Dot(secondNormal, n) > 0.0f;
        return right ? kRightSide : kWrongSide;
    }
    return kUndecided;
}

void DeforTandrel::Repulsion(SideVerdict verdict, bool side, const vec3& n, float thickness, float distance,
                             float stiffness, vec3& direction, float& magnitude)
{
    switch (verdict) {
    case kRightSide:
        direction = n;
        magnitude = (thickness - distance) * stiffness;
        return;
    case kWrongSide:
        direction = -n;
        magnitude = kWrongSidePush * thickness * stiffness;
        return;
    case kUndecided:
        break;
    }
    if (side) {
        direction = -n;
        magnitude = (thickness + distance) * stiffness;
    } else {
        direction = n;
        magnitude = (thickness - distance) * stiffness;
    }
}

void DeforTandrel::ClearContactSprings(bool lists)
{
    if (lists) {
        for (const DeforTandrelSpring& spring : m_ContactSprings) {
            if (spring.m_VertexA < m_VertexContactSprings.size())
                m_VertexContactSprings[spring.m_VertexA].clear();
        }
    }
    const std::size_t lastCount = m_ContactSprings.size();
    m_ContactSprings.clear();
    m_ContactBlocks.clear();
    m_OtherSpringRowsFresh = false;
    m_ProductRowsCurrent = false;
    ReserveSpringArray(lastCount);
}

void DeforTandrel::AddContactSpring(std::uint32_t a, std::uint32_t b, float weight, const vec3& direction,
                                    float restLength, bool normalOnly, float friction)
{
    const std::size_t n = m_VertexContactSprings.size();
    if (a == b || a >= n || b >= n)
        return;
    if (a < b)
        std::swap(a, b);
    const float l = m_TimeStep * m_TimeStep * kFourNinths * weight;
    const float kt = l * friction;
    for (const std::uint32_t s : m_VertexContactSprings[b]) {
        if (m_ContactSprings[s].m_VertexB != a)
            continue;
        if (normalOnly)
            AddOuter(m_ContactBlocks[s], direction, l);
        else
            AddSpringBlock(m_ContactBlocks[s], direction, l, kt);
        return;
    }
    m_OtherSpringRowsFresh = false;
    m_ProductRowsCurrent = false;
    GrowSpringArray();
    DeforTandrelSpring spring;
    spring.m_Type = DeforTandrelSpring::kContact;
    spring.m_VertexA = b;
    spring.m_VertexB = a;
    spring.m_Stiffness = weight;
    spring.m_Damping = kContactSpringDamping;
    spring.m_RestLength = restLength;
    const std::uint32_t index = static_cast<std::uint32_t>(m_ContactSprings.size());
    m_ContactSprings.push_back(spring);
    m_ContactBlocks.resize(m_ContactSprings.size(), mat3::Zero());
    mat3& block = m_ContactBlocks.back();
    block = mat3::Zero();
    if (normalOnly)
        AddOuter(block, direction, l);
    else
        AddSpringBlock(block, direction, l, kt);
    // Only the lower vertex lists the spring: the pair is looked up there.
    m_VertexContactSprings[b].push_back(index);
}

void DeforTandrel::DetectProximities()
{
    m_ProximityListTeam = 0;
    FindStepProximities(kProximityMargin, m_ProximityVertexTriangle, m_ProximityEdgeEdge, m_IntersectionResolution);
}

void DeforTandrel::FilterProximityVelocities()
{
    // Each record changes the velocities the next one reads, so the filter
    // runs in index order on one thread; the team first lists the few
    // elements that have records, and the walk skips the rest of the mesh.
    const int team = TeamSize();
    if (m_ProximityListStarts.size() < static_cast<std::size_t>(team) + 1)
        return;
    // The walk waits on every memory access it makes, so the team also
    // reads the frictions of the triangles, vertices and edges into short
    // arrays beforehand.
    m_TriangleFrictions.resize(m_Triangles.size());
    m_VertexFrictions.resize(m_VertexRecords.size());
    m_EdgeFrictions.resize(m_EdgeRecords.size());
    m_FilterEdgeEnds.resize(m_EdgeRecords.size());
    const std::int64_t triangleCount = static_cast<std::int64_t>(m_Triangles.size());
    const std::int64_t vertexCount = static_cast<std::int64_t>(m_VertexRecords.size());
    const std::int64_t edgeCount = static_cast<std::int64_t>(m_EdgeRecords.size());
    const auto firstFriction = [this](std::span<const std::uint32_t> incident) {
        return incident.empty() ? 0.0f : FirstTriangleFriction(incident);
    };
    const auto walkVertices = [&](std::size_t listed) {
        const std::span<const std::uint32_t> vertices(m_ProximityVertices);
        WalkListed(vertices.first(listed), std::span<const InteractiveVertex>(m_VertexRecords), [&](std::uint32_t i) {
            InteractiveVertex& vertex = m_VertexRecords[i];
            const float mi = m_Masses[i];
            for (VertexTriangleProximity& record : vertex.m_Proximities) {
                if (!record.m_Active)
                    continue;
                const std::uint32_t t = record.m_Triangle;
                const std::array<std::uint32_t, 3> c = {GetCorner(t, 0), GetCorner(t, 1), GetCorner(t, 2)};
                const vec3& w = record.m_Weights;
                const vec3& n = record.m_Normal;
                const vec3 u = m_Velocities[i] - (w[0] * m_Velocities[c[0]] + w[1] * m_Velocities[c[1]]
                                                  + w[2] * m_Velocities[c[2]]);
                const float approach = Dot(u, n);
                if (approach >= 0.0f) {
                    record.m_Handled = true;
                    continue;
                }
                const vec3 g = u - approach * n;
                const float mu = (m_VertexFrictions[i] + m_TriangleFrictions[t]) * 0.5f;
                const float q = mi / (w[0] * m_Masses[c[0]] + w[1] * m_Masses[c[1]] + w[2] * m_Masses[c[2]] + mi);
                for (const vec3& change : {mu * g, approach * n}) {
                    m_Velocities[i] -= change * (1.0f - q);
                    for (int k = 0; k < 3; ++k)
                        m_Velocities[c[k]] += change * (q * w[k]);
                }
                record.m_Handled = false;
            }
        });
    };
    const auto walkEdges = [&](std::size_t listed) {
        const std::span<const std::uint32_t> edges(m_ProximityEdges);
        WalkListed(edges.first(listed), std::span<const InteractiveEdge>(m_EdgeRecords), [&](std::uint32_t e) {
            InteractiveEdge& edge = m_EdgeRecords[e];
            for (EdgeEdgeProximity& record : edge.m_Proximities) {
                const std::array<std::uint32_t, 2> other = m_FilterEdgeEnds[record.m_OtherEdge];
                if (!record.m_Active || other == kUnfilteredEdge)
                    continue;
                const std::uint32_t a0 = edge.m_VertexA;
                const std::uint32_t a1 = edge.m_VertexB;
                const std::uint32_t b0 = other[0];
                const std::uint32_t b1 = other[1];
                const float s = record.m_S;
                const float t = record.m_T;
                const vec3& n = record.m_Normal;
                const vec3 u = (1.0f - s) * m_Velocities[a0] + s * m_Velocities[a1]
                    - ((1.0f - t) * m_Velocities[b0] + t * m_Velocities[b1]);
                const float approach = Dot(u, n);
                if (approach >= 0.0f) {
                    record.m_Handled = true;
                    continue;
                }
                const vec3 g = u - approach * n;
                const float mu = (m_EdgeFrictions[e] + m_EdgeFrictions[record.m_OtherEdge]) * 0.5f;
                const float otherMass = (1.0f - t) * m_Masses[b0] + t * m_Masses[b1];
                const float q = otherMass / ((1.0f - s) * m_Masses[a0] + s * m_Masses[a1] + otherMass);
                for (const vec3& change : {mu * g, approach * n}) {
                    m_Velocities[a0] -= change * (q * (1.0f - s));
                    m_Velocities[a1] -= change * (q * s);
                    m_Velocities[b0] += change * ((1.0f - q) * (1.0f - t));
                    m_Velocities[b1] += change * ((1.0f - q) * t);
                }
                record.m_Handled = false;
            }
        });
    };
    // The walk over the vertices needs no edge's friction or ends, so the
    // other members read those while the first member walks.
    const auto readEdges = [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t e = first; e < last; ++e) {
            const InteractiveEdge& edge = m_EdgeRecords[e];
            m_EdgeFrictions[e] = firstFriction(edge.m_AdjacentTriangles);
            m_FilterEdgeEnds[e] = edge.m_AdjacentTriangles.empty() ? kUnfilteredEdge
                                                                   : std::array{edge.m_VertexA, edge.m_VertexB};
        }
    };
    // The spring, triangle and hinge terms of the step's assembly read the
    // start of the step alone, so the members the walk leaves idle make
    // them: each share of each pass goes to whichever member comes for it.
    // The springs' shares come first, since they clear the blocks that the
    // triangles and hinges add to, and a share's hinges wait for its
    // triangles, which write the same buffers before them. The shares
    // write only their own buffers and the springs each alone reaches, so
    // they need no other order among themselves. Passes taken whole would
    // leave the last members to finish a triangle share each while the
    // rest wait.
    // Alone, the walk leaves no member idle, and the assembly reads the
    // start of the step while the vertex forces have it in cache.
    const std::size_t n = GetMeshVertexCount();
    const bool elastic = team > 1 && m_RightHandSide.size() == n && m_Preconditioner.size() == n;
    if (elastic)
        LayOutElasticBlocks();
    enum ElasticPass : std::size_t { kSpringPass = 0, kTrianglePass, kHingePass, kElasticPasses };
    std::atomic<std::size_t> nextShare{0};
    std::atomic<std::size_t> springSharesDone{0};
    std::array<std::atomic<std::size_t>, kShares> trianglesDone{};
    const auto makeElasticShares = [&] {
        for (std::size_t claim = nextShare.fetch_add(1, std::memory_order_relaxed); claim < kElasticPasses * kShares;
             claim = nextShare.fetch_add(1, std::memory_order_relaxed)) {
            const std::size_t share = claim % kShares;
            switch (claim / kShares) {
            case kSpringPass:
                AssembleSpringForces(share);
                springSharesDone.fetch_add(1, std::memory_order_release);
                springSharesDone.notify_all();
                break;
            case kTrianglePass:
                AwaitCount(springSharesDone, kShares);
                AssembleTriangles(share);
                trianglesDone[share].store(1, std::memory_order_release);
                trianglesDone[share].notify_all();
                break;
            default:
                AwaitCount(trianglesDone[share], 1);
                AssembleHinges(share);
                break;
            }
        }
    };
    std::atomic<std::size_t> edgesRead{0};
#pragma omp parallel num_threads(team)
    {
#pragma omp for schedule(static) nowait
        for (std::int64_t t = 0; t < triangleCount; ++t)
            m_TriangleFrictions[t] = m_Triangles[t].m_Friction;
#pragma omp for schedule(static) nowait
        for (std::int64_t v = 0; v < vertexCount; ++v)
            m_VertexFrictions[v] = firstFriction(m_VertexRecords[v].m_IncidentTriangles);
        const int self = omp_get_thread_num();
        const int members = omp_get_num_threads();
        // Its barriers also end the two loops above.
        ListProximityElements(self, members);
        const std::array<std::size_t, 2> listed = m_ProximityListStarts[static_cast<std::size_t>(members)];
        if (self == 0)
            walkVertices(listed[0]);
        if (members == 1) {
            readEdges(0, edgeCount);
        } else if (self > 0) {
            const std::int64_t readers = members - 1;
            const std::int64_t reader = self - 1;
            readEdges(edgeCount * reader / readers, edgeCount * (reader + 1) / readers);
            edgesRead.fetch_add(1, std::memory_order_release);
            edgesRead.notify_all();
        }
        if (self == 0) {
            AwaitCount(edgesRead, static_cast<std::size_t>(members - 1));
            walkEdges(listed[1]);
        }
        if (elastic)
            makeElasticShares();
    }
    m_ElasticTermsMade = elastic;
}

template <class VertexWalk, class EdgeWalk, class Force>
void DeforTandrel::ApplyAvoidanceForces(VertexWalk&& vertices, EdgeWalk&& edges, Force&& force)
{
    const bool layered = m_LayerBasedCollision;
    vertices([&](std::uint32_t i) {
        InteractiveVertex& vertex = m_VertexRecords[i];
        if (vertex.m_IncidentTriangles.empty())
            return;
        const DeforTandrelTriangle& a = m_Triangles[vertex.m_IncidentTriangles.front()];
        for (VertexTriangleProximity& record : vertex.m_Proximities) {
            if (!record.m_Active)
                continue;
            const std::uint32_t t = record.m_Triangle;
            const DeforTandrelTriangle& b = m_Triangles[t];
            const InteractiveTriangle& triangle = m_TriangleRecords[t];
            const float h = (a.m_StretchWeft + b.m_StretchWeft) * m_AvoidanceStiffness * (a.m_RestArea + b.m_RestArea);
            const float j = vertex.m_Thickness + triangle.m_Thickness;
            const vec3& n = record.m_Normal;
            bool firstUpper = false;
            vec3 layerDirection;
            const bool layerPair = layered && triangle.m_SubLayerShapeId >= 0
                && GetLayerSideVertexTriangle(i, t, firstUpper, layerDirection);
            const bool differ = layered && vertex.m_Layer != triangle.m_Layer;
            const SideVerdict verdict = JudgeSide(layerPair, firstUpper, layerDirection, differ,
                                                  IsLowerLayer(vertex.m_Layer, triangle.m_Layer),
                                                  m_VertexNormals[i], m_FaceNormals[t], n);
            vec3 e;
            float magnitude = 0.0f;
            Repulsion(verdict, record.m_Side, n, j, record.m_Distance, h, e, magnitude);
            record.m_Reversed = !(e == n);
            const vec3 f = magnitude * e;
            force(i, f);
            for (int k = 0; k < 3; ++k) {
                const float w = record.m_Weights[k];
                if (w > 0.0f)
                    force(GetCorner(t, k), -(w * f));
            }
        }
    });
    edges([&](std::uint32_t ei) {
        InteractiveEdge& edge = m_EdgeRecords[ei];
        if (edge.m_AdjacentTriangles.empty())
            return;
        const std::uint32_t triangleA = edge.m_AdjacentTriangles.front();
        const DeforTandrelTriangle& a = m_Triangles[triangleA];
        for (EdgeEdgeProximity& record : edge.m_Proximities) {
            const InteractiveEdge& other = m_EdgeRecords[record.m_OtherEdge];
            if (!record.m_Active || other.m_AdjacentTriangles.empty())
                continue;
            const std::uint32_t triangleB = other.m_AdjacentTriangles.front();
            const DeforTandrelTriangle& b = m_Triangles[triangleB];
            const float h = (a.m_StretchWeft + b.m_StretchWeft) * m_AvoidanceStiffness * (a.m_RestArea + b.m_RestArea);
            const float j = edge.m_Thickness + other.m_Thickness;
            const vec3& n = record.m_Normal;
            bool firstUpper = false;
            vec3 layerDirection;
            const bool layerPair = layered
                && GetLayerSideEdgeEdge(ei, record.m_OtherEdge, firstUpper, layerDirection);
            const bool differ = layered && edge.m_Layer != other.m_Layer;
            const SideVerdict verdict = JudgeSide(layerPair, firstUpper, layerDirection, differ,
                                                  IsLowerLayer(edge.m_Layer, other.m_Layer),
                                                  m_FaceNormals[triangleA], m_FaceNormals[triangleB], n);
            vec3 e;
            float magnitude = 0.0f;
            Repulsion(verdict, record.m_Side, n, j, record.m_Distance, h, e, magnitude);
            record.m_Reversed = !(e == n);
            const vec3 f = magnitude * e;
            force(edge.m_VertexA, (1.0f - record.m_S) * f);
            force(other.m_VertexA, -((1.0f - record.m_T) * f));
            force(edge.m_VertexB, record.m_S * f);
            force(other.m_VertexB, -(record.m_T * f));
        }
    });
}

template <class Owned, class Pull>
void DeforTandrel::VertexRecordPulls(std::uint32_t i, const VertexTriangleProximity& record, Owned&& owned,
                                     Pull&& pull) const
{
    if (!record.m_Active)
        return;
    const std::uint32_t t = record.m_Triangle;
    const std::array<std::uint32_t, 3> corners = {GetCorner(t, 0), GetCorner(t, 1), GetCorner(t, 2)};
    if (!owned(i, corners[0]) && !owned(i, corners[1]) && !owned(i, corners[2]))
        return;
    const InteractiveVertex& vertex = m_VertexRecords[i];
    const DeforTandrelTriangle& a = m_Triangles[vertex.m_IncidentTriangles.front()];
    const DeforTandrelTriangle& b = m_Triangles[t];
    const float h = (a.m_StretchWeft + b.m_StretchWeft) * m_AvoidanceStiffness * (a.m_RestArea + b.m_RestArea);
    const float j = vertex.m_Thickness + m_TriangleRecords[t].m_Thickness;
    const vec3 e = record.m_Reversed ? -record.m_Normal : record.m_Normal;
    const float friction = (a.m_Friction + b.m_Friction) * 0.5f;
    for (int k = 0; k < 3; ++k) {
        const float w = record.m_Weights[k];
        if (w > 0.0f && owned(i, corners[k]))
            pull(i, corners[k], w * h, e, j, friction);
    }
}

template <class Owned, class Pull>
void DeforTandrel::EdgeRecordPulls(std::uint32_t index, const EdgeEdgeProximity& record, Owned&& owned,
                                   Pull&& pull) const
{
    const InteractiveEdge& edge = m_EdgeRecords[index];
    const InteractiveEdge& other = m_EdgeRecords[record.m_OtherEdge];
    if (!record.m_Active || other.m_AdjacentTriangles.empty())
        return;
    const std::array<std::uint32_t, 2> ends = {edge.m_VertexA, edge.m_VertexB};
    const std::array<std::uint32_t, 2> otherEnds = {other.m_VertexA, other.m_VertexB};
    if (!owned(ends[0], otherEnds[0]) && !owned(ends[0], otherEnds[1]) && !owned(ends[1], otherEnds[0])
        && !owned(ends[1], otherEnds[1]))
        return;
    const DeforTandrelTriangle& a = m_Triangles[edge.m_AdjacentTriangles.front()];
    const DeforTandrelTriangle& b = m_Triangles[other.m_AdjacentTriangles.front()];
    const float h = (a.m_StretchWeft + b.m_StretchWeft) * m_AvoidanceStiffness * (a.m_RestArea + b.m_RestArea);
    const float j = edge.m_Thickness + other.m_Thickness;
    const vec3 e = record.m_Reversed ? -record.m_Normal : record.m_Normal;
    const float friction = (a.m_Friction + b.m_Friction) * 0.5f;
    const std::array<float, 2> weights = {1.0f - record.m_S, record.m_S};
    const std::array<float, 2> otherWeights = {1.0f - record.m_T, record.m_T};
    for (int k = 0; k < 2; ++k) {
        for (int l = 0; l < 2; ++l) {
            if (owned(ends[k], otherEnds[l]))
                pull(ends[k], otherEnds[l], weights[k] * otherWeights[l] * h, e, j, friction);
        }
    }
}

void DeforTandrel::ListProximityElements(int thread, int team)
{
    const std::size_t members = static_cast<std::size_t>(std::max(team, 1));
    const std::size_t self = static_cast<std::size_t>(thread);
    const std::size_t vertexCount = m_VertexRecords.size();
    const std::size_t edgeCount = m_EdgeRecords.size();
    const auto range = [&](std::size_t count) {
        return std::pair(count * self / members, count * (self + 1) / members);
    };
    const auto [vertexFirst, vertexLast] = range(vertexCount);
    const auto [edgeFirst, edgeLast] = range(edgeCount);
    const auto listed = [](const auto& record, const auto& adjacent) {
        return !adjacent.empty() && !record.m_Proximities.empty();
    };
    std::array<std::size_t, 2> own = {0, 0};
    for (std::size_t v = vertexFirst; v < vertexLast; ++v)
        own[0] += listed(m_VertexRecords[v], m_VertexRecords[v].m_IncidentTriangles) ? 1 : 0;
    for (std::size_t e = edgeFirst; e < edgeLast; ++e)
        own[1] += listed(m_EdgeRecords[e], m_EdgeRecords[e].m_AdjacentTriangles) ? 1 : 0;
    m_ProximityListStarts[self + 1] = own;
#pragma omp barrier
#pragma omp masked
    {
        m_ProximityListTeam = members;
        m_ProximityListStarts[0] = {0, 0};
        for (std::size_t k = 0; k < members; ++k) {
            for (int list = 0; list < 2; ++list)
                m_ProximityListStarts[k + 1][list] += m_ProximityListStarts[k][list];
        }
        // Room for every element at once: the lists never grow again.
        if (m_ProximityVertices.size() < vertexCount)
            m_ProximityVertices.resize(vertexCount);
        if (m_ProximityEdges.size() < edgeCount)
            m_ProximityEdges.resize(edgeCount);
    }
#pragma omp barrier
    std::size_t next = m_ProximityListStarts[self][0];
    for (std::size_t v = vertexFirst; v < vertexLast; ++v) {
        if (listed(m_VertexRecords[v], m_VertexRecords[v].m_IncidentTriangles))
            m_ProximityVertices[next++] = static_cast<std::uint32_t>(v);
    }
    next = m_ProximityListStarts[self][1];
    for (std::size_t e = edgeFirst; e < edgeLast; ++e) {
        if (listed(m_EdgeRecords[e], m_EdgeRecords[e].m_AdjacentTriangles))
            m_ProximityEdges[next++] = static_cast<std::uint32_t>(e);
    }
#pragma omp barrier
}

RecordList<DeforTandrel::RecordRef>& DeforTandrel::RecordBuffer(int kind, std::size_t walker, std::size_t owner)
{
    const std::size_t threads = static_cast<std::size_t>(std::max(m_ThreadSetCount, 1));
    return m_AvoidanceRecords[(static_cast<std::size_t>(kind) * threads + walker) * threads + owner];
}

void DeforTandrel::AddAvoidanceSprings(int thread, int team)
{
    // The lower vertex of a pair owns the pair's spring, and each thread
    // makes the springs of its own range of vertices. The threads walk the
    // records of the listed vertices, then of the listed edges, in runs,
    // and hand each record to every thread that owns one of its pulls; an
    // owner takes its records run by run, vertices first, which is the
    // order of one walk over all the records. So every spring block sums
    // its pulls in that order on any number of threads. The springs then
    // lie by lower vertex, each vertex's in the order they were first
    // pulled. The first pass over the owned pulls lists each owned vertex's
    // partners, the second adds the pulls once the springs have their
    // places.
    const std::size_t n = m_VertexContactSprings.size();
    const std::size_t members = static_cast<std::size_t>(std::max(team, 1));
    const std::size_t self = static_cast<std::size_t>(thread);
    const std::size_t threads = static_cast<std::size_t>(std::max(m_ThreadSetCount, 1));
    if (n == 0 || members > threads || m_ContactSpringStarts.size() < members + 1
        || m_ProximityListStarts.size() < members + 1 || m_AvoidanceRecords.size() < 2 * threads * threads
        || m_ContactOwnerStarts.size() < threads * (threads + 1))
        return;
    // The velocity filter listed the records of this step already, unless
    // its team was another.
    if (m_ProximityListTeam != members)
        ListProximityElements(thread, team);
    // The hand-out looks up owners from a table of the starts, since
    // working each start out again cost more than the rest of it.
    const std::span<std::size_t> starts
        = std::span<std::size_t>(m_ContactOwnerStarts).subspan(self * (threads + 1), members + 1);
    for (std::size_t owner = 0; owner <= members; ++owner)
        starts[owner] = ContactOwnerStart(owner, members, n);
    const std::size_t ownedFirst = starts[self];
    const std::size_t ownedLast = starts[self + 1];
    // Records next to each other in the walk mostly go to the same owner.
    std::size_t recentOwner = 0;
    const auto ownerOf = [&](std::size_t vertex) {
        if (vertex < starts[recentOwner] || vertex >= starts[recentOwner + 1]) {
            const auto after = std::upper_bound(starts.begin() + 1, starts.end() - 1, vertex);
            recentOwner = static_cast<std::size_t>(after - starts.begin()) - 1;
        }
        return recentOwner;
    };
    const auto owned = [&](std::uint32_t a, std::uint32_t b) {
        const std::size_t low = std::min(a, b);
        return a != b && std::max(a, b) < n && low >= ownedFirst && low < ownedLast;
    };
    const auto joins = [n](std::uint32_t a, std::uint32_t b) { return a != b && std::max(a, b) < n; };
    const auto run = [&](const std::vector<std::uint32_t>& list, int kind) {
        const std::size_t total = m_ProximityListStarts[members][static_cast<std::size_t>(kind)];
        const std::size_t first = total * self / members;
        return std::span<const std::uint32_t>(list).subspan(first, total * (self + 1) / members - first);
    };
    // Hands the record, once, to every owner from that of its lowest pull
    // to that of its highest: the owners take only the pulls they own, so
    // one in between that owns none just passes over it, and the pulls of
    // a record mostly lie with one owner. Looking up the owner of each pull
    // cost more than the rest of the hand-out.
    const auto handOut = [&](int kind, std::uint32_t element, std::uint32_t index, auto&& pullsOf) {
        std::uint32_t lowest = UINT32_MAX;
        std::uint32_t highest = 0;
        pullsOf(joins, [&](std::uint32_t a, std::uint32_t b, float, const vec3&, float, float) {
            const std::uint32_t low = std::min(a, b);
            lowest = std::min(lowest, low);
            highest = std::max(highest, low);
        });
        if (lowest > highest)
            return;
        const std::size_t first = ownerOf(lowest);
        const std::size_t last = ownerOf(highest);
        for (std::size_t owner = first; owner <= last; ++owner)
            RecordBuffer(kind, self, owner).push_back({element, index});
    };
    // A thread alone owns every pull and walks the records itself.
    const bool alone = members == 1;
    const std::span<const InteractiveVertex> vertexRecords(m_VertexRecords);
    const std::span<const InteractiveEdge> edgeRecords(m_EdgeRecords);
    for (int kind = 0; kind < 2 && !alone; ++kind) {
        for (std::size_t owner = 0; owner < members; ++owner)
            RecordBuffer(kind, self, owner).clear();
    }
    if (!alone) {
        WalkListed(run(m_ProximityVertices, 0), vertexRecords, [&](std::uint32_t v) {
            const RecordList<VertexTriangleProximity>& records = m_VertexRecords[v].m_Proximities;
            for (std::uint32_t r = 0; r < records.size(); ++r)
                handOut(0, v, r, [&](auto&& filter, auto&& pull) { VertexRecordPulls(v, records[r], filter, pull); });
        });
        WalkListed(run(m_ProximityEdges, 1), edgeRecords, [&](std::uint32_t e) {
            const RecordList<EdgeEdgeProximity>& records = m_EdgeRecords[e].m_Proximities;
            for (std::uint32_t r = 0; r < records.size(); ++r)
                handOut(1, e, r, [&](auto&& filter, auto&& pull) { EdgeRecordPulls(e, records[r], filter, pull); });
        });
    }
#pragma omp barrier
    const auto forEachOwnedPull = [&](auto&& pull) {
        if (alone) {
            WalkListed(run(m_ProximityVertices, 0), vertexRecords, [&](std::uint32_t v) {
                for (const VertexTriangleProximity& record : m_VertexRecords[v].m_Proximities)
                    VertexRecordPulls(v, record, owned, pull);
            });
            WalkListed(run(m_ProximityEdges, 1), edgeRecords, [&](std::uint32_t e) {
                for (const EdgeEdgeProximity& record : m_EdgeRecords[e].m_Proximities)
                    EdgeRecordPulls(e, record, owned, pull);
            });
            return;
        }
        const auto elementOf = [](const RecordRef& ref) { return ref.m_Element; };
        for (std::size_t walker = 0; walker < members; ++walker) {
            WalkAhead(std::span<const RecordRef>(RecordBuffer(0, walker, self)), vertexRecords, elementOf,
                      [&](const RecordRef& ref) {
                          VertexRecordPulls(ref.m_Element, m_VertexRecords[ref.m_Element].m_Proximities[ref.m_Record],
                                            owned, pull);
                      });
        }
        for (std::size_t walker = 0; walker < members; ++walker) {
            WalkAhead(std::span<const RecordRef>(RecordBuffer(1, walker, self)), edgeRecords, elementOf,
                      [&](const RecordRef& ref) {
                          EdgeRecordPulls(ref.m_Element, m_EdgeRecords[ref.m_Element].m_Proximities[ref.m_Record],
                                          owned, pull);
                      });
        }
    };
    forEachOwnedPull([&](std::uint32_t a, std::uint32_t b, float, const vec3&, float, float) {
        RecordList<std::uint32_t>& partners = m_VertexContactSprings[std::min(a, b)];
        const std::uint32_t other = std::max(a, b);
        if (std::find(partners.begin(), partners.end(), other) == partners.end())
            partners.push_back(other);
    });
    std::size_t count = 0;
    for (std::size_t v = ownedFirst; v < ownedLast; ++v)
        count += m_VertexContactSprings[v].size();
    m_ContactSpringStarts[self + 1] = count;
#pragma omp barrier
#pragma omp masked
    {
        m_ContactSpringStarts[0] = m_ContactSprings.size();
        for (std::size_t k = 0; k < members; ++k)
            m_ContactSpringStarts[k + 1] += m_ContactSpringStarts[k];
        const std::size_t total = m_ContactSpringStarts[members];
        // The array grows in whole steps, as it does one spring at a time,
        // and by a quarter more than it needs: contact spreads over several
        // steps, and each regrowth would leave the old array behind as a
        // hole that the heap keeps resident. The room the springs do not
        // use is never touched and costs no memory. Like all the team's
        // storage, it grows on the first member (see TeamCounts).
        if (total > m_ContactSprings.capacity()) {
            if (m_ContactSprings.empty())
                m_ContactSprings = {};
            const std::size_t room = total + total / 4;
            m_ContactSprings.reserve((room + kContactSpringStep - 1) / kContactSpringStep * kContactSpringStep);
        }
        MatchContactBlockRoom();
        // Sized without writing the new entries: each member writes its own
        // below.
        m_ContactSprings.resize(total);
        m_ContactBlocks.resize(m_ContactSpringStarts[0], mat3::Zero());
        m_ContactBlocks.resize(total);
    }
#pragma omp barrier
    std::size_t next = m_ContactSpringStarts[self];
    for (std::size_t v = ownedFirst; v < ownedLast; ++v) {
        for (std::uint32_t& entry : m_VertexContactSprings[v]) {
            DeforTandrelSpring& spring = m_ContactSprings[next];
            spring = DeforTandrelSpring();
            m_ContactBlocks[next] = mat3::Zero();
            spring.m_VertexA = static_cast<std::uint32_t>(v);
            spring.m_VertexB = entry;
            spring.m_Damping = kContactSpringDamping;
            entry = static_cast<std::uint32_t>(next++);
        }
    }
    // The first pull of a pair gives its spring its weight and rest length;
    // until then the spring keeps the default type.
    const float scale = m_TimeStep * m_TimeStep * kFourNinths;
    forEachOwnedPull([&](std::uint32_t a, std::uint32_t b, float weight, const vec3& direction, float restLength,
                         float friction) {
        const std::uint32_t other = std::max(a, b);
        for (const std::uint32_t s : m_VertexContactSprings[std::min(a, b)]) {
            DeforTandrelSpring& spring = m_ContactSprings[s];
            if (spring.m_VertexB != other)
                continue;
            if (spring.m_Type != DeforTandrelSpring::kContact) {
                spring.m_Type = DeforTandrelSpring::kContact;
                spring.m_Stiffness = weight;
                spring.m_RestLength = restLength;
            }
            const float l = scale * weight;
            AddSpringBlock(m_ContactBlocks[s], direction, l, l * friction);
            return;
        }
    });
#pragma omp barrier
#pragma omp single nowait
    {
        const std::size_t first = m_ContactSpringStarts[0];
        const std::size_t made = m_ContactSprings.size() - first;
        m_ContactSpreadKnown = made > 0;
        for (std::size_t part = 0; part < kContactSpreadParts && made > 0; ++part)
            m_ContactSpread[part] = m_ContactSprings[first + made * part / kContactSpreadParts].m_VertexA;
    }
}

void DeforTandrel::EmptyOwnedSpringLists(int thread, int team)
{
    const std::size_t n = m_VertexContactSprings.size();
    const std::size_t members = static_cast<std::size_t>(std::max(team, 1));
    const std::size_t self = static_cast<std::size_t>(thread);
    const std::size_t last = ContactOwnerStart(self + 1, members, n);
    for (std::size_t v = ContactOwnerStart(self, members, n); v < last; ++v)
        m_VertexContactSprings[v].clear();
}

std::size_t DeforTandrel::ContactOwnerStart(std::size_t owner, std::size_t members, std::size_t n) const
{
    if (owner == 0)
        return 0;
    if (owner >= members)
        return n;
    if (!m_ContactSpreadKnown)
        return n * owner / members;
    // The spread of a cloth made again may name vertices it no longer has.
    return std::min<std::size_t>(m_ContactSpread[kContactSpreadParts * owner / members], n);
}

void DeforTandrel::AddAvoidanceForces()
{
    ClearContactSprings();
    ApplyAvoidanceForces(EveryElement(0, m_VertexRecords.size()), EveryElement(0, m_EdgeRecords.size()),
                         [this](std::uint32_t vertex, const vec3& f) { m_RightHandSide[vertex] += f; });
    AddAvoidanceSprings(0, 1);
}

void DeforTandrel::GatherAvoidanceForces(std::size_t share, int team)
{
    std::vector<vec3>& forces = m_ShareForces[share];
    const ElementShare vertices = ElementShareOf(share, kShares, m_VertexRecords.size());
    const ElementShare edges = ElementShareOf(share, kShares, m_EdgeRecords.size());
    const auto add = [&](std::uint32_t vertex, const vec3& f) { forces[vertex] += f; };
    // The velocity filter listed, in index order, the elements that have
    // records: most of a cloth has none, and the walk over the list asks
    // for each element's records ahead of time, where the walk over every
    // element of the share waited on each. Listed for another team, the
    // lists are made again by the contact springs, and the share walks
    // every element.
    if (m_ProximityListTeam != static_cast<std::size_t>(team)) {
        ApplyAvoidanceForces(EveryElement(vertices.m_First, vertices.m_Last),
                             EveryElement(edges.m_First, edges.m_Last), add);
        return;
    }
    const std::array<std::size_t, 2> listed = m_ProximityListStarts[m_ProximityListTeam];
    const auto within = [](std::span<const std::uint32_t> list, const ElementShare& share) {
        const auto from = std::lower_bound(list.begin(), list.end(), share.m_First);
        const auto to = std::lower_bound(from, list.end(), share.m_Last);
        return list.subspan(static_cast<std::size_t>(from - list.begin()), static_cast<std::size_t>(to - from));
    };
    const std::span<const std::uint32_t> shareVertices
        = within(std::span<const std::uint32_t>(m_ProximityVertices).first(listed[0]), vertices);
    const std::span<const std::uint32_t> shareEdges
        = within(std::span<const std::uint32_t>(m_ProximityEdges).first(listed[1]), edges);
    ApplyAvoidanceForces(
        [&](auto&& body) { WalkListed(shareVertices, std::span<const InteractiveVertex>(m_VertexRecords), body); },
        [&](auto&& body) { WalkListed(shareEdges, std::span<const InteractiveEdge>(m_EdgeRecords), body); }, add);
}

}  // namespace Tandrel
