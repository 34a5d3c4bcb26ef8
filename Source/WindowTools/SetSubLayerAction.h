#pragma once

#include "PatternEditor/Editor/PatternWindowAction.h"
#include "Math/vec2.h"

#include <cstdint>

namespace Tandrel {

class Pattern;
class PatternEditor;

// The 2D window's tool that sets which of two patterns lies over the other:
// a click on one pattern and then on another adds the sub-layer between
// them; a click on a sub-layer's marker turns its direction round, one on
// its arrow selects it for the Delete command.
class SetSubLayerAction : public PatternWindowAction {
public:
    explicit SetSubLayerAction(PatternEditor* editor);

    PatternEditor* GetEditor() const { return m_editor; }
    uint32_t GetUpperId() const { return m_UpperId; }
    uint32_t GetLowerId() const { return m_LowerId; }

    void Draw() override;
    // Takes out the selected sub-layers as one undo step; none, no step.
    int32_t DeleteSelection() override;
    void StartOverOperation() override;
    void OnMousePress(const vec2& point, bool button, int32_t keyFlags, int32_t& cursor) override;
    void OnMouseMove(const vec2& point, bool buttonHeld, int32_t keyFlags, int32_t& cursor) override;

private:
    // The pattern under the point, within 4 pixels.
    Pattern* PickPattern(const vec2& point) const;
    Pattern* FindPattern(uint32_t id) const;

    PatternEditor* m_editor = nullptr;
    uint32_t m_UpperId = 0;
    uint32_t m_LowerId = 0;
    vec2 m_MousePoint;
};

}  // namespace Tandrel
