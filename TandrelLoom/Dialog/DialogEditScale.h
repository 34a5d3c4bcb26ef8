#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogEditScale.h"

namespace Tandrel {

class PatternEditor;
class TitleBar;

// "Transform": the scale of the selection, or of a fabric texture, typed as
// percentages or as the dimensions they give, with an optional proportional
// lock. Every change is previewed at once: on the editor's transform working
// copies, or on the texture itself. The caller commits or restores.
class DialogEditScale : public TRDialog, public Ui::DialogEditScale {
    Q_OBJECT

public:
    // percent: width and height in %; dimensions: width and height in mm.
    DialogEditScale(QWidget* parent, PatternEditor* editor, const float* percent, const float* dimensions,
                    bool textureMode);
    ~DialogEditScale() override;

public slots:
    void SetConstrainProportions();
    void OnChangePercentageWidth();
    void OnChangePercentageHeight();
    void OnChangeDimensionWidth();
    void OnChangeDimensionHeight();

private:
    enum class Axes { kBoth, kWidthOnly, kHeightOnly };
    Axes ChooseAxes() const;
    void ConnectValueSignals();
    void DisconnectValueSignals();
    void UpdateDimensionsFromPercentages();
    void UpdatePercentagesFromDimensions();
    void StoreAndApply();
    void ApplyScale();
    void ShowConstrainPixmaps();
    // Both dimensions can be coupled only while neither is degenerate.
    bool DimensionsCoupled() const { return m_widthMeasurable && m_heightMeasurable; }

    TitleBar* m_titleBar = nullptr;
    PatternEditor* m_patternEditor = nullptr;
    bool m_constrainProportions = false;
    float m_lastPercentWidth = 100.0f;
    float m_lastPercentHeight = 100.0f;
    float m_lastDimensionWidth = 0.0f;
    float m_lastDimensionHeight = 0.0f;
    double m_dimensionWidthPerHeight = 1.0;
    double m_dimensionHeightPerWidth = 1.0;
    double m_percentWidthPerHeight = 1.0;
    double m_percentHeightPerWidth = 1.0;
    bool m_textureMode = false;
    // A selection without width (or height), such as a straight line, has
    // no dimension on that axis to show or couple.
    bool m_widthMeasurable = true;
    bool m_heightMeasurable = true;
};

}  // namespace Tandrel
