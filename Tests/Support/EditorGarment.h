#pragma once
// Putting a test garment into a pattern editor under the document's scene
// root and taking it out of the process-wide document again.

#include "Core/Shape2DTestSupport.h"
#include "Ingredient/Element.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/FabricTestScope.h"

#include <algorithm>
#include <vector>

namespace Tandrel::Test {

// Ends the editor's operation and drops its records while everything they
// name still lives.
inline void ReleaseEditorRecords(PatternEditor& editor)
{
    editor.StartOverOperation();
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

// Deletes every seam and pattern the editor holds, whoever else counts them,
// and takes them out of the document's lists; the document is left
// unselected.
inline void DeleteEditorGarment(PatternEditor& editor)
{
    Library& library = Library::Instance();
    const auto dropCounts = [](Element* element) {
        while (element->GetReferCount() > 0)
            element->MinusRefer();
    };
    std::vector<ElementHandle> seams;
    for (SeamLinePair* pair : editor.GetSeamLinePairs())
        seams.emplace_back(pair);
    std::vector<ElementHandle> patterns;
    for (Pattern* pattern : editor.GetPatterns())
        patterns.emplace_back(pattern);
    editor.GetPatterns().clear();
    editor.GetSeamLinePairs().clear();
    editor.GetSubLayers().clear();
    for (const ElementHandle& handle : seams) {
        if (auto* pair = static_cast<SeamLinePair*>(handle.Get())) {
            dropCounts(pair);
            std::erase(library.GetSeamLinePairs(), pair);
            delete pair;
        }
    }
    for (const ElementHandle& handle : patterns) {
        if (auto* pattern = static_cast<Pattern*>(handle.Get())) {
            dropCounts(pattern);
            editor.RemoveChild(pattern);
            std::erase(library.GetPatterns(), pattern);
            delete pattern;
        }
    }
    library.UnselectAll();
}

// An editor of the given kind under the document's root with a default
// fabric, for importing into; whatever it holds at the end is released
// through the editor's own clearing.
template <typename Editor = PatternEditor>
class EditorImportScope {
public:
    EditorImportScope()
    {
        Library::Instance().CreateDefaultFabric();
        Library::Instance().GetSceneRoot().AddChild(&editor);
        Library::Instance().UnselectAll();
    }
    ~EditorImportScope()
    {
        // What the garment's loads and edits added, the clearing releases.
        editor.ClearAll();
        // The fresh default fabric of the clearing goes with the test's fabrics.
        Library::Instance().ReleaseDefaultFabric();
        editor.GetChildren().clear();
        Library::Instance().GetSceneRoot().RemoveChild(&editor);
    }
    EditorImportScope(const EditorImportScope&) = delete;
    EditorImportScope& operator=(const EditorImportScope&) = delete;

    // Squares in the editor as a garment load leaves them.
    void AddSquares(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* pattern = new Pattern(Square(200.0f * static_cast<float>(i), 0, 100));
            pattern->SetFabric(Library::Instance().GetFabric(0));
            editor.GetPatterns().AddPattern(pattern, &editor);
            // Kept by the editor, as after a replacing garment load.
            editor.RetainUntilCleared({pattern}, {}, {});
        }
    }

    FabricTestScope fabrics;
    Editor editor;
};

}  // namespace Tandrel::Test
