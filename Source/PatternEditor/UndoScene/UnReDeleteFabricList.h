#pragma once

#include "PatternEditor/UndoScene/UnReFabricSelection.h"

#include <vector>

namespace Tandrel {

class Fabric;

// Fabrics deleted from the fabric list. A deleted fabric stays in the
// Library's lists, only inactive; undo gives each its former active flag,
// redo deactivates them again. The record holds one count on each fabric so
// that no purge deletes one it names.
class UnReDeleteFabricList : public UnReFabricSelection {
public:
    UnReDeleteFabricList(Editor2D* editor, const std::vector<Fabric*>& fabrics, const std::vector<bool>& wasActive,
                         std::vector<ElementSelectionState> before, std::vector<ElementSelectionState> after);
    ~UnReDeleteFabricList() override;
    UnReDeleteFabricList(const UnReDeleteFabricList&) = delete;
    UnReDeleteFabricList& operator=(const UnReDeleteFabricList&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;

private:
    std::vector<Fabric*> m_fabrics;
    std::vector<bool> m_wasActive;
};

}  // namespace Tandrel
