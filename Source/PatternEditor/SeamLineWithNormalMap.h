#pragma once

namespace Tandrel {

// The detailed seam strip with a normal map that a shape builds from its
// outline; the shape owns it and deletes it through this destructor.
class SeamLineWithNormalMap {
public:
    SeamLineWithNormalMap() = default;
    SeamLineWithNormalMap(const SeamLineWithNormalMap&) = delete;
    SeamLineWithNormalMap& operator=(const SeamLineWithNormalMap&) = delete;
    virtual ~SeamLineWithNormalMap() = default;
};

}  // namespace Tandrel
