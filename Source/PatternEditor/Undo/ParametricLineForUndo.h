#pragma once

namespace Tandrel {

class Line;
class ParametricLine;

// The four values that fix a parametric line's span, kept by value so that
// a record can exchange them with the line's: one call undoes, the next
// redoes.
class ParametricLineForUndo {
public:
    ParametricLineForUndo() = default;
    // The span's current ends.
    explicit ParametricLineForUndo(ParametricLine* span);
    virtual ~ParametricLineForUndo() = default;
    ParametricLineForUndo(const ParametricLineForUndo&) = default;
    ParametricLineForUndo& operator=(const ParametricLineForUndo&) = default;

    // Writes the stored ends into the line and keeps the line's ends instead.
    void Exchange();

    ParametricLine* line = nullptr;
    Line* startLine = nullptr;
    Line* endLine = nullptr;
    float startT = 0.0f;
    float endT = 0.0f;
};

}  // namespace Tandrel
