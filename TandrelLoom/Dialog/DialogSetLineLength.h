#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogSetLineLength.h"

#include <cstdint>

namespace Tandrel {

class PatternEditor;
class TitleBar;

// "Split Line": splits the editor's picked line in two at a typed length or
// ratio, into pieces of a typed length, or into equal pieces. Each accepted
// value is previewed at once in the picked shape; the caller applies the
// preview of the selected mode after OK. Lengths are millimetres inside,
// the display unit in the boxes.
class DialogSetLineLength : public TRDialog, public Ui::SetLineLengthDialog {
    Q_OBJECT

public:
    DialogSetLineLength(QWidget* parent, PatternEditor* editor, float length1, float length2);
    ~DialogSetLineLength() override;

    // The smallest piece a split may leave, in the unit it is read in.
    static constexpr float kShortestPiece = 0.55f;

public slots:
    void OnChangeLength0();
    void OnChangeLength1();
    void OnChangeRatio0();
    void OnChangeRatio1();
    void OnSplitIntoTwoLines();
    void OnSplitWithLength();
    void OnUniformSplit();
    void OnSplitMoreThanTwoLinesAndChangeLineLength();
    void OnSplitMoreThanTwoLinesAndChangeLineSize();

private:
    void ConnectValueSignals();
    void DisconnectValueSignals();
    // Enables the panel of the chosen mode only and clears the other radio
    // buttons.
    void ShowMode(QRadioButton* chosen);
    // Previews the split in two with the first piece's length (mm); on
    // success the four boxes show it and the edited box's value is
    // remembered, otherwise the edited box returns to the remembered value.
    void SplitInTwo(QDoubleSpinBox* edited, float& remembered, float firstLength);

    TitleBar* m_titleBar = nullptr;
    PatternEditor* m_patternEditor = nullptr;
    float m_lineLength = 0.0f;
    float m_lastSegmentLength = 0.0f;
    int32_t m_lastLineCount = 2;
    float m_lastLength0 = 0.0f;
    float m_lastLength1 = 0.0f;
    float m_lastRatio0 = 0.0f;
    float m_lastRatio1 = 0.0f;
};

}  // namespace Tandrel
