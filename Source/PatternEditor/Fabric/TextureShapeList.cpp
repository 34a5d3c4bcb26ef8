#include "PatternEditor/Fabric/TextureShapeList.h"

#include "PatternEditor/Fabric/TextureShape.h"

namespace Tandrel {

// Defined here, where the shapes an owning list deletes are complete.
TextureShapeList::~TextureShapeList() = default;

}  // namespace Tandrel
