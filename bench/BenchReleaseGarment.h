#pragma once

// Lets go of a benchmark's simulated garment before its main window goes:
// the frame loop stops, the simulation ends, and the cloth and the editor's
// pieces with their undo records leave the document.
#include "ViewHost/QtView3D.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/EditorGarment.h"

inline void ReleaseBenchGarment(QtView3D& scene, Tandrel::PatternEditor& editor)
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    scene.SetTimerActive(false);
    scene.SetSimulationOn(false, false);
    Tandrel::Test::ReleaseEditorRecords(editor);
    library.RemoveController(library.GetClothController());
    editor.ClearAll();
}
