#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstddef>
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
    // While one lives, each flush on this thread draws from a GL buffer kept
    // for its turn in the frame (the first flush since the frame began, the
    // second, ...) in the current context's share group, and uploads it
    // only when the turn's vertices differ from the ones it drew last. A
    // window repainting a still scene so hands the driver no vertex arrays;
    // any edit, whatever made it, shows at once. Frames may nest: the
    // outermost one counts the turns.
    class RetainedFrame {
    public:
        RetainedFrame();
        ~RetainedFrame();
        RetainedFrame(const RetainedFrame&) = delete;
        RetainedFrame& operator=(const RetainedFrame&) = delete;
    };
    // How many uploads the kept buffers of the current share group have
    // taken; a still frame adds none.
    static size_t RetainedUploadCount();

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

    // Per vertex: x, y, r, g, b, a.
    static constexpr size_t kFloatsPerVertex = 6;
    std::vector<float> m_Vertices;
    std::vector<Run> m_Runs;
    vec3 m_StripColour;
};

}  // namespace Tandrel
