/*
 * Asks for a dart's four extents and shows the dart in the pattern window while they are typed.
 * Each box change runs SetValue, which reads all four boxes again, converts them to millimetres
 * and has UpdatePreview move the editor's drawn points; OK takes the same path. The members stay 0
 * until the first change or OK, and Cancel does not undo what was typed, so a caller must go by
 * the dialog's result.
 */
#include "Dialog/Dialog_Create_Dart.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TitleBar.h"

#include <utility>

namespace Tandrel {

namespace {

// Every extent opens at 100 mm.
constexpr float kOpeningExtent = 100.0f;

}  // namespace

Dialog_Create_Dart::Dialog_Create_Dart(QWidget* parent, const QString& title, PatternEditor* editor)
    : TRDialog(parent), m_patternEditor(editor)
{
    setupUi(this);
    if (!title.isEmpty())
        setWindowTitle(title);
    const std::pair<QDoubleSpinBox*, QLabel*> rows[] = {{dartLeftWidth, LeftWidthUnitLabel},
                                                        {dartRightWidth, RightWidthUnitLabel},
                                                        {dartTopHeight, UpHeightUnitLabel},
                                                        {dartBottomHeight, DownHeightUnitLabel}};
    for (const auto& [box, label] : rows)
        SetUpLengthBox(*box, label, kOpeningExtent, QAbstractSpinBox::CorrectToNearestValue);
    m_titleBar = InstallTitleBar(windowTitle());
    // Without an editor the dialog still collects the values and draws nothing.
    if (editor != nullptr) {
        editor->SetDartPreview(editor->GetPressPosition(), kOpeningExtent, kOpeningExtent);
        editor->RefreshView2D();
    }

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &Dialog_Create_Dart::SetValue);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected once the boxes hold their opening values, so filling them does not run SetValue.
    connect(dartLeftWidth, &QDoubleSpinBox::valueChanged, this, &Dialog_Create_Dart::OnChangeWidth_Left);
    connect(dartRightWidth, &QDoubleSpinBox::valueChanged, this, &Dialog_Create_Dart::OnChangeWidth_Right);
    connect(dartTopHeight, &QDoubleSpinBox::valueChanged, this, &Dialog_Create_Dart::OnChangeHeight_Top);
    connect(dartBottomHeight, &QDoubleSpinBox::valueChanged, this, &Dialog_Create_Dart::OnChangeHeight_Bottom);

    FocusWithTextSelected(*dartLeftWidth);
    InstallSpinBoxFilters();
}

Dialog_Create_Dart::~Dialog_Create_Dart()
{
    if (m_patternEditor != nullptr)
        m_patternEditor->SetDrawnPoints({});
}

void Dialog_Create_Dart::SetValue()
{
    const Library& library = Library::Instance();
    m_leftWidth = library.FromDisplayUnit(static_cast<float>(dartLeftWidth->value()));
    m_rightWidth = library.FromDisplayUnit(static_cast<float>(dartRightWidth->value()));
    m_upHeight = library.FromDisplayUnit(static_cast<float>(dartTopHeight->value()));
    m_downHeight = library.FromDisplayUnit(static_cast<float>(dartBottomHeight->value()));
    UpdatePreview();
}

void Dialog_Create_Dart::OnChangeWidth_Left()
{
    SetValue();
}

void Dialog_Create_Dart::OnChangeWidth_Right()
{
    SetValue();
}

void Dialog_Create_Dart::OnChangeHeight_Top()
{
    SetValue();
}

void Dialog_Create_Dart::OnChangeHeight_Bottom()
{
    SetValue();
}

void Dialog_Create_Dart::UpdatePreview()
{
    // Only an outline of exactly four points is replaced; with any other count the drawn points
    // are left alone.
    if (m_patternEditor == nullptr || m_patternEditor->GetDrawnPoints().size() != 4)
        return;
    const vec2 anchor = m_patternEditor->GetPressPosition();
    const auto up = static_cast<float>(m_upHeight);
    const auto left = static_cast<float>(m_leftWidth);
    const auto down = static_cast<float>(m_downHeight);
    const auto right = static_cast<float>(m_rightWidth);
    // The order is top, left, bottom, right around the press point, with y growing upwards. A
    // press at (50, 200) with extents of 100 up, 30 left, 100 down and 40 right gives (50, 300),
    // (20, 200), (50, 100), (90, 200).
    m_patternEditor->SetDrawnPoints({vec2(anchor.x, anchor.y + up), vec2(anchor.x - left, anchor.y),
                                     vec2(anchor.x, anchor.y - down), vec2(anchor.x + right, anchor.y)});
    m_patternEditor->RefreshView2D();
}

}  // namespace Tandrel
