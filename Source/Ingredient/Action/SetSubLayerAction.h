#pragma once

#include "Ingredient/Action/PatternWindowAction.h"

namespace Tandrel {

class PatternEditor;

// The 2D window's tool that sets which of two patterns lies over the other.
class SetSubLayerAction : public PatternWindowAction {
public:
    explicit SetSubLayerAction(PatternEditor* editor) : m_editor(editor) {}

    PatternEditor* GetEditor() const { return m_editor; }

private:
    PatternEditor* m_editor = nullptr;
};

}  // namespace Tandrel
