#pragma once

#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// Lines, line strips and points of the 2D windows, gathered in drawing order
// in the current model-view frame and sent to GL as client-side arrays: one
// draw for each run of items that share a primitive and a width or point
// size. Colours travel per vertex, so a colour change does not end a run.
// Items keep their order, so the pixels (and what GL feedback reports) are
// those of drawing each item on its own in immediate mode.
class LineBatch2D {
public:
    LineBatch2D() = default;
    LineBatch2D(const LineBatch2D&) = delete;
    LineBatch2D& operator=(const LineBatch2D&) = delete;
    // Draws what is left.
    ~LineBatch2D();

    void AddSegment(const vec2& a, const vec2& b, const vec3& colour, float width);
    void AddPoint(const vec2& at, const vec3& colour, float size);
    // A line strip: BeginStrip, then its vertices. A strip of fewer than two
    // vertices draws nothing, as in immediate mode.
    void BeginStrip(const vec3& colour, float width);
    void AddStripVertex(const vec2& at);

    bool IsEmpty() const { return m_Runs.empty(); }
    // Draws everything gathered (with the caller's current attributes apart
    // from width, point size and colour, which it restores) and empties
    // the batch.
    void Flush();

private:
    enum class Kind : uint8_t { Lines, Strip, Points };
    struct Run {
        Kind kind;
        float size;
        int32_t first;
        int32_t count;
    };

    // Extends the last run when it can take the item, else starts one.
    void Open(Kind kind, float size);
    void Push(const vec2& at, const vec3& colour);

    std::vector<float> m_Positions;  // x, y per vertex
    std::vector<float> m_Colours;    // r, g, b, a per vertex
    std::vector<Run> m_Runs;
    vec3 m_StripColour;
};

}  // namespace Tandrel
