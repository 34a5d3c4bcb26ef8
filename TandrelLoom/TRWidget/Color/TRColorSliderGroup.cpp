/*
 * Builds the rows of a slider group and runs the updates between them. Each strip holds the
 * channel values of the whole colour, on the raw scale of the group's space, and the spin boxes
 * show the same channels, as percent where IsPercentRow says so. The three slots first cut the
 * group's connections, then write their changes, repaint and connect again, so that their own
 * writes start no further slot. The two slots for user input also hand the new colour to
 * ReportColor, while OnChangeColor stays silent.
 */
#include "TRColorSliderGroup.h"

#include "TRColorMath.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

namespace Tandrel {

namespace {

// Grid columns of a row: the label in 0, the strip in 1 to 57 (start 1, span 57), the spin box in
// 58, the unit in 59. A different span moves the two columns after it.
constexpr int kSliderColumnSpan = 57;
constexpr int kSpinColumn = 58;
constexpr int kUnitColumn = 59;

}  // namespace

// The row table is needed only during the call, as its texts are copied into the widgets. The
// widgets are children of the group, so m_rows holds plain pointers and deletes nothing.
TRColorSliderGroup::TRColorSliderGroup(Space space, const std::vector<Row>& rows, QWidget* parent)
    : QWidget(parent), m_space(space)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Each part is made in the group that lays it out: made without a
    // parent, a spin box and its field were styled again when the layout
    // took them, once the group stands in a styled spectrum.
    m_rows.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowWidgets& row = m_rows[i];
        row.label = new QLabel(QLatin1String(rows[i].label), this);
        row.label->setAlignment(Qt::AlignCenter);
        row.label->setFixedSize(15, 20);
        if (rows[i].unit) {
            row.unit = new QLabel(QLatin1String(rows[i].unit), this);
            row.unit->setFixedSize(10, 20);
        }
    }
    // A pass of its own: Qt's default tab order follows creation, so the spin boxes stand together
    // in it, ahead of the strips.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* spinBox = new QSpinBox(this);
        spinBox->setObjectName(QLatin1String(rows[i].spinName));
        spinBox->setRange(0, rows[i].maximum);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setSingleStep(1);
        spinBox->setAlignment(Qt::AlignRight);
        spinBox->setMinimumSize(35, 20);
        spinBox->setMaximumSize(35, 20);
        m_rows[i].spinBox = spinBox;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* slider = new TRColorSlider(rows[i].type, this);
        slider->setObjectName(QLatin1String(rows[i].sliderName));
        slider->setMinimumSize(50, 20);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_rows[i].slider = slider;
    }
    m_layout = new QGridLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const RowWidgets& row = m_rows[std::size_t(r)];
        m_layout->addWidget(row.label, r, 0);
        m_layout->addWidget(row.slider, r, 1, 1, kSliderColumnSpan);
        m_layout->addWidget(row.spinBox, r, kSpinColumn);
        if (row.unit)
            m_layout->addWidget(row.unit, r, kUnitColumn);
    }
    // The layout can align only a widget it already holds, so this follows the addWidget calls.
    for (const RowWidgets& row : m_rows)
        m_layout->setAlignment(row.label, Qt::AlignLeft);
    if (m_space != Space::Rgb)
        m_color = QColor(255, 255, 255);
    // Comes last: ReportColor is pure virtual and has no body to run until the derived class is
    // constructed, so no child signal may reach the slots earlier.
    ConnectSignals();
}

TRColorSliderGroup::~TRColorSliderGroup() = default;

// Drops the old connections first, so a second call never doubles them. That happens when a
// listener to ReportColor calls OnChangeColor on this same group: the inner slot connects at its
// end, then the outer one connects again.
void TRColorSliderGroup::ConnectSignals()
{
    DisconnectSignals();
    for (const RowWidgets& row : m_rows) {
        m_connections.push_back(connect(row.slider, &TRColorSlider::ChangeColorSlider, this,
                                        qOverload<int, TRColorSlider::SliderType, bool>(&TRColorSliderGroup::OnChangeColorSlider)));
        m_connections.push_back(connect(row.spinBox, &QSpinBox::valueChanged, this, &TRColorSliderGroup::OnChangeValue));
    }
}

void TRColorSliderGroup::DisconnectSignals()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

// All CMYK rows, and saturation and value in HSV, are shown in percent. Hue (HSV row 0) and the
// RGB rows show the raw channel.
bool TRColorSliderGroup::IsPercentRow(int index) const
{
    return m_space == Space::Cmyk || (m_space == Space::Hsv && index > 0);
}

// Goes to all strips, not just the row's own, because each keeps the full set of channels. The
// index is used unchecked and must be below four.
void TRColorSliderGroup::SetChannel(int index, int value)
{
    for (const RowWidgets& row : m_rows)
        row.slider->m_channels[std::size_t(index)] = value;
}

// Expects raw channels, not percent. RGB and HSV ignore the fourth entry; QColor turns invalid on
// out-of-range values, which is why the slots clamp.
QColor TRColorSliderGroup::ColorInSpace(const std::array<int, 4>& c) const
{
    QColor colour;
    switch (m_space) {
    case Space::Rgb:
        colour.setRgb(c[0], c[1], c[2]);
        break;
    case Space::Hsv:
        colour.setHsv(c[0], c[1], c[2]);
        break;
    case Space::Cmyk:
        colour.setCmyk(c[0], c[1], c[2], c[3]);
        break;
    }
    return colour;
}

// Any strip would do, since SetChannel keeps them equal; the group needs at least one row.
QColor TRColorSliderGroup::ColorFromChannels() const
{
    return ColorInSpace(m_rows.front().slider->m_channels);
}

// Brings percent rows back to raw channels first. The array has four entries, so a group can have
// no more than four rows.
QColor TRColorSliderGroup::ColorFromSpinBoxes() const
{
    std::array<int, 4> c{};
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int shown = m_rows[i].spinBox->value();
        c[i] = IsPercentRow(int(i)) ? TRColorMath::ChannelFromPercent(shown) : shown;
    }
    return ColorInSpace(c);
}

void TRColorSliderGroup::OnChangeColor(const QColor& colour)
{
    DisconnectSignals();
    m_color = colour;
    std::array<int, 4> c{};
    switch (m_space) {
    case Space::Rgb:
        c = {colour.red(), colour.green(), colour.blue(), 0};
        break;
    // QColor gives hue -1 for greys; the clamp turns it into 0, so a grey puts the hue strip at
    // its start.
    case Space::Hsv:
        c = {std::clamp(colour.hue(), 0, TRColorMath::kHueTop), std::clamp(colour.saturation(), 0, 255),
             std::clamp(colour.value(), 0, 255), 0};
        break;
    case Space::Cmyk:
        c = {std::clamp(colour.cyan(), 0, 255), std::clamp(colour.magenta(), 0, 255),
             std::clamp(colour.yellow(), 0, 255), std::clamp(colour.black(), 0, 255)};
        break;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SetChannel(int(i), c[i]);
        m_rows[i].spinBox->setValue(IsPercentRow(int(i)) ? TRColorMath::PercentFromChannel(c[i]) : c[i]);
    }
    repaint();
    ConnectSignals();
}

void TRColorSliderGroup::OnChangeValue(int value)
{
    // Taken first: a disconnected sender is no longer known.
    const QObject* changed = sender();
    DisconnectSignals();
    // Only the row whose spin box sent the signal is rewritten. The others keep their raw
    // channels, which are finer than the percent their boxes show.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (changed != m_rows[i].spinBox)
            continue;
        if (m_space == Space::Rgb)
            SetChannel(int(i), value);
        else if (!IsPercentRow(int(i)))
            SetChannel(int(i), std::clamp(value, 0, TRColorMath::kHueTop));
        else
            SetChannel(int(i), std::clamp(TRColorMath::ChannelFromPercent(value), 0, 255));
    }
    m_color = ColorFromChannels();
    ReportColor(m_color, true);
    repaint();
    ConnectSignals();
}

void TRColorSliderGroup::OnChangeColorSlider(int value, TRColorSlider::SliderType type, bool pressed)
{
    DisconnectSignals();
    // Rows are found by strip type, not by sender, so each row of a group needs its own type.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].slider->GetType() != type)
            continue;
        if (m_space == Space::Rgb) {
            SetChannel(int(i), value);
            m_rows[i].spinBox->setValue(value);
        } else if (!IsPercentRow(int(i))) {
            SetChannel(int(i), std::clamp(value, 0, TRColorMath::kHueTop));
            m_rows[i].spinBox->setValue(value);
        } else {
            // The strip keeps the raw value and the box gets a percent, converted by another
            // function than in OnChangeColor. The boxes must be set before ColorFromSpinBoxes
            // reads them below.
            SetChannel(int(i), std::clamp(value, 0, 255));
            m_rows[i].spinBox->setValue(TRColorMath::PercentFromChannelTruncated(value));
        }
    }
    repaint();
    // From the spin boxes: the reported colour moves in whole percent steps
    // while the strips' markers follow the raw value.
    m_color = ColorFromSpinBoxes();
    ReportColor(m_color, pressed);
    ConnectSignals();
}

}  // namespace Tandrel
