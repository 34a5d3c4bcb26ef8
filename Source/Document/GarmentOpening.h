#pragma once

#include "Common/ScopedTempFolder.h"
#include "GuiBase/GarmentLoadOptions.h"
#include "GuiBase/GarmentStreamHeader.h"
#include "Ingredient/Cloth/ClothDriver.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace Tandrel {

class ClothFileInfo;
class GarmentSectionMark;
class PatternEditor;
class SceneGraph;

// Opening a garment file, one named step after another in one place:
// Unpack (the header file's body, the container's stream and the pose beside
// it), Check (the stream's header, then its whole body read aside), Patterns
// (into the editor), Cloth (the cloth section, and the sketches after it),
// Registration (the file as the document's garment) and Pose (the pose the
// container carries). Nothing of the garment changes before Check has
// passed; a step that fails has shown its message. The window's panels are
// refreshed by the caller once the open returns.
class GarmentOpening {
public:
    GarmentOpening(SceneGraph& scene, PatternEditor* editor, const QString& path, const GarmentLoadOptions& options);
    ~GarmentOpening();
    GarmentOpening(const GarmentOpening&) = delete;
    GarmentOpening& operator=(const GarmentOpening&) = delete;

    // Runs the steps; history and infoText take the file's save history and
    // information text once it has been checked (either may be null).
    bool Run(std::vector<ClothFileInfo>* history, QString* infoText);

private:
    bool Unpack();
    bool Check();
    bool ReadPatterns();
    bool ReadCloth();
    void Register();
    void Pose();
    // The unpacked stream and the pose go; a zip's pictures stay where the
    // loaded fabrics found them.
    void RemoveUnpacked();

    SceneGraph& m_scene;
    PatternEditor* m_editor;
    const QString m_path;
    const GarmentLoadOptions m_options;
    // Nothing is ever written beside the file: every temporary goes into
    // private folders that are removed again.
    ScopedTempFolder m_work;
    std::unique_ptr<ScopedTempFolder> m_extracted;
    int m_container = 0;
    QString m_streamPath;
    QString m_posePath;
    // Where the garment's pictures are found: the unpacked container's
    // folder, else beside the file.
    QString m_sourcePath;
    std::unique_ptr<FILE, int (*)(FILE*)> m_file{nullptr, std::fclose};
    GarmentStreamHeader m_header;
    std::unique_ptr<GarmentSectionMark> m_mark;
    GarmentClothSection m_cloth;
};

}  // namespace Tandrel
