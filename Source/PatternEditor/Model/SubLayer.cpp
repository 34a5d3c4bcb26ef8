/*
 * Stores one upper-over-lower pattern pair, converts it to and from file records, and hit-tests
 * its arrow in the editor. In memory the pair is two raw pointers that are never deleted here, so
 * copies share the same patterns; on file it is two integer positions. Write searches the given
 * list for those positions and Read turns them back into pointers, while WriteReindexed takes them
 * from the patterns themselves. Either pointer may be null, and Pick and WriteReindexed check
 * IsValid before following them.
 */
#include "PatternEditor/Model/SubLayer.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Camera.h"
#include "Math/Geometry.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {
namespace {

// The cast gives null for an element of another type, which leaves the sub-layer invalid instead
// of wrongly typed.
Pattern* LookupPattern(uint32_t id) { return dynamic_cast<Pattern*>(ElementRegistry::Lookup(id)); }

int32_t IndexOf(const PatternList& patterns, const Pattern* pattern)
{
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i] == pattern)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The pattern at base + index; null when that names no list entry.
Pattern* PatternAt(const PatternList& patterns, uint32_t baseIndex, int32_t index)
{
    // Summed in 64 bits so that a large base cannot wrap round to a valid position. With base 10,
    // index 2 names entry 12.
    const int64_t at = int64_t(baseIndex) + index;
    // A negative index needs its own test: base 10 and index -1 would otherwise reach entry 9,
    // which lies before the base.
    if (index < 0 || at >= static_cast<int64_t>(patterns.size()))
        return nullptr;
    return patterns[static_cast<size_t>(at)];
}

}  // namespace

SubLayer::SubLayer(uint32_t upperId, uint32_t lowerId, bool direction)
    : m_pUpper(LookupPattern(upperId)), m_pLower(LookupPattern(lowerId)), m_Direction(direction)
{
}

SubLayer::SubLayer(FILE* file, const PatternList& patterns, uint32_t baseIndex)
{
    Read(file, patterns, baseIndex);
}

SubLayer::~SubLayer() = default;

bool SubLayer::Write(FILE* file, const PatternList& patterns) const
{
    const int32_t upper = IndexOf(patterns, m_pUpper);
    const int32_t lower = IndexOf(patterns, m_pLower);
    if (!trAssert(upper >= 0, "Source/PatternEditor/SubLayer", __LINE__) ||
        !trAssert(lower >= 0, "Source/PatternEditor/SubLayer", __LINE__))
        return false;
    return WriteI32(file, upper) && WriteI32(file, lower) && WriteBool(file, m_Direction);
}

bool SubLayer::Read(FILE* file, const PatternList& patterns, uint32_t baseIndex)
{
    m_pUpper = nullptr;
    m_pLower = nullptr;
    int32_t upper = 0;
    int32_t lower = 0;
    bool direction = true;
    // All three fields are consumed before the indices are judged, so a record with a bad index
    // still leaves the file at the start of the next one.
    if (!ReadI32(file, upper) || !ReadI32(file, lower) || !ReadBool(file, direction)) {
        std::fprintf(stderr, "Sub-layer record: cut short; the sub-layer is skipped.\n");
        return false;
    }
    m_Direction = direction;
    Pattern* upperPattern = PatternAt(patterns, baseIndex, upper);
    Pattern* lowerPattern = PatternAt(patterns, baseIndex, lower);
    if (upperPattern == nullptr || lowerPattern == nullptr) {
        std::fprintf(stderr, "Sub-layer record: pattern indices %d and %d name no loaded pattern; the sub-layer is "
                             "skipped.\n",
                     upper, lower);
        return false;
    }
    // Assigned only once both lookups succeed, so a failed read never leaves half a pair.
    m_pUpper = upperPattern;
    m_pLower = lowerPattern;
    return true;
}

bool SubLayer::Pick(const vec2& point, float maxDistance, bool hoverPass, const Camera& camera, bool& markerClicked)
{
    markerClicked = false;
    // Each pass resets only its own flags, and does so before the validity test, so a miss or an
    // invalid pair drops the old state. Hovering leaves the selection alone.
    if (hoverPass) {
        m_Hovered = false;
        m_MarkerHighlighted = false;
    } else {
        m_Selected = false;
    }
    if (!IsValid())
        return false;
    const vec2 lower = m_pLower->GetBoundingBoxCenter();
    const vec2 upper = m_pUpper->GetBoundingBoxCenter();
    const vec2 marker = (lower + upper) * 0.5f;
    // Tested before the arrow because the marker sits on it: the segment test would otherwise
    // claim most marker hits.
    if ((point - marker).Length() < camera.PixelsToWorldLength(7)) {
        (hoverPass ? m_MarkerHighlighted : markerClicked) = true;
        return true;
    }
    float t = 0.0f;
    const vec2 closest = ClosestPointOnSegment2D(lower, upper, point, t);
    if ((closest - point).Length() < maxDistance) {
        (hoverPass ? m_Hovered : m_Selected) = true;
        return true;
    }
    return false;
}

bool SubLayer::WriteReindexed(FILE* file) const
{
    if (!IsValid() || m_pUpper->GetIndex() < 0 || m_pLower->GetIndex() < 0)
        return false;
    return WriteI32(file, m_pUpper->GetIndex()) && WriteI32(file, m_pLower->GetIndex()) &&
           WriteBool(file, m_Direction);
}

void SubLayer::ClearHover()
{
    m_Hovered = false;
    m_MarkerHighlighted = false;
}

}  // namespace Tandrel
