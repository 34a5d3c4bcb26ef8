#include "Avatar/SkinController.h"

#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"

namespace Tandrel {

bool SkinController::BindShape(Shape& shape)
{
    m_boundShape = &shape;
    m_vertexCount = shape.GetPositions().size();
    m_valid = shape.GetMeshCount() > 0;
    for (std::size_t i = 0; i < shape.GetMeshCount(); ++i) {
        const uint32_t mode = shape.GetMesh(i)->GetMode();
        if (mode == IndexedMesh::kLines || mode == IndexedMesh::kLineStrip)
            m_valid = false;
    }
    return m_valid;
}

}  // namespace Tandrel
