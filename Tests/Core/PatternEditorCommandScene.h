#pragma once

#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "ModelTestSupport.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Shape2DTestSupport.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Tandrel::Test {

// A pattern editor under the document's scene root with squares placed as
// a load leaves them (registered with the document, one count each) and
// 1 mm per pixel. At the end the undo records go first, then every pattern
// and seam the document gained during the test, whoever added it.
class PatternEditorCommandScene {
public:
    PatternEditorCommandScene()
    {
        Library& library = Library::Instance();
        m_patternsBefore.insert(library.GetPatterns().begin(), library.GetPatterns().end());
        m_seamsBefore.insert(library.GetSeamLinePairs().begin(), library.GetSeamLinePairs().end());
        library.SetCurrentModifierKeys(0);
        library.SetCurrentMouseButtons(0);
        editor.GetCamera().SetViewportRect(0, 0, 1000, 1000);
        editor.GetCamera().SetOrthoWidth(500.0f);
        library.GetSceneRoot().AddChild(&editor);
        library.UnselectAll();
    }
    ~PatternEditorCommandScene()
    {
        Library& library = Library::Instance();
        library.SetCurrentModifierKeys(0);
        editor.StartOverOperation();
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
        library.GetSceneRoot().RemoveChild(&editor);
        editor.GetPatterns().clear();
        editor.GetSeamLinePairs().clear();
        editor.GetSubLayers().clear();
        for (SeamLinePair* pair : std::vector<SeamLinePair*>(library.GetSeamLinePairs().begin(),
                                                             library.GetSeamLinePairs().end())) {
            if (pair == nullptr || m_seamsBefore.contains(pair))
                continue;
            while (pair->GetReferCount() > 0)
                pair->MinusRefer();
            std::erase(library.GetSeamLinePairs(), pair);
            delete pair;
        }
        for (Pattern* pattern : std::vector<Pattern*>(library.GetPatterns().begin(), library.GetPatterns().end())) {
            if (pattern == nullptr || m_patternsBefore.contains(pattern))
                continue;
            while (pattern->GetReferCount() > 0)
                pattern->MinusRefer();
            editor.RemoveChild(pattern);
            std::erase(library.GetPatterns(), pattern);
            delete pattern;
        }
        editor.GetChildren().clear();
    }
    PatternEditorCommandScene(const PatternEditorCommandScene&) = delete;
    PatternEditorCommandScene& operator=(const PatternEditorCommandScene&) = delete;

    // A pattern from the outline, in the editor and the document.
    Pattern* Place(const std::vector<vec2>& outline)
    {
        auto* pattern = new Pattern(outline);
        pattern->UpdateGeometry(true);
        editor.GetPatterns().push_back(pattern);
        Library::Instance().AddPattern(pattern);
        pattern->PlusRefer();
        editor.AddChild(pattern);
        return pattern;
    }
    Pattern* PlaceSquare(float x, float y, float side) { return Place(Square(x, y, side)); }
    // A closed internal square of the pattern.
    static Shape2D* AddInnerSquare(Pattern* pattern, float x, float y, float side)
    {
        auto* shape = new Shape2D(Square(x, y, side), pattern, true, false);
        pattern->AddChild(shape);
        pattern->GetInternalShapes().push_back(shape);
        pattern->GetAllInternalShapes().push_back(shape);
        shape->UpdateGeometry(true);
        return shape;
    }
    // A committed seam from line la of a to line lb of b (whole lines).
    SeamLinePair* Sew(Shape2D* a, size_t la, Shape2D* b, size_t lb)
    {
        SeamLine sideA;
        sideA.Init(a, a->GetLines()[la], a->GetLines()[la], 0.0f, 1.0f, true);
        SeamLine sideB;
        sideB.Init(b, b->GetLines()[lb], b->GetLines()[lb], 1.0f, 0.0f, false);
        auto* pair = new SeamLinePair(sideA, sideB);
        editor.GetSeamLinePairs().push_back(pair);
        Library::Instance().AddSeamLinePair(pair);
        pair->PlusRefer();
        return pair;
    }
    size_t Records() const { return editor.GetUndoStack().size(); }
    static void HoldKeys(int32_t keys) { Library::Instance().SetCurrentModifierKeys(keys); }
    static vec2 WorldPoint(const Shape2D& shape, size_t index)
    {
        mat3 world;
        shape.GetWorldMatrix(world);
        return world.TransformPoint2D(shape.GetPoints()[index]->m_Position);
    }

    AssertionRecorder messages;
    PatternEditor editor;

private:
    std::set<Pattern*> m_patternsBefore;
    std::set<SeamLinePair*> m_seamsBefore;
};

}  // namespace Tandrel::Test
