#pragma once

#include <QString>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

namespace Tandrel {

// The looks the kit's value rows share: a field is flat while idle and
// sunken while it has the focus, and keeps a text colour its owner put into
// its sheet across both. The looks themselves are rules of the application
// sheet chosen by dynamic properties, so that a focus change restyles the
// one field rather than parsing a sheet of its own and re-polishing the
// row's widgets.
class TRFieldLook {
public:
    // The state a field shows: as built, sunken while focused, flat after.
    enum class State { kRest, kSunken, kIdle };

    // The property that selects a field's look, and the ones that give a
    // row's panel frame and a spin slider's bar their looks.
    static constexpr const char* kFieldProperty = "kitField";
    static constexpr const char* kRowFrameProperty = "kitRowFrame";
    static constexpr const char* kRealFrameProperty = "kitRealFrame";
    static constexpr const char* kSliderProperty = "kitSlider";

    // The text after " color:" in the sheet, up to the next ";" (to the end
    // when none follows), blank included; empty when the sheet has no such
    // entry. A sheet that starts with "color:" carries nothing.
    static QString CarriedColour(const QString& sheet);

    // Shows the state; the field's own sheet keeps only the carried colour
    // (none when empty).
    static void Show(QWidget* field, State state, const QString& carried);

    // The field's own sheet that carries the colour: empty for none.
    static QString OwnSheet(const QWidget* field, const QString& carried);

    // An owner's sheet of the field's own replaces its look until the next
    // focus change, as when the looks were sheets of the field's own.
    static void YieldToOwnerSheet(QWidget* field, const QString& carried);

    // Sets a look property and restyles the widget and its direct children
    // alone when it changes; before the widget is first polished setting it
    // is all it takes.
    static void SetLookProperty(QWidget* widget, const char* name, const char* value);

    // The spin box's own text field.
    static QLineEdit* LineEditOf(const QAbstractSpinBox* spinBox);

    // Whole wheel notches of an angle delta, toward zero.
    static int Notches(int angleDelta) { return angleDelta / kWheelNotch; }

    static constexpr int kWheelNotch = 120;
};

}  // namespace Tandrel
