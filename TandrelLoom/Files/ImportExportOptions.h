#pragma once
// What the import and export options dialog gives back once accepted, as a
// plain record: the dispatchers never read its widgets.
#include <cstdint>
#include <vector>

namespace Tandrel {
class InteractiveMesh;
class MatShape;
}

struct ImportExportOptions {
    // The modes of the dialog; the mode also gives its title.
    enum Mode : int {
        kLoadColladaAvatar = 0,
        kLoadObjAvatar = 1,
        kLoadColladaProps = 2,
        kLoadObjProps = 3,
        kLoadMorphTarget = 5,
        kLoadObjGarment = 6,
        kLoadCollada = 7,
        kLoadObj = 8,
        kImportMayaCache = 10,
        kImportPointCache = 11,
        kImportMddCache = 12,
        kLoadStl = 13,
        kLoadStlAvatar = 14,
        kExportObj = 15,
        kExportObjAnimation = 16,
        kExportMayaCache = 17,
        kExportPointCache = 18,
        kExportMddCache = 19,
    };
    // Object types of the import modes that offer a choice.
    enum ObjectType : int { kAvatar = 0, kSceneProp = 1, kMorphTarget = 2 };

    // Shared by imports and exports. The scale is in per cent.
    float scalePercent = 100.0f;
    int32_t axisX = 0;
    int32_t axisY = 1;
    int32_t axisZ = 2;
    bool negateX = false;
    bool negateY = false;
    bool negateZ = false;

    // Imports.
    bool autoUnit = false;
    int objectType = kAvatar;
    uint32_t frameCount = 30;
    float frameRate = 30.0f;
    // The shape a vertex cache is read onto; null when none was chosen.
    Tandrel::InteractiveMesh* targetShape = nullptr;

    // Exports.
    int weld = 0;        // 0 unwelded, 2 welded
    int thickness = 0;   // 0 thin, 1 thick
    bool matchingUvLayout = false;
    bool singleObject = false;
    bool zip = false;
    bool entireRegion = true;
    // The objects chosen for an OBJ export.
    std::vector<Tandrel::MatShape*> shapes;

    float Scale() const { return scalePercent * 0.01f; }
};
