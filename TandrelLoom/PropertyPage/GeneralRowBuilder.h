#pragma once

#include <QString>

class PropertyEditorUtil;

namespace Tandrel {
class TRPropertyItem;
struct mat4;
}  // namespace Tandrel

// Rows that the general element page and the avatar page share: the
// element's name and the collapsed group of a 3D node's local matrix.
class GeneralRowBuilder {
public:
    // "Name": every selected element's name, edited with one record.
    static void AddNameRow(PropertyEditorUtil& page);
    // "Matrix" with "Row 0" to "Row 2", display-only, left collapsed.
    static Tandrel::TRPropertyItem* AddMatrixGroup(PropertyEditorUtil& page);
    // One row of a column-major matrix: "%1 %2 %3 %4", three decimals.
    static QString MatrixRowText(const Tandrel::mat4& matrix, int row);
    // A caption translated in the general page's context.
    static QString Tr(const char* text);
};
