#include "Ingredient/IndexedMesh.h"

namespace Tandrel {

QString IndexedMesh::GetPrimitiveName() const
{
    switch (m_mode) {
    case kLines:
        return QStringLiteral("LINE");
    case kLineStrip:
        return QStringLiteral("LINE STRIP");
    case kTriangles:
        return QStringLiteral("TRIANGLE");
    case kTriangleFan:
        return QStringLiteral("TRIANGLE FAN");
    case kPolygon:
        return QStringLiteral("POLYGON");
    default:
        return QStringLiteral("TRIANGLE STRIP");
    }
}

}  // namespace Tandrel
