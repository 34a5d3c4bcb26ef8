#pragma once

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel::Test {

// A pattern editor hung under the document's scene root for the length of a
// test, so that the library finds it (its edit mode, its document-wide
// unselect) the way the running program does. Declare it before the shapes
// hung under it: it forgets its children without touching them.
class ScopedPatternEditor {
public:
    ScopedPatternEditor() { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    ~ScopedPatternEditor()
    {
        m_editor.GetChildren().clear();
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
    }
    ScopedPatternEditor(const ScopedPatternEditor&) = delete;
    ScopedPatternEditor& operator=(const ScopedPatternEditor&) = delete;

    PatternEditor& Get() { return m_editor; }

private:
    PatternEditor m_editor;
};

}  // namespace Tandrel::Test
