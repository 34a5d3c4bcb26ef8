#pragma once

#include "PatternEditor/Editor2D.h"

namespace Tandrel {

// A layer of free drawing with comment notes (element type 2), hung under
// the hidden sketch root of the scene.
class SketchEditor : public Editor2D {
public:
    SketchEditor() { Initialize(kElementTypeSketchEditor, QStringLiteral("Sketch_%1").arg(GetId())); }

    // Unselects every shape of the sketch.
    void UnselectShapes()
    {
        for (Transformer* shape : GetChildren()) {
            if (shape != nullptr)
                shape->UnselectSubtree();
        }
    }
};

}  // namespace Tandrel
