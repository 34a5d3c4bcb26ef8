#pragma once

namespace Tandrel {

// How a garment file is read: replacing the garment or merged into it;
// whether the pose a zip container carries is applied, and then without
// asking how; whether the garment's file name stays unrecorded.
struct GarmentLoadOptions {
    bool merge = false;
    bool loadPose = false;
    bool poseTypeFixed = false;
    bool forgetPath = false;
};

}  // namespace Tandrel
