/*
 * Scales the selection, or a texture, by percentages or by the dimensions that result, and keeps
 * the two pairs of boxes in step. A change reaches its OnChange slot, which may adjust the other
 * axis under the lock; an Update method then derives the other pair, or puts back the last applied
 * values if the result does not fit. StoreAndApply records what the boxes show, and ApplyScale
 * sends the percentages to the editor. The value signals are off while the boxes write to each
 * other. The editor must not be null, as the constructor already asks it for the picked handle.
 */
#include "Dialog/DialogEditScale.h"

#include "Dialog/LengthBoxes.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TitleBar.h"

#include <QPixmap>

namespace Tandrel {

namespace {

// The largest dimension the dialog offers, in millimetres.
constexpr float kMaxDimension = 100000.0f;
// The transform-box handle codes of the edges: left/right scale the width
// alone, bottom/top the height alone.
constexpr int32_t kLeftEdgeHandle = 6;
constexpr int32_t kRightEdgeHandle = 7;
constexpr int32_t kBottomEdgeHandle = 8;
constexpr int32_t kTopEdgeHandle = 9;

// Both limits count as inside. Callers test before setValue, because a spin box silently clamps a
// value outside its range, and percentage and dimension would then no longer match.
bool Within(const QDoubleSpinBox& box, double value)
{
    return value >= box.minimum() && value <= box.maximum();
}

}  // namespace

// percent and dimensions each point to two values, width first, with the dimensions in
// millimetres. The boxes are filled before ConnectValueSignals, so opening the dialog applies no
// scale.
DialogEditScale::DialogEditScale(QWidget* parent, PatternEditor* editor, const float* percent,
                                 const float* dimensions, bool textureMode)
    : TRDialog(parent), m_patternEditor(editor), m_textureMode(textureMode)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());

    const Axes axes = ChooseAxes();
    if (axes == Axes::kBoth) {
        m_constrainProportions = true;
        ShowConstrainPixmaps();
        connect(per_constrainProportions, &ClickLabel::clicked, this, &DialogEditScale::SetConstrainProportions);
        connect(dim_constrainProportions, &ClickLabel::clicked, this, &DialogEditScale::SetConstrainProportions);
    } else {
        // The other axis is hidden but not gone: ApplyScale still reads its percentage, which
        // therefore has to stay valid.
        per_constrainProportions->hide();
        dim_constrainProportions->hide();
        (axes == Axes::kWidthOnly ? frame_per_height : frame_per_width)->hide();
        (axes == Axes::kWidthOnly ? frame_dim_height : frame_dim_width)->hide();
    }
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const Library& library = Library::Instance();
    // An axis shorter than kMinShapeLength has no dimension to scale from. Its dimension box is
    // disabled, and it can be changed only by percentage.
    m_widthMeasurable = dimensions[0] >= kMinShapeLength;
    m_heightMeasurable = dimensions[1] >= kMinShapeLength;
    frame_dim_width->setEnabled(m_widthMeasurable);
    frame_dim_height->setEnabled(m_heightMeasurable);
    // The ranges must come before the values, since a spin box clamps a value to the range it has
    // at that moment.
    dim_Width->setRange(library.ToDisplayUnit(kMinShapeLength), library.ToDisplayUnit(kMaxDimension));
    dim_Height->setRange(library.ToDisplayUnit(kMinShapeLength), library.ToDisplayUnit(kMaxDimension));
    per_Width->setValue(percent[0]);
    per_Height->setValue(percent[1]);
    dim_Width->setValue(library.ToDisplayUnit(dimensions[0]));
    dim_Height->setValue(library.ToDisplayUnit(dimensions[1]));
    // The last applied values are what the boxes could show: a given value
    // outside a box's range would make every ratio from it unusable.
    m_lastPercentWidth = static_cast<float>(per_Width->value());
    m_lastPercentHeight = static_cast<float>(per_Height->value());
    m_lastDimensionWidth = static_cast<float>(dim_Width->value());
    m_lastDimensionHeight = static_cast<float>(dim_Height->value());
    // The lock derives one axis from the other with these: 200 by 100 gives 2.0 and 0.5. The
    // percentages have their own pair, because the axes may already be scaled differently.
    m_dimensionWidthPerHeight = m_lastDimensionWidth / m_lastDimensionHeight;
    m_dimensionHeightPerWidth = m_lastDimensionHeight / m_lastDimensionWidth;
    m_percentWidthPerHeight = m_lastPercentWidth / m_lastPercentHeight;
    m_percentHeightPerWidth = m_lastPercentHeight / m_lastPercentWidth;
    dim_Width_Label->setText(library.GetDisplayUnitText());
    dim_Height_Label->setText(library.GetDisplayUnitText());

    FocusWithTextSelected(axes == Axes::kHeightOnly ? *per_Height : *per_Width);
    ConnectValueSignals();
    InstallSpinBoxFilters();
}

DialogEditScale::~DialogEditScale() = default;

// The two modes number their handles differently: 2 is a side of the texture box, but in the
// transform box it scales both axes. A code that is not listed as an edge means both axes.
DialogEditScale::Axes DialogEditScale::ChooseAxes() const
{
    if (m_textureMode) {
        // Texture-box handles 0 and 4 sit on the top and bottom edges, 2 and
        // 6 on the sides.
        const int32_t handle = m_patternEditor->GetTextureEdit().GetPicked();
        if (handle == 0 || handle == 4)
            return Axes::kHeightOnly;
        if (handle == 2 || handle == 6)
            return Axes::kWidthOnly;
        return Axes::kBoth;
    }
    const int32_t code = m_patternEditor->GetPickedHandlePosition();
    if (code == kBottomEdgeHandle || code == kTopEdgeHandle)
        return Axes::kHeightOnly;
    if (code == kLeftEdgeHandle || code == kRightEdgeHandle)
        return Axes::kWidthOnly;
    return Axes::kBoth;
}

// Called again after every change. The unique connection keeps a repeated call from making a slot
// run twice for one change.
void DialogEditScale::ConnectValueSignals()
{
    connect(per_Width, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangePercentageWidth,
            Qt::UniqueConnection);
    connect(per_Height, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangePercentageHeight,
            Qt::UniqueConnection);
    connect(dim_Width, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangeDimensionWidth,
            Qt::UniqueConnection);
    connect(dim_Height, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangeDimensionHeight,
            Qt::UniqueConnection);
}

// Each call must be followed by ConnectValueSignals on every path, or the boxes stop having any
// effect.
void DialogEditScale::DisconnectValueSignals()
{
    disconnect(per_Width, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangePercentageWidth);
    disconnect(per_Height, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangePercentageHeight);
    disconnect(dim_Width, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangeDimensionWidth);
    disconnect(dim_Height, &QDoubleSpinBox::valueChanged, this, &DialogEditScale::OnChangeDimensionHeight);
}

void DialogEditScale::SetConstrainProportions()
{
    m_constrainProportions = !m_constrainProportions;
    // Fresh ratios are needed here: after edits without the lock, the old ones would pull the
    // other axis back to its former proportion.
    if (m_constrainProportions) {
        m_dimensionWidthPerHeight = dim_Width->value() / dim_Height->value();
        m_dimensionHeightPerWidth = dim_Height->value() / dim_Width->value();
        m_percentWidthPerHeight = per_Width->value() / per_Height->value();
        m_percentHeightPerWidth = per_Height->value() / per_Width->value();
    }
    ShowConstrainPixmaps();
}

void DialogEditScale::OnChangePercentageWidth()
{
    // With the signals still on, setting the height would run OnChangePercentageHeight as well and
    // apply the scale twice. With a height per width of 0.5, a width of 120 sets the height to 60.
    DisconnectValueSignals();
    if (m_constrainProportions)
        per_Height->setValue(static_cast<float>(per_Width->value() * m_percentHeightPerWidth));
    UpdateDimensionsFromPercentages();
    ConnectValueSignals();
}

void DialogEditScale::OnChangePercentageHeight()
{
    DisconnectValueSignals();
    if (m_constrainProportions)
        per_Width->setValue(static_cast<float>(per_Height->value() * m_percentWidthPerHeight));
    UpdateDimensionsFromPercentages();
    ConnectValueSignals();
}

void DialogEditScale::OnChangeDimensionWidth()
{
    DisconnectValueSignals();
    // When DimensionsCoupled() is false the height keeps its value even under the lock.
    if (m_constrainProportions && DimensionsCoupled())
        dim_Height->setValue(static_cast<float>(dim_Width->value() * m_dimensionHeightPerWidth));
    UpdatePercentagesFromDimensions();
    ConnectValueSignals();
}

void DialogEditScale::OnChangeDimensionHeight()
{
    DisconnectValueSignals();
    if (m_constrainProportions && DimensionsCoupled())
        dim_Width->setValue(static_cast<float>(dim_Height->value() * m_dimensionWidthPerHeight));
    UpdatePercentagesFromDimensions();
    ConnectValueSignals();
}

void DialogEditScale::UpdateDimensionsFromPercentages()
{
    // Works from the last applied pair: if 100 percent stands for 200, typing 150 gives 150 / 100
    // * 200 = 300.
    const double width = per_Width->value() / m_lastPercentWidth * m_lastDimensionWidth;
    const double height = per_Height->value() / m_lastPercentHeight * m_lastDimensionHeight;
    // An axis without a dimension takes any percentage.
    const bool widthFits = !m_widthMeasurable || Within(*dim_Width, width);
    const bool heightFits = !m_heightMeasurable || Within(*dim_Height, height);
    // Both axes must fit, or neither is taken. Putting back the last percentages also undoes the
    // value just typed, so the four boxes stay consistent.
    if (widthFits && heightFits) {
        if (m_widthMeasurable)
            dim_Width->setValue(width);
        if (m_heightMeasurable)
            dim_Height->setValue(height);
    } else {
        per_Width->setValue(m_lastPercentWidth);
        per_Height->setValue(m_lastPercentHeight);
    }
    StoreAndApply();
}

void DialogEditScale::UpdatePercentagesFromDimensions()
{
    // The reverse calculation: if 100 percent stands for 200, a dimension of 250 gives 125
    // percent. An axis whose dimension has not changed keeps its percentage.
    const double width = dim_Width->value() / m_lastDimensionWidth * m_lastPercentWidth;
    const double height = dim_Height->value() / m_lastDimensionHeight * m_lastPercentHeight;
    if (Within(*per_Width, width) && Within(*per_Height, height)) {
        per_Width->setValue(width);
        per_Height->setValue(height);
    } else {
        dim_Width->setValue(m_lastDimensionWidth);
        dim_Height->setValue(m_lastDimensionHeight);
    }
    StoreAndApply();
}

// Reads the values back from the boxes, which round to their own decimals, so that the next change
// starts from what is shown. It runs after a refused change too and then applies the restored
// values again.
void DialogEditScale::StoreAndApply()
{
    m_lastPercentWidth = static_cast<float>(per_Width->value());
    m_lastPercentHeight = static_cast<float>(per_Height->value());
    m_lastDimensionWidth = static_cast<float>(dim_Width->value());
    m_lastDimensionHeight = static_cast<float>(dim_Height->value());
    ApplyScale();
}

void DialogEditScale::ApplyScale()
{
    // A percentage becomes a factor, so 150 gives 1.5. The dimensions are not sent; they act only
    // through the percentages.
    const vec2 factors(static_cast<float>(per_Width->value() / 100.0), static_cast<float>(per_Height->value() / 100.0));
    if (m_textureMode) {
        Shape2D* owner = m_patternEditor->FindPickedShapeOwner();
        // Without an owner there is nothing to scale, and the view is not redrawn either.
        if (owner == nullptr)
            return;
        m_patternEditor->ScaleTexture(owner, factors);
    } else {
        if (!m_patternEditor->HasPreviewShapes())
            m_patternEditor->RefreshPatterns();
        // Every preview starts again from the selection: the factors are
        // absolute.
        m_patternEditor->TransformPreview(m_patternEditor->GetPickedHandlePosition(), 0, factors);
    }
    m_patternEditor->RefreshView2D();
}

void DialogEditScale::ShowConstrainPixmaps()
{
    // The percentage and dimension rows share one lock, so both always show the same picture.
    const QPixmap picture(m_constrainProportions ? QStringLiteral(":/TandrelLoom/Resources/Common/img_ratio_1.png")
                                                 : QStringLiteral(":/TandrelLoom/Resources/Common/img_ratio_2.png"));
    per_constrainProportions->setPixmap(picture);
    dim_constrainProportions->setPixmap(picture);
}

}  // namespace Tandrel
