/*
 * Adds name and matrix rows to the page passed in, keeping no state: each row holds a getter, and
 * the matrix rows turn the node's matrix into text through MatrixRowText whenever they are read.
 */
#include "PropertyPage/GeneralRowBuilder.h"

#include "Ingredient/Element.h"
#include "Ingredient/Transformer3D.h"
#include "Math/mat4.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyGrid/TREditorT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>

using Tandrel::Element;
using Tandrel::Transformer3D;

namespace {

constexpr int kMatrixRows = 3;
constexpr int kMatrixColumns = 4;
constexpr int kMatrixDecimals = 3;

}  // namespace

void GeneralRowBuilder::AddNameRow(PropertyEditorUtil& page)
{
    page.AddRowBuiltInPlace(page.GetBaseLayout(), true, [](QWidget* row) {
        return new Tandrel::TREditorT<Element, QString>([](Element& element, QString text) { element.SetName(text); },
                                                        [](Element& element) { return element.GetName(); },
                                                        Tr("Name"), row);
    });
}

Tandrel::TRPropertyItem* GeneralRowBuilder::AddMatrixGroup(PropertyEditorUtil& page)
{
    Tandrel::TRPropertyItem* group = page.AddGroup(Tr("Matrix"));
    for (int row = 0; row < kMatrixRows; ++row) {
        page.AddSubRowBuiltInPlace(group, true, [row](QWidget* rowWidget) {
            // No setter is given, so nothing can be written back; the getter captures row by value
            // because it outlives the loop.
            return new Tandrel::TREditorT<Transformer3D, QString>(
                {}, [row](Transformer3D& node) { return MatrixRowText(node.GetLocalMatrix(), row); },
                Tr("Row %1").arg(row), rowWidget);
        });
    }
    return group;
}

QString GeneralRowBuilder::MatrixRowText(const Tandrel::mat4& matrix, int row)
{
    QString text = QStringLiteral("%1 %2 %3 %4");
    // Each arg() fills the lowest marker left, so columns land from left to right: row 1 takes
    // elements 1, 5, 9 and 13, and 0.5 prints as 0.500.
    for (int column = 0; column < kMatrixColumns; ++column)
        text = text.arg(double(matrix[column * kMatrixColumns + row]), 0, 'f', kMatrixDecimals);
    return text;
}

QString GeneralRowBuilder::Tr(const char* text)
{
    return QCoreApplication::translate("PropertyEditorWidget", text);
}
