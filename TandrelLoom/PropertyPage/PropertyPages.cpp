/*
 * Ties a selection kind to a page of the property dock and makes the widget for a page.
 * PropertyPageOfKind searches a constant table and MakePropertyPage switches on the page, so
 * neither keeps state between calls. The two meet only in the PropertyPage value: Shape, Fabric,
 * Simulation and Sketch can be built here although no table row leads to them.
 */
#include "PropertyPage/PropertyPages.h"

#include "PropertyPage/AvatarPropertyWidget.h"
#include "PropertyPage/FabricPropertyWidget.h"
#include "PropertyPage/PatternPropertyWidget.h"
#include "PropertyPage/PrintTexturePropertyWidget.h"
#include "PropertyPage/PropertyEditorWidget.h"
#include "PropertyPage/ShapePropertyWidget.h"
#include "PropertyPage/SimulationPropertyWidget.h"
#include "PropertyPage/SketchPropertyWidget.h"
#include "PropertyPage/StitchPropertyWidget.h"

#include "Ingredient/ElementType.h"
#include "Ingredient/FeatureSwitches.h"

#include <algorithm>
#include <iterator>

namespace {

struct KindPage {
    int kind;
    PropertyPage page;
};

// The selection kinds of a 2D shape, in the place of its element type: a
// whole piece, a shape, a point, a line.
constexpr int kKindPiece = 16;
constexpr int kKindShape = 17;
constexpr int kKindPoint = 18;
constexpr int kKindLine = 19;
// Codes no class of the model sets; an element carrying one still finds the
// page it always did.
constexpr int kKindUnassignedShape = 15;
constexpr int kKindUnassignedGeneral = 26;
constexpr int kKindUnassignedStitch = 27;

// The search stops at the first row that matches, so a kind entered twice would get the page of
// its upper row. Otherwise the order of the rows has no effect.
constexpr KindPage kKindPages[] = {
    {Tandrel::kElementTypePatternEditor, PropertyPage::General},
    {Tandrel::kElementTypeTransformer, PropertyPage::Avatar},
    {Tandrel::kElementTypeWindController, PropertyPage::General},
    {Tandrel::kElementTypeLight, PropertyPage::General},
    {kKindUnassignedShape, PropertyPage::Pattern},
    {kKindPiece, PropertyPage::Pattern},
    {kKindShape, PropertyPage::Pattern},
    {kKindPoint, PropertyPage::Pattern},
    {kKindLine, PropertyPage::Pattern},
    {Tandrel::kElementTypeSeamLinePair, PropertyPage::General},
    {Tandrel::kElementTypeMatShape, PropertyPage::Avatar},
    {Tandrel::kElementTypeMatMesh, PropertyPage::Avatar},
    {Tandrel::kElementTypePrintTexture, PropertyPage::PrintTexture},
    {kKindUnassignedGeneral, PropertyPage::General},
    {kKindUnassignedStitch, PropertyPage::Stitch},
    {Tandrel::kElementTypeStitchShape2D, PropertyPage::Stitch},
    {Tandrel::kElementTypePan, PropertyPage::General},
    {Tandrel::kElementTypeArrangement, PropertyPage::General},
};

}  // namespace

PropertyPage PropertyPageOfKind(int selectionKind)
{
    // The result is a plain pointer into the table, or its end pointer when no row matches; the
    // end must not be read. Kind 18, a point, stops at its own row and gives Pattern, which is
    // place 1.
    const auto* row = std::find_if(std::begin(kKindPages), std::end(kKindPages),
                                   [selectionKind](const KindPage& entry) { return entry.kind == selectionKind; });
    return row == std::end(kKindPages) ? PropertyPage::None : row->page;
}

// Only the simulation page takes the main window, and only the fabric, simulation, print texture
// and stitch pages take the dialogs.
PropertyEditorUtil* MakePropertyPage(PropertyPage page, QWidget* parent, QWidget* mainWindow,
                                     const std::function<FileDialogs&()>& dialogs)
{
    switch (page) {
    case PropertyPage::Pattern: return new PatternPropertyWidget(parent);
    case PropertyPage::Shape: return new ShapePropertyWidget(parent);
    case PropertyPage::Fabric: return new FabricPropertyWidget(parent, dialogs);
    case PropertyPage::Avatar: return new AvatarPropertyWidget(parent);
    case PropertyPage::Simulation: return new SimulationPropertyWidget(parent, mainWindow, dialogs);
    case PropertyPage::General: return new PropertyEditorWidget(parent);
    case PropertyPage::PrintTexture: return new PrintTexturePropertyWidget(parent, dialogs);
    case PropertyPage::Stitch:
        // The feature is read at the time of the call. When it is off, the break leads to the
        // plain page below.
        if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureStitches))
            return new StitchPropertyWidget(parent, dialogs);
        break;
    case PropertyPage::Sketch: return new SketchPropertyWidget(parent);
    case PropertyPage::None: break;
    }
    // A value outside the enumeration ends here too, so the caller gets a widget for its stack in
    // every case and the later pages keep their places.
    return new PropertyEditorUtil(parent);
}
