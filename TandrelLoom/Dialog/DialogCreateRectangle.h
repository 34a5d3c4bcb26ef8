#pragma once

#include "Math/vec2.h"
#include "TRWidget/TRDialog.h"
#include "ui_DialogCreateRectangle.h"

namespace Tandrel {

class PatternEditor;
class TitleBar;

// "Create Rectangle": the width and height of a new rectangle or print
// texture, typed in the display unit and kept in millimetres, with an
// optional proportional lock. While open it draws the rectangle as the
// editor's pending outline; closing empties the outline again.
class DialogCreateRectangle : public TRDialog, public Ui::CreateRect {
    Q_OBJECT

public:
    // A null editor shows no preview. The preview is centred on *centre
    // when useCentre is set, otherwise on the editor's anchor point.
    DialogCreateRectangle(QWidget* parent, const QString& title, PatternEditor* editor, float width, float height,
                          bool constrained, const vec2* centre, bool useCentre);
    ~DialogCreateRectangle() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Millimetres; the values given until a box changes or OK is pressed.
    double m_width = 0.0;
    double m_height = 0.0;

public slots:
    void SetValue();
    void SetConstrainProportions();
    void OnChangeWidth(double value);
    void OnChangeHeight(double value);

private:
    void UpdatePreview();
    void ShowConstrainPixmap();

    bool m_constrainProportions = false;
    double m_widthPerHeight = 1.0;
    double m_heightPerWidth = 1.0;
    vec2 m_previewCentre;
    PatternEditor* m_patternEditor = nullptr;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
