#pragma once

#include "Common/StlMesh.h"
#include "Math/vec3.h"

#include <QString>
#include <vector>

namespace Tandrel {

class TextScanner;

// Reads an ASCII STL file into one indexed mesh, welding corners whose
// coordinates are equal bit for bit (0 and -0 alike) into one position, in
// order of first appearance. All the work happens in the constructor. A
// binary STL file is refused with a message and m_binary set; a text that
// gives no facet, ends inside one or holds a coordinate that is no finite
// number is refused with a message naming the file.
class StlLoader {
public:
    // The axis choices act as for OBJ files; scale applies unless autoUnits
    // is set, which takes the coordinates as they are.
    StlLoader(const QString& path, float scale, bool autoUnits, int axisX, int axisY, int axisZ, bool negateX,
              bool negateY, bool negateZ);

    bool m_loaded = false;
    bool m_binary = false;  // refused as binary; the message was shown
    std::vector<vec3> m_positions;
    std::vector<vec3> m_normals;  // one per facet line with a normal; not indexed
    std::vector<StlMesh> m_meshes;

private:
    enum Keyword { kVertex, kNormal, kEndLoop, kOther, kEndOfLine, kBinary };
    // What a text read that did not look binary found wrong with the file.
    enum class Damage { kNone, kCut, kNotANumber };
    static Keyword ReadKeyword(TextScanner& scanner);
    Damage Read(TextScanner& scanner, float scale, const int axis[3], const bool negate[3]);
    static void ReportProgress(int percent);
};

}  // namespace Tandrel
