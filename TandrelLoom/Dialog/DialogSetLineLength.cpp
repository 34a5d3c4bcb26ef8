#include "Dialog/DialogSetLineLength.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "TRWidget/TitleBar.h"

#include "Common/MessageBox.h"

#include <utility>

namespace Tandrel {

namespace {

constexpr int kMinLineCount = 1;
constexpr int kMaxLineCount = 99;
constexpr int kSmallestSplitCount = 2;

}  // namespace

DialogSetLineLength::DialogSetLineLength(QWidget* parent, PatternEditor* editor, float length1, float length2)
    : TRDialog(parent), m_patternEditor(editor), m_lineLength(length1 + length2)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());

    const Library& library = Library::Instance();
    const float line = m_lineLength;
    const float shortest = library.ToDisplayUnit(kShortestPiece);
    for (QDoubleSpinBox* box : {lengthSpinBox0, lengthSpinBox1, lengthOfLine_SpinBox})
        box->setRange(shortest, library.ToDisplayUnit(line));
    // The ratio limit takes 0.55 in the display unit, not in millimetres.
    const double ratioLimit = line > 0.0f ? 100.0 * library.FromDisplayUnit(kShortestPiece) / line : 50.0;
    for (QDoubleSpinBox* box : {ratioSpinBox0, ratioSpinBox1})
        box->setRange(ratioLimit, 100.0 - ratioLimit);
    lengthSpinBox0->setValue(library.ToDisplayUnit(length1));
    lengthSpinBox1->setValue(library.ToDisplayUnit(length2));
    ratioSpinBox0->setValue(line > 0.0f ? 100.0 * length1 / line : 0.0);
    ratioSpinBox1->setValue(line > 0.0f ? 100.0 * length2 / line : 0.0);
    m_lastLength0 = static_cast<float>(lengthSpinBox0->value());
    m_lastLength1 = static_cast<float>(lengthSpinBox1->value());
    m_lastRatio0 = static_cast<float>(ratioSpinBox0->value());
    m_lastRatio1 = static_cast<float>(ratioSpinBox1->value());
    const QString unitSuffix = QStringLiteral(" ") + library.GetDisplayUnitText();
    lengthSpinBox0->setSuffix(unitSuffix);
    lengthSpinBox1->setSuffix(unitSuffix);
    ratioSpinBox0->setSuffix(QStringLiteral(" %"));
    ratioSpinBox1->setSuffix(QStringLiteral(" %"));
    lengthOfLine_SpinBox->setSuffix(unitSuffix);
    lengthOfLine_SpinBox->setValue(library.ToDisplayUnit(length1));
    m_lastSegmentLength = static_cast<float>(lengthOfLine_SpinBox->value());
    totalLength->setSuffix(unitSuffix);
    totalLength->setRange(library.ToDisplayUnit(0.0f), library.ToDisplayUnit(line));
    totalLength->setValue(library.ToDisplayUnit(line));
    lineSize_SpinBox->setRange(kMinLineCount, kMaxLineCount);
    lineSize_SpinBox->setValue(kSmallestSplitCount);
    m_lastLineCount = kSmallestSplitCount;

    OnSplitIntoTwoLines();

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(radioSplitLine, &QRadioButton::clicked, this, &DialogSetLineLength::OnSplitIntoTwoLines);
    connect(radioSplitLength, &QRadioButton::clicked, this, &DialogSetLineLength::OnSplitWithLength);
    connect(radioSplitUniform, &QRadioButton::clicked, this, &DialogSetLineLength::OnUniformSplit);
    connect(inverseDirection, &QCheckBox::toggled, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength);
    ConnectValueSignals();

    FocusWithTextSelected(*lengthSpinBox0);
    InstallSpinBoxFilters();
}

DialogSetLineLength::~DialogSetLineLength() = default;

void DialogSetLineLength::ConnectValueSignals()
{
    connect(lengthSpinBox0, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeLength0,
            Qt::UniqueConnection);
    connect(lengthSpinBox1, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeLength1,
            Qt::UniqueConnection);
    connect(ratioSpinBox0, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeRatio0,
            Qt::UniqueConnection);
    connect(ratioSpinBox1, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeRatio1,
            Qt::UniqueConnection);
    connect(lengthOfLine_SpinBox, &QDoubleSpinBox::valueChanged, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength, Qt::UniqueConnection);
    connect(lineSize_SpinBox, &QSpinBox::valueChanged, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize, Qt::UniqueConnection);
}

void DialogSetLineLength::DisconnectValueSignals()
{
    disconnect(lengthSpinBox0, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeLength0);
    disconnect(lengthSpinBox1, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeLength1);
    disconnect(ratioSpinBox0, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeRatio0);
    disconnect(ratioSpinBox1, &QDoubleSpinBox::valueChanged, this, &DialogSetLineLength::OnChangeRatio1);
    disconnect(lengthOfLine_SpinBox, &QDoubleSpinBox::valueChanged, this,
               &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength);
    disconnect(lineSize_SpinBox, &QSpinBox::valueChanged, this,
               &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize);
}

void DialogSetLineLength::ShowMode(QRadioButton* chosen)
{
    const std::pair<QRadioButton*, QWidget*> modes[] = {{radioSplitLine, frame_TwoLines},
                                                        {radioSplitLength, frame_SegmentLength},
                                                        {radioSplitUniform, frame_Uniform}};
    for (const auto& [radio, panel] : modes) {
        panel->setEnabled(radio == chosen);
        if (radio != chosen)
            radio->setChecked(false);
    }
}

void DialogSetLineLength::OnSplitIntoTwoLines()
{
    ShowMode(radioSplitLine);
    OnChangeLength0();
}

void DialogSetLineLength::OnSplitWithLength()
{
    ShowMode(radioSplitLength);
    OnSplitMoreThanTwoLinesAndChangeLineLength();
}

void DialogSetLineLength::OnUniformSplit()
{
    ShowMode(radioSplitUniform);
    OnSplitMoreThanTwoLinesAndChangeLineSize();
}

void DialogSetLineLength::SplitInTwo(QDoubleSpinBox* edited, float& remembered, float firstLength)
{
    DisconnectValueSignals();
    const float line = m_lineLength;
    // A split within the shortest piece of an end is refused silently.
    if (line > 0.0f && m_patternEditor != nullptr && m_patternEditor->SetPickedLineParameter(firstLength / line)) {
        const Library& library = Library::Instance();
        lengthSpinBox0->setValue(library.ToDisplayUnit(firstLength));
        lengthSpinBox1->setValue(library.ToDisplayUnit(line - firstLength));
        ratioSpinBox0->setValue(100.0 * firstLength / line);
        ratioSpinBox1->setValue(100.0 * (line - firstLength) / line);
        remembered = static_cast<float>(edited->value());
    } else {
        edited->setValue(remembered);
    }
    if (m_patternEditor != nullptr)
        m_patternEditor->RefreshView2D();
    ConnectValueSignals();
}

void DialogSetLineLength::OnChangeLength0()
{
    const float first = Library::Instance().FromDisplayUnit(static_cast<float>(lengthSpinBox0->value()));
    SplitInTwo(lengthSpinBox0, m_lastLength0, first);
}

void DialogSetLineLength::OnChangeLength1()
{
    const float second = Library::Instance().FromDisplayUnit(static_cast<float>(lengthSpinBox1->value()));
    SplitInTwo(lengthSpinBox1, m_lastLength1, m_lineLength - second);
}

void DialogSetLineLength::OnChangeRatio0()
{
    SplitInTwo(ratioSpinBox0, m_lastRatio0, static_cast<float>(ratioSpinBox0->value()) * m_lineLength / 100.0f);
}

void DialogSetLineLength::OnChangeRatio1()
{
    const float first = (100.0f - static_cast<float>(ratioSpinBox1->value())) * m_lineLength / 100.0f;
    SplitInTwo(ratioSpinBox1, m_lastRatio1, first);
}

void DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength()
{
    DisconnectValueSignals();
    const Library& library = Library::Instance();
    const float segment = library.FromDisplayUnit(static_cast<float>(lengthOfLine_SpinBox->value()));
    const bool reverse = inverseDirection->isChecked();
    // The left-over piece's length label goes to the end it lies at.
    if (m_patternEditor != nullptr && m_patternEditor->GetPickedShape() != nullptr)
        m_patternEditor->GetPickedShape()->SetSplitLabelMode(reverse);
    bool accepted = false;
    // The editor lays the pieces from the end itself when reversed.
    if (m_patternEditor != nullptr && m_lineLength > 0.0f)
        accepted = m_patternEditor->PreviewSplitByLength(segment / m_lineLength, reverse);
    if (accepted) {
        m_lastSegmentLength = library.ToDisplayUnit(segment);
    } else {
        lengthOfLine_SpinBox->setValue(m_lastSegmentLength);
        ShowInformationMessage(tr("A too short line can be generated. Please reset the length."));
    }
    if (m_patternEditor != nullptr)
        m_patternEditor->RefreshView2D();
    ConnectValueSignals();
}

void DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize()
{
    DisconnectValueSignals();
    int count = lineSize_SpinBox->value();
    if (count < kSmallestSplitCount) {
        count = kSmallestSplitCount;
        lineSize_SpinBox->setValue(count);
    }
    const bool accepted = m_patternEditor != nullptr && m_lineLength > 0.0f &&
                          m_patternEditor->PreviewSplitByCount(static_cast<uint32_t>(count));
    if (accepted) {
        m_lastLineCount = count;
    } else {
        lineSize_SpinBox->setValue(m_lastLineCount);
        ShowInformationMessage(tr("A too short line can be generated. Please reset the number of segments"));
    }
    if (m_patternEditor != nullptr)
        m_patternEditor->RefreshView2D();
    ConnectValueSignals();
}

}  // namespace Tandrel
