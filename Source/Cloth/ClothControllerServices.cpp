// Strengthening patterns, stepping through the fit regions and listing
// seam topstitches per pattern.
#include "Cloth/ClothController.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

namespace Tandrel {

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kFitEyeDistance = 1000.0f;  // mm

}  // namespace

// Only patterns whose flag really flips are appended to the list, which is not cleared first. The
// step underway is finished beforehand, so it ends with the flags it began with.
void ClothController::SetSelectedPatternsStrengthened(bool value, PatternList& changed)
{
    FinishClothStep();
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        trAssert(!(pattern->IsFrozen() && pattern->IsActive()), __FILE__, __LINE__);
        if (!pattern->IsSelected() || pattern->IsStrengthened() == value)
            continue;
        changed.push_back(pattern);
        pattern->SetStrengthened(value);
    }
}

// Moves to the next or previous region of the list and gives a view onto it. When it returns
// false, eye and target are left untouched.
bool ClothController::StepFitRegion(int32_t list, bool forward, vec3& eye, vec3& target)
{
    if (!IsClothBuilt() || (list != 0 && list != 1) || m_fitRegions[list].empty())
        return false;
    const auto count = static_cast<int32_t>(m_fitRegions[list].size());
    int32_t& shown = m_mapSpots[list];
    // Wraps at both ends: with 5 regions, forward from 4 gives 5 and then 0, and back from 0 gives
    // -1 and then 4. An index left too high by a longer list also returns into range.
    shown += forward ? 1 : -1;
    if (shown > count - 1)
        shown = 0;
    if (shown < 0)
        shown = count - 1;
    m_shownRegionList = list;

    const std::set<uint32_t>& region = m_fitRegions[list][static_cast<size_t>(shown)];
    if (!trAssert(!region.empty(), __FILE__, __LINE__))
        return false;
    const std::span<const vec3> positions = GetPositions();
    const std::span<const vec3> faceNormals = GetFaceNormals();
    const std::span<const uint32_t> corners = GetTriangleIndices();
    vec3 normal;
    vec3 centre;
    for (const uint32_t t : region) {
        // Triangle 10 reads corners 30, 31 and 32, so the last of these must exist.
        if (t >= faceNormals.size() || 3 * static_cast<size_t>(t) + 2 >= corners.size())
            continue;
        normal += faceNormals[t];
        for (size_t k = 0; k < 3; ++k)
            centre += positions[corners[3 * static_cast<size_t>(t) + k]] * kThird;
    }
    const auto triangles = static_cast<float>(region.size());
    normal /= triangles;
    centre /= triangles;
    normal.Normalize();
    target = centre;
    // The eye stands off from the centre along the mean normal, facing the region.
    eye = centre + kFitEyeDistance * normal;
    return true;
}

// The lists run parallel to the patterns and hold pointers into the stitch pairs, so they last
// only as long as those pairs.
void ClothController::CollectSeamStitchShapes(std::vector<std::vector<StitchShape2D*>>& out)
{
    if (out.empty())
        out.resize(m_patterns.size());
    if (!trAssert(out.size() == m_patterns.size(), __FILE__, __LINE__))
        return;
    for (std::vector<StitchShape2D*>& list : out)
        list.clear();
    // Index lookups follow, so the indices are refreshed first.
    m_patterns.UpdateIndices();
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        const int32_t first = FindPatternIndex(pair->m_SideA.GetPattern());
        const int32_t second = FindPatternIndex(pair->m_SideB.GetPattern());
        for (SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch == nullptr)
                continue;
            // A negative index means that side's pattern is not in the list. A seam joining a
            // pattern to itself puts both sides into the same list.
            if (first >= 0)
                out[static_cast<size_t>(first)].push_back(&stitch->GetSide(0));
            if (second >= 0)
                out[static_cast<size_t>(second)].push_back(&stitch->GetSide(1));
        }
    }
}

}  // namespace Tandrel
