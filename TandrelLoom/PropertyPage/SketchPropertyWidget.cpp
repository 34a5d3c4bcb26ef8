/*
 * Builds a page of rows once, each bound by functions to the element type it reads: Element and
 * MatMesh for the identity group, Shape2D for the stroke group. The page keeps no copy of a value
 * itself; the stroke rows carry both a setter and a getter, while the identity rows carry a getter
 * alone. Later selections go through UpdateFromSelection, which refills the same rows.
 */
#include "PropertyPage/SketchPropertyWidget.h"

#include "Ingredient/Element.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TREditColorT.h"
#include "PropertyGrid/TREditorT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <QSignalBlocker>

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::MatMesh;
using Tandrel::Shape2D;
using Tandrel::TRPropertyItem;

namespace {

// The thickness row offers 0.1 mm to 10 mm in the unit the page was built in.
constexpr float kThinnestStrokeMm = 0.1f;
constexpr float kThickestStrokeMm = 10.0f;
constexpr int kStrokeDecimals = 2;
constexpr Tandrel::ColorType kStrokeColourType = 4;

QString TrSketch(const char* text)
{
    return QCoreApplication::translate("SketchPropertyWidget", text);
}

// The empty first argument stands where an editable row has its setter, so a row made here has
// nothing to write an element with. The readOnly flag is separate and only decides whether the
// editor itself is locked.
template <typename Model>
Tandrel::TREditorT<Model, QString>* ReadOnlyText(std::function<QString(Model&)> getter, const QString& caption,
                                                 QWidget* parent, bool readOnly)
{
    auto* row = new Tandrel::TREditorT<Model, QString>({}, std::move(getter), caption, parent);
    if (readOnly)
        row->SetReadOnly(true);
    return row;
}

}  // namespace

SketchPropertyWidget::SketchPropertyWidget(QWidget* parent)
    : PropertyEditorUtil(parent)
{
    SetupFrame(this, TrSketch("SketchProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);

    TRPropertyItem* basic = AddGroup(TrSketch("Basic Info"));
    AddSubRowBuiltInPlace(basic, true, [](QWidget* row) {
        return ReadOnlyText<Element>([](Element& element) { return QString::number(element.GetId()); },
                                     TrSketch("ID"), row, true);
    });
    AddSubRowBuiltInPlace(basic, true, [](QWidget* row) {
        return ReadOnlyText<Element>([](Element& element) { return element.GetName(); }, TrSketch("Name"), row, true);
    });
    AddSubRowBuiltInPlace(basic, true, [](QWidget* row) {
        return ReadOnlyText<MatMesh>([](MatMesh& mesh) { return mesh.GetMeshTypeText(); }, TrSketch("Type"), row,
                                     false);
    });
    basic->ShowSubItem(true);

    TRPropertyItem* stroke = AddGroup(TrSketch("Stroke"));
    const Library& library = Library::Instance();
    AddSubRowBuiltInPlace(stroke, true, [&library](QWidget* row) {
        auto* thickness = new Tandrel::TRDoubleSpinboxT<Shape2D, float>(
            [](Shape2D& shape, float width) { shape.SetStrokeWidth(width); },
            [](Shape2D& shape) { return shape.GetStrokeWidth(); }, true, TrSketch("Thickness"), row);
        // Setting decimals and range can round or clamp the number in the box, which makes Qt emit
        // valueChanged. The blocker keeps this setup from looking like an edit by the user; it
        // ends with the lambda, so later changes are signalled normally.
        const QSignalBlocker blocker(thickness->doubleSpinBox);
        thickness->doubleSpinBox->setDecimals(kStrokeDecimals);
        thickness->SetRange(library.ToDisplayUnit(kThinnestStrokeMm), library.ToDisplayUnit(kThickestStrokeMm));
        return thickness;
    });
    AddSubRowBuiltInPlace(stroke, true, [](QWidget* row) {
        return new Tandrel::TREditColorT<Shape2D>(&Shape2D::SetStrokeColor, &Shape2D::GetStrokeColor, TrSketch("Color"),
                                                  kStrokeColourType, true, 0, row);
    });
    AddSubRowBuiltInPlace(stroke, true, [](QWidget* row) {
        // The list function ignores the shape it is given, because the line style names are the
        // same for each stroke.
        return new Tandrel::TRComboBoxT<Shape2D, int>(
            &Shape2D::SetLineStyle, &Shape2D::GetLineStyle, [](Shape2D&) { return Shape2D::GetLineStyleNames(); },
            TrSketch("Line Type"), row);
    });
    stroke->ShowSubItem(true);
    AddSpacer(GetBaseLayout());
}

SketchPropertyWidget::~SketchPropertyWidget() = default;

void SketchPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    // The rows are read again only when ShowForSelection accepts the selection; otherwise they
    // keep what they last showed.
    if (ShowForSelection(elements))
        UpdateEditors();
}
