#include "Dialog/LengthBoxes.h"

#include "Ingredient/Library/Library.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace Tandrel {

void SetUpLengthBox(QDoubleSpinBox& box, QLabel* unitLabel, float millimetres,
                    QAbstractSpinBox::CorrectionMode correction)
{
    const Library& library = Library::Instance();
    box.setRange(library.ToDisplayUnit(kMinShapeLength), library.ToDisplayUnit(kMaxShapeLength));
    box.setCorrectionMode(correction);
    box.setValue(library.ToDisplayUnit(millimetres));
    if (unitLabel != nullptr)
        unitLabel->setText(library.GetDisplayUnitText());
}

void FocusWithTextSelected(QAbstractSpinBox& box)
{
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
}

}  // namespace Tandrel
