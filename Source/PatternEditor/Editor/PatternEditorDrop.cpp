// Fabrics, fabric files, images and topstitch presets dropped on the pattern
// window (or on a pattern in the 3D window): applied to the pattern under the
// drop and the patterns selected with it, in one undo step.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/MessageBox.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Undo/UpdateLevel.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"

#include <QCoreApplication>

namespace Tandrel {

namespace {

constexpr uint32_t kDropPixels = 4;
constexpr int kStitchPresetUpdateLevel = kUpdateNewClothRearranged;

QString FabricMissingMessage()
{
    return QCoreApplication::translate("PatternEditor", "No selected shapes. Please pick a shape to load the fabric.");
}

// The target and its selected fabric siblings.
std::vector<FabricShape2D*> ReceivingShapes(Shape2D* target)
{
    std::vector<FabricShape2D*> shapes;
    if (auto* fabricShape = dynamic_cast<FabricShape2D*>(target))
        fabricShape->CollectSelectedSiblings(shapes);
    return shapes;
}

}  // namespace

Shape2D* PatternEditor::PickDropTarget(const vec2& dropPoint, const QString& missingMessage)
{
    m_PickedShape = dynamic_cast<Shape2D*>(Pick(dropPoint, m_Camera.PixelsToWorldLength(kDropPixels), false,
                                                Shape2D::kPickLines | Shape2D::kPickInterior, &m_Camera));
    Shape2D* target = FindPickedShapeOwner();
    if (target == nullptr) {
        ShowInformationMessage(missingMessage);
        return nullptr;
    }
    if (!target->IsSelected())
        target->SelectExclusive();
    return target;
}

void PatternEditor::DropFabric(Fabric* fabric, const vec2& dropPoint)
{
    // A list row that names no fabric changes nothing.
    if (fabric == nullptr)
        return;
    Shape2D* target = PickDropTarget(dropPoint, FabricMissingMessage());
    if (target == nullptr || target->GetType() == kElementTypePrintTexture)
        return;
    AssignFabric(ReceivingShapes(target), fabric);
}

void PatternEditor::DropFabricFile(const QString& path, const vec2& dropPoint)
{
    std::vector<ElementSelectionState> before;
    Library::Instance().CollectSelectionStates(before);
    Shape2D* target = PickDropTarget(dropPoint, FabricMissingMessage());
    if (target == nullptr || target->GetType() == kElementTypePrintTexture)
        return;
    LoadFabricOntoShapes(path, ReceivingShapes(target), before);
}

void PatternEditor::DropTextureFile(const QString& path, const vec2& dropPoint, uint32_t face)
{
    Shape2D* target = PickDropTarget(
        dropPoint,
        QCoreApplication::translate("PatternEditor", "No selected shapes. Please pick a shape to load the texture."));
    if (target != nullptr)
        Library::Instance().LoadTextureToSelectedFabrics(target, path, face);
}

void PatternEditor::ApplyStitchPresetFile(const QString& path)
{
    StitchProperty preset;
    if (!preset.LoadPreset(path))
        return;
    std::vector<Element*> selected;
    CollectSelected(selected);
    std::vector<StitchProperty*> stitches;
    std::vector<StitchProperty> before;
    for (Element* element : selected) {
        auto* stitch = dynamic_cast<StitchProperty*>(element);
        if (stitch == nullptr)
            continue;
        stitches.push_back(stitch);
        before.push_back(stitch->GetProperty());
    }
    if (!stitches.empty()) {
        for (StitchProperty* stitch : stitches)
            stitch->SetProperty(preset.GetProperty());
        PushUndo(new UnReSetParameter<StitchProperty, StitchProperty>(
            this, stitches, before, &StitchProperty::GetProperty, &StitchProperty::SetProperty,
            kStitchPresetUpdateLevel));
    }
    Library::Instance().UpdatePropertyPanel(selected);
}

void PatternEditor::AssignFabricToSelectedSiblings(Shape2D* shape, Fabric* fabric)
{
    if (fabric == nullptr)
        return;
    AssignFabric(ReceivingShapes(shape), fabric);
}

void PatternEditor::LoadFabricFileToSelectedSiblings(Shape2D* shape, const QString& path)
{
    std::vector<ElementSelectionState> before;
    Library::Instance().CollectSelectionStates(before);
    LoadFabricOntoShapes(path, ReceivingShapes(shape), before);
}

}  // namespace Tandrel
