#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/vec3.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class PatternEditor;
class PatternList;
class Pattern;

// Opens a synchronisation after a stretch of 2D edits made without one.
// Undo gives the 3D cloth back the shape it had before that synchronisation:
// the cloth is rebuilt from the patterns as they were then, with the points
// it had, while the 2D patterns stay as edited. Redo synchronises again.
class UnReStartSync : public UnReFunctionCloth {
public:
    // positions: per pattern, 3 floats per 3D vertex, made with new[]; the
    // record takes them over. Empty lists when the synchronisation did not
    // rebuild the cloth.
    UnReStartSync(Editor2D* editor, int syncPosition, const PatternList& patterns,
                  const std::vector<uint32_t>& vertexCounts, const std::vector<float*>& positions);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }
    bool StartsSynchronisation() const override { return true; }

    int GetSyncPosition() const { return m_syncPosition; }

private:
    // Rebuilds the cloth from the patterns of the last synchronisation and
    // replays the records of [first, last] onto it.
    void RebuildBelow(PatternEditor& editor, int first, int last);
    // The saved points go back into the cloth; nothing when a pattern is gone.
    void RestorePositions() const;

    std::vector<Pattern*> m_patterns;
    std::vector<ElementHandle> m_handles;
    std::vector<uint32_t> m_vertexCounts;
    std::vector<std::vector<vec3>> m_positions;
    int m_syncPosition = -1;
};

}  // namespace Tandrel
