/*
 * Gives Library and FabricLibrary the functions that make their undo records, so that a record can
 * be asked for through the base type alone. Six builders travel together in one struct, and six
 * more are set one by one. Each lambda passes arguments on to a constructor and returns the new
 * record without keeping it, so the receiver has charge of it. The lambdas capture nothing and so
 * depend on no local of the function. The installation has to come before the first edit that
 * needs one of these records.
 */
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReAddFabric.h"
#include "PatternEditor/UndoScene/UnReChangeArrangement.h"
#include "PatternEditor/UndoScene/UnReChangeFaceMaterialTexture.h"
#include "PatternEditor/UndoScene/UnReChangeMeshTexture.h"
#include "PatternEditor/UndoScene/UnReChangePan.h"
#include "PatternEditor/UndoScene/UnReDeleteFabric.h"
#include "PatternEditor/UndoScene/UnReFabricValues.h"
#include "PatternEditor/UndoScene/UnReSetFaceMaterial.h"
#include "PatternEditor/UndoScene/UnReSetMaterialParameter.h"
#include "PatternEditor/UndoScene/UnReStartSync.h"

#include <utility>

namespace Tandrel {

void InstallUndoRecordBuilders()
{
    // Filled member by member and then handed over whole, so a builder added to the struct has to
    // be set before the move below.
    Library::DocumentRecordBuilders document;
    // before and after have the same type here and in the next four builders, so swapping them
    // would compile and exchange the two selections.
    document.addFabric = [](PatternEditor* editor, const ElementVector<Fabric*>& listBefore,
                            const std::vector<Fabric*>& added, const std::vector<ElementSelectionState>& before,
                            const std::vector<ElementSelectionState>& after) -> UnReFunction* {
        return new UnReAddFabric(editor, listBefore, added, before, after);
    };
    document.deleteFabric = [](PatternEditor* editor, Fabric* fabric, bool wasActive,
                               const std::vector<ElementSelectionState>& before,
                               const std::vector<ElementSelectionState>& after) -> UnReFunction* {
        return new UnReDeleteFabric(editor, fabric, wasActive, before, after);
    };
    document.deleteFabricList = [](PatternEditor* editor, const std::vector<Fabric*>& fabrics,
                                   const std::vector<bool>& wasActive,
                                   const std::vector<ElementSelectionState>& before,
                                   const std::vector<ElementSelectionState>& after) -> UnReFunction* {
        return new UnReDeleteFabricList(editor, fabrics, wasActive, before, after);
    };
    document.changePans = [](PatternEditor* editor, const ElementVector<Pan*>& previous,
                             const std::vector<Pan*>& created, const std::vector<ElementSelectionState>& before,
                             const std::vector<ElementSelectionState>& after) -> UnReFunction* {
        return new UnReChangePan(editor, previous, created, before, after);
    };
    document.changeArrangements = [](PatternEditor* editor, const ElementVector<Arrangement*>& previous,
                                     const std::vector<Arrangement*>& created,
                                     const std::vector<ElementSelectionState>& before,
                                     const std::vector<ElementSelectionState>& after) -> UnReFunction* {
        return new UnReChangeArrangement(editor, previous, created, before, after);
    };
    // The only builder of the struct without selection states. The vector of positions carries raw
    // pointers, and passing it on here copies none of the floats behind them.
    document.startSync = [](PatternEditor* editor, int synchronisedPosition, const PatternList& patterns,
                            const std::vector<uint32_t>& vertexCounts,
                            const std::vector<float*>& positions) -> UnReFunction* {
        return new UnReStartSync(editor, synchronisedPosition, patterns, vertexCounts, positions);
    };
    Library::SetDocumentRecordBuilders(std::move(document));
    // changed and unchanged share a type, as do previous and added, and slot and side convert to
    // each other implicitly, so a swapped pair still compiles.
    Library::SetFaceTextureRecordBuilder(
        [](PatternEditor* editor, const std::vector<FaceMaterial*>& changed,
           const std::vector<FaceMaterial*>& unchanged, const std::vector<Texture*>& previous,
           const std::vector<Texture*>& added, int slot, uint32_t side) -> UnReFunction* {
            return new UnReChangeFaceMaterialTexture(editor, changed, unchanged, previous, added, slot, side);
        });
    // The copies in before come by value and are moved on, since a vector of unique_ptr cannot be
    // copied.
    Library::SetMaterialParameterRecordBuilder(
        [](PatternEditor* editor, const std::vector<Material*>& materials,
           std::vector<std::unique_ptr<Material>> before, int updateLevel) -> UnReFunction* {
            return new UnReSetMaterialParameter(editor, materials, std::move(before), updateLevel);
        });
    // before has to be moved, while channelsBefore could be copied; moving it can spare a copy of
    // each inner vector.
    Library::SetMeshTextureRecordBuilder(
        [](PatternEditor* editor, const std::vector<Material*>& materials,
           std::vector<std::unique_ptr<Material>> before, const std::vector<MatMesh*>& meshes,
           std::vector<std::vector<int32_t>> channelsBefore) -> UnReFunction* {
            return new UnReChangeMeshTexture(editor, materials, std::move(before), meshes, std::move(channelsBefore));
        });
    // Reset and load have the same parameters and differ only in the record class, so exchanging
    // the two builders would still compile.
    FabricLibrary::SetResetRecordBuilder(
        [](PatternEditor* editor, std::vector<std::unique_ptr<Fabric>> copies,
           const std::vector<Fabric*>& fabrics) -> UnReFunction* {
            return new UnReResetFabric(editor, std::move(copies), fabrics);
        });
    FabricLibrary::SetLoadRecordBuilder(
        [](PatternEditor* editor, std::vector<std::unique_ptr<Fabric>> copies,
           const std::vector<Fabric*>& fabrics) -> UnReFunction* {
            return new UnReLoadFAB(editor, std::move(copies), fabrics);
        });
    // newFaces stays in the parameter list to match the arguments the builder is called with; its
    // name is commented out as it goes unused.
    FabricLibrary::SetFaceUseRecordBuilder(
        [](PatternEditor* editor, const std::vector<Fabric*>& fabrics, const std::vector<FaceMaterial*>& oldFaces,
           const std::vector<FaceMaterial*>& /*newFaces*/, uint32_t faceSide) -> UnReFunction* {
            // The record's counts on the faces it keeps cover the new ones
            // once they are taken off again.
            return new UnReSetFaceMaterial(editor, fabrics, oldFaces, faceSide);
        });
}

}  // namespace Tandrel
