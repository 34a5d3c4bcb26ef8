#pragma once

#include "Common/ObjLoader.h"
#include "Common/ProjectManifest.h"
#include "Common/StlLoader.h"

#include <QString>
#include <memory>

namespace Tandrel {

// The last four characters of the path, lower-cased: how the scene loaders
// tell a model file's kind.
QString SceneModelSuffix(const QString& path);

// Reads an OBJ model, or the last ".obj" member of a zip archive, which is
// unpacked into a fresh temporary folder that is removed after the read.
std::unique_ptr<ObjLoader> ReadObjModel(const QString& path, float scale, bool loadMaterials,
                                        const ModelImportParameters& options);
std::unique_ptr<StlLoader> ReadStlModel(const QString& path, float scale, const ModelImportParameters& options);

}  // namespace Tandrel
