#pragma once

namespace Tandrel {

// A mouse tool of the 2D pattern window that keeps state of its own while
// the editor is in its mode; the editor owns it and drops it on every mode
// change.
class PatternWindowAction {
public:
    PatternWindowAction() = default;
    PatternWindowAction(const PatternWindowAction&) = delete;
    PatternWindowAction& operator=(const PatternWindowAction&) = delete;
    virtual ~PatternWindowAction() = default;

    // Abandons whatever the tool has half done.
    virtual void StartOverOperation() {}
};

}  // namespace Tandrel
