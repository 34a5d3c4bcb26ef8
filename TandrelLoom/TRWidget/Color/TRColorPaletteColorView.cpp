/*
 * Keeps ten spin boxes, a hex code field, six radio buttons and a swatch in step with one colour,
 * m_color. An edit in a box or a complete code sets m_color, rewrites the other inputs, shows the
 * colour on the swatch and emits ValueChanged with the three channels in the order of the current
 * channel id. A colour coming from outside takes the same refresh through TakeColor but sends no
 * ValueChanged. Writing to the inputs would fire their own signals, so each refresh runs between
 * Disconnect and Connect.
 */
#include "TRColorPaletteColorView.h"

#include "TRColorLabel.h"
#include "TRColorMath.h"
#include "TRColorShow.h"

#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace Tandrel {

namespace {

struct BoxSpec {
    const char* name;
    int maximum;
    int start;
};

// Row i describes m_boxes[i], so the order has to match the Box enum. Red, green and blue are raw
// 0-255 channels, hue is in degrees, and the other six are percentages.
constexpr std::array<BoxSpec, 10> kBoxes{{
    {"Sp_Red", 255, 255},
    {"Sp_Green", 255, 255},
    {"Sp_Blue", 255, 255},
    {"Sp_Hue", 360, 0},
    {"Sp_Sat", 100, 0},
    {"Sp_Val", 100, 100},
    {"Sp_Cyan", 100, 0},
    {"Sp_Magenta", 100, 0},
    {"Sp_Yellow", 100, 0},
    {"Sp_Black", 100, 0},
}};

// The index of a row is also the index in m_radios; OnChangedRadioButton relies on that to get
// from a button back to its channel id.
struct RadioSpec {
    const char* name;
    const char* text;
    int cid;
};

// In the order they stand: red, green, blue beside the RGB boxes, then
// hue, saturation, value beside the HSV boxes.
constexpr std::array<RadioSpec, 6> kRadios{{
    {"RadioRed", " R", kCidRed},
    {"RadioGreen", " G", kCidGreen},
    {"RadioBlue", " B", kCidBlue},
    {"RadioHue", " H", kCidHue},
    {"RadioSat", " S", kCidSaturation},
    {"RadioVal", " V", kCidValue},
}};

constexpr QSize kBoxSize(40, 17);
constexpr QSize kCodeSize(55, 17);
constexpr int kCodeLength = 6;

// The label is made without a parent and gets one when its layout belongs to the view. An empty
// alignment leaves the QLabel default in place.
QLabel* FixedLabel(const char* text, int width, Qt::Alignment alignment = Qt::Alignment())
{
    auto* label = new QLabel(QLatin1String(text));
    label->setFixedSize(width, 17);
    if (alignment)
        label->setAlignment(alignment);
    return label;
}

}  // namespace

TRColorPaletteColorView::TRColorPaletteColorView(QWidget* parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(4);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_codeBox = new QHBoxLayout;
    m_codeBox->setSpacing(0);
    m_codeBox->setContentsMargins(0, 0, 0, 0);
    m_innerGrid = new QGridLayout;
    m_innerGrid->setSpacing(0);
    m_innerGrid->setContentsMargins(0, 0, 0, 0);

    m_swatch = new TRColorShow(this);
    m_swatch->setMinimumSize(50, 50);
    m_swatch->setContentsMargins(0, 0, 0, 0);
    // Made without a parent: the view becomes its parent when the inner grid is added to m_grid
    // below.
    m_initialPatch = new TRColorLabel;
    m_initialPatch->setMinimumSize(50, 50);
    m_initialPatch->setContentsMargins(0, 0, 0, 0);
    m_spacer = new QWidget(this);
    m_spacer->setObjectName(QStringLiteral("ColorPaletteDummyWidget"));
    m_spacer->setFixedSize(15, 80);
    m_spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    for (std::size_t i = 0; i < kRadios.size(); ++i) {
        auto* radio = new QRadioButton(QLatin1String(kRadios[i].text), this);
        radio->setObjectName(QLatin1String(kRadios[i].name));
        if (kRadios[i].cid <= kCidValue)
            radio->setStyleSheet(QStringLiteral("margin-left: 10px;"));
        m_radios[i] = radio;
    }
    m_code = new QLineEdit(this);
    m_code->setMinimumSize(kCodeSize);
    m_code->setMaximumSize(kCodeSize);
    m_code->setMaxLength(kCodeLength);
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(kBoxes[i].name));
        box->setMinimumSize(kBoxSize);
        box->setMaximumSize(kBoxSize);
        box->setSingleStep(1);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The range has to come before the value: a new QSpinBox spans 0-99, so a start of 255
        // would be cut to 99.
        box->setRange(0, kBoxes[i].maximum);
        box->setValue(kBoxes[i].start);
        m_boxes[i] = box;
    }

    m_innerGrid->addWidget(m_swatch, 0, 0, 2, 2);
    m_innerGrid->addWidget(m_initialPatch, 2, 0, 2, 2);
    m_innerGrid->addWidget(m_spacer, 0, 2, 4, 1);
    m_grid->addLayout(m_innerGrid, 0, 0, 4, 3);
    auto* hash = new QLabel(QStringLiteral("# "));
    hash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labels.push_back(hash);
    m_codeBox->addWidget(hash);
    m_codeBox->addWidget(m_code);
    m_grid->addLayout(m_codeBox, 3, 3, 1, 3, Qt::AlignLeft);
    // Each row pairs an RGB channel with an HSV one: row 1 holds green on the left and saturation
    // on the right. Only the hue, in row 0, has the degree sign; the other two are percentages.
    for (int row = 0; row < 3; ++row) {
        m_grid->addWidget(m_radios[std::size_t(row)], row, 3);
        m_grid->addWidget(m_boxes[std::size_t(kRed + row)], row, 4, 1, 2);
        m_grid->addWidget(m_radios[std::size_t(3 + row)], row, 6);
        m_grid->addWidget(m_boxes[std::size_t(kHue + row)], row, 7);
        QLabel* unit = FixedLabel(row == 0 ? "o" : "%", 25, Qt::AlignLeft | Qt::AlignVCenter);
        m_labels.push_back(unit);
        m_grid->addWidget(unit, row, 8);
    }
    const char* const inks[] = {"C", "M", "Y", "K"};
    for (int row = 0; row < 4; ++row) {
        QLabel* ink = FixedLabel(inks[row], 10);
        QLabel* percent = FixedLabel("%", 10, Qt::AlignLeft | Qt::AlignVCenter);
        m_labels.push_back(ink);
        m_labels.push_back(percent);
        m_grid->addWidget(ink, row, 9);
        m_grid->addWidget(m_boxes[std::size_t(kCyan + row)], row, 10);
        m_grid->addWidget(percent, row, 11);
    }

    m_values.fill(0);
    // Has to agree with the radio button checked below, since no signal is connected yet that
    // could carry the choice over.
    m_cid = kCidHue;
    m_editingCode = false;
    m_codeText.clear();
    m_radios[3]->setChecked(true);  // before any connection: nothing is reported
    Connect();
    // Runs after all inputs exist. The search is recursive, so the second loop also finds the line
    // edit inside each spin box, which is where a click on the number lands.
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->installEventFilter(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

TRColorPaletteColorView::~TRColorPaletteColorView() = default;

// Relies on the Box order: up to kBlue is RGB, up to kVal is HSV, the rest CMYK. Each call has to
// follow a Disconnect, except the first; otherwise every edit would run its slot twice.
void TRColorPaletteColorView::Connect()
{
    for (int i = 0; i < kBoxCount; ++i) {
        void (TRColorPaletteColorView::*slot)() = i <= kBlue  ? &TRColorPaletteColorView::OnChangedValue_RGB
                                                  : i <= kVal ? &TRColorPaletteColorView::OnChangedValue_HSV
                                                              : &TRColorPaletteColorView::OnChangedValue_CMYK;
        m_inputs.push_back(connect(m_boxes[std::size_t(i)], &QSpinBox::valueChanged, this, slot));
    }
    m_inputs.push_back(connect(m_code, &QLineEdit::textChanged, this, &TRColorPaletteColorView::OnChangedText_ColorCode));
    m_inputs.push_back(connect(m_swatch, &TRColorShow::CurrentColorChanged, this,
                               &TRColorPaletteColorView::OnChangedColorFromColorViewer));
    for (QRadioButton* radio : m_radios)
        m_inputs.push_back(connect(radio, &QRadioButton::toggled, this, &TRColorPaletteColorView::OnChangedRadioButton));
}

// Drops just the connections recorded by Connect, so what other objects have connected to these
// widgets stays intact.
void TRColorPaletteColorView::Disconnect()
{
    for (const QMetaObject::Connection& connection : m_inputs)
        disconnect(connection);
    m_inputs.clear();
}

// The selected channel comes first, then the horizontal and the vertical channel of the colour
// field. With red selected, the colour 10, 20, 30 gives {10, 30, 20}: red, blue, green. The
// numbers come from m_values, not from the boxes, so saturation and value are 0-255 here and not
// percentages. An unknown id gives zeros.
std::array<int, 3> TRColorPaletteColorView::CurrentTriple() const
{
    const auto& v = m_values;
    switch (m_cid) {
    case kCidHue:
        return {v[kHue], v[kSat], v[kVal]};
    case kCidSaturation:
        return {v[kSat], v[kHue], v[kVal]};
    case kCidValue:
        return {v[kVal], v[kHue], v[kSat]};
    case kCidRed:
        return {v[kRed], v[kBlue], v[kGreen]};
    case kCidGreen:
        return {v[kGreen], v[kBlue], v[kRed]};
    case kCidBlue:
        return {v[kBlue], v[kRed], v[kGreen]};
    default:
        return {0, 0, 0};
    }
}

// Call it only with the inputs disconnected. Otherwise the first setValue would run an edit slot,
// which would build a new colour from boxes that are only partly updated.
void TRColorPaletteColorView::RefreshDisconnected()
{
    const QColor& c = m_color;
    // Listed in Box order. QColor gives a hue of -1 for a colour without one, such as a grey; it
    // is stored as 0 to fit the box and the triple.
    m_values = {c.red(), c.green(), c.blue(), std::max(c.hue(), 0), c.saturation(), c.value(),
                c.cyan(), c.magenta(), c.yellow(), c.black()};
    for (int i = 0; i < kBoxCount; ++i) {
        const int value = m_values[std::size_t(i)];
        // Channels up to the hue go in as they are, the later ones as percentages. The unrounded
        // channel stays in m_values.
        m_boxes[std::size_t(i)]->setValue(i <= kHue ? value : TRColorMath::PercentFromChannel(value));
    }
    // While a code is being typed the field is left alone, as setText would replace the text and
    // move the cursor to its end.
    if (!m_editingCode) {
        m_codeText = TRColorMath::HexCode(m_boxes[kRed]->value(), m_boxes[kGreen]->value(), m_boxes[kBlue]->value());
        m_code->setText(m_codeText);
    }
}

void TRColorPaletteColorView::Refresh()
{
    Disconnect();
    RefreshDisconnected();
    Connect();
}

void TRColorPaletteColorView::AfterEdit()
{
    // Comes first because CurrentTriple reads m_values, which the refresh fills; taken earlier,
    // the triple would describe the previous colour.
    Refresh();
    m_swatch->SetColor(m_color);
    const std::array<int, 3> triple = CurrentTriple();
    emit ValueChanged(triple[0], triple[1], triple[2]);
}

// Stores the colour and nothing more. When the view itself sets the swatch, m_color already holds
// that colour, so the report coming back changes nothing.
void TRColorPaletteColorView::OnChangedColorFromColorViewer(const QColor& colour)
{
    m_color = colour;
}

void TRColorPaletteColorView::OnChangedValue_RGB()
{
    m_color = QColor(m_boxes[kRed]->value(), m_boxes[kGreen]->value(), m_boxes[kBlue]->value());
    AfterEdit();
}

void TRColorPaletteColorView::OnChangedValue_HSV()
{
    // The hue box is already in degrees, while saturation and value go from percent to 0-255
    // channels.
    m_color = TRColorMath::Hsv(m_boxes[kHue]->value(), TRColorMath::ChannelFromPercent(m_boxes[kSat]->value()),
                              TRColorMath::ChannelFromPercent(m_boxes[kVal]->value()));
    AfterEdit();
}

void TRColorPaletteColorView::OnChangedValue_CMYK()
{
    // QColor takes ink amounts as 0-255, so the percentages are scaled first.
    m_color = QColor::fromCmyk(TRColorMath::ChannelFromPercent(m_boxes[kCyan]->value()),
                               TRColorMath::ChannelFromPercent(m_boxes[kMagenta]->value()),
                               TRColorMath::ChannelFromPercent(m_boxes[kYellow]->value()),
                               TRColorMath::ChannelFromPercent(m_boxes[kBlack]->value()));
    AfterEdit();
}

// An incomplete code stays in the field as typed, and other changes leave it
// alone, until six digits stand there.
void TRColorPaletteColorView::OnChangedText_ColorCode(const QString& text)
{
    // Set before parsing, so that it stays set when the code is incomplete. After "FF80" a change
    // of the red box updates all boxes but leaves "FF80" in the field.
    m_editingCode = true;
    m_codeText = text;
    int red = 0, green = 0, blue = 0;
    if (!TRColorMath::ParseHexCode(text, red, green, blue))
        return;
    Disconnect();
    m_color = QColor(red, green, blue);
    // The flag is still set here, so the boxes follow the code while the field being typed in is
    // not rewritten. It is cleared further down, and from then on box edits update the code again.
    RefreshDisconnected();
    Connect();
    m_swatch->SetColor(m_color);
    m_editingCode = false;
    const std::array<int, 3> triple = CurrentTriple();
    emit ValueChanged(triple[0], triple[1], triple[2]);
}

// Both the button going off and the one coming on report; the last report
// is the new channel's.
void TRColorPaletteColorView::OnChangedRadioButton(bool)
{
    // The slot finds its button through sender(), so it works only when called by a signal; a
    // direct call finds no match and reports nothing.
    for (std::size_t i = 0; i < m_radios.size(); ++i) {
        if (sender() != m_radios[i])
            continue;
        // Set before the triple is read, because the id decides the order of the three values.
        m_cid = kRadios[i].cid;
        const std::array<int, 3> triple = CurrentTriple();
        emit RadioButtonChanged(m_cid, triple[0], triple[1], triple[2]);
    }
}

// The common path for colours chosen in the dialog's other parts. It emits no ValueChanged, so the
// part that sent the colour does not get it back as an edit. The id is stored without touching the
// radio buttons.
void TRColorPaletteColorView::TakeColor(const QColor& colour, int cid)
{
    m_color = colour;
    m_cid = cid;
    Refresh();
    m_swatch->SetColor(colour);
}

void TRColorPaletteColorView::OnChangedColorFromPicker(const QColor& colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPaletteColorView::OnChangedColorFromLuminancePicker(const QColor& colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPaletteColorView::OnChangedColorFromCustomColor(const QColor& colour, int cid)
{
    TakeColor(colour, cid);
}

void TRColorPaletteColorView::SetInitialColor(const QColor& colour)
{
    m_color = colour;
    m_swatch->SetColor(colour);
    // No other method of this class writes the patch, so it keeps the opening colour for
    // comparison while the swatch changes. The field is set directly, hence the explicit repaint.
    m_initialPatch->m_color = colour;
    m_initialPatch->repaint();
    Refresh();
}

// A press selects the whole number or code, so that typing replaces it. Returning true keeps the
// press from the widget, which would otherwise place the cursor and drop the selection.
bool TRColorPaletteColorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (auto* box = qobject_cast<QSpinBox*>(watched)) {
        box->selectAll();
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        edit->selectAll();
        return true;
    }
    return false;
}

}  // namespace Tandrel
