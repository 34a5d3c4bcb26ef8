/*
 * Adds the candidate shape to a throwaway copy of the pattern, as a child and in both internal
 * shape lists, and returns the verdict of validating that copy.
 */
#include "PatternEditor/Model/InnerShapeTrial.h"

#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

bool PatternAcceptsInnerShape(Pattern& pattern, const std::vector<vec2>& points,
                              const std::vector<int32_t>& kinds, bool closed, bool hole)
{
    Pattern trial(pattern, false, vec2(0.0f, 0.0f), false, false, false, true);
    auto* trialShape = new Shape2D(points, kinds, &trial, closed, hole);
    trial.AddChild(trialShape);
    trial.GetInternalShapes().push_back(trialShape);
    trial.GetAllInternalShapes().push_back(trialShape);
    const bool valid = trial.Validate(true);
    // A copy whose lists do not own their shapes leaves this one to us.
    if (!trial.GetAllInternalShapes().OwnsElements()) {
        // The pointer leaves the tree and both lists before the delete, or the copy would be
        // destroyed holding a dangling one.
        trial.RemoveChild(trialShape);
        trial.GetInternalShapes().pop_back();
        trial.GetAllInternalShapes().pop_back();
        delete trialShape;
    }
    return valid;
}

}  // namespace Tandrel
