#pragma once

// Lets go of a benchmark's simulated garment before its main window goes:
// the frame loop stops, the simulation ends at a step's end, and the editor
// clears its garment. The clearing takes over what the applied undo records
// counted before it drops them, and releases it with them; dropping the
// records first would leave the pieces, their seams and their fabric
// counted with nobody left to let go of them.
#include "ViewHost/QtView3D.h"

#include "PatternEditor/Editor/PatternEditor.h"

inline void ReleaseBenchGarment(QtView3D& scene, Tandrel::PatternEditor& editor)
{
    scene.SetTimerActive(false);
    scene.SetSimulationOn(false, false);
    editor.ClearAll();
}
