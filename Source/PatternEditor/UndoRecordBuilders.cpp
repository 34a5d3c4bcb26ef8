#include "PatternEditor/UndoRecordBuilders.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library.h"
#include "PatternEditor/FabricLibrary.h"
#include "PatternEditor/PatternEditor.h"
#include "PatternEditor/UnReChangeClothShape.h"

namespace Tandrel {

void InstallUndoRecordBuilders()
{
    ClothController::SetClothShapeRecordBuilder(
        [](PatternEditor* editor, PatternList& patterns, SeamLinePairList& pairs) -> UnReFunction* {
            return new UnReChangeClothShape(editor, patterns, pairs);
        });
    // The records of these operations do not exist yet, so their builders
    // are empty: the operations give back what they would have handed over.
    Library::SetDocumentRecordBuilders({});
    Library::SetFaceTextureRecordBuilder(nullptr);
    Library::SetMaterialParameterRecordBuilder(nullptr);
    FabricLibrary::SetResetRecordBuilder(nullptr);
    FabricLibrary::SetLoadRecordBuilder(nullptr);
    FabricLibrary::SetFaceUseRecordBuilder(nullptr);
}

}  // namespace Tandrel
