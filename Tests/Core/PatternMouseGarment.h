#pragma once

#include "Ingredient/Library/Library.h"
#include "ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Shape2DTestSupport.h"
#include "Support/EditorGarment.h"
#include "Support/PatternWindowDriver.h"

#include <QString>
#include <string>
#include <typeinfo>
#include <vector>

namespace Tandrel::Test {

// A pattern editor under the document's scene root with a window driver
// (1 mm a pixel, the pattern origin in the window's centre) and the message
// boxes recorded. Every pattern and seam the editor holds at the end is
// taken out of the document again.
class PatternMouseGarment {
public:
    PatternMouseGarment()
    {
        Library::Instance().GetSceneRoot().AddChild(&editor);
        Library::Instance().UnselectAll();
    }
    ~PatternMouseGarment()
    {
        ReleaseEditorRecords(editor);
        Library::Instance().GetSceneRoot().RemoveChild(&editor);
        DeleteEditorGarment(editor);
    }
    PatternMouseGarment(const PatternMouseGarment&) = delete;
    PatternMouseGarment& operator=(const PatternMouseGarment&) = delete;

    // A pattern of the corners put into the editor as a load leaves it.
    Pattern& Place(const std::vector<vec2>& corners)
    {
        auto* pattern = new Pattern(corners);
        pattern->UpdateGeometry(true);
        editor.GetPatterns().push_back(pattern);
        Library::Instance().AddPattern(pattern);
        pattern->PlusRefer();
        editor.AddChild(pattern);
        return *pattern;
    }
    Pattern& PlaceSquare(float x, float y, float side) { return Place(Square(x, y, side)); }

    // The pixel over a pattern point.
    vec2 At(float x, float y) const { return driver.ToWindow(vec2(x, y)); }

    size_t StackSize() const { return editor.GetUndoStack().size(); }
    // The record on top of the stack; null when the stack is empty.
    const UnReFunction* Top() const
    {
        const auto& stack = editor.GetUndoStack();
        return stack.empty() ? nullptr : stack.back();
    }
    template <typename Record>
    const Record* TopAs() const
    {
        return dynamic_cast<const Record*>(Top());
    }
    size_t MessageCount(const QString& text) const
    {
        size_t n = 0;
        for (const auto& message : messages.Messages())
            n += message.text == text ? 1 : 0;
        return n;
    }

    AssertionRecorder messages;
    PatternEditor editor;
    PatternWindowDriver driver{editor};
};

}  // namespace Tandrel::Test
