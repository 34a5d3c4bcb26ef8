#pragma once

namespace Tandrel {

// How a garment file is read: replacing the garment or merged into it;
// whether the pose a zip container carries is applied, and then without
// asking how; whether the garment's file name stays unrecorded; or only
// whether the file reads whole, with nothing changed.
struct GarmentLoadOptions {
    bool merge = false;
    bool loadPose = false;
    bool poseTypeFixed = false;
    bool forgetPath = false;
    bool probeOnly = false;
};

}  // namespace Tandrel
