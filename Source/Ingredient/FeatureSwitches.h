#pragma once

#include <cstddef>
#include <vector>

namespace Tandrel {

// The features the main window may offer, by the index of their switch. The
// indices are the window's fixed table: each name keeps its number. A few
// switches govern nothing and are named only to keep their places.
enum FeatureSwitch : int {
    kFeatureDxfImport = 0,
    kFeatureDxfExport = 1,
    kFeatureDuzImport = 2,
    kFeatureUnused3 = 3,
    kFeatureObjExport = 4,
    kFeaturePacxSave = 5,
    kFeaturePacxLoad = 6,
    kFeatureMotionStart = 7,
    kFeatureAvatarSizing = 8,
    kFeatureUnused9 = 9,
    kFeatureAnimation = 10,
    kFeatureStereo = 11,
    kFeatureWind = 12,
    kFeatureUnused13 = 13,
    kFeature3DPatternEdit = 14,
    kFeature2DTools = 15,
    kFeature2DEditing = 16,
    kFeaturePrinting = 17,
    kFeatureWindowSwitching = 18,
    kFeatureClothMaps = 19,
    kFeatureUnused20 = 20,
    kFeatureShiftSegmentSewing = 21,
    kFeatureStitches = 22,
    kFeatureSketches = 23,
    kFeatureUnused24 = 24,
    kFeatureConverterImport = 25,
    kFeatureMeasures = 26,
    kFeatureLibraryBrowser = 27,
    kFeatureUnused28 = 28,
    kFeatureCaptureToolBar = 29,
    kFeatureCartoonRendering = 30,
    kFeatureFreeSewing = 31,
    kFeatureFabricDetail = 32,
    kFeaturePrintTexture = 33,
    kFeatureFold = 34,
    kFeaturePressure = 35,
    kFeatureParticleDistance = 36,
    kFeatureLayerCloning = 37,
    kFeatureSublayers = 38,
    kFeature3DToolBars = 39,
    kFeatureWindowBody = 40,
    kFeatureUnused41 = 41,
    kFeatureFabricEditToolBar = 42,
    kFeatureGrainLines = 43,
    kFeatureObjToGarment = 44,
};

// Which features the main window offers, by index: empty until the window's
// construction fills it, and unchanged for the rest of the run. The window,
// its menus and tool bars, the property pages and some file types consult
// it. GUI thread only.
class FeatureSwitches {
public:
    static constexpr int kCount = 45;

    static std::vector<bool>& Entries();
    // False for an index the list does not hold: a feature nobody switched
    // on is not offered.
    static bool IsOn(int index);
};

}  // namespace Tandrel
