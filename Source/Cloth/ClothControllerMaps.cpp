// The stress, strain and fit maps: one value per solver vertex from the
// stretch of the triangles around it, and the fit map's regions of
// triangles above 20 and 100 kPa.
#include "Cloth/ClothController.h"

#include "Ingredient/Library/Library.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tandrel {
namespace {

// Computes the values behind the stress, strain and fit displays. UpdateMapDisplay drives it:
// stretch is measured per triangle and spread to the vertices, and for the fit map touching
// triangles above each threshold are then gathered into regions with their share of the cloth's
// area. Results stay in the controller's members, where the drawing code and the getters pick them
// up. MapColour and MapLabel turn a single value into a colour and a text.
constexpr float kFitThresholds[2] = {20.0f, 100.0f};

}  // namespace

// Outside a map mode nothing is touched, so earlier results stay. Otherwise the old regions, spots
// and fractions are dropped first, because their triangle indices belong to the previous values.
// Kind 1 is strain, kind 2 the fit map, which works on stress values.
void ClothController::UpdateMapDisplay()
{
    if (!IsMapMode(GetDisplayMode()))
        return;
    EnsureClothBuilt();
    m_fitRegions[0].clear();
    m_fitRegions[1].clear();
    m_mapSpots[0] = m_mapSpots[1] = -1;
    m_shownRegionList = -1;
    m_areaFractions[0] = m_areaFractions[1] = 0.0f;
    const int32_t kind = Library::Instance().GetMapDisplaySettings().m_mapKind;
    ComputeMapValues(kind);
    if (kind != 2)
        return;
    for (size_t list = 0; list < 2; ++list)
        ComputeFitRegions(list, kFitThresholds[list]);
}

// A triangle's value is the largest among the directions switched on in the settings, and a vertex
// takes the largest of its triangles. Without a built cloth the list ends up empty, which readers
// take as no map.
void ClothController::ComputeMapValues(int32_t kind)
{
    const MapDisplaySettings& settings = Library::Instance().GetMapDisplaySettings();
    const std::span<const vec3> positions = GetPositions();
    m_mapValues.assign(IsClothBuilt() ? positions.size() : 0, 0.0f);
    if (m_mapValues.empty())
        return;
    const bool strain = kind == 1;
    const std::span<const uint32_t> corners = GetTriangleIndices();
    const std::span<const DeforTandrelTriangle> triangles = GetSolverTriangles();
    const size_t count = std::min(triangles.size(), corners.size() / 3);
    for (size_t t = 0; t < count; ++t) {
        const uint32_t a = corners[3 * t];
        const uint32_t b = corners[3 * t + 1];
        const uint32_t c = corners[3 * t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        const DeforTandrelTriangle& triangle = triangles[t];
        const vec3 e1 = positions[b] - positions[a];
        const vec3 e2 = positions[c] - positions[a];
        // The inverse rest matrix turns the two deformed edges into the images of the weft and
        // warp axes. A length of 1 is the unshrunk rest length, and the shrinkage factors move
        // that reference.
        const std::array<float, 4>& r = triangle.m_InverseRest;
        const float weft = triangle.m_ShrinkageWeft;
        const float warp = triangle.m_ShrinkageWarp;
        // Shear is measured on the sum and difference of the two axes. At right angles and unit
        // length both measure 1.414, equal to this reference. If the angle closes to 60 degrees
        // the sum grows to 1.732 and counts as a strain of 1.22, while the difference shrinks to 1
        // and is ignored.
        const float diagonal = std::sqrt(weft * weft + warp * warp);
        struct Direction {
            bool used;
            vec3 d;
            float rest;
            float stiffness;
        };
        const Direction directions[4] = {
            {settings.m_mapWeft, e1 * r[0] + e2 * r[1], weft, triangle.m_StretchWeft},
            {settings.m_mapWarp, e1 * r[2] + e2 * r[3], warp, triangle.m_StretchWarp},
            {settings.m_mapShearing, e1 * (r[0] + r[2]) + e2 * (r[1] + r[3]), diagonal, triangle.m_Shear},
            {settings.m_mapShearing, e1 * (r[0] - r[2]) + e2 * (r[1] - r[3]), diagonal, triangle.m_Shear},
        };
        // Strain is a ratio, so an unstretched triangle has 1, not 0.
        float value = strain ? 1.0f : 0.0f;
        for (const Direction& direction : directions) {
            if (!direction.used)
                continue;
            const float length = direction.d.Length();
            // Exactly at the rest reference contributes nothing.
            if (!(length > direction.rest))
                continue;
            // The stress term reduces to stiffness times (length - rest): stiffness 300000, rest 1
            // and length 1.1 give 30000, which the scaling below turns into 30.
            if (strain)
                value = std::max(value, length / direction.rest);
            else if (length >= 1e-6f)
                value = std::max(value, std::fabs(direction.stiffness * (1.0f - direction.rest / length) * length));
        }
        // Brings stress to kilopascals, the unit of kFitThresholds.
        if (!strain)
            value *= 0.001f;
        for (const uint32_t v : {a, b, c})
            m_mapValues[v] = std::max(m_mapValues[v], value);
    }
}

// Triangles belong together when they share a vertex, not necessarily an edge. A triangle counts
// by its highest corner and must exceed the threshold: corners 5, 25 and 10 pass a threshold of
// 20, while a highest corner of exactly 20 does not.
std::vector<std::set<uint32_t>> ClothController::FindRegionsAbove(std::span<const uint32_t> corners,
                                                                  const TrianglesAtVertex& trianglesAt,
                                                                  std::span<const float> values, float threshold)
{
    const auto count = static_cast<uint32_t>(corners.size() / 3);
    std::vector<uint8_t> above(count);
    for (uint32_t t = 0; t < count; ++t) {
        float value = 0.0f;
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t v = corners[3 * t + c];
            if (v < values.size())
                value = std::max(value, values[v]);
        }
        above[t] = value > threshold ? 1 : 0;
    }
    // Every triangle starts as its own group; touching triangles above the
    // threshold merge into the group of the one visited first.
    std::vector<uint32_t> label(count);
    std::iota(label.begin(), label.end(), 0u);
    std::vector<std::vector<uint32_t>> members(count);
    for (uint32_t t = 0; t < count; ++t) {
        if (above[t] != 0)
            members[t].push_back(t);
    }
    for (uint32_t k = 0; k < count; ++k) {
        if (above[k] == 0)
            continue;
        for (uint32_t c = 0; c < 3; ++c) {
            for (const uint32_t n : trianglesAt(corners[3 * k + c])) {
                // Equal labels must be skipped: the merge below would otherwise insert a list into
                // itself and then clear it.
                if (n >= count || n == k || above[n] == 0 || label[n] == label[k])
                    continue;
                // The lists are indexed by label, and the outer vector is never resized here, so
                // both references stay valid during the merge.
                std::vector<uint32_t>& from = members[label[n]];
                std::vector<uint32_t>& into = members[label[k]];
                for (const uint32_t moved : from)
                    label[moved] = label[k];
                into.insert(into.end(), from.begin(), from.end());
                from.clear();
            }
        }
    }
    std::vector<std::set<uint32_t>> regions;
    for (uint32_t t = 0; t < count; ++t) {
        // A merged group's list was emptied, so each region is found once, under the triangle
        // whose label it kept.
        if (!members[t].empty() && label[t] == t)
            regions.emplace_back(members[t].begin(), members[t].end());
    }
    return regions;
}

void ClothController::ComputeFitRegions(size_t list, float threshold)
{
    const std::span<const InteractiveVertex> vertices = GetVertexRecords();
    const auto trianglesAt = [vertices](uint32_t v) {
        return v < vertices.size() ? std::span<const uint32_t>(vertices[v].m_IncidentTriangles)
                                   : std::span<const uint32_t>();
    };
    m_fitRegions[list] = FindRegionsAbove(GetTriangleIndices(), trianglesAt, m_mapValues, threshold);
    const std::span<const DeforTandrelTriangle> triangles = GetSolverTriangles();
    double total = 0.0;
    for (const DeforTandrelTriangle& triangle : triangles)
        total += triangle.m_RestArea;
    double covered = 0.0;
    for (const std::set<uint32_t>& region : m_fitRegions[list]) {
        for (const uint32_t member : region) {
            if (member < triangles.size())
                covered += triangles[member].m_RestArea;
        }
    }
    // A cloth without rest area covers nothing (rather than NaN).
    m_areaFractions[list] = total > 0.0 ? static_cast<float>(covered / total) : 0.0f;
}

// Uses the same highest-corner rule as FindRegionsAbove, so the value shown for a picked triangle
// agrees with the region it lies in. The index is widened before multiplying, as three times a
// large 32-bit index would wrap.
float ClothController::GetTriangleMapValue(uint32_t triangle) const
{
    const std::span<const uint32_t> corners = GetTriangleIndices();
    if (m_mapValues.empty() || 3 * size_t{triangle} + 2 >= corners.size())
        return 0.0f;
    float value = 0.0f;
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t v = corners[3 * size_t{triangle} + c];
        if (v < m_mapValues.size())
            value = std::max(value, m_mapValues[v]);
    }
    return value;
}

const std::vector<std::set<uint32_t>>& ClothController::GetFitRegions(int32_t list) const
{
    // A reference is returned, so an invalid list number needs an empty object that outlives the
    // call.
    static const std::vector<std::set<uint32_t>> kNone;
    return list == 0 || list == 1 ? m_fitRegions[list] : kNone;
}

// Runs from green at the minimum through yellow at a third of the range to red at the maximum. For
// 50 between 0 and 100, e is 0.5 and w about 0.25, which gives (1, 0.75, 0).
vec3 ClothController::MapColour(float value, float minimum, float maximum)
{
    const float range = maximum - minimum;
    // With minimum equal to maximum there is nothing to divide by: values from the maximum up
    // become red, lower ones green.
    float e = range != 0.0f ? (value - minimum) / range : (value >= maximum ? 1.0f : 0.0f);
    e = std::clamp(e, 0.0f, 1.0f);
    if (e <= 0.33f)
        return vec3(e / 0.33f, 1.0f, 0.0f);
    const float w = (e - 0.33f) / 0.67f;
    return vec3(1.0f, 1.0f - w, 0.0f);
}

// Strain is a ratio shown as a percentage, so 1.05 reads "105.0 %" and unstretched cloth reads
// "100.0 %". Other kinds are converted to the pressure unit chosen in the library.
QString ClothController::MapLabel(int32_t kind, float value)
{
    const Library& library = Library::Instance();
    if (kind == 1)
        return QStringLiteral("%1 %").arg(static_cast<double>(value) * 100.0, 0, 'f', 1);
    return QStringLiteral("%1 ").arg(static_cast<double>(library.ToPressureUnit(value)), 0, 'f', 2) +
           library.GetPressureUnitText();
}

}  // namespace Tandrel
