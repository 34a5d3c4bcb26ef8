/*
 * Lets the user type an exact length, a distance or both, with the rows shown depending on the
 * edit mode given to the constructor. Values go into the boxes in the display unit and come back
 * as millimetres when OK is clicked. In ModeEditSewing the two boxes drive each other, each worked
 * out from the opening pair, so rounding does not build up over many edits. Shift is followed
 * through the key events of the dialog and of both boxes.
 */
#include "Dialog/DialogTranslate.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TitleBar.h"

#include <QKeyEvent>
#include <cmath>

namespace Tandrel {

namespace {

constexpr float kDistanceLimit = 10000.0f;
constexpr float kLengthLimit = 100000.0f;

void HideRow(QWidget* label, QWidget* box, QWidget* unit)
{
    label->hide();
    box->hide();
    unit->hide();
}

}  // namespace

DialogTranslate::DialogTranslate(QWidget* parent, float length, float distance, int editMode, bool shiftPressed)
    : TRDialog(parent), m_length(length), m_distance(distance), m_editMode(editMode), m_openingLength(length),
      m_openingDistance(distance)
{
    setupUi(this);
    if (editMode == PatternEditor::ModeFreeSewing)
        setWindowTitle(tr("Create Seam Line"));
    m_titleBar = InstallTitleBar(windowTitle());

    const Library& library = Library::Instance();
    distanceUnitLabel->setText(library.GetDisplayUnitText());
    lengthUnitLabel->setText(library.GetDisplayUnitText());
    // The ranges come before any setValue, since a spin box clamps a value to the range it has at
    // that time.
    distanceSpinBox->setRange(library.ToDisplayUnit(-kDistanceLimit), library.ToDisplayUnit(kDistanceLimit));
    lengthSpinBox->setRange(library.ToDisplayUnit(-kLengthLimit), library.ToDisplayUnit(kLengthLimit));

    QAbstractSpinBox* focus = distanceSpinBox;
    if (editMode == PatternEditor::ModeSegmentSewing || editMode == PatternEditor::ModeFreeSewing) {
        HideRow(distanceLabel, distanceSpinBox, distanceUnitLabel);
        lengthSpinBox->setValue(library.ToDisplayUnit(length));
        focus = lengthSpinBox;
    } else if (editMode == PatternEditor::ModeEditPattern || editMode == PatternEditor::ModeEditCurvePoint) {
        HideRow(lengthLabel, lengthSpinBox, lengthUnitLabel);
        distanceSpinBox->setValue(library.ToDisplayUnit(distance));
    } else {
        // Magnitudes are shown here, and the sign of the distance goes into m_distancePositive for
        // the coupling; 0 counts as positive.
        lengthSpinBox->setValue(library.ToDisplayUnit(std::abs(length)));
        distanceSpinBox->setValue(library.ToDisplayUnit(std::abs(distance)));
        m_distancePositive = distance >= 0.0f;
    }
    adjustSize();

    // accept runs before OnChangeDistance, yet exec returns to its caller after the whole click is
    // handled, so the members are filled by then.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogTranslate::OnChangeDistance);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(distanceSpinBox, &QDoubleSpinBox::valueChanged, this, &DialogTranslate::OnChangeInputDistanceValue);
    connect(lengthSpinBox, &QDoubleSpinBox::valueChanged, this, &DialogTranslate::OnChangeInputTotalLengthValue);
    FocusWithTextSelected(*focus);
    // The boxes keep the keys they are typed; Shift is followed there too.
    distanceSpinBox->installEventFilter(this);
    lengthSpinBox->installEventFilter(this);
    InstallSpinBoxFilters();
    // A Shift pressed before the dialog opened may send no key press here, so the caller passes
    // its state; TrackShift then catches the release.
    m_shiftPressed = shiftPressed;
}

DialogTranslate::~DialogTranslate() = default;

void DialogTranslate::OnChangeDistance()
{
    const Library& library = Library::Instance();
    // A hidden box holds 0, so the member of a hidden row comes back as 0.
    if (distanceSpinBox->hasAcceptableInput())
        m_length = library.FromDisplayUnit(static_cast<float>(lengthSpinBox->value()));
    if (distanceSpinBox->hasAcceptableInput() && lengthSpinBox->hasAcceptableInput()) {
        m_distance = library.FromDisplayUnit(static_cast<float>(distanceSpinBox->value()));
        m_length = library.FromDisplayUnit(static_cast<float>(lengthSpinBox->value()));
    }
}

// The paired line's length is the opening length minus the opening distance. Opening at 120 and 20
// it is 100, so a typed 30 gives 130. Opening at 80 and -20 it is also 100 but the sign is -1, so
// 30 gives 70.
void DialogTranslate::OnChangeInputDistanceValue(double value)
{
    if (m_editMode != PatternEditor::ModeEditSewing)
        return;
    const Library& library = Library::Instance();
    const float sign = m_distancePositive ? 1.0f : -1.0f;
    // Blocked, or the length box would answer by writing a rounded value back into the box being
    // typed in.
    const QSignalBlocker quiet(lengthSpinBox);
    lengthSpinBox->setValue(library.ToDisplayUnit(m_openingLength - m_openingDistance +
                                                  sign * library.FromDisplayUnit(static_cast<float>(value))));
}

// The inverse of the distance slot: opening at 120 and 20, a typed 130 gives 30. The sign stays as
// it opened, so a length of 95 shows -5.
void DialogTranslate::OnChangeInputTotalLengthValue(double value)
{
    if (m_editMode != PatternEditor::ModeEditSewing)
        return;
    const Library& library = Library::Instance();
    const float sign = m_distancePositive ? 1.0f : -1.0f;
    const QSignalBlocker quiet(distanceSpinBox);
    distanceSpinBox->setValue(library.ToDisplayUnit(
        sign * (library.FromDisplayUnit(static_cast<float>(value)) - m_openingLength + m_openingDistance)));
}

bool DialogTranslate::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == distanceSpinBox || watched == lengthSpinBox) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        TrackShift(static_cast<const QKeyEvent&>(*event));
    return TRDialog::eventFilter(watched, event);
}

void DialogTranslate::keyPressEvent(QKeyEvent* event)
{
    TrackShift(*event);
    TRDialog::keyPressEvent(event);
}

void DialogTranslate::keyReleaseEvent(QKeyEvent* event)
{
    TrackShift(*event);
    TRDialog::keyReleaseEvent(event);
}

void DialogTranslate::TrackShift(const QKeyEvent& event)
{
    // The press test wants Shift as the sole modifier, so Ctrl+Shift does not set the flag; the
    // release is matched by the key itself.
    if (event.type() == QEvent::KeyPress && event.modifiers() == Qt::ShiftModifier)
        m_shiftPressed = true;
    else if (event.type() == QEvent::KeyRelease && event.key() == Qt::Key_Shift)
        m_shiftPressed = false;
}

}  // namespace Tandrel
