#pragma once

#include "PropertyGrid/TRSubPropertyItemT.h"

#include <QColor>
#include <QDialog>

class QBoxLayout;
class QDialogButtonBox;
class QFrame;

namespace Tandrel {

class TitleBar;
class TRColorLuminancePicker;
class TRColorPaletteColorView;
class TRColorPicker;
class TRCustomColor;

// The program's modal colour dialog. The field, the strip, the channel view
// and the custom colours keep one colour in step; every colour the swatch
// shows is sent out for a live preview, and GetColor gives the chosen one.
class TRColorPalette : public QDialog, public TRSubPropertyItemT {
    Q_OBJECT

public:
    TRColorPalette(QWidget* parent, const QColor& initial);
    ~TRColorPalette() override;

    // Runs the dialog; the initial colour unless OK was pressed on another.
    QColor GetColor(const QColor& initial);

    const QColor& GetResultColor() const { return m_color; }
    int GetChannelId() const { return m_cid; }
    bool IsAccepted() const { return m_accepted; }

    TRColorPicker* m_picker = nullptr;
    TRColorLuminancePicker* m_luminance = nullptr;
    TRColorPaletteColorView* m_colorView = nullptr;
    TRCustomColor* m_customColor = nullptr;
    TitleBar* m_titleBar = nullptr;
    QDialogButtonBox* m_buttons = nullptr;

signals:
    // The swatch's colour, for a live preview.
    void colorChanged(QColor colour);

public slots:
    void OnChangedColorFromSpinBox(int a, int x, int y);
    void OnSetCID(int cid, int a, int x, int y);
    void OnSetColor(QColor colour);
    void OnChangedColorFromPicker(QColor colour, int cid);
    void OnChangedColorFromLuminancePicker(QColor colour, int cid);
    void OnChangedColorFromCustomColor(QColor colour, int cid);
    void OnChangedColorFromViewer(QColor colour, int cid);

private:
    void Wire();
    void TakeColor(const QColor& colour, int cid);

    QColor m_color;
    int m_cid = 0;
    bool m_firstShow = true;
    bool m_accepted = false;
    QFrame* m_outerFrame = nullptr;
    QBoxLayout* m_frameLayout = nullptr;
    QBoxLayout* m_pickerRow = nullptr;
    QBoxLayout* m_inner = nullptr;
};

}  // namespace Tandrel
