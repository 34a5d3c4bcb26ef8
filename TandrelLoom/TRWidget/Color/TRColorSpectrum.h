#pragma once

#include <QColor>
#include <QWidget>

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;

namespace Tandrel {

class TRCMYKColorSlider;
class TRColorBarContainer;
class TRColorSpectrumColorView;
class TRHSVColorSlider;
class TRRGBColorSlider;

// The colour row's compact chooser: the current colour's square, one of the
// RGB, HSV and CMYK slider groups (chosen with a combo box) and the hue
// strip with a white and a black square. A pick anywhere reports the colour
// and brings the groups and the square in step.
class TRColorSpectrum : public QWidget {
    Q_OBJECT

public:
    explicit TRColorSpectrum(QWidget* parent = nullptr);
    ~TRColorSpectrum() override;

    // A colour set from outside. The owner calls it whenever its colour
    // changes, also in answer to ChangeColorSpectrum: that call, and only
    // that one, is swallowed.
    void SetCurrentColor(const QColor& colour);
    const QColor& GetCurrentColor() const { return m_currentColor; }
    // Whether the colour last reported came from a press on a colour bar or
    // a colour label (a choice to record) rather than a drag or a slider.
    bool IsCommitting() const { return m_committing; }

    QComboBox* m_modeCombo = nullptr;
    TRColorBarContainer* m_barContainer = nullptr;
    TRRGBColorSlider* m_rgb = nullptr;
    TRHSVColorSlider* m_hsv = nullptr;
    TRCMYKColorSlider* m_cmyk = nullptr;
    TRColorSpectrumColorView* m_colorView = nullptr;

public slots:
    void OnChangeCurrentColor(const QColor& colour, bool pressed = false);
    void OnDoubleClicked(const QColor& colour);
    void OnChangeComboBox(const QString& text);

signals:
    void ChangeColorSpectrum(QColor colour);
    void DoubleClicked(const QColor& colour);

private:
    void Wire();

    QGridLayout* m_outerLayout = nullptr;
    QGridLayout* m_innerLayout = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
    QFrame* m_colorFrame = nullptr;
    QColor m_currentColor;
    bool m_fromInside = false;
    bool m_committing = false;
};

}  // namespace Tandrel
