#include "PropertyPage/PropertyEditorWidget.h"

#include "Avatar/Arrangement.h"
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Avatar/TapeMeasure.h"
#include "Ingredient/Light.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TREditColorT.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "PropertyPage/GeneralRowBuilder.h"
#include "PropertyPage/ShapeRowBuilder.h"
#include "TRWidget/TRPropertyItem.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

using Tandrel::Arrangement;
using Tandrel::Editor2D;
using Tandrel::Element;
using Tandrel::Light;
using Tandrel::Measure;
using Tandrel::Pan;
using Tandrel::PatternEditor;
using Tandrel::SeamLinePair;
using Tandrel::TRPropertyItem;
using Tandrel::WindController;

namespace {

constexpr int kLevelRange = 100;
constexpr int kFullTurnDegrees = 360;
constexpr double kPercentRange = 100.0;
constexpr double kLongestGustPeriod = 100000.0;
constexpr int kLengthDecimals = 2;
constexpr Tandrel::ColorType kLightColourType = 0;
// Captions share the general page's translation context.
constexpr auto TrPage = &GeneralRowBuilder::Tr;
const QString kHighlightedLength = QStringLiteral("QLineEdit {color: %1;}").arg(QStringLiteral("#FFF08E"));

template <typename Model>
using Flag = Tandrel::TRCheckboxT<Model, bool>;
template <typename Model>
using Amount = Tandrel::TRDoubleSpinboxT<Model, float>;
template <typename Model> using ModelLevel = Tandrel::TRSpinSliderT<Model, int>;
template <typename Model>
using Text = Tandrel::TREditorT<Model, QString>;

template <typename Model>
Text<Model>* DisplayText(std::function<QString(Model&)> getter, const QString& caption, QWidget* parent,
                         bool readOnly)
{
    auto* editor = new Text<Model>({}, std::move(getter), caption, parent);
    editor->SetReadOnly(readOnly);
    return editor;
}

template <typename Model>
ModelLevel<Model>* LevelSlider(void (Model::*setter)(int32_t), int32_t (Model::*getter)() const, const QString& caption,
                               int maximum, QWidget* parent)
{
    auto* slider = new ModelLevel<Model>(setter, getter, caption, parent);
    slider->SetRange(0, maximum);
    return slider;
}

template <typename Model>
Amount<Model>* RangedAmount(std::function<void(Model&, float)> setter, std::function<float(Model&)> getter,
                            const QString& caption, QWidget* parent, double minimum, double maximum)
{
    auto* amount = new Amount<Model>(std::move(setter), std::move(getter), true, caption, parent);
    const QSignalBlocker blocker(amount->doubleSpinBox);
    amount->SetRange(minimum, maximum);
    return amount;
}

void SetDecimals(Tandrel::TRDoubleSpinbox* amount, int decimals)
{
    const QSignalBlocker blocker(amount->doubleSpinBox);
    amount->doubleSpinBox->setDecimals(decimals);
}

// One switch of the pattern editor's display settings.
Flag<PatternEditor>* EditorSwitch(void (PatternEditor::*set)(bool), bool (PatternEditor::*get)() const,
                                  const QString& caption, QWidget* parent)
{
    return new Flag<PatternEditor>(set, get, caption, true, false, parent);
}

Flag<PatternEditor>* EditorBit(uint32_t bit, const QString& caption, QWidget* parent)
{
    return new Flag<PatternEditor>([bit](PatternEditor& editor, bool on) { editor.SetDisplayBit(bit, on); },
                                   [bit](PatternEditor& editor) { return editor.HasDisplayBit(bit); }, caption, true,
                                   false, parent);
}

QString PatternMeshTypeText(Tandrel::Pattern& pattern)
{
    const Tandrel::MatMesh* mesh = pattern.GetMatMesh(0);
    return mesh != nullptr ? mesh->GetMeshTypeText() : QString();
}

// Whole millimetres: the page names the place, the light's own text is finer.
QString LightPositionText(Light& light)
{
    const Tandrel::vec4 position = light.GetGLPosition();
    return QStringLiteral("%1, %2, %3")
        .arg(double(position.x), 0, 'f', 0)
        .arg(double(position.y), 0, 'f', 0)
        .arg(double(position.z), 0, 'f', 0);
}

bool IsLengthMeasure(const Element* element)
{
    return dynamic_cast<const Tandrel::TapeMeasure*>(element) != nullptr ||
           dynamic_cast<const Tandrel::CircumMeasure*>(element) != nullptr;
}

}  // namespace

PropertyEditorWidget::PropertyEditorWidget(QWidget* parent)
    : PropertyEditorUtil(parent)
{
    SetupFrame(this, TrPage("PropertyEditorWidget"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    // The unit of the moment the page is built stays in its labels.
    const QString unitSuffix = ShapeRowBuilder::UnitSuffix();

    GeneralRowBuilder::AddNameRow(*this, this);
    AddRow(DisplayText<Tandrel::Pattern>(&PatternMeshTypeText, TrPage("Element Type"), this, true),
           GetBaseLayout(), true);
    BuildSeamRows();
    BuildArrangementGroup();
    m_matrixGroup = GeneralRowBuilder::AddMatrixGroup(*this, this);
    BuildBoardGroup(unitSuffix);
    BuildEditorRows(unitSuffix);
    BuildWindGroup();
    BuildLightGroup();
    BuildMeasureRows();
    AddSpacer(GetBaseLayout());
}

PropertyEditorWidget::~PropertyEditorWidget() = default;

void PropertyEditorWidget::BuildSeamRows()
{
    // The levels round the model's floats: the records keep the floats.
    auto* strength = LevelSlider<SeamLinePair>(&SeamLinePair::SetFoldStrengthLevel,
                                               &SeamLinePair::GetFoldStrengthLevel, TrPage("Fold Strength"),
                                               kLevelRange, this);
    strength->RecordAs<float>(&SeamLinePair::GetFoldStrength, &SeamLinePair::SetFoldStrength);
    AddRow(strength, GetBaseLayout(), true);
    auto* angle = LevelSlider<SeamLinePair>(&SeamLinePair::SetFoldAngleDegrees, &SeamLinePair::GetFoldAngleDegrees,
                                            TrPage("Fold Angle"), kFullTurnDegrees, this);
    angle->RecordAs<float>(&SeamLinePair::GetFoldAngle, &SeamLinePair::SetFoldAngle);
    AddRow(angle, GetBaseLayout(), true);
    AddRow(new Flag<SeamLinePair>(&SeamLinePair::SetSeamLineShown, &SeamLinePair::IsSeamLineShown,
                                  TrPage("Show"), true, false, this),
           GetBaseLayout(), true);
    AddRow(new Flag<SeamLinePair>(&SeamLinePair::SetActive, &SeamLinePair::IsActive, TrPage("Activate"), true,
                                  false, this),
           GetBaseLayout(), true);
}

void PropertyEditorWidget::BuildArrangementGroup()
{
    m_arrangementGroup = AddGroup(TrPage("Arrangement"));
    auto* board = new Tandrel::TRComboBoxT<Arrangement, int>(
        &Arrangement::SetBoardIndex, &Arrangement::GetBoardIndex,
        [](Arrangement&) { return Arrangement::ListBoardNames(); },
        TrPage("Arrangement BV"), this);
    // An index names another board once boards come or go: the record
    // keeps the name.
    board->RecordAs<QString>([](Arrangement& point) { return point.GetPanName(); },
                             [](Arrangement& point, QString name) { point.SetPanName(name); });
    board->m_showNotAssigned = true;
    AddSubRow(m_arrangementGroup, board, true);
    AddSubRow(m_arrangementGroup,
              LevelSlider<Arrangement>(&Arrangement::SetPositionXSlider, &Arrangement::GetPositionXSlider,
                                       TrPage("X"), kLevelRange, this),
              true);
    AddSubRow(m_arrangementGroup,
              LevelSlider<Arrangement>(&Arrangement::SetPositionYSlider, &Arrangement::GetPositionYSlider,
                                       TrPage("Y"), kLevelRange, this),
              true);
    AddSubRow(m_arrangementGroup,
              LevelSlider<Arrangement>(&Arrangement::SetOffsetSlider, &Arrangement::GetOffsetSlider,
                                       TrPage("Offset"), kLevelRange, this),
              true);
    m_arrangementGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildBoardGroup(const QString& unitSuffix)
{
    m_boardGroup = AddGroup(TrPage("Arrangement BV"));
    const auto jointNames = [](Pan&) { return Pan::ListJointNames(); };
    AddSubRow(m_boardGroup,
              new Tandrel::TRComboBoxT<Pan, QString>(&Pan::SetJointName0, &Pan::GetJointName0, jointNames,
                                                     TrPage("Joint Name 0"), this),
              true);
    AddSubRow(m_boardGroup,
              new Tandrel::TRComboBoxT<Pan, QString>(&Pan::SetJointName1, &Pan::GetJointName1, jointNames,
                                                     TrPage("Joint Name 1"), this),
              true);
    auto* height = new Amount<Pan>(&Pan::SetHeightInDisplayUnit, &Pan::GetHeightInDisplayUnit, true,
                                   TrPage("Height") + unitSuffix, this);
    SetDecimals(height, kLengthDecimals);
    AddSubRow(m_boardGroup, height, true);
    AddSubRow(m_boardGroup,
              new Amount<Pan>(&Pan::SetRadiusXInDisplayUnit, &Pan::GetRadiusXInDisplayUnit, true,
                              TrPage("Radius X") + unitSuffix, this),
              true);
    AddSubRow(m_boardGroup,
              new Amount<Pan>(&Pan::SetRadiusYInDisplayUnit, &Pan::GetRadiusYInDisplayUnit, true,
                              TrPage("Radius Y") + unitSuffix, this),
              true);
    m_boardGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildEditorRows(const QString& unitSuffix)
{
    AddRow(new Flag<Editor2D>([](Editor2D& editor, bool on) { editor.SetGridVisible(on); },
                              [](Editor2D& editor) { return editor.IsGridVisible(); }, TrPage("Grid"), true,
                              false, this),
           GetBaseLayout(), true);
    TRPropertyItem* activeGrid = AddRow(new Flag<Editor2D>(&Editor2D::SetGridActive, &Editor2D::IsGridActive,
                                                           TrPage("Activate Grid"), true, false, this),
                                        GetBaseLayout(), true);
    // "Distnace" is the name users know the row by.
    auto* distance = new Amount<Editor2D>(&Editor2D::SetGridDistance, &Editor2D::GetGridDistance, true,
                                          TrPage("Distnace") + unitSuffix, this);
    SetDecimals(distance, kLengthDecimals);
    AddSubRow(activeGrid, distance, true);
    AddRow(new Flag<Editor2D>(&Editor2D::SetSnappingActive, &Editor2D::GetSnappingActive,
                              TrPage("Activate Snapping"), true, false, this),
           GetBaseLayout(), true);

    AddRow(EditorSwitch(&PatternEditor::SetShowPatternNames, &PatternEditor::GetShowPatternNames,
                        TrPage("Pattern Name"), this),
           GetBaseLayout(), true);
    AddRow(EditorSwitch(&PatternEditor::SetShowBaseLines, &PatternEditor::GetShowBaseLines, TrPage("Base Line"), this),
           GetBaseLayout(), true);
    AddRow(EditorSwitch(&PatternEditor::SetShowLineLength, &PatternEditor::GetShowLineLength, TrPage("Line Length"),
                        this),
           GetBaseLayout(), true);
    AddRow(EditorSwitch(&PatternEditor::SetShowSeamLineLength, &PatternEditor::GetShowSeamLineLength,
                        TrPage("Seam Line Length"), this),
           GetBaseLayout(), true);
    AddRow(EditorBit(PatternEditor::kShowMesh, TrPage("Mesh"), this), GetBaseLayout(), true);
    AddRow(EditorBit(PatternEditor::kShowPickingPoints, TrPage("Picking Point"), this), GetBaseLayout(), true);
    AddRow(new Amount<Editor2D>(&Editor2D::SetArrowKeyStep, &Editor2D::GetArrowKeyStep, true,
                                TrPage("Arrow Key Movement") + unitSuffix, this),
           GetBaseLayout(), true);
}

void PropertyEditorWidget::BuildWindGroup()
{
    m_windGroup = AddGroup(TrPage("Wind"));
    AddSubRow(m_windGroup,
              new Flag<WindController>([](WindController& wind, bool on) { wind.m_Active = on; },
                                       [](WindController& wind) { return wind.m_Active; }, TrPage("Activate"),
                                       true, false, this),
              true);
    // A planar wind blows along its direction everywhere.
    AddSubRow(m_windGroup,
              new Tandrel::TRComboBoxT<WindController, int>(
                  [](WindController& wind, int kind) { wind.m_Directional = kind != 0; },
                  [](WindController& wind) { return wind.m_Directional ? 1 : 0; },
                  [](WindController&) {
                      return QStringList{TrPage("Spherical"), TrPage("Planar")};
                  },
                  TrPage("Type"), this),
              true);
    struct WindAmount {
        const char* caption;
        float Tandrel::WindProperties::*field;
        double minimum;
        double maximum;
    };
    const WindAmount amounts[] = {
        {"Strength", &Tandrel::WindProperties::m_Strength, -Amount<WindController>::kWidestValue,
         Amount<WindController>::kWidestValue},
        {"Decay [0 ~ 100]", &Tandrel::WindProperties::m_Attenuation, 0.0, kPercentRange},
        {"Frequency (s)", &Tandrel::WindProperties::m_GustPeriod, 0.0, kLongestGustPeriod},
        {"Turbulence [0 ~ 100]", &Tandrel::WindProperties::m_Turbulence, 0.0, kPercentRange},
    };
    for (const WindAmount& amount : amounts) {
        const auto field = amount.field;
        AddSubRow(m_windGroup,
                  RangedAmount<WindController>([field](WindController& wind, float value) { wind.*field = value; },
                                               [field](WindController& wind) { return wind.*field; },
                                               TrPage(amount.caption), this, amount.minimum, amount.maximum),
                  true);
    }
    m_windGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildLightGroup()
{
    m_lightGroup = AddGroup(TrPage("Light"));
    AddSubRow(m_lightGroup, DisplayText<Light>(&Light::GetTypeText, TrPage("Light Type"), this, false), true);
    AddSubRow(m_lightGroup,
              DisplayText<Light>(&LightPositionText, TrPage("Position/Direction"), this, false), true);
    auto* attached =
        new Flag<Light>({}, &Light::IsAttachedOnCamera, TrPage("Attached On Camera"), true, false, this);
    attached->SetCheckEnabled(false);
    AddSubRow(m_lightGroup, attached, true);
    struct LightColour {
        const char* caption;
        void (Light::*setter)(const QColor&);
        QColor (Light::*getter)() const;
    };
    const LightColour colours[] = {
        {"Ambient Color", &Light::SetAmbientColor, &Light::GetAmbientColor},
        {"Diffuse Color", &Light::SetDiffuseColor, &Light::GetDiffuseColor},
        {"Specular Color", &Light::SetSpecularColor, &Light::GetSpecularColor},
    };
    for (const LightColour& colour : colours)
        AddSubRowBuiltInPlace(
            m_lightGroup,
            [&colour](QWidget* row) {
                return new Tandrel::TREditColorT<Light>(colour.setter, colour.getter, TrPage(colour.caption),
                                                        kLightColourType, true, 0, row);
            },
            true);
    m_lightGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildMeasureRows()
{
    auto* type = new Tandrel::TRComboBoxT<Measure, int>(&Measure::SetModeIndex, &Measure::GetModeIndex,
                                                        [](Measure&) { return Measure::GetModeNames(); },
                                                        TrPage("Measure Type"), this);
    // The length rows follow the type at once.
    type->m_listener = this;
    m_measureTypeRow = AddRow(type, GetBaseLayout(), true);
    AddRow(DisplayText<Measure>(&Measure::GetKindText, TrPage("Measure Info"), this, true), GetBaseLayout(),
           true);
    auto* basic = DisplayText<Measure>(&Measure::GetBasicLengthText, TrPage("Basic Length"), this, true);
    m_basicLengthEditor = basic;
    m_basicLengthRow = AddRow(basic, GetBaseLayout(), true);
    auto* surface = DisplayText<Measure>(&Measure::GetSurfaceLengthText, TrPage("Surface Length"), this, true);
    m_surfaceLengthEditor = surface;
    m_surfaceLengthRow = AddRow(surface, GetBaseLayout(), true);
    auto* length = DisplayText<Measure>(&Measure::GetSurfaceLengthText, TrPage("Length"), this, true);
    m_lengthEditor = length;
    m_lengthRow = AddRow(length, GetBaseLayout(), true);
    AddRow(new Flag<Measure>(&Measure::SetVisible, &Measure::IsVisible, TrPage("Show"), true, false, this),
           GetBaseLayout(), true);
}

void PropertyEditorWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> selection = GetElements();
    Element* first = selection.empty() ? nullptr : selection.front();
    m_arrangementGroup->setVisible(dynamic_cast<Arrangement*>(first) != nullptr);
    m_matrixGroup->setVisible(dynamic_cast<Tandrel::Transformer3D*>(first) != nullptr);
    m_boardGroup->setVisible(dynamic_cast<Pan*>(first) != nullptr);
    m_windGroup->setVisible(dynamic_cast<WindController*>(first) != nullptr);
    m_lightGroup->setVisible(dynamic_cast<Light*>(first) != nullptr);
    UpdateEditors();
    if (dynamic_cast<Measure*>(first) != nullptr)
        ShowMeasureRows();
}

void PropertyEditorWidget::ShowMeasureRows()
{
    const std::vector<Element*> selection = GetElements();
    Element* first = selection.front();
    const bool anyLengthMeasure = std::any_of(selection.begin(), selection.end(), [](Element* element) {
        return dynamic_cast<Measure*>(element) != nullptr && dynamic_cast<Tandrel::HeightMeasure*>(element) == nullptr;
    });
    m_measureTypeRow->setVisible(anyLengthMeasure);
    const bool height = dynamic_cast<Tandrel::HeightMeasure*>(first) != nullptr;
    m_basicLengthRow->setVisible(!height);
    m_surfaceLengthRow->setVisible(!height);
    m_lengthRow->setVisible(height);
    if (!IsLengthMeasure(first))
        return;
    const bool basic = static_cast<Measure*>(first)->GetModeIndex() == Measure::kModeBasic;
    Tandrel::TREditor* highlighted = basic ? m_basicLengthEditor : m_surfaceLengthEditor;
    Tandrel::TREditor* plain = basic ? m_surfaceLengthEditor : m_basicLengthEditor;
    highlighted->lineEdit->setStyleSheet(kHighlightedLength);
    plain->SetReadOnly(true);
}
