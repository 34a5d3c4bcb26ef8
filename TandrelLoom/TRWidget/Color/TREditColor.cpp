/*
 * Shows a named colour as a swatch, with a spectrum that folds out below it and a dialog for a
 * finer choice. Presses on the three labels arrive through eventFilter, which opens or closes the
 * spectrum or starts the dialog. Picks in the spectrum and the dialog's final choice go through
 * SetColor, which updates the swatch, the stored colour and the spectrum and then emits
 * colorChanged.
 */
#include "TREditColor.h"

#include "TRColorPalette.h"
#include "TRColorSpectrum.h"
#include "TRColorSpectrumContainer.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace Tandrel {

// The flags are given at birth: set after the form is built, they would
// move the widget to the same parent again and re-style the whole form.
TREditColor::TREditColor(const QString& colourName, QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    Build(colourName);
}

// The type is only kept for ShowPalette, which sends it each time the spectrum is opened.
TREditColor::TREditColor(const QString& colourName, ColorType colourType, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_colourType(colourType)
{
    Build(colourName);
}

TREditColor::~TREditColor() = default;

void TREditColor::Build(const QString& colourName)
{
    // Comes first, since it creates the labels and PaletteLayout used below.
    setupUi(this);
    m_spectrum = new TRColorSpectrumContainer(PaletteLayout->parentWidget());
    m_spectrum->setObjectName(QStringLiteral("ColorSpectrum"));
    PaletteLayout->addWidget(m_spectrum);
    if (!colourName.isEmpty())
        lbColorName->setText(colourName);
    lbOpen->installEventFilter(this);
    lbClose->installEventFilter(this);
    lbNormal->installEventFilter(this);
    connect(m_spectrum->m_colorSpectrum, &TRColorSpectrum::ChangeColorSpectrum, this,
            &TREditColor::OnChangeColorSpectrum);
    connect(m_spectrum->m_colorSpectrum, &TRColorSpectrum::DoubleClicked, this, &TREditColor::OnDoubleClicked);
    // Sets the closed state by hand rather than through SetOpen, so building emits no signals.
    m_spectrum->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(kClosedHeight);
    lbOpen->show();
    lbClose->hide();
}

void TREditColor::SetColor(const QColor& colour)
{
    if (!colour.isValid())
        return;
    QColor opaque = colour;
    opaque.setAlpha(255);
    QImage swatch(lbNormal->size(), QImage::Format_ARGB32_Premultiplied);
    swatch.fill(0);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&swatch);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(swatch.rect(), opaque);
    }
    // With an ignored size hint the pixmap cannot hold the label at its present size when the
    // layout shrinks.
    lbNormal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lbNormal->setPixmap(QPixmap::fromImage(swatch));
    m_colour = opaque;
    // For a pick made in the spectrum this is the answer it expects and swallows; for other
    // colours it updates the sliders.
    m_spectrum->m_colorSpectrum->SetCurrentColor(opaque);
    emit colorChanged(opaque);
}

void TREditColor::OnChangeColorSpectrum(const QColor& colour)
{
    SetColor(colour);
}

// Only forwards the colour: during a preview the swatch, m_colour and the spectrum keep their old
// state.
void TREditColor::OnChangedColor(const QColor& colour)
{
    emit colorChanged(colour);
}

void TREditColor::OnDoubleClicked(const QColor& colour)
{
    m_colourBeforeDialog = colour;
    m_dialog = new TRColorPalette(this, colour);
    m_dialog->setObjectName(QStringLiteral("ColorPalette"));
    // Every colour tried in the dialog reaches the owner at once.
    const QMetaObject::Connection preview =
        connect(m_dialog, &TRColorPalette::colorChanged, this, &TREditColor::OnChangedColor);
    const QColor chosen = m_dialog->GetColor(colour);
    // After a cancel this is the colour from before and undoes the preview.
    if (chosen.isValid()) {
        SetColor(chosen);
        OnChangedColor(chosen);
    }
    disconnect(preview);
}

// Both directions emit ColorSubItemShow, before the spectrum changes visibility; ShowPalette goes
// out only on opening, once the new height is set.
void TREditColor::SetOpen(bool open)
{
    lbOpen->setVisible(!open);
    lbClose->setVisible(open);
    emit ColorSubItemShow(open);
    m_spectrum->setVisible(open);
    setSizePolicy(QSizePolicy::Preferred, open ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setMinimumHeight(open ? kOpenHeight : kClosedHeight);
    if (open)
        emit ShowPalette(m_colourType);
}

bool TREditColor::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnabled() && event->type() == QEvent::MouseButtonPress) {
        if (watched == lbOpen)
            SetOpen(true);
        else if (watched == lbClose)
            SetOpen(false);
        else if (watched == lbNormal)
            OnDoubleClicked(m_colour);
    }
    // The press is observed, not consumed: the base returns false, so the label still receives it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace Tandrel
