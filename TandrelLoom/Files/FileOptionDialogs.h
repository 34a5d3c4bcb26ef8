#pragma once
// The questions the dispatchers ask in dialogs of their own: the import and
// export options, "Animation Save" and whether to load a garment's pose.
#include "Files/ImportExportOptions.h"

namespace Tandrel {
class Transformer3D;
}

class FileOptionDialogs {
public:
    virtual ~FileOptionDialogs() = default;

    // The options dialog in one of its modes over the scene root (or none);
    // false when it was cancelled. The dialog starts from the mode's own
    // choices; options receives the accepted values.
    virtual bool RunImportExportOptions(int mode, Tandrel::Transformer3D* root, ImportExportOptions& options) = 0;
    // "Animation Save": false when cancelled; entireRegion tells "Entire
    // Region" from "Play Region only".
    virtual bool RunAnimationSave(bool& entireRegion) = 0;
    // The pose-file question before a garment with a pose opens: true loads
    // the pose.
    virtual bool AskLoadPose() = 0;
};
