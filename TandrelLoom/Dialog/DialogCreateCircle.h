#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogCreateCircle.h"

namespace Tandrel {

class PatternEditor;
class TitleBar;

// "Circle Creation": the diameter of a new circle, typed in the display
// unit and kept in millimetres. The editor draws the preview circle around
// its anchor point through its current point, which the dialog moves.
class DialogCreateCircle : public TRDialog, public Ui::CircleDialog {
    Q_OBJECT

public:
    DialogCreateCircle(QWidget* parent, float diameter, const QString& title, PatternEditor* editor);
    ~DialogCreateCircle() override;

    // Millimetres; the value given until the box changes.
    float m_diameter = 0.0f;

public slots:
    void OnChangeDiameter(double value);

private:
    void UpdatePreview();

    PatternEditor* m_patternEditor = nullptr;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
