#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_Dialog_Create_Dart.h"

namespace Tandrel {

class PatternEditor;
class TitleBar;

// "Dart Creation": the four extents of a new dart from its centre, typed in
// the display unit and kept in millimetres. While open it draws the dart
// as the editor's pending outline; closing empties the outline again.
class Dialog_Create_Dart : public TRDialog, public Ui::Dialog_Create_Dart {
    Q_OBJECT

public:
    Dialog_Create_Dart(QWidget* parent, const QString& title, PatternEditor* editor);
    ~Dialog_Create_Dart() override;

    // Millimetres, read from the boxes at every change and at OK.
    double m_leftWidth = 0.0;
    double m_rightWidth = 0.0;
    double m_upHeight = 0.0;
    double m_downHeight = 0.0;

public slots:
    void SetValue();
    void OnChangeWidth_Left();
    void OnChangeWidth_Right();
    void OnChangeHeight_Top();
    void OnChangeHeight_Bottom();

private:
    void UpdatePreview();

    PatternEditor* m_patternEditor = nullptr;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
