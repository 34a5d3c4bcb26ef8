/*
 * Writes stored value sets into face materials and refreshes the fabrics that use them. The
 * constructor completes the pair of sets by copying the materials as they are, so the change must
 * already be made by then. Undo writes m_before and swaps the sets, which lets redo run the same
 * code. The materials are held as plain pointers and must still exist at each run.
 */
#include "PatternEditor/UndoScene/UnReSetMaterialParameter.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <utility>

namespace Tandrel {

UnReSetMaterialParameter::UnReSetMaterialParameter(Editor2D* editor, const std::vector<Material*>& materials,
                                                   std::vector<std::unique_ptr<Material>> before, int updateLevel)
    : UnReFunctionCloth(editor), m_materials(materials), m_before(std::move(before)), m_updateLevel(updateLevel)
{
    m_refreshPanels = true;
    // One value copy per material, or the record changes nothing.
    if (!trAssert(m_before.size() == m_materials.size(), __FILE__, __LINE__)) {
        m_materials.clear();
        m_before.clear();
    }
    for (const Material* material : m_materials)
        m_after.push_back(std::make_unique<Material>(*material));
}

// The copies give back their texture counts; the purge takes what nobody
// holds any more.
UnReSetMaterialParameter::~UnReSetMaterialParameter()
{
    // Both sets must be emptied before the purge, since members would otherwise be destroyed only
    // after it.
    m_before.clear();
    m_after.clear();
    Library::Instance().DeleteUnreferencedTextures();
}

void UnReSetMaterialParameter::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_materials.size(); ++i) {
        const Material values(*m_before[i]);
        m_materials[i]->CloneFrom(values);
    }
    // From before = P, after = Q, undo writes P and leaves before = Q, which redo writes next. The
    // materials are not read back.
    std::swap(m_before, m_after);
    Library& library = Library::Instance();
    std::vector<Fabric*> fabrics;
    library.FindFabricsByMaterials(m_materials, fabrics);
    for (Fabric* fabric : fabrics)
        fabric->UpdateThumbnail();
    library.RefreshFabricList();
}

}  // namespace Tandrel
