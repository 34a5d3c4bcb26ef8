#pragma once

#include <QString>
#include <functional>
#include <vector>

class PropertyEditorUtil;

namespace Tandrel {
class Element;
class Shape2D;
class TREditor;
class TRPropertyItem;
}  // namespace Tandrel

// The rows the pattern page and the shape page share: the selected lines'
// length and elasticity, and the fold of internal fold lines.
class ShapeRowBuilder {
public:
    // The read-only "Line Length" row and the "Elastic" row with its
    // "Strength", "Ratio" and "Length" rows, under the group or, without
    // one, on the page's base layout. refresh runs after an edit of "Ratio"
    // or "Length", which change each other.
    static Tandrel::TREditor* AddLineRows(PropertyEditorUtil& page, Tandrel::TRPropertyItem* group,
                                          const QString& unitSuffix, const std::function<void()>& refresh);
    // "Fold Strength", "Fold Angle" and "Fold Rendering" under the group.
    static void AddFoldRows(PropertyEditorUtil& page, Tandrel::TRPropertyItem* group,
                            void (Tandrel::Shape2D::*setFoldRendering)(bool));
    // The summed length of the selected outline lines of every shape, in
    // the display unit with two decimals and the unit's text: "125.40mm".
    static QString SelectedLinesLengthText(const std::vector<Tandrel::Element*>& elements);
    // " (mm)" in the unit of the moment.
    static QString UnitSuffix();
};
