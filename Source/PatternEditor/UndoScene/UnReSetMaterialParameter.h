#pragma once

#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

class Material;

// Face material values changed (textures of one kind removed, for
// instance). Each run gives the materials the stored values, with their own
// copies of the textures, and keeps the values they had; undo and redo are
// one exchange.
class UnReSetMaterialParameter : public UnReFunctionCloth {
public:
    // before: one value copy per material, taken before the change.
    UnReSetMaterialParameter(Editor2D* editor, const std::vector<Material*>& materials,
                             std::vector<std::unique_ptr<Material>> before, int updateLevel);
    ~UnReSetMaterialParameter() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return m_updateLevel; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Material*> m_materials;
    std::vector<std::unique_ptr<Material>> m_before;
    std::vector<std::unique_ptr<Material>> m_after;
    int m_updateLevel = 0;
};

}  // namespace Tandrel
