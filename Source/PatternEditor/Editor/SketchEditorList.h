/*
 * Adapts the generic element vector to sketches, passing false for ownership unless the caller
 * asks for it.
 */
#pragma once

#include "Ingredient/TransformerVector.h"
#include "PatternEditor/Editor/SketchEditor.h"

namespace Tandrel {

// The document's sketch layers.
class SketchEditorList : public TransformerVector<SketchEditor*> {
public:
    explicit SketchEditorList(bool ownsElements = false) : TransformerVector<SketchEditor*>(ownsElements) {}
};

}  // namespace Tandrel
