#pragma once

#include <QString>

class QAbstractSpinBox;
class QLineEdit;

namespace Tandrel {

// The looks the kit's value rows share: a field is flat while idle and
// sunken while it has the focus, and keeps a text colour its owner put into
// its sheet across both.
class TRFieldLook {
public:
    // The text after " color:" in the sheet, up to the next ";" (to the end
    // when none follows), blank included; empty when the sheet has no such
    // entry. A sheet that starts with "color:" carries nothing.
    static QString CarriedColour(const QString& sheet);

    // The sunken look: %1 field, %2 left and top border, %3 right and bottom
    // border, %4 the carried colour. The second template is used when a
    // colour is carried.
    static QString Sunken(const char* plainTemplate, const char* colouredTemplate, const QString& carried);

    // The idle look: %1 the carried colour in the second template.
    static QString Idle(const char* plainTemplate, const char* colouredTemplate, const QString& carried);

    // The spin box's own text field.
    static QLineEdit* LineEditOf(const QAbstractSpinBox* spinBox);

    // Whole wheel notches of an angle delta, toward zero.
    static int Notches(int angleDelta) { return angleDelta / kWheelNotch; }

    static constexpr int kWheelNotch = 120;
};

}  // namespace Tandrel
