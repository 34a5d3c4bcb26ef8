#pragma once

#include "ui_TREditColor.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace Tandrel {

class TRColorPalette;
class TRColorSpectrumContainer;

// Which colour of a material a colour row edits (4 "Color", 1 "Specular
// Color", 2 "Emission Color", 5 "Ambient Color", 6 "Diffuse Color").
using ColorType = int;

// A colour name, a swatch and an open/close icon. Opening unfolds a colour
// spectrum in the row; a press on the swatch opens the colour dialog, whose
// tried colours reach the owner at once.
class TREditColor : public QWidget, public Ui::TREditColor {
    Q_OBJECT

public:
    // The minimum heights of the closed and the open row.
    static constexpr int kClosedHeight = 27;
    static constexpr int kOpenHeight = 180;

    TREditColor(const QString& colourName, QWidget* parent = nullptr);
    TREditColor(const QString& colourName, ColorType colourType, QWidget* parent = nullptr);
    ~TREditColor() override;

    // Shows the colour opaque and reports it; an invalid colour changes
    // nothing.
    void SetColor(const QColor& colour);
    const QColor& GetColor() const { return m_colour; }
    ColorType GetColorType() const { return m_colourType; }
    TRColorSpectrumContainer* GetSpectrum() const { return m_spectrum; }
    // The last colour dialog the row made, if any.
    TRColorPalette* GetDialog() const { return m_dialog; }

public slots:
    virtual void OnChangedColor(const QColor& colour);
    virtual void OnChangeColorSpectrum(const QColor& colour);
    void OnDoubleClicked(const QColor& colour);

signals:
    void colorChanged(const QColor& colour);
    void ColorSubItemShow(bool show);
    void ShowPalette(Tandrel::ColorType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(const QString& colourName);
    void SetOpen(bool open);

    QColor m_colour;
    ColorType m_colourType = 0;
    QColor m_colourBeforeDialog;
    TRColorSpectrumContainer* m_spectrum = nullptr;  // owned
    TRColorPalette* m_dialog = nullptr;              // a child of the row
};

}  // namespace Tandrel
