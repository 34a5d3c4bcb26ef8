#pragma once

#include "PatternEditor/Undo/SavedElementList.h"
#include "PatternEditor/Fabric/TextureShapeList.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>

namespace Tandrel {

class HierarchyDeposit;
class Pattern;

// A texture shape added to one pattern. Undo and redo exchange the
// pattern's texture-shape list with the record's copy; redo selects the
// added shape alone in its pattern.
//
// The record's own list holds the added shape: discarded while undone it
// deletes it, discarded while applied it hands it to the pattern's store.
class UnReAddTextureShape : public UnReFunctionCloth {
public:
    // liveList: the pattern's list; savedList: a copy of it from before
    // the edit. Takes over both deposits and the added list.
    UnReAddTextureShape(Editor2D* editor, HierarchyDeposit* depositBefore, HierarchyDeposit* depositAfter,
                        Pattern* pattern, const TextureShapeList& savedList,
                        std::unique_ptr<TextureShapeList> addedList);
    ~UnReAddTextureShape() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Pattern* m_pattern = nullptr;
    SavedElementList<TextureShapeList> m_savedTextureShapes;
    std::unique_ptr<TextureShapeList> m_addedTextureShapes;
    HierarchyDeposit* m_depositBefore = nullptr;
    HierarchyDeposit* m_depositAfter = nullptr;
};

}  // namespace Tandrel
