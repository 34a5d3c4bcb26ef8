#pragma once
// Set-up shared by the dialogs whose boxes take lengths: shown and typed in
// the display unit, kept in millimetres by the dialogs.
#include <QAbstractSpinBox>

class QDoubleSpinBox;
class QLabel;

namespace Tandrel {

// The smallest and largest length a typed shape may have, in millimetres.
inline constexpr float kMinShapeLength = 0.2f;
inline constexpr float kMaxShapeLength = 10000.0f;

// The box spans the shape lengths in the display unit and shows the given
// millimetres; the label shows the unit.
void SetUpLengthBox(QDoubleSpinBox& box, QLabel* unitLabel, float millimetres,
                    QAbstractSpinBox::CorrectionMode correction);
// Focus on the box with its whole text selected, so typing replaces it.
void FocusWithTextSelected(QAbstractSpinBox& box);

}  // namespace Tandrel
