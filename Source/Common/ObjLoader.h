#pragma once

#include "Common/MtlLoader.h"
#include "Common/ObjMesh.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Tandrel {

class TextScanner;

// Reads a Wavefront OBJ file, and the MTL libraries it names, into plain
// lists; all the work happens in the constructor. The reader is tolerant:
// statements it does not know are skipped. It refuses (m_loaded false) a
// file without faces or without positions, one whose faces name a position
// it does not hold, and one with a position that is not finite.
//
// After a successful read every mesh has position indices, its texture
// coordinate and normal index lists are empty or one per corner, and every
// index lies inside the list it points into.
class ObjLoader {
public:
    // axisX/Y/Z choose the file component that becomes x, y and z (0 x,
    // 1 y, 2 z), each negated on request. scale applies to positions unless
    // autoUnits asks for the unit to be guessed from the model's size.
    ObjLoader(const QString& path, float scale, bool loadMaterials, bool autoUnits, int axisX, int axisY, int axisZ,
              bool negateX, bool negateY, bool negateZ);
    virtual ~ObjLoader() = default;

    // Triangulates every mesh in order; false at the first that fails.
    bool TriangulateMeshes();
    uint32_t GetFaceCount() const;

    bool m_loaded = false;
    MtlLoader m_mtlLoader;
    std::vector<vec3> m_positions;
    std::vector<vec3> m_normals;
    std::vector<vec2> m_texCoords;
    std::vector<ObjMesh> m_meshes;

private:
    struct AxisMapping {
        int axis[3];
        bool negate[3];
        vec3 Apply(const vec3& v) const;
    };
    enum Keyword { kComment, kPosition, kNormal, kTexCoord, kFace, kGroup, kMaterialLibrary, kUseMaterial, kEndOfLine, kOther };
    static Keyword ReadKeyword(TextScanner& scanner);
    void ReadFace(TextScanner& scanner, ObjMesh& mesh) const;
    bool CheckMeshes();
    void DetectUnits();
    void ClampIndices();
    static void ReportProgress(int percent);

    bool m_unusablePosition = false;
};

}  // namespace Tandrel
