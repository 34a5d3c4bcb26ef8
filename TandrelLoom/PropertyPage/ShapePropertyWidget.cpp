/*
 * Builds the rows of the shape page once, in the constructor, and refills them when the selection
 * changes or an edit of the ratio or length ends. ShapeRowBuilder supplies the line and fold rows;
 * the line length text and the visibility of the fold group are worked out here from the elements
 * the base class holds.
 */
#include "PropertyPage/ShapePropertyWidget.h"

#include "Ingredient/ElementType.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyPage/ShapeRowBuilder.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <algorithm>

using Tandrel::Element;

ShapePropertyWidget::ShapePropertyWidget(QWidget* parent) : PropertyEditorUtil(parent)
{
    SetupFrame(this, QCoreApplication::translate("ShapePropertyWidget", "ShapePropertyWidget"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    AddRowBuiltInPlace(GetBaseLayout(), true, [](QWidget* row) {
        return new Tandrel::TREditorT<Element, QString>(
            [](Element& element, const QString& name) { element.SetName(name); },
            [](Element& element) { return element.GetName(); },
            QCoreApplication::translate("ShapePropertyWidget", "Name"), row);
    });
    // The null group puts these rows straight on the base layout.
    m_lineLength = ShapeRowBuilder::AddLineRows(*this, nullptr, ShapeRowBuilder::UnitSuffix(),
                                                [this] { OnEditingFinished(); });
    m_foldGroup = AddGroup(QCoreApplication::translate("ShapePropertyWidget", "Fold"));
    // Here the flag goes on patterns too.
    ShapeRowBuilder::AddFoldRows(*this, m_foldGroup, &Tandrel::Shape2D::SetFoldRendering);
    m_foldGroup->ShowSubItem(true);
    AddSpacer(GetBaseLayout());
}

ShapePropertyWidget::~ShapePropertyWidget() = default;

void ShapePropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    // A false result ends the update before a row is read.
    if (!ShowForSelection(elements))
        return;
    UpdateEditors();
    const std::vector<Element*> live = GetElements();
    // One element of this type is enough to show the group, whatever else is selected.
    m_foldGroup->setVisible(std::any_of(live.begin(), live.end(), [](const Element* element) {
        return element != nullptr && element->GetType() == Tandrel::kElementTypeShape2D;
    }));
    // This row was built unregistered and without a getter, so its text has to be set here on each
    // update.
    m_lineLength->SetText(ShapeRowBuilder::SelectedLinesLengthText(live));
}

void ShapePropertyWidget::OnEditingFinished()
{
    UpdateFromSelection(GetElements());
}
