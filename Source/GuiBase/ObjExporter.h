#pragma once

#include "Ingredient/MatShape.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

namespace Tandrel {

class GarmentCloth;
class DeformableBodyAnimation;
class Material;

// What the export options dialog chose.
struct ObjExportOptions {
    float scale = 1.0f;
    // Cloth particles sewn together are written once.
    bool weld = false;
    // 1: the cloth's thick render mesh; 0: its particles.
    int32_t thickness = 0;
    // Cloth texture coordinates from the 2D layout, all pieces in one square.
    bool matchingUvLayout = false;
    MatShape::ObjAxes axes;
    // Cloth triangles whose corners weld into fewer than three vertices are left out.
    bool dropDegenerate = true;
    // The cloth as one object: no group line per piece.
    bool singleObject = false;
    // OBJ, MTL and pictures packed into one zip archive beside the OBJ path.
    bool zip = false;
};

// Writes render shapes of the scene as Wavefront OBJ with an MTL library
// beside it: one file, one file per frame of a cloth animation, or the base
// mesh of a vertex cache. Every file is written aside and replaces its
// target only when whole; a file that cannot be written makes the export
// false.
class ObjExporter {
public:
    // cloth may be null: then no shape is treated as cloth.
    ObjExporter(GarmentCloth* cloth, const ObjExportOptions& options);

    // One OBJ file (animation null) or frames first..last of the animation
    // as path_0000001.obj ... (animation given: only the cloth is written),
    // then the MTL file and, with zip, the archive. Nothing is written for
    // an empty shape list.
    bool Export(const QString& path, const std::vector<MatShape*>& shapes, const DeformableBodyAnimation* animation,
                uint64_t firstFrame, uint64_t lastFrame);
    // The OBJ and MTL files (and with zip the archive) of a vertex cache's
    // base mesh beside cachePath: every cloth piece in the cloth's order.
    // writtenVertexCount is the number of cloth "v" lines, maps the cloth
    // numbering the cache frames follow. False without cloth, with a cloth
    // of another vertex count than vertexCount, or when a file failed.
    bool ExportCacheBaseMesh(const QString& cachePath, uint32_t vertexCount, uint32_t& writtenVertexCount,
                             MatShape::ObjPatternMaps& maps, std::vector<MatShape*>& shapes);

    // One OBJ file naming mtlName in its "mtllib" line.
    bool WriteObjFile(const QString& path, const QString& mtlName, const std::vector<MatShape*>& shapes);
    // The MTL file of the materials; the pictures they use are saved beside
    // it (when they hold pixels) and their full paths collected.
    bool WriteMtlFile(const QString& path, const std::vector<Material*>& materials, std::set<QString>& texturePaths);
    // The distinct materials of the shapes' meshes, in the order of their
    // identities.
    static void CollectMaterials(const std::vector<MatShape*>& shapes, std::vector<Material*>& out);
    // The file of frame index frame of a sequence: "coat.obj" and 0 give
    // "coat_0000001.obj".
    static QString SequenceFileName(const QString& path, uint64_t frame);
    // The render shapes of the cloth's pieces, in the cloth's order.
    std::vector<MatShape*> ClothShapes() const;

    const MatShape::ObjPatternMaps& GetMaps() const { return m_maps; }

private:
    bool IsClothShape(const MatShape* shape) const;
    // The cloth pieces among the shapes in the cloth's order, and the others.
    void SplitShapes(const std::vector<MatShape*>& shapes, std::vector<MatShape*>& clothShapes,
                     std::vector<MatShape*>& otherShapes) const;
    // The numbering, normals and 2D box of the cloth pieces among the shapes.
    void PrepareCloth(const std::vector<MatShape*>& clothShapes);
    // The normals alone, for pieces that moved since PrepareCloth.
    void UpdateClothNormals(const std::vector<MatShape*>& clothShapes);
    // The file of prepared shapes: its text is built in memory and written
    // at once.
    bool WriteFile(const QString& path, const QString& mtlName, const std::vector<MatShape*>& clothShapes,
                   const std::vector<MatShape*>& otherShapes);
    bool WriteBody(QIODevice& file, const std::vector<MatShape*>& clothShapes,
                   const std::vector<MatShape*>& otherShapes);
    bool WriteZip(const QString& objPath, const QString& mtlPath, const std::set<QString>& texturePaths,
                  const QStringList& objFiles);

    GarmentCloth* m_cloth;
    ObjExportOptions m_options;
    bool m_mirrored = false;
    MatShape::ObjPatternMaps m_maps;
    vec2 m_boxMin;
    vec2 m_boxMax;
    // One file's text; a sequence reuses its room frame after frame.
    QByteArray m_text;
};

}  // namespace Tandrel
