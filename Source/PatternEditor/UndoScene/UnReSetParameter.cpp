// The property records the editors, pages and commands make, compiled once
// here so that every pair is known to build.
#include "PatternEditor/UndoScene/UnReSetParameter.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "Math/vec3.h"
#include "Math/vec4.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/UndoScene/UnReSetPatternListParameter.h"

#include <QColor>
#include <QString>

namespace Tandrel {

// Each of these definitions compiles all ordinary members of the class for its pair, Undo and
// ApplyUpdateLevel included. The constructor is a template of its own and stays out, so whether a
// getter and setter fit the pair is checked only where a record is made. Model must be a complete
// type here, because the class asks whether it derives from Element and whether it is polymorphic.
template class UnReSetParameter<Pattern, bool>;
template class UnReSetParameter<Pattern, int>;
template class UnReSetParameter<Pattern, float>;
template class UnReSetParameter<Pattern, unsigned int>;
template class UnReSetParameter<Pattern, QString>;
// ApplyUpdateLevel picks its rule by run-time type. In a Shape2D record led by a live Pattern,
// shapes that are not patterns fail the cast and Raise ignores the null. A pending level of 1
// under a record of level 3 becomes 3, while a pending 4 stays 4.
template class UnReSetParameter<Shape2D, int>;
template class UnReSetParameter<Shape2D, bool>;
template class UnReSetParameter<Shape2D, float>;
template class UnReSetParameter<Shape2D, QColor>;
// The value of one object is a whole vector here, so the record holds a vector of vectors with one
// inner vector per shape. The size check compares the outer count only.
template class UnReSetParameter<Shape2D, std::vector<bool>>;
template class UnReSetParameter<Shape2D, std::vector<int>>;
template class UnReSetParameter<Shape2D, std::vector<float>>;
template class UnReSetParameter<PrintTexture, int>;
template class UnReSetParameter<Fabric, QString>;
template class UnReSetParameter<Fabric, int>;
template class UnReSetParameter<Fabric, float>;
template class UnReSetParameter<Fabric, bool>;
template class UnReSetParameter<Material, bool>;
template class UnReSetParameter<Material, int>;
template class UnReSetParameter<Material, QColor>;
template class UnReSetParameter<Material, vec3>;
template class UnReSetParameter<Material, vec4>;
// Model and Value are the same type: the record keeps full copies of the property object and the
// setter receives a copy of all of it at once.
template class UnReSetParameter<StitchProperty, StitchProperty>;
template class UnReSetParameter<StitchProperty, int>;
template class UnReSetParameter<StitchProperty, float>;
template class UnReSetParameter<OuterLineStitchShape2D, int>;
template class UnReSetParameter<OuterLineStitchShape2D, bool>;
template class UnReSetParameter<SeamLinePair, int>;
template class UnReSetParameter<SeamLinePair, bool>;
template class UnReSetParameter<Element, QString>;
template class UnReSetParameter<MatMesh, QString>;
template class UnReSetParameter<Transformer3D, QString>;
template class UnReSetParameter<Transformer3D, float>;
template class UnReSetParameter<Arrangement, int>;
template class UnReSetParameter<Pan, QString>;
template class UnReSetParameter<Pan, float>;
// For a Model that does not derive from Element, Live returns the stored pointer without a handle
// check, so such an object has to outlive the record.
template class UnReSetParameter<Editor2D, bool>;
template class UnReSetParameter<Editor2D, float>;
template class UnReSetParameter<PatternEditor, bool>;
template class UnReSetParameter<WindController, bool>;
template class UnReSetParameter<WindController, int>;
template class UnReSetParameter<WindController, float>;
template class UnReSetParameter<SimulationProperties, int>;
template class UnReSetParameter<SimulationProperties, float>;
template class UnReSetParameter<SimulationProperties, unsigned int>;
template class UnReSetParameter<SimulationProperties, bool>;
template class UnReSetParameter<SimulationProperties, SimulationProperties::Settings>;
template class UnReSetPatternListParameter<int>;

}  // namespace Tandrel
