/*
 * Lays out the compact chooser and passes colours between its parts. A pick in the bar, the two
 * labels or a slider group reaches OnChangeCurrentColor, which records it, emits
 * ChangeColorSpectrum and repaints the square; the slider groups that did not send it are then
 * updated by connections of their own. Colours from outside come in through SetCurrentColor. The
 * flag m_fromInside links the two paths: it marks that the next outside call is only the owner's
 * answer to a pick.
 */
#include "TRColorSpectrum.h"

#include "ColorLabel.h"
#include "TRCMYKColorSlider.h"
#include "TRColorBar.h"
#include "TRColorBarContainer.h"
#include "TRColorSpectrumColorView.h"
#include "TRHSVColorSlider.h"
#include "TRWidget/TRPalette.h"
#include "TRRGBColorSlider.h"
#include "TRWidget/TRStyleSheet.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>

namespace Tandrel {

namespace {

// The groups start in column 2, beside the two columns of the square, and span 58, so they end in
// column 59, as does the bottom row with its 60 columns from 0.
constexpr int kGroupColumnSpan = 58;
constexpr int kBottomColumnSpan = 60;

}  // namespace

TRColorSpectrum::TRColorSpectrum(QWidget* parent) : QWidget(parent)
{
    // Set while the widget has no children, so that none has to be styled a second time. The seven
    // palette entries stand in the order of the placeholders %1 to %7.
    setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame {background: %1;}QLabel {font: %2; color: %3;}QSpinBox, QDoubleSpinBox, QComboBox {font: "
                       "%2; color: %4; background: %5;border: 1px solid; border-top-color: %6; border-left-color: %6; "
                       "border-right-color: %7; border-bottom-color: %7;}"),
        {TRPalette::kWindow, TRPalette::kFontNormal, TRPalette::kLabelText, TRPalette::kBrightText, TRPalette::kField,
         TRPalette::kSunkenDark, TRPalette::kSunkenLight}));
    m_colorFrame = new QFrame(this);
    m_colorFrame->setObjectName(QStringLiteral("ColorFrame"));
    m_barContainer = new TRColorBarContainer(m_colorFrame);
    m_barContainer->setMinimumHeight(20);
    m_barContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_modeCombo = new QComboBox(m_colorFrame);
    m_modeCombo->setFixedSize(60, 20);
    m_modeCombo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The first item becomes current at once, which matches the RGB group being the one left
    // visible below. The texts must stay equal to those compared in OnChangeComboBox.
    m_modeCombo->addItems({QStringLiteral("RGB"), QStringLiteral("HSV"), QStringLiteral("CMYK")});

    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout = new QGridLayout(m_colorFrame);
    m_innerLayout->setSpacing(2);
    m_innerLayout->setContentsMargins(15, 10, 15, 15);
    // Has no owner until addLayout below hands it to the inner layout.
    m_bottomRow = new QHBoxLayout;
    m_bottomRow->setSpacing(12);
    m_bottomRow->setContentsMargins(0, 10, 0, 0);
    m_bottomRow->addWidget(m_barContainer);
    m_bottomRow->addWidget(m_modeCombo);

    // Made in the frame that holds them: moved in finished, each would be
    // re-styled whole.
    m_rgb = new TRRGBColorSlider(m_colorFrame);
    m_hsv = new TRHSVColorSlider(m_colorFrame);
    m_cmyk = new TRCMYKColorSlider(m_colorFrame);
    m_colorView = new TRColorSpectrumColorView(m_colorFrame);
    m_colorView->setFixedSize(50, 50);
    m_colorView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_outerLayout->addWidget(m_colorFrame, 0, 0);
    m_innerLayout->addWidget(m_colorView, 0, 0, 3, 2);
    // All three groups share one grid area. A hidden widget takes no room in a layout, so the
    // visible group gets it all.
    for (QWidget* group : {static_cast<QWidget*>(m_rgb), static_cast<QWidget*>(m_hsv), static_cast<QWidget*>(m_cmyk)})
        m_innerLayout->addWidget(group, 0, 2, 4, kGroupColumnSpan);
    m_innerLayout->addLayout(m_bottomRow, 5, 0, 1, kBottomColumnSpan);
    setMinimumSize(220, 130);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);

    m_hsv->hide();
    m_cmyk->hide();
    m_fromInside = false;
    Wire();
}

TRColorSpectrum::~TRColorSpectrum() = default;

// Order matters: a pick reaches the spectrum first, then the groups.
void TRColorSpectrum::Wire()
{
    TRColorBar* bar = m_barContainer->m_bar;
    const auto onCurrent = qOverload<const QColor&, bool>(&TRColorSpectrum::OnChangeCurrentColor);
    connect(bar, &TRColorBar::ChangeColorBar, this, onCurrent);
    connect(m_barContainer->m_white, &ColorLabel::ChangeColor, this, onCurrent);
    connect(m_barContainer->m_black, &ColorLabel::ChangeColor, this, onCurrent);
    // OnChangeColor takes only the colour, so any further signal argument is dropped here; just
    // the spectrum needs the pressed flag.
    for (TRColorSliderGroup* group : {static_cast<TRColorSliderGroup*>(m_rgb), static_cast<TRColorSliderGroup*>(m_hsv),
                                      static_cast<TRColorSliderGroup*>(m_cmyk)}) {
        connect(bar, &TRColorBar::ChangeColorBar, group, &TRColorSliderGroup::OnChangeColor);
        connect(m_barContainer->m_white, &ColorLabel::ChangeColor, group, &TRColorSliderGroup::OnChangeColor);
        connect(m_barContainer->m_black, &ColorLabel::ChangeColor, group, &TRColorSliderGroup::OnChangeColor);
    }
    // A group is never connected to itself: its strips and boxes already show the change, and a
    // round trip through another colour space or whole percents could shift them. As OnChangeColor
    // emits nothing, these cross connections cannot loop.
    connect(m_rgb, &TRRGBColorSlider::ChangeRGBColor, this, onCurrent);
    connect(m_rgb, &TRRGBColorSlider::ChangeRGBColor, m_hsv, &TRColorSliderGroup::OnChangeColor);
    connect(m_rgb, &TRRGBColorSlider::ChangeRGBColor, m_cmyk, &TRColorSliderGroup::OnChangeColor);
    connect(m_hsv, &TRHSVColorSlider::ChangeHSVColor, this, onCurrent);
    connect(m_hsv, &TRHSVColorSlider::ChangeHSVColor, m_rgb, &TRColorSliderGroup::OnChangeColor);
    connect(m_hsv, &TRHSVColorSlider::ChangeHSVColor, m_cmyk, &TRColorSliderGroup::OnChangeColor);
    connect(m_cmyk, &TRCMYKColorSlider::ChangeCMYKColor, this, onCurrent);
    connect(m_cmyk, &TRCMYKColorSlider::ChangeCMYKColor, m_rgb, &TRColorSliderGroup::OnChangeColor);
    connect(m_cmyk, &TRCMYKColorSlider::ChangeCMYKColor, m_hsv, &TRColorSliderGroup::OnChangeColor);
    connect(m_modeCombo, &QComboBox::currentTextChanged, this, &TRColorSpectrum::OnChangeComboBox);
    connect(m_colorView, &TRColorSpectrumColorView::DoubleClicked, this, &TRColorSpectrum::OnDoubleClicked);
}

// The three members are set before the signal, because a directly connected owner runs inside the
// emit: it may ask IsCommitting or GetCurrentColor there, and its SetCurrentColor call must find
// the flag raised.
void TRColorSpectrum::OnChangeCurrentColor(const QColor& colour, bool pressed)
{
    m_committing = pressed;
    m_currentColor = colour;
    m_fromInside = true;
    emit ChangeColorSpectrum(colour);
    // Needed here because the owner's answering SetCurrentColor returns before it reaches the
    // square.
    m_colorView->SetColor(m_currentColor);
}

void TRColorSpectrum::SetCurrentColor(const QColor& colour)
{
    // Example: a pick on the red strip raises the flag, the owner answers with the same colour,
    // and this branch lowers the flag and leaves the groups alone. The next call is taken as a
    // real outside change, so an owner must answer each report exactly once.
    if (m_fromInside) {
        m_fromInside = false;
        return;
    }
    m_rgb->OnChangeColor(colour);
    m_hsv->OnChangeColor(colour);
    m_cmyk->OnChangeColor(colour);
    m_colorView->SetColor(colour);
    m_fromInside = false;
}

void TRColorSpectrum::OnDoubleClicked(const QColor& colour)
{
    emit DoubleClicked(colour);
}

// Only visibility changes. Hidden groups receive colours like the visible one, so nothing has to
// be converted on a switch. An unknown text leaves the present group showing.
void TRColorSpectrum::OnChangeComboBox(const QString& text)
{
    TRColorSliderGroup* shown = nullptr;
    if (text == QLatin1String("RGB"))
        shown = m_rgb;
    else if (text == QLatin1String("HSV"))
        shown = m_hsv;
    else if (text == QLatin1String("CMYK"))
        shown = m_cmyk;
    if (!shown)
        return;
    for (TRColorSliderGroup* group : {static_cast<TRColorSliderGroup*>(m_rgb), static_cast<TRColorSliderGroup*>(m_hsv),
                                      static_cast<TRColorSliderGroup*>(m_cmyk)})
        group->setVisible(group == shown);
}

}  // namespace Tandrel
