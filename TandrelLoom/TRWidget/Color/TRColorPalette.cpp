/*
 * Runs a modal colour dialog in which a field, a one-channel strip, a custom colour area and a
 * view with number entry all edit one colour. Wire connects each of them to the others and to the
 * dialog, which keeps its own copy in m_color with the current channel id in m_cid. GetColor opens
 * the dialog and returns that copy on OK, or the caller's colour on cancel. Listeners outside
 * follow live edits through colorChanged, which is fed by the view's swatch and not by m_color.
 */
#include "TRColorPalette.h"

#include "TRColorLuminancePicker.h"
#include "TRColorMath.h"
#include "TRColorPaletteColorView.h"
#include "TRColorPicker.h"
#include "TRColorShow.h"
#include "TRCustomColor.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TitleBar.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tandrel {

namespace {

// The numbered markers match the value list in the constructor by position, and the # selectors
// match object names, so both sides must change together.
constexpr const char* kSheet =
    "QFrame#Frame_Outter {background: %1; border: 1px solid %2;}QFrame#customColorView {border: 1px solid "
    "%2;}QWidget#ColorPaletteDummyWidget {background: transparent;}QLabel {font: %3; color: %4; background: "
    "transparent;}QSpinBox, QDoubleSpinBox, QLineEdit {font: %3; color: %5; background: %6;border: 1px solid; "
    "border-top-color: %7; border-left-color: %7; border-bottom-color: %8; border-right-color: %8;}QRadioButton "
    "{font: %3; color: %4; background: transparent;}QToolButton {background: transparent;}QDialog {background: %9;}";

void SetUpButton(QPushButton* button, const char* name, const char* icon)
{
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    button->setMinimumSize(73, 29);
    button->setIcon(QIcon(QLatin1String(icon)));
}

}  // namespace

TRColorPalette::TRColorPalette(QWidget* parent, const QColor& initial)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_color(initial)
{
    if (!layout()) {
        auto* dialogLayout = new QVBoxLayout(this);
        dialogLayout->setSpacing(10);
        dialogLayout->setContentsMargins(4, 4, 4, 10);
    }
    setStyleSheet(TRStyleSheet::Fill(QLatin1String(kSheet),
                                     {TRPalette::kPanel, TRPalette::kOutline, TRPalette::kFontNormal, TRPalette::kLabelText,
                                      TRPalette::kBrightText, TRPalette::kField, TRPalette::kSunkenDark,
                                      TRPalette::kSunkenLight, TRPalette::kDialog}));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(260, 350);
    m_titleBar = new TitleBar(this, windowTitle());
    m_titleBar->SetTitle(QStringLiteral("Color Dialog"));
    // As the layout's menu bar, the title bar sits above the contents and outside the layout's
    // margins.
    layout()->setMenuBar(m_titleBar);

    m_outerFrame = new QFrame(this);
    m_outerFrame->setObjectName(QStringLiteral("Frame_Outter"));
    m_frameLayout = new QVBoxLayout(m_outerFrame);
    m_frameLayout->setSpacing(13);
    m_frameLayout->setContentsMargins(20, 20, 20, 20);
    m_pickerRow = new QHBoxLayout;
    m_pickerRow->setSpacing(13);
    m_pickerRow->setContentsMargins(0, 0, 0, 0);
    m_inner = new QVBoxLayout;
    m_inner->setSpacing(20);
    m_inner->setContentsMargins(0, 0, 0, 0);

    m_colorView = new TRColorPaletteColorView(this);
    m_picker = new TRColorPicker;
    m_picker->setMinimumSize(210, 150);
    m_picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_luminance = new TRColorLuminancePicker(this);
    m_luminance->setMinimumSize(20, 150);
    // The strip's constructor fixes its size policy; this override lets it grow in height with the
    // field.
    m_luminance->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_customColor = initial.isValid() ? new TRCustomColor(this, initial) : new TRCustomColor(this);

    m_buttons = new QDialogButtonBox(this);
    QPushButton* ok = m_buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = m_buttons->addButton(QDialogButtonBox::Cancel);
    SetUpButton(ok, "OkButton", ":/TandrelLoom/Resources/Popup/pop_txtbtn1_icon_ok_none.png");
    SetUpButton(cancel, "CancelButton", ":/TandrelLoom/Resources/Popup/pop_txtbtn1_icon_cancel_none.png");
    ok->setDefault(true);
    // The buttons are connected directly; the box's own accepted and rejected signals are not used
    // here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    Wire();

    m_pickerRow->addWidget(m_picker);
    m_pickerRow->addWidget(m_luminance);
    m_inner->addLayout(m_pickerRow);
    m_inner->addWidget(m_colorView);
    m_inner->addWidget(m_customColor);
    // The nested layouts reach a parent widget only here: the picker, built without one, gets the
    // outer frame as parent, and the strip moves to it from the dialog.
    m_frameLayout->addLayout(m_inner);
    layout()->addWidget(m_outerFrame);
    layout()->addWidget(m_buttons);
    layout()->setAlignment(m_buttons, Qt::AlignCenter);

    m_cid = 0;
    m_firstShow = true;
    m_accepted = false;
    // An invalid initial colour skips this, and the strip keeps the white its members start with.
    if (initial.isValid()) {
        m_colorView->SetInitialColor(initial);
        m_picker->OnChangedColorFromViewer(initial, 0);
        m_luminance->OnChangedColorFromViewer(initial, 0);
    }
}

TRColorPalette::~TRColorPalette() = default;

// Direct connections in this order: one edit runs the whole chain before
// the next event.
void TRColorPalette::Wire()
{
    TRColorPicker* field = m_picker;
    TRColorLuminancePicker* strip = m_luminance;
    TRCustomColor* custom = m_customColor;
    TRColorPaletteColorView* view = m_colorView;

    // The dialog's own slot comes first in each group: Qt runs slots in the order of connection,
    // so m_color and m_cid are already current when the later receivers react.
    connect(field, &TRColorPicker::ColorChanged, this, &TRColorPalette::OnChangedColorFromPicker);
    connect(field, &TRColorPicker::ColorChanged, strip, &TRColorLuminancePicker::OnChangedColorFromPicker);
    connect(field, &TRColorPicker::ColorChanged, custom, &TRCustomColor::OnChangedColorFromPicker);
    connect(field, &TRColorPicker::ColorChanged, view, &TRColorPaletteColorView::OnChangedColorFromPicker);

    // The strip is not among its own receivers, since PickAt stores the new state before it emits.
    connect(strip, &TRColorLuminancePicker::ColorChanged, this, &TRColorPalette::OnChangedColorFromLuminancePicker);
    connect(strip, &TRColorLuminancePicker::ColorChanged, field, &TRColorPicker::OnChangedColorFromLuminancePicker);
    connect(strip, &TRColorLuminancePicker::ColorChanged, view, &TRColorPaletteColorView::OnChangedColorFromLuminancePicker);
    connect(strip, &TRColorLuminancePicker::ColorChanged, custom, &TRCustomColor::OnChangedColorFromLuminancePicker);

    connect(custom, &TRCustomColor::ColorChanged, this, &TRColorPalette::OnChangedColorFromCustomColor);
    connect(custom, &TRCustomColor::ColorChanged, field, &TRColorPicker::OnChangedColorFromCustomColor);
    connect(custom, &TRCustomColor::ColorChanged, strip, &TRColorLuminancePicker::OnChangedColorFromCustomColor);
    connect(custom, &TRCustomColor::ColorChanged, view, &TRColorPaletteColorView::OnChangedColorFromCustomColor);

    connect(view, &TRColorPaletteColorView::ColorChanged, this, &TRColorPalette::OnChangedColorFromViewer);
    connect(view, &TRColorPaletteColorView::ColorChanged, field, &TRColorPicker::OnChangedColorFromViewer);
    connect(view, &TRColorPaletteColorView::ColorChanged, strip, &TRColorLuminancePicker::OnChangedColorFromViewer);
    connect(view, &TRColorPaletteColorView::ColorChanged, custom, &TRCustomColor::OnChangedColorFromViewer);

    // This signal carries a triple without a channel id. The dialog and the strip keep the id they
    // stored last, so a new id must have reached them before.
    connect(view, &TRColorPaletteColorView::ValueChanged, this, &TRColorPalette::OnChangedColorFromSpinBox);
    connect(view, &TRColorPaletteColorView::ValueChanged, field, &TRColorPicker::OnChangedColorFromSpinBox);
    connect(view, &TRColorPaletteColorView::ValueChanged, strip, &TRColorLuminancePicker::OnChangedColorFromSpinBox);
    connect(view, &TRColorPaletteColorView::ValueChanged, custom, &TRCustomColor::OnChangedColorFromSpinBox);

    connect(view, &TRColorPaletteColorView::RadioButtonChanged, this, &TRColorPalette::OnSetCID);
    connect(view, &TRColorPaletteColorView::RadioButtonChanged, field, &TRColorPicker::OnSetCID);
    connect(view, &TRColorPaletteColorView::RadioButtonChanged, strip, &TRColorLuminancePicker::OnSetCID);
    connect(view, &TRColorPaletteColorView::RadioButtonChanged, custom, &TRCustomColor::OnSetCID);
}

QColor TRColorPalette::GetColor(const QColor& initial)
{
    // GetColor can run more than once on a dialog, and without UniqueConnection one swatch change
    // would then emit colorChanged several times. Swatch changes before the first call are not
    // reported.
    connect(m_colorView->m_swatch, &TRColorShow::CurrentColorChanged, this, &TRColorPalette::OnSetColor,
            Qt::UniqueConnection);
    // Only the first call announces the starting colour; later calls leave listeners with what
    // they last received.
    if (m_firstShow) {
        emit colorChanged(initial);
        m_firstShow = false;
    }
    // Cleared before the modal loop, so an earlier acceptance does not show while the dialog is
    // open again.
    m_accepted = false;
    if (exec() == QDialog::Accepted) {
        m_accepted = true;
        return m_color != initial ? m_color : initial;
    }
    m_accepted = false;
    // Cancelling emits no colorChanged, so a listener that followed the live colours has to apply
    // the returned one itself.
    return initial;
}

void TRColorPalette::OnChangedColorFromSpinBox(int a, int x, int y)
{
    // The triple means nothing without m_cid: for kCidSaturation, (255, 120, 200) is hue 120,
    // saturation 255, value 200. An unknown id gives an invalid colour, and the old one stays.
    const QColor colour = TRColorMath::ColorFromTriple(m_cid, a, x, y);
    if (colour.isValid())
        m_color = colour;
}

void TRColorPalette::OnSetCID(int cid, int a, int x, int y)
{
    // The id must be stored first, because the call below reads the triple by it.
    m_cid = cid;
    OnChangedColorFromSpinBox(a, x, y);
}

void TRColorPalette::OnSetColor(QColor colour)
{
    // Live edits leave the dialog by this path, from the swatch; m_color is not touched here.
    emit colorChanged(colour);
    m_firstShow = false;
}

void TRColorPalette::TakeColor(const QColor& colour, int cid)
{
    // Stores without emitting: the other widgets hear from the source directly, and outside
    // listeners through the swatch.
    m_color = colour;
    m_cid = cid;
}

void TRColorPalette::OnChangedColorFromPicker(QColor colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPalette::OnChangedColorFromLuminancePicker(QColor colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPalette::OnChangedColorFromCustomColor(QColor colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPalette::OnChangedColorFromViewer(QColor colour, int cid)
{
    TakeColor(colour, cid);
}

}  // namespace Tandrel
