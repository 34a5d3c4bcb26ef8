/*
 * Turns a model path and import options into an OBJ or STL loader, handing both the same unit,
 * axis and sign settings. Only the OBJ route looks for an archive first.
 */
#include "GuiBase/SceneModelFiles.h"

#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"

#include <QStringList>

namespace Tandrel {

QString SceneModelSuffix(const QString& path)
{
    // For "body.obj" this is ".obj", while "a.gltf" gives "gltf" without the dot.
    return path.right(4).toLower();
}

std::unique_ptr<ObjLoader> ReadObjModel(const QString& path, float scale, bool loadMaterials,
                                        const ModelImportParameters& options)
{
    QString objPath = path;
    QString folder;
    char signature[2] = {0, 0};
    // The first two bytes decide, not the extension, so a zip renamed to .obj is still unpacked.
    if (ReadFileSignature(path, signature) && signature[0] == 'P' && signature[1] == 'K') {
        QStringList files;
        ExtractZipArchive(path, files, folder, true);
        // A zip without an OBJ member leaves the reader nothing to read.
        objPath.clear();
        for (const QString& file : files) {
            if (GetFileExtension(file).compare(QStringLiteral("obj"), Qt::CaseInsensitive) == 0)
                objPath = file;
        }
    }
    auto loader = std::make_unique<ObjLoader>(objPath, scale, loadMaterials, options.m_autoUnit, options.m_axes[0],
                                              options.m_axes[1], options.m_axes[2], options.m_negate[0],
                                              options.m_negate[1], options.m_negate[2]);
    // Must follow the constructor above, which is given the unpacked file's path; folder stays
    // empty for a plain OBJ, so nothing is deleted then.
    if (!folder.isEmpty())
        RemoveFolderTree(folder);
    return loader;
}

std::unique_ptr<StlLoader> ReadStlModel(const QString& path, float scale, const ModelImportParameters& options)
{
    return std::make_unique<StlLoader>(path, scale, options.m_autoUnit, options.m_axes[0], options.m_axes[1],
                                       options.m_axes[2], options.m_negate[0], options.m_negate[1],
                                       options.m_negate[2]);
}

}  // namespace Tandrel
