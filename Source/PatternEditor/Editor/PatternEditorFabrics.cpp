// The pattern editor's fabric assignment: fabrics given to shapes, and
// fabric files dropped onto them.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/ElementVector.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/UndoScene/UnReChangeFabric.h"
#include "PatternEditor/UndoScene/UnReLoadFabric.h"

#include <memory>

namespace Tandrel {

namespace {

// The shapes whose fabric is not the fabric (or, with equal, not equal to
// it) take it; each one's fabric before and after is listed.
void GiveFabric(const std::vector<FabricShape2D*>& shapes, Fabric* fabric, bool equal,
                std::vector<FabricShape2D*>& changed, std::vector<Fabric*>& before, std::vector<Fabric*>& after)
{
    for (FabricShape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        Fabric* old = shape->HasFabric() ? shape->GetFabric() : nullptr;
        if (old == fabric || (equal && old != nullptr && old->IsEqual(fabric)))
            continue;
        changed.push_back(shape);
        before.push_back(old);
        shape->SetFabric(fabric);
        after.push_back(fabric);
    }
}

}  // namespace

void PatternEditor::AssignFabric(const std::vector<FabricShape2D*>& shapes, Fabric* fabric)
{
    if (fabric == nullptr)
        return;
    std::vector<FabricShape2D*> changed;
    std::vector<Fabric*> before;
    std::vector<Fabric*> after;
    GiveFabric(shapes, fabric, false, changed, before, after);
    PushUndo(new UnReChangeFabric(this, before, after, changed));
}

bool PatternEditor::LoadFabricOntoShapes(const QString& path, const std::vector<FabricShape2D*>& shapes,
                                         const std::vector<ElementSelectionState>& selectionBefore)
{
    Library& library = Library::Instance();
    auto loaded = std::make_unique<Fabric>(path, false, false, false);
    if (!loaded->Load(path))
        return false;
    ElementVector<Fabric*> listBefore;
    library.CopyFabricList(listBefore);

    std::vector<Fabric*> added;
    Fabric* fabric = Library::FindMatchingFabric(loaded.get(), library.GetFabricLibrary());
    if (fabric == nullptr) {
        fabric = loaded.release();
        library.AddFabric(fabric, false);
        added.push_back(fabric);
    }
    std::vector<FabricShape2D*> changed;
    std::vector<Fabric*> before;
    std::vector<Fabric*> after;
    GiveFabric(shapes, fabric, true, changed, before, after);
    std::vector<ElementSelectionState> selectionAfter;
    library.CollectSelectionStates(selectionAfter);
    auto* record = new UnReLoadFabric(this, listBefore, added, before, after, changed, selectionBefore, selectionAfter);
    // The record keeps the owning flag; this copy only named the fabrics.
    listBefore.SetOwnsElements(false);
    PushUndo(record);
    library.RefreshFabricList();
    return true;
}

}  // namespace Tandrel
