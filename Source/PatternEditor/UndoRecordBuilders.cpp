#include "PatternEditor/UndoRecordBuilders.h"

#include "Ingredient/Library.h"
#include "PatternEditor/FabricLibrary.h"

namespace Tandrel {

void InstallUndoRecordBuilders()
{
    // None of these records exists yet, so every builder is empty: the
    // operations give back what they would have handed over.
    Library::SetDocumentRecordBuilders({});
    Library::SetFaceTextureRecordBuilder(nullptr);
    Library::SetMaterialParameterRecordBuilder(nullptr);
    FabricLibrary::SetResetRecordBuilder(nullptr);
    FabricLibrary::SetLoadRecordBuilder(nullptr);
    FabricLibrary::SetFaceUseRecordBuilder(nullptr);
}

}  // namespace Tandrel
