/*
 * A checked cast tells pattern pieces from other 2D meshes.
 */
#include "Ingredient/ClothShape.h"

#include "PatternEditor/Pattern.h"

namespace Tandrel {

Pattern* ClothShape::GetSourcePattern() const
{
    return dynamic_cast<Pattern*>(m_sourceMesh);
}

}  // namespace Tandrel
