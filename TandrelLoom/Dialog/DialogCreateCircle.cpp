/*
 * Lets the user type a circle's diameter and keeps the editor's preview in step with it. A change
 * in the box reaches OnChangeDiameter, which stores it in millimetres, and UpdatePreview then
 * moves the editor's current point and redraws. The constructor fills the box before connecting
 * it, so the starting value does not come back through the slot.
 */
#include "Dialog/DialogCreateCircle.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TitleBar.h"

namespace Tandrel {

DialogCreateCircle::DialogCreateCircle(QWidget* parent, float diameter, const QString& title, PatternEditor* editor)
    : TRDialog(parent), m_diameter(diameter), m_patternEditor(editor)
{
    setupUi(this);
    if (!title.isEmpty())
        setWindowTitle(title);
    // The range is the other shapes' one: a diameter of 0 would build a
    // piece whose points all coincide.
    SetUpLengthBox(*lineEdit_Diameter, UnitLabelDiameter, diameter, QAbstractSpinBox::CorrectToPreviousValue);
    m_titleBar = InstallTitleBar(windowTitle());
    UpdatePreview();

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(lineEdit_Diameter, &QDoubleSpinBox::valueChanged, this, &DialogCreateCircle::OnChangeDiameter);

    FocusWithTextSelected(*lineEdit_Diameter);
    InstallSpinBoxFilters();
}

DialogCreateCircle::~DialogCreateCircle() = default;

void DialogCreateCircle::OnChangeDiameter(double value)
{
    // Text that the box does not accept yet leaves the last good diameter and its preview in
    // place.
    if (!lineEdit_Diameter->hasAcceptableInput())
        return;
    m_diameter = Library::Instance().FromDisplayUnit(static_cast<float>(value));
    update();
    UpdatePreview();
}

void DialogCreateCircle::UpdatePreview()
{
    if (m_patternEditor == nullptr)
        return;
    // Only x is derived from the diameter: a press point at x 100 and a diameter of 50 put the
    // current point at x 125.
    const vec2& press = m_patternEditor->GetPressPosition();
    m_patternEditor->SetMousePosition(vec2(press.x + m_diameter / 2.0f, m_patternEditor->GetMousePosition().y));
    m_patternEditor->RefreshView2D();
}

}  // namespace Tandrel
