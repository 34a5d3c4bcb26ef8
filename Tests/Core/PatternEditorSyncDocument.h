#pragma once
// A document with a pattern editor, its main frame and the patterns and
// seams a test makes, synchronised into the 3D cloth by an edit of a chosen
// update level; all of it, and the cloth, is taken out again at the end.
#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <algorithm>
#include <vector>

namespace Tandrel {

// An edit of the given level that adds the seam to the editor's list (or
// only carries the level without one).
class SyncSeamRecord : public UnReFunction {
public:
    SyncSeamRecord(Editor2D* editor, SeamLinePair* pair, int level)
        : UnReFunction(editor), m_pair(pair), m_level(level)
    {
    }
    int GetUpdateLevel() const override { return m_level; }
    void Undo(Editor2D* editor) override
    {
        UnReFunction::Undo(editor);
        if (m_pair != nullptr)
            std::erase(editor->GetSeamLinePairs(), m_pair);
    }
    void Redo(Editor2D* editor) override
    {
        UnReFunction::Redo(editor);
        if (m_pair != nullptr)
            editor->GetSeamLinePairs().push_back(m_pair);
    }

private:
    SeamLinePair* m_pair;
    int m_level;
};

// The main window of the editor: a 3D view to build the cloth in.
class SyncMainFrame : public MainFrameBase {
public:
    View3DBase* GetScene3D() override { return &m_view; }

private:
    View3DBase m_view;
};

// The document of a test.
class SyncDocument {
public:
    SyncDocument()
    {
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        m_editor.SetMainFrame(&m_frame);
    }
    ~SyncDocument()
    {
        Library& library = Library::Instance();
        library.RemoveController(library.GetClothController());
        library.GetSceneRoot().RemoveChild(&m_editor);
        m_editor.GetPatterns().clear();
        m_editor.GetSeamLinePairs().clear();
        for (SeamLinePair* pair : m_seams) {
            DropCounts(pair);
            std::erase(library.GetSeamLinePairs(), pair);
            delete pair;
        }
        for (Pattern* pattern : m_patterns) {
            DropCounts(pattern);
            m_editor.RemoveChild(pattern);
            std::erase(library.GetPatterns(), pattern);
            delete pattern;
        }
    }
    SyncDocument(const SyncDocument&) = delete;
    SyncDocument& operator=(const SyncDocument&) = delete;

    Pattern* AddPattern(const std::vector<vec2>& outline)
    {
        auto* pattern = new Pattern(outline);
        m_patterns.push_back(pattern);
        m_editor.GetPatterns().push_back(pattern);
        Library::Instance().AddPattern(pattern);
        pattern->PlusRefer();
        m_editor.AddChild(pattern);
        return pattern;
    }
    // A seam along the whole of line la of a (with the outline) and of line
    // lb of b (against it), not yet in the editor's list.
    SeamLinePair* NewSeam(Pattern* a, size_t la, Pattern* b, size_t lb)
    {
        auto* pair = new SeamLinePair;
        pair->m_SideA.Set(a, 1, 0, 0, a->GetLines()[la], a->GetLines()[la], 0.0f, 1.0f, true);
        pair->m_SideB.Set(b, 1, 0, 0, b->GetLines()[lb], b->GetLines()[lb], 1.0f, 0.0f, false);
        m_seams.push_back(pair);
        Library::Instance().AddSeamLinePair(pair);
        pair->PlusRefer();
        return pair;
    }
    SeamLinePair* AddSeam(Pattern* a, size_t la, Pattern* b, size_t lb)
    {
        SeamLinePair* pair = NewSeam(a, la, b, lb);
        m_editor.GetSeamLinePairs().push_back(pair);
        return pair;
    }
    // Everything so far counts as synchronised.
    void MarkInSync() { m_editor.MarkSynchronized(); }

    PatternEditor& Editor() { return m_editor; }

private:
    static void DropCounts(Element* element)
    {
        while (element->GetReferCount() > 0)
            element->MinusRefer();
    }

    SyncMainFrame m_frame;
    PatternEditor m_editor;
    std::vector<Pattern*> m_patterns;
    std::vector<SeamLinePair*> m_seams;
};

}  // namespace Tandrel
