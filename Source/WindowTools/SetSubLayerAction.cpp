/*
 * Turns mouse events in the 2D pattern window into edits of the editor's sub-layer list. Two ids
 * carry the state from one event to the next: m_UpperId is the pattern taken by the first click,
 * m_LowerId the one under the mouse that would go below it, and 0 stands for none. While no upper
 * pattern is chosen, a press is offered to the existing sub-layers first and then to the patterns;
 * a second pattern completes the pair. Draw reads the same ids for its highlights and the preview
 * arrow, and each change to the list or to a direction is pushed as an undo step.
 */
#include <GL/glew.h>

#include "Common/CursorKind.h"
#include "WindowTools/SetSubLayerAction.h"

#include "Common/DrawingHelpers.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/Undo/UnReChangeSubLayerList.h"
#include "PatternEditor/Undo/UnReToggleSubLayerDirection.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

constexpr uint32_t kSubLayerPickPixels = 4;
const vec3 kUpperHighlight(1.0f, 0.0f, 0.0f);
const vec3 kLowerHighlight(0.0f, 1.0f, 0.0f);
constexpr float kPreviewArrowColour[3] = {0.9f, 0.1f, 0.1f};

}  // namespace

SetSubLayerAction::SetSubLayerAction(PatternEditor* editor) : m_editor(editor)
{
    trAssert(editor != nullptr, __FILE__, __LINE__);
}

// The pick distance is converted from pixels with the current camera, so the reach stays the same
// on screen at any zoom.
Pattern* SetSubLayerAction::PickPattern(const vec2& point) const
{
    Camera& camera = m_editor->GetCamera();
    return m_editor->GetPatterns().PickShape(point, camera.PixelsToWorldLength(kSubLayerPickPixels), &camera);
}

// Ids are kept between events instead of pointers, so a pattern that has left the list gives null
// here and not a stale pointer. Id 0 is answered without a search.
Pattern* SetSubLayerAction::FindPattern(uint32_t id) const
{
    if (id == 0)
        return nullptr;
    for (Pattern* pattern : m_editor->GetPatterns()) {
        if (pattern != nullptr && pattern->GetId() == id)
            return pattern;
    }
    return nullptr;
}

void SetSubLayerAction::OnMouseMove(const vec2& point, bool /*buttonHeld*/, int32_t /*keyFlags*/, int32_t& cursor)
{
    cursor = kCursorDefault;
    m_MousePoint = point;
    if (m_editor == nullptr)
        return;
    const Camera& camera = m_editor->GetCamera();
    // Sub-layers take the hover only before a first pattern is chosen; afterwards the mouse is
    // looking for the second pattern.
    if (m_UpperId == 0) {
        std::vector<SubLayer>& layers = m_editor->GetSubLayers();
        // All hover marks are cleared in a loop of their own because the picking loop returns at
        // the first hit and would leave old marks on the sub-layers behind it.
        for (SubLayer& layer : layers)
            layer.ClearHover();
        bool marker = false;
        for (SubLayer& layer : layers) {
            if (layer.Pick(point, camera.PixelsToWorldLength(kSubLayerPickPixels), true, camera, marker))
                return;
        }
    }
    const Pattern* pattern = PickPattern(point);
    // With pattern 7 as the upper one, the mouse over 7 or over empty space gives 0 and over 9
    // gives 9.
    m_LowerId = pattern != nullptr && pattern->GetId() != m_UpperId ? pattern->GetId() : 0;
}

void SetSubLayerAction::OnMousePress(const vec2& point, bool /*button*/, int32_t /*keyFlags*/, int32_t& cursor)
{
    cursor = kCursorDefault;
    m_MousePoint = point;
    if (m_editor == nullptr)
        return;
    const Camera& camera = m_editor->GetCamera();
    std::vector<SubLayer>& layers = m_editor->GetSubLayers();
    if (m_UpperId == 0) {
        // Dropped before the pick, so a press that misses the sub-layers also deselects them.
        for (SubLayer& layer : layers)
            layer.m_Selected = false;
        for (size_t i = 0; i < layers.size(); ++i) {
            bool marker = false;
            if (!layers[i].Pick(point, camera.PixelsToWorldLength(kSubLayerPickPixels), false, camera, marker))
                continue;
            if (marker) {
                layers[i].SetDirection(!layers[i].GetDirection());
                // The undo step gets the index, which stays meaningful when the vector
                // reallocates; a pointer to the element would not.
                m_editor->PushUndo(new UnReToggleSubLayerDirection(m_editor, static_cast<int>(i)));
            }
            m_UpperId = m_LowerId = 0;
            return;
        }
    }
    // Picked afresh, since a press need not follow a move to the same point.
    const Pattern* pattern = PickPattern(point);
    m_LowerId = pattern != nullptr && pattern->GetId() != m_UpperId ? pattern->GetId() : 0;
    // A press on empty space abandons a half-built pair.
    if (pattern == nullptr) {
        m_UpperId = m_LowerId = 0;
        return;
    }
    if (m_UpperId == 0) {
        m_UpperId = pattern->GetId();
        return;
    }
    if (m_LowerId == 0)
        return;  // the first pattern again
    if (!trAssert(m_LowerId != m_UpperId, __FILE__, __LINE__))
        return;
    SubLayer added(m_LowerId, m_UpperId, true);
    // A pair counts as known in either direction: with 7 over 9 in the list, clicking 9 and then 7
    // adds nothing.
    const bool known = std::any_of(layers.begin(), layers.end(), [&added](const SubLayer& layer) {
        return (layer.GetUpper() == added.GetUpper() && layer.GetLower() == added.GetLower()) ||
               (layer.GetUpper() == added.GetLower() && layer.GetLower() == added.GetUpper());
    });
    if (!known && added.IsValid()) {
        // Copied before the push_back, because the undo step takes the list as it was.
        std::vector<SubLayer> before = layers;
        layers.push_back(added);
        m_editor->PushUndo(new UnReChangeSubLayerList(m_editor, std::move(before)));
    }
    // Also reached when nothing was added, so the next click starts a new pair.
    m_UpperId = m_LowerId = 0;
}

void SetSubLayerAction::Draw()
{
    if (m_editor == nullptr)
        return;
    Camera& camera = m_editor->GetCamera();
    for (Pattern* pattern : m_editor->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        // The upper id is tested first: right after the first click both ids name the same
        // pattern, until the next move or press works out m_LowerId again.
        if (m_UpperId != 0 && pattern->GetId() == m_UpperId)
            pattern->Draw(8, 0, kUpperHighlight);
        else if (m_LowerId != 0 && pattern->GetId() == m_LowerId)
            pattern->Draw(8, 0, kLowerHighlight);
        else
            pattern->Draw(2, 0, vec3(0.0f, 0.0f, 0.0f));
    }
    for (const SubLayer& layer : m_editor->GetSubLayers())
        layer.Draw(camera);
    if (Pattern* upper = FindPattern(m_UpperId)) {
        const vec2 from = upper->GetBoundingBoxCenter();
        Pattern* lower = FindPattern(m_LowerId);
        // Until a second pattern is found the arrow follows the mouse.
        const vec2 to = lower != nullptr ? lower->GetBoundingBoxCenter() : m_MousePoint;
        const float head = camera.PixelsToWorldLength(10);
        DrawArrow2D(from, to, 2.0f, head, head, kPreviewArrowColour);
    }
}

int32_t SetSubLayerAction::DeleteSelection()
{
    if (m_editor == nullptr)
        return 0;
    std::vector<SubLayer>& layers = m_editor->GetSubLayers();
    // The old list serves twice: its size shows whether something was erased, and it then moves
    // into the undo step.
    std::vector<SubLayer> before = layers;
    std::erase_if(layers, [](const SubLayer& layer) { return layer.m_Selected; });
    if (layers.size() != before.size())
        m_editor->PushUndo(new UnReChangeSubLayerList(m_editor, std::move(before)));
    return 0;
}

void SetSubLayerAction::StartOverOperation() { m_UpperId = m_LowerId = 0; }

}  // namespace Tandrel
