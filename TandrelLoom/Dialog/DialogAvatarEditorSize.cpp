// The avatar editor's AVATAR SIZE tab: the body-space controls, the single
// measurements and the avatar size files. Every change re-sizes the avatar on
// the event loop's next turn, once for all the changes of a turn (a dragged
// slider moves many steps between two paints); the controls are refilled from
// the avatar with their connections removed, so that filling never stores.
#include "Dialog/DialogAvatarEditor.h"

#include "Dialog/SizingFileChooser.h"

#include "Avatar/Avatar.h"
#include "Avatar/SizeSliderScale.h"
#include "Common/Units.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <utility>

namespace Tandrel {
namespace {

// The enumerators index the two parallel arrays in BuildSizeControls, one of layouts and one of
// content widgets, so their order here must match the order there.
enum SizeSection { kHeightSection, kLengthSection, kWidthSection };

// Length table entries the tab reads by position.
constexpr std::size_t kToWaistEntry = 1;
// This is the higher of the two positions, so a table checked to reach this entry also holds the
// To Waist entry. RowRange and RowValue depend on that with their single size test.
constexpr std::size_t kToNeckEntry = 2;
// The body measurements whose change moves the back length.
constexpr int kToNeckMeasurement = 0;
// Measurement numbers and table entries are separate numberings: To Neck is measurement 0 but
// length entry 2, while To Waist happens to be 1 in both.
constexpr int kToWaistMeasurement = 1;
// Rows with this value have no slider, and ConnectSizeControls passes over rows without one. The
// -1 therefore never reaches the cast to an unsigned index in ApplySizeChange.
constexpr int kNoMeasurement = -1;

// The fixed description of one row, from which BuildSizeControls makes the widgets and the SizeRow
// that is used from then on.
struct SizeRowSpec {
    SizeSection section;
    const char* label;
    const char* text;
    // Gives the slider "horizontalSlider" + name and the box "doubleSpinBox" + name.
    const char* name;
    // Chooses the table that entry points into: the length table when true, the width table when
    // false. The same entry number thus means different things in the two kinds of row.
    bool isLength;
    std::size_t entry;
    // The number handed to SetBodyMeasurement. It runs on across lengths and widths, so the Head
    // width row is entry 0 but measurement 8.
    int measurement;
    bool hasSlider;
};

// The rows in the order the tab shows them. The two read-only rows (the
// head length and the back length) have no slider and set nothing.
constexpr SizeRowSpec kSizeRows[] = {
    {kHeightSection, "label_Height_ToNeck", "To Neck", "ToNeck", true, 2, 0, true},
    {kHeightSection, "label_Height_ToWaist", "To Waist", "ToWaist", true, 1, 1, true},
    {kHeightSection, "label_Height_ToHip", "To Hip", "ToHip", true, 0, 2, true},
    {kHeightSection, "label_Height_ToKnee", "To Knee", "ToKnee", true, 3, 3, true},
    {kLengthSection, "label_Length_Head", "Head", "HeadLength", true, 5, kNoMeasurement, false},
    {kLengthSection, "label_Length_Neck", "Neck", "NeckLength", true, 4, 4, true},
    {kLengthSection, "label_Length_Back", "Back", "BackLength", true, 0, kNoMeasurement, false},
    {kLengthSection, "label_Length_Shoulder", "Shoulder", "ShoulderWidth", true, 6, 5, true},
    {kLengthSection, "label_Length_Arm", "Arm", "ArmLength", true, 7, 6, true},
    {kLengthSection, "label_Length_UpperArm", "Upper Arm", "UpperArmLength", true, 9, 7, true},
    {kWidthSection, "label_Width_Head", "Head", "Head", false, 0, 8, true},
    {kWidthSection, "label_Width_Neck", "Neck", "Neck", false, 1, 9, true},
    {kWidthSection, "label_Width_UpperChest", "Upper Chest", "UpperChest", false, 2, 10, true},
    {kWidthSection, "label_Width_UpperBack", "Upper Back", "UpperBack", false, 3, 11, true},
    {kWidthSection, "label_Width_Chest", "Chest", "Chest", false, 4, 12, true},
    {kWidthSection, "label_Width_Waist", "Waist", "Waist", false, 5, 13, true},
    {kWidthSection, "label_Width_Hip", "Hip", "Hip", false, 6, 14, true},
    {kWidthSection, "label_Width_Bicep", "Bicep", "Bicep", false, 7, 15, true},
    {kWidthSection, "label_Width_Elbow", "Elbow", "Elbow", false, 8, 16, true},
    {kWidthSection, "label_Width_Forearm", "Forearm", "Forearm", false, 9, 17, true},
    {kWidthSection, "label_Width_Wrist", "Wrist", "Wrist", false, 10, 18, true},
    {kWidthSection, "label_Width_Hand", "Hand", "Hand", false, 11, 19, true},
    {kWidthSection, "label_Width_Thigh", "Thigh", "Thigh", false, 12, 20, true},
    {kWidthSection, "label_Width_Knee", "Knee", "Knee", false, 13, 21, true},
    {kWidthSection, "label_Width_Calf", "Calf", "Calf", false, 14, 22, true},
    {kWidthSection, "label_Width_Ankle", "Ankle", "Ankle", false, 15, 23, true},
    {kWidthSection, "label_Width_Foot", "Foot", "Foot", false, 16, 24, true},
};
// Zero-based place of the BackLength row in kSizeRows: four height rows take 0 to 3, Head is 4,
// Neck is 5. It also indexes m_sizeRows, which is filled in the same order, so a row inserted
// earlier in the table means changing this number.
constexpr int kBackLengthRow = 6;

// The unit list's entries: "Milimeter", "Centimeter", "Inch", "Feet".
constexpr std::array<int, 4> kUnitOfEntry = {kUnitMillimetre, kUnitCentimetre, kUnitInch, kUnitFoot};

// The body-space place of each body-shape button: (height step, girth step).
struct BodyPlace {
    std::size_t frame;
    std::size_t sample;
};
// Indexed by the body type that OnSetBody receives, which is the button's position. The button
// names and pictures below follow the same order: position 2 is the slim tall body, place {1, 0}.
constexpr BodyPlace kBodyPlaces[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const char* const kBodyButtonNames[] = {"slimShortPushButton", "heavyShortPushButton", "slimTallPushButton",
                                        "heavyTallPushButton"};
const char* const kBodyButtonPictures[] = {"01SmallThin", "02SmallHeavy", "03TallThin", "04TallHeavy"};

// Every size slider runs over the same whole steps from 0 to the scale's top, whatever the unit.
// The real range is kept by the box beside it, and SizeSliderScale converts between the two, so a
// change of unit never touches the slider's range.
QSlider* MakeSizeSlider(const QString& name, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, SizeSliderScale::kTop);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    return slider;
}

// The box keeps Qt's default range until UpdateSizeRanges sets one from the avatar. Two decimals
// mean that a stored value is rounded, which SliderPositionKeeping has to allow for.
QDoubleSpinBox* MakeSizeBox(const QString& name, bool keyboardTracking, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    box->setSingleStep(1.0);
    // Without tracking, valueChanged waits until typing is finished with Enter or a loss of focus,
    // so half-typed numbers do not resize the avatar.
    box->setKeyboardTracking(keyboardTracking);
    return box;
}

// The editor's rules are pictures: a dark line repeated along the rule.
QFrame* MakeRule(const QString& name, Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    const bool across = orientation == Qt::Horizontal;
    line->setStyleSheet(
        QStringLiteral("border: none; background-image: url(%1); background-repeat: %2;")
            .arg(across ? QStringLiteral(":TandrelLoom/Resources/Common/img_line.png")
                        : QStringLiteral(":TandrelLoom/Resources/Popup/pop_img_line.png"),
                 across ? QStringLiteral("repeat-x") : QStringLiteral("repeat-y")));
    return line;
}

// The slider step of a box's value within the box's own range: the range
// is the table's, converted and rounded like the value, so a box at its
// maximum puts the slider on the top in every unit.
int SliderPositionOfBox(const QDoubleSpinBox& box, double value)
{
    return SizeSliderScale::PositionOf(value, box.minimum(), box.maximum());
}

// As above, but a slider that already stands for the value (the box shows
// its step, rounded to the box's decimals) stays: truncating the rounded
// step could otherwise pull a dragged slider back by one.
int SliderPositionKeeping(const QSlider& slider, const QDoubleSpinBox& box, double value)
{
    // The value, in the display unit, that the slider's present step stands for before the box
    // rounds it.
    const double current = SizeSliderScale::ValueAt(slider.value(), box.minimum(), box.maximum());
    // The tolerance is half of the box's last decimal: 0.005 with two decimals. If the step stands
    // for 170.004 and the box shows 170.00, the gap of 0.004 is within it and the slider stays
    // put.
    if (std::abs(current - value) <= 0.5 * std::pow(10.0, -box.decimals()))
        return slider.value();
    return SliderPositionOfBox(box, value);
}

// The avatar is fetched from the library at each use, and the editor stores no pointer or
// reference to it between calls.
Avatar& SizedAvatar()
{
    return Library::Instance().GetAvatar();
}

}  // namespace

// Builds the tab's controls and fills m_sizeRows. It has to run once, before any method that
// connects or refills the controls: those use the pointers set here without testing them, and a
// second run would append a second set of rows.
void DialogAvatarEditor::BuildSizeControls()
{
    QVBoxLayout* sections[] = {layout_scrollAreaWidgetContents, layout_scrollAreaWidgetContents_2,
                               layout_scrollAreaWidgetContents_4};
    QWidget* contents[] = {scrollAreaWidgetContents, scrollAreaWidgetContents_2, scrollAreaWidgetContents_4};
    // Counts on across the three sections, so each rule gets its own object name.
    int lineNumber = 0;
    for (const SizeRowSpec& spec : kSizeRows) {
        QWidget* parent = contents[spec.section];
        QVBoxLayout* section = sections[spec.section];
        // A rule goes only between rows, so an empty section gets its first row without one.
        if (section->count() > 0)
            section->addWidget(MakeRule(QStringLiteral("line_size_%1").arg(++lineNumber), Qt::Horizontal, parent));
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(tr(spec.text), parent);
        label->setObjectName(QLatin1String(spec.label));
        label->setMinimumWidth(70);
        row->addWidget(label);
        SizeRow built;
        built.isLength = spec.isLength;
        built.entry = spec.entry;
        built.measurement = spec.measurement;
        // The row is recognised by its address in the table, which works only because the loop
        // takes spec by reference; a copy would never compare equal.
        built.backLength = &spec == &kSizeRows[kBackLengthRow];
        if (spec.hasSlider) {
            built.slider = MakeSizeSlider(QStringLiteral("horizontalSlider") + QLatin1String(spec.name), parent);
            row->addWidget(built.slider, 1);
        } else {
            // An empty label takes the slider's stretch, so the box of a read-only row still sits
            // at the right-hand end like the others.
            row->addWidget(new QLabel(parent), 1);
        }
        built.box = MakeSizeBox(QStringLiteral("doubleSpinBox") + QLatin1String(spec.name), false, parent);
        if (!spec.hasSlider) {
            // Disabling and read-only stop the user's input alone; setValue from code still works,
            // and that is how these two boxes are filled.
            built.box->setEnabled(false);
            built.box->setReadOnly(true);
            built.box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        }
        row->addWidget(built.box);
        section->addLayout(row);
        // Rows are appended in table order. This index is what the signal handlers capture and
        // what PendingSize carries as its control number.
        m_sizeRows.push_back(built);
    }
    // The stretch keeps the rows at the top of each section. It comes after the row loop because
    // it would otherwise count as content and put a rule above the first row.
    for (QVBoxLayout* section : sections)
        section->addStretch(1);

    // The four corner bodies, then Width and Height.
    QWidget* space = scrollAreaWidgetContents_5;
    auto* buttons = new QHBoxLayout;
    const QString popup = QStringLiteral(":/TandrelLoom/Resources/Popup/pop_btn_img_avtsize_%1_%2.png");
    for (std::size_t i = 0; i < std::size(m_bodyButtons); ++i) {
        auto* button = new QPushButton(space);
        button->setObjectName(QLatin1String(kBodyButtonNames[i]));
        button->setFixedSize(92, 101);
        button->setIconSize(QSize(90, 101));
        QIcon icon;
        const QString picture = QLatin1String(kBodyButtonPictures[i]);
        icon.addFile(popup.arg(picture, QStringLiteral("Nor")), {}, QIcon::Normal, QIcon::Off);
        icon.addFile(popup.arg(picture, QStringLiteral("Sel")), {}, QIcon::Normal, QIcon::On);
        icon.addFile(popup.arg(picture, QStringLiteral("Over")), {}, QIcon::Active, QIcon::Off);
        button->setIcon(icon);
        // Push buttons in a QDialog are auto-default, so Enter pressed to confirm a typed size
        // could otherwise also click a body button and replace the size.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        m_bodyButtons[i] = button;
    }
    layout_scrollAreaWidgetContents_5->addLayout(buttons);
    auto* line = new QHBoxLayout;
    auto* widthLabel = new QLabel(tr("Width"), space);
    widthLabel->setObjectName(QStringLiteral("label_BodySpace_Width"));
    sliderFatness = MakeSizeSlider(QStringLiteral("sliderFatness"), space);
    // The girth follows every keystroke; the height only a confirmed value.
    doubleSpinBoxFatness = MakeSizeBox(QStringLiteral("doubleSpinBoxFatness"), true, space);
    auto* heightLabel = new QLabel(tr("Height"), space);
    heightLabel->setObjectName(QStringLiteral("label_BodySpace_Height"));
    sliderHeight = MakeSizeSlider(QStringLiteral("sliderHeight"), space);
    doubleSpinBoxHeight = MakeSizeBox(QStringLiteral("doubleSpinBoxHeight"), false, space);
    line->addWidget(widthLabel);
    line->addWidget(sliderFatness, 1);
    line->addWidget(doubleSpinBoxFatness);
    line->addWidget(MakeRule(QStringLiteral("line_32"), Qt::Vertical, space));
    line->addWidget(heightLabel);
    line->addWidget(sliderHeight, 1);
    line->addWidget(doubleSpinBoxHeight);
    layout_scrollAreaWidgetContents_5->addLayout(line);
}

// Searches the tab's whole widget tree by object name, such as "horizontalSliderToNeck", and
// returns null when nothing matches. The two read-only rows have no slider to find.
QSlider* DialogAvatarEditor::FindSizeSlider(const QString& name) const
{
    return avatarSize->findChild<QSlider*>(name);
}

QDoubleSpinBox* DialogAvatarEditor::FindSizeBox(const QString& name) const
{
    return avatarSize->findChild<QDoubleSpinBox*>(name);
}

void DialogAvatarEditor::ConnectSizeControls()
{
    // Connections to functions cannot be made unique: connecting anew
    // starts from none, so that no signal ever runs its slot twice.
    DisconnectSizeControls();
    connect(unitComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogAvatarEditor::OnChangeUnit);
    // The position is captured by value and becomes the body type that indexes kBodyPlaces.
    for (std::size_t i = 0; i < std::size(m_bodyButtons); ++i)
        connect(m_bodyButtons[i], &QPushButton::clicked, this, [this, i] { OnSetBody(static_cast<int>(i)); });
    // The slider slots only write the box; the box's own valueChanged then queues the size.
    // Sliders and typed values so share one path into QueueSize, and one drag step queues one
    // change.
    connect(sliderHeight, &QSlider::valueChanged, this, &DialogAvatarEditor::OnSetHeightFromSlider);
    connect(sliderFatness, &QSlider::valueChanged, this, &DialogAvatarEditor::OnSetFatnessFromSlider);
    connect(doubleSpinBoxHeight, &QDoubleSpinBox::valueChanged, this, &DialogAvatarEditor::OnSetHeightFromSpin);
    connect(doubleSpinBoxFatness, &QDoubleSpinBox::valueChanged, this, &DialogAvatarEditor::OnSetFatnessFromSpin);
    for (std::size_t row = 0; row < m_sizeRows.size(); ++row) {
        const SizeRow& control = m_sizeRows[row];
        if (control.slider == nullptr)
            continue;
        // The handlers capture the row's index, not the SizeRow reference, which is a local of
        // this loop.
        connect(control.slider, &QSlider::valueChanged, this,
                [this, row](int position) { OnUpdateMeasurementFromSlider(row, position); });
        connect(control.box, &QDoubleSpinBox::valueChanged, this, [this, row] { OnUpdateMeasurementFromSpin(row); });
    }
}

// Cuts every connection from the size controls to this dialog, lambdas included, since they were
// made with the dialog as context. A connection made elsewhere from one of these controls to the
// dialog would go too, and ConnectSizeControls would not bring it back.
void DialogAvatarEditor::DisconnectSizeControls()
{
    disconnect(unitComboBox, nullptr, this, nullptr);
    for (QPushButton* button : m_bodyButtons)
        disconnect(button, nullptr, this, nullptr);
    for (QObject* control : {static_cast<QObject*>(sliderHeight), static_cast<QObject*>(sliderFatness),
                             static_cast<QObject*>(doubleSpinBoxHeight), static_cast<QObject*>(doubleSpinBoxFatness)})
        disconnect(control, nullptr, this, nullptr);
    for (const SizeRow& control : m_sizeRows) {
        if (control.slider != nullptr) {
            disconnect(control.slider, nullptr, this, nullptr);
            disconnect(control.box, nullptr, this, nullptr);
        }
    }
}

// The avatar works in millimetres and the controls in m_unit: 1700 mm shows as 170 when the unit
// is centimetres. FromDisplay is the way back.
double DialogAvatarEditor::ToDisplay(float millimetres) const
{
    return ConvertLength(millimetres, kUnitMillimetre, m_unit);
}

float DialogAvatarEditor::FromDisplay(double value) const
{
    return ConvertLength(static_cast<float>(value), m_unit, kUnitMillimetre);
}

// Gives the row's limits in millimetres. On false the outputs are untouched, and UpdateSizeRanges
// leaves that box's range as it was.
bool DialogAvatarEditor::RowRange(const SizeRow& row, float& minimum, float& maximum) const
{
    const Avatar& avatar = SizedAvatar();
    const auto& lengths = avatar.GetLengthRanges();
    if (row.backLength) {
        // From the shortest neck over the longest waist height to the reverse.
        if (lengths.size() <= kToNeckEntry)
            return false;
        // With a neck height of 1300 to 1600 and a waist height of 900 to 1150, the back length
        // runs from 1300 - 1150 = 150 to 1600 - 900 = 700. Pairing minimum with minimum would give
        // a range too narrow for some bodies.
        minimum = lengths[kToNeckEntry].minimum - lengths[kToWaistEntry].maximum;
        maximum = lengths[kToNeckEntry].maximum - lengths[kToWaistEntry].minimum;
        return true;
    }
    if (row.isLength) {
        if (row.entry >= lengths.size())
            return false;
        minimum = lengths[row.entry].minimum;
        maximum = lengths[row.entry].maximum;
        return true;
    }
    const auto& widths = avatar.GetWidthRanges();
    if (row.entry >= widths.size())
        return false;
    minimum = widths[row.entry].minimum;
    maximum = widths[row.entry].maximum;
    return true;
}

// Reads the row's present value from the body. The back length is asked of the body as a derived
// value, so that row's table entry of 0 is never used.
bool DialogAvatarEditor::RowValue(const SizeRow& row, float& value) const
{
    const Body& body = SizedAvatar().GetBody();
    if (row.backLength) {
        if (body.lengths.size() <= kToNeckEntry)
            return false;
        value = body.GetNeckToWaist();
        return true;
    }
    const std::vector<float>& values = row.isLength ? body.lengths : body.widths;
    if (row.entry >= values.size())
        return false;
    value = values[row.entry];
    return true;
}

// Must run before values are filled in: a box clamps what it is given to its range, and slider
// positions are worked out from that range. A new range can also change a box's value and emit
// valueChanged, so the connections have to be off.
void DialogAvatarEditor::UpdateSizeRanges()
{
    const Avatar& avatar = SizedAvatar();
    const auto setRange = [this](QDoubleSpinBox* box, float minimum, float maximum) {
        box->setRange(ToDisplay(minimum), ToDisplay(maximum));
    };
    if (!avatar.GetLengthRanges().empty() && avatar.GetLengthRanges().size() > 5)
        setRange(doubleSpinBoxHeight, avatar.GetMinHeight(), avatar.GetMaxHeight());
    if (avatar.GetWidthRanges().size() > 5)
        setRange(doubleSpinBoxFatness, avatar.GetMinFatness(), avatar.GetMaxFatness());
    for (const SizeRow& row : m_sizeRows) {
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (RowRange(row, minimum, maximum))
            setRange(row.box, minimum, maximum);
    }
}

// Refills every measurement row from the body. Callers remove the connections first, since each
// setValue here would otherwise queue a resize of its own.
void DialogAvatarEditor::OnUpdateLengthAndFatnessUI()
{
    if (SizedAvatar().GetBody().lengths.empty())
        return;
    for (const SizeRow& row : m_sizeRows) {
        float value = 0.0f;
        if (!RowValue(row, value))
            continue;
        row.box->setValue(ToDisplay(value));
        // The position comes from the unrounded value, not from what the box shows after rounding
        // to two decimals.
        if (row.slider != nullptr)
            row.slider->setValue(SliderPositionOfBox(*row.box, ToDisplay(value)));
    }
}

void DialogAvatarEditor::RefreshBodySpaceControls(bool setHeightBox, bool setFatnessBox)
{
    const Avatar& avatar = SizedAvatar();
    const double height = ToDisplay(avatar.GetHeight());
    const double waist = ToDisplay(avatar.GetFatness());
    if (setHeightBox)
        doubleSpinBoxHeight->setValue(height);
    if (setFatnessBox)
        doubleSpinBoxFatness->setValue(waist);
    // Both sliders follow the avatar whichever boxes are refilled. The box supplies only the
    // range, so a box left alone does not hold its slider back.
    sliderHeight->setValue(SliderPositionOfBox(*doubleSpinBoxHeight, height));
    sliderFatness->setValue(SliderPositionOfBox(*doubleSpinBoxFatness, waist));
}

void DialogAvatarEditor::RefreshSizeSliders()
{
    // The controls are refilled from the avatar: a change still waiting was
    // made on what they showed before.
    m_pendingSizes.clear();
    // The order matters: connections off, ranges, values, connections on. The connections return
    // even when the body-space data is not valid and no values are filled in.
    DisconnectSizeControls();
    UpdateSizeRanges();
    const Avatar& avatar = SizedAvatar();
    if (avatar.IsBodySpaceDataValid(avatar.GetBodySpace())) {
        RefreshBodySpaceControls(true, true);
        OnUpdateLengthAndFatnessUI();
    }
    ConnectSizeControls();
}

void DialogAvatarEditor::EnableSizeSections(bool enabled)
{
    for (QWidget* section : {static_cast<QWidget*>(bodySpaceScrollArea), static_cast<QWidget*>(heightScrollArea),
                             static_cast<QWidget*>(lengthScrollArea), static_cast<QWidget*>(widthScrollArea),
                             static_cast<QWidget*>(unitComboBox)})
        section->setEnabled(enabled);
}

// A box emits valueChanged only when its rounded value changes, so a slider step too small to
// alter the shown number queues nothing.
void DialogAvatarEditor::SetBoxFromSlider(QDoubleSpinBox& box, int position)
{
    box.setValue(SizeSliderScale::ValueAt(position, box.minimum(), box.maximum()));
}

void DialogAvatarEditor::OnUpdateMeasurementFromSlider(std::size_t row, int position)
{
    SetBoxFromSlider(*m_sizeRows[row].box, position);
}

// Reached both by typing and by a slider step that changed the box. It brings the slider into line
// and queues what the box shows, so the avatar gets the rounded value the user sees.
void DialogAvatarEditor::OnUpdateMeasurementFromSpin(std::size_t row)
{
    const SizeRow& control = m_sizeRows[row];
    const double shown = control.box->value();
    // With the connection in place, moving the slider would write its step's value back into the
    // box and replace a typed number that falls between two steps.
    disconnect(control.slider, nullptr, this, nullptr);
    control.slider->setValue(SliderPositionKeeping(*control.slider, *control.box, shown));
    connect(control.slider, &QSlider::valueChanged, this,
            [this, row](int position) { OnUpdateMeasurementFromSlider(row, position); });
    QueueSize(static_cast<int>(row), FromDisplay(shown));
}

void DialogAvatarEditor::QueueSize(int control, float millimetres)
{
    // The latest value of a control counts, in the order of the latest
    // changes: a body-space step after a measurement re-blends it.
    std::erase_if(m_pendingSizes, [control](const PendingSize& change) { return change.control == control; });
    // Re-adding puts the control last. Height 1700, then waist 1000, then height 1720 leaves waist
    // 1000 followed by height 1720, so the height is applied over the waist.
    m_pendingSizes.push_back({control, millimetres});
    if (m_sizeUpdateQueued)
        return;
    m_sizeUpdateQueued = true;
    // The dialog is the timer's context, so a dialog destroyed before the next turn never gets the
    // call.
    QTimer::singleShot(0, this, [this] {
        // Cleared before applying, so a change queued meanwhile starts a timer of its own. If the
        // changes were already applied by a direct call, the timer finds an empty list and does
        // nothing.
        m_sizeUpdateQueued = false;
        ApplyPendingSizes();
    });
}

void DialogAvatarEditor::ApplyPendingSizes()
{
    if (m_pendingSizes.empty())
        return;
    // The list is emptied before the first change is applied, so anything queued during the loop
    // goes into a new list instead of altering the one being walked.
    for (const PendingSize& change : std::exchange(m_pendingSizes, {}))
        ApplySizeChange(change);
    RefreshRender3D();
}

void DialogAvatarEditor::ApplySizeChange(const PendingSize& change)
{
    Avatar& avatar = SizedAvatar();
    if (change.control == kHeightControl) {
        avatar.SetHeight(change.millimetres);
        // The slider is placed by the height the avatar reports afterwards, which need not equal
        // the one asked for.
        AfterBodySpaceBox(*sliderHeight, *doubleSpinBoxHeight, avatar.GetHeight());
        return;
    }
    if (change.control == kFatnessControl) {
        avatar.SetFatness(change.millimetres);
        AfterBodySpaceBox(*sliderFatness, *doubleSpinBoxFatness, avatar.GetFatness());
        return;
    }
    if (change.control < 0 || static_cast<std::size_t>(change.control) >= m_sizeRows.size())
        return;
    const SizeRow& control = m_sizeRows[static_cast<std::size_t>(change.control)];
    avatar.SetBodyMeasurement(static_cast<std::size_t>(control.measurement), change.millimetres);
    // The back length depends on both of these heights. Its box has no connection, because its row
    // has no slider, so filling it queues nothing.
    if (control.measurement == kToNeckMeasurement || control.measurement == kToWaistMeasurement) {
        const SizeRow& back = m_sizeRows[kBackLengthRow];
        float value = 0.0f;
        if (RowValue(back, value))
            back.box->setValue(ToDisplay(value));
    }
}

void DialogAvatarEditor::OnSetHeightFromSlider(int position)
{
    SetBoxFromSlider(*doubleSpinBoxHeight, position);
}

void DialogAvatarEditor::OnSetFatnessFromSlider(int position)
{
    SetBoxFromSlider(*doubleSpinBoxFatness, position);
}

void DialogAvatarEditor::OnSetHeightFromSpin()
{
    QueueSize(kHeightControl, FromDisplay(doubleSpinBoxHeight->value()));
}

void DialogAvatarEditor::OnSetFatnessFromSpin()
{
    QueueSize(kFatnessControl, FromDisplay(doubleSpinBoxFatness->value()));
}

// Runs after each Height or Width change. The measurements are refilled because a body-space
// change moves them as well, and the connections are off meanwhile so that the refill is not taken
// for user input.
void DialogAvatarEditor::AfterBodySpaceBox(QSlider& slider, const QDoubleSpinBox& box, float reached)
{
    DisconnectSizeControls();
    // The typed value stays in its box, and the other of Height and Width
    // is not refilled.
    slider.setValue(SliderPositionKeeping(slider, box, ToDisplay(reached)));
    OnUpdateLengthAndFatnessUI();
    ConnectSizeControls();
}

void DialogAvatarEditor::OnSetBody(int bodyType)
{
    if (bodyType < 0 || bodyType >= static_cast<int>(std::size(kBodyPlaces)))
        return;
    // Waiting changes were made on the old body, so they are applied to it first; left in the
    // queue, they would land on the chosen body at the next turn.
    ApplyPendingSizes();
    const BodyPlace place = kBodyPlaces[bodyType];
    SizedAvatar().SelectBodySample(place.frame, place.sample, true);
    DisconnectSizeControls();
    // A body button sets height and girth together, so both boxes are refilled, unlike after a
    // single typed value.
    RefreshBodySpaceControls(true, true);
    OnUpdateLengthAndFatnessUI();
    ConnectSizeControls();
    RefreshRender3D();
}

void DialogAvatarEditor::OnChangeUnit(int index)
{
    // A combo box reports -1 when it has no current entry.
    if (index < 0 || index >= static_cast<int>(kUnitOfEntry.size()))
        return;
    // RefreshSizeSliders throws waiting changes away, so they have to reach the avatar before it
    // runs.
    ApplyPendingSizes();
    // Set before the refresh, since every conversion reads it. A height of 1700 mm goes from
    // 170.00 in centimetres to 66.93 in inches, and the avatar itself is not resized.
    m_unit = kUnitOfEntry[static_cast<std::size_t>(index)];
    RefreshSizeSliders();
}

void DialogAvatarEditor::OnAvatarSizeSave()
{
    // Calling an empty std::function throws, so without a source of dialogs the command does
    // nothing.
    if (!m_files)
        return;
    // A slider moved just before saving may still have its change in the queue; applying it now
    // gets it into the file.
    ApplyPendingSizes();
    m_frame.PauseInteraction();
    const QString path =
        SizingFileChooser::Save(m_files(), tr("Save File"), QLatin1String(SizingFileChooser::kSizeFilter));
    // An empty path means no file was chosen. The code still runs on to ResumeInteraction, which
    // must pair with the pause above.
    if (!path.isEmpty())
        SizedAvatar().SaveSizeFile(path);
    m_frame.ResumeInteraction();
}

void DialogAvatarEditor::OnAvatarSizeLoad()
{
    if (!m_files)
        return;
    ApplyPendingSizes();
    m_frame.PauseInteraction();
    const QString path =
        SizingFileChooser::Open(m_files(), tr("Open File"), QLatin1String(SizingFileChooser::kSizeFilter));
    if (!path.isEmpty()) {
        Avatar& avatar = SizedAvatar();
        avatar.LoadSizeFile(path, true);
        // The controls are enabled and refilled only if the loaded avatar has valid body-space
        // data; otherwise they stay as they were.
        if (avatar.IsBodySpaceDataValid(avatar.GetBodySpace())) {
            EnableSizeSections(true);
            RefreshSizeSliders();
            RefreshRender3D();
        }
    }
    m_frame.ResumeInteraction();
}

// Either view may be absent, and so may the 2D view's editor. The silhouette is updated before the
// 2D redraw is requested, so that the redraw shows the new size.
void DialogAvatarEditor::RefreshRender3D()
{
    if (View3DBase* scene = m_frame.GetScene3D())
        scene->RequestRedraw();
    View2DBase* view = m_frame.GetView2D();
    if (view != nullptr && view->GetEditor() != nullptr) {
        view->GetEditor()->UpdateAvatarSilhouette();
        view->RequestRedraw();
    }
}

}  // namespace Tandrel
