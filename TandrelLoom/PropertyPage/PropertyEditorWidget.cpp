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

    GeneralRowBuilder::AddNameRow(*this);
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return DisplayText<Tandrel::Pattern>(&PatternMeshTypeText, TrPage("Element Type"), row, true);
    });
    BuildSeamRows();
    BuildArrangementGroup();
    m_matrixGroup = GeneralRowBuilder::AddMatrixGroup(*this);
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
    AddRowBuiltInPlace(GetBaseLayout(), true, [](QWidget* row) {
        auto* strength =
            LevelSlider<SeamLinePair>(&SeamLinePair::SetFoldStrengthLevel, &SeamLinePair::GetFoldStrengthLevel,
                                      TrPage("Fold Strength"), kLevelRange, row);
        strength->RecordAs<float>(&SeamLinePair::GetFoldStrength, &SeamLinePair::SetFoldStrength);
        return strength;
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [](QWidget* row) {
        auto* angle = LevelSlider<SeamLinePair>(&SeamLinePair::SetFoldAngleDegrees, &SeamLinePair::GetFoldAngleDegrees,
                                                TrPage("Fold Angle"), kFullTurnDegrees, row);
        angle->RecordAs<float>(&SeamLinePair::GetFoldAngle, &SeamLinePair::SetFoldAngle);
        return angle;
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<SeamLinePair>(&SeamLinePair::SetSeamLineShown, &SeamLinePair::IsSeamLineShown, TrPage("Show"),
                                      true, false, row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<SeamLinePair>(&SeamLinePair::SetActive, &SeamLinePair::IsActive, TrPage("Activate"), true,
                                      false, row);
    });
}

void PropertyEditorWidget::BuildArrangementGroup()
{
    m_arrangementGroup = AddGroup(TrPage("Arrangement"));
    AddSubRowBuiltInPlace(m_arrangementGroup, true, [](QWidget* row) {
        auto* board = new Tandrel::TRComboBoxT<Arrangement, int>(
            &Arrangement::SetBoardIndex, &Arrangement::GetBoardIndex,
            [](Arrangement&) { return Arrangement::ListBoardNames(); }, TrPage("Arrangement BV"), row);
        // An index names another board once boards come or go: the record
        // keeps the name.
        board->RecordAs<QString>([](Arrangement& point) { return point.GetPanName(); },
                                 [](Arrangement& point, QString name) { point.SetPanName(name); });
        board->m_showNotAssigned = true;
        return board;
    });
    AddSubRowBuiltInPlace(m_arrangementGroup, true, [&](QWidget* row) {
        return LevelSlider<Arrangement>(&Arrangement::SetPositionXSlider, &Arrangement::GetPositionXSlider, TrPage("X"),
                                        kLevelRange, row);
    });
    AddSubRowBuiltInPlace(m_arrangementGroup, true, [&](QWidget* row) {
        return LevelSlider<Arrangement>(&Arrangement::SetPositionYSlider, &Arrangement::GetPositionYSlider, TrPage("Y"),
                                        kLevelRange, row);
    });
    AddSubRowBuiltInPlace(m_arrangementGroup, true, [&](QWidget* row) {
        return LevelSlider<Arrangement>(&Arrangement::SetOffsetSlider, &Arrangement::GetOffsetSlider, TrPage("Offset"),
                                        kLevelRange, row);
    });
    m_arrangementGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildBoardGroup(const QString& unitSuffix)
{
    m_boardGroup = AddGroup(TrPage("Arrangement BV"));
    const auto jointNames = [](Pan&) { return Pan::ListJointNames(); };
    AddSubRowBuiltInPlace(m_boardGroup, true, [&](QWidget* row) {
        return new Tandrel::TRComboBoxT<Pan, QString>(&Pan::SetJointName0, &Pan::GetJointName0, jointNames,
                                                      TrPage("Joint Name 0"), row);
    });
    AddSubRowBuiltInPlace(m_boardGroup, true, [&](QWidget* row) {
        return new Tandrel::TRComboBoxT<Pan, QString>(&Pan::SetJointName1, &Pan::GetJointName1, jointNames,
                                                      TrPage("Joint Name 1"), row);
    });
    AddSubRowBuiltInPlace(m_boardGroup, true, [&](QWidget* row) {
        auto* height = new Amount<Pan>(&Pan::SetHeightInDisplayUnit, &Pan::GetHeightInDisplayUnit, true,
                                       TrPage("Height") + unitSuffix, row);
        SetDecimals(height, kLengthDecimals);
        return height;
    });
    AddSubRowBuiltInPlace(m_boardGroup, true, [&](QWidget* row) {
        return new Amount<Pan>(&Pan::SetRadiusXInDisplayUnit, &Pan::GetRadiusXInDisplayUnit, true,
                               TrPage("Radius X") + unitSuffix, row);
    });
    AddSubRowBuiltInPlace(m_boardGroup, true, [&](QWidget* row) {
        return new Amount<Pan>(&Pan::SetRadiusYInDisplayUnit, &Pan::GetRadiusYInDisplayUnit, true,
                               TrPage("Radius Y") + unitSuffix, row);
    });
    m_boardGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildEditorRows(const QString& unitSuffix)
{
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<Editor2D>([](Editor2D& editor, bool on) { editor.SetGridVisible(on); },
                                  [](Editor2D& editor) { return editor.IsGridVisible(); }, TrPage("Grid"), true, false,
                                  row);
    });
    TRPropertyItem* activeGrid = AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<Editor2D>(&Editor2D::SetGridActive, &Editor2D::IsGridActive, TrPage("Activate Grid"), true,
                                  false, row);
    });
    // "Distnace" is the name users know the row by.
    AddSubRowBuiltInPlace(activeGrid, true, [&](QWidget* row) {
        auto* distance = new Amount<Editor2D>(&Editor2D::SetGridDistance, &Editor2D::GetGridDistance, true,
                                              TrPage("Distnace") + unitSuffix, row);
        SetDecimals(distance, kLengthDecimals);
        return distance;
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<Editor2D>(&Editor2D::SetSnappingActive, &Editor2D::GetSnappingActive,
                                  TrPage("Activate Snapping"), true, false, row);
    });

    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return EditorSwitch(&PatternEditor::SetShowPatternNames, &PatternEditor::GetShowPatternNames,
                            TrPage("Pattern Name"), row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return EditorSwitch(&PatternEditor::SetShowBaseLines, &PatternEditor::GetShowBaseLines, TrPage("Base Line"),
                            row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return EditorSwitch(&PatternEditor::SetShowLineLength, &PatternEditor::GetShowLineLength, TrPage("Line Length"),
                            row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return EditorSwitch(&PatternEditor::SetShowSeamLineLength, &PatternEditor::GetShowSeamLineLength,
                            TrPage("Seam Line Length"), row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true,
                       [&](QWidget* row) { return EditorBit(PatternEditor::kShowMesh, TrPage("Mesh"), row); });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return EditorBit(PatternEditor::kShowPickingPoints, TrPage("Picking Point"), row);
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Amount<Editor2D>(&Editor2D::SetArrowKeyStep, &Editor2D::GetArrowKeyStep, true,
                                    TrPage("Arrow Key Movement") + unitSuffix, row);
    });
}

void PropertyEditorWidget::BuildWindGroup()
{
    m_windGroup = AddGroup(TrPage("Wind"));
    AddSubRowBuiltInPlace(m_windGroup, true, [&](QWidget* row) {
        return new Flag<WindController>([](WindController& wind, bool on) { wind.m_Active = on; },
                                        [](WindController& wind) { return wind.m_Active; }, TrPage("Activate"), true,
                                        false, row);
    });
    // A planar wind blows along its direction everywhere.
    AddSubRowBuiltInPlace(m_windGroup, true, [](QWidget* row) {
        return new Tandrel::TRComboBoxT<WindController, int>(
            [](WindController& wind, int kind) { wind.m_Directional = kind != 0; },
            [](WindController& wind) { return wind.m_Directional ? 1 : 0; },
            [](WindController&) {
                return QStringList{TrPage("Spherical"), TrPage("Planar")};
            },
            TrPage("Type"), row);
    });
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
        AddSubRowBuiltInPlace(m_windGroup, true, [&](QWidget* row) {
            return RangedAmount<WindController>([field](WindController& wind, float value) { wind.*field = value; },
                                                [field](WindController& wind) { return wind.*field; },
                                                TrPage(amount.caption), row, amount.minimum, amount.maximum);
        });
    }
    m_windGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildLightGroup()
{
    m_lightGroup = AddGroup(TrPage("Light"));
    AddSubRowBuiltInPlace(m_lightGroup, true, [&](QWidget* row) {
        return DisplayText<Light>(&Light::GetTypeText, TrPage("Light Type"), row, false);
    });
    AddSubRowBuiltInPlace(m_lightGroup, true, [&](QWidget* row) {
        return DisplayText<Light>(&LightPositionText, TrPage("Position/Direction"), row, false);
    });
    AddSubRowBuiltInPlace(m_lightGroup, true, [](QWidget* row) {
        auto* attached =
            new Flag<Light>({}, &Light::IsAttachedOnCamera, TrPage("Attached On Camera"), true, false, row);
        attached->SetCheckEnabled(false);
        return attached;
    });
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
        AddSubRowBuiltInPlace(m_lightGroup, true, [&colour](QWidget* row) {
            return new Tandrel::TREditColorT<Light>(colour.setter, colour.getter, TrPage(colour.caption),
                                                    kLightColourType, true, 0, row);
        });
    m_lightGroup->ShowSubItem(true);
}

void PropertyEditorWidget::BuildMeasureRows()
{
    m_measureTypeRow = AddRowBuiltInPlace(GetBaseLayout(), true, [this](QWidget* row) {
        auto* type = new Tandrel::TRComboBoxT<Measure, int>(
            &Measure::SetModeIndex, &Measure::GetModeIndex, [](Measure&) { return Measure::GetModeNames(); },
            TrPage("Measure Type"), row);
        // The length rows follow the type at once.
        type->m_listener = this;
        return type;
    });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return DisplayText<Measure>(&Measure::GetKindText, TrPage("Measure Info"), row, true);
    });
    const auto lengthRow = [this](QString (Measure::*getter)() const, const char* caption, auto*& editor) {
        return AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
            auto* text = DisplayText<Measure>(getter, TrPage(caption), row, true);
            editor = text;
            return text;
        });
    };
    m_basicLengthRow = lengthRow(&Measure::GetBasicLengthText, "Basic Length", m_basicLengthEditor);
    m_surfaceLengthRow = lengthRow(&Measure::GetSurfaceLengthText, "Surface Length", m_surfaceLengthEditor);
    m_lengthRow = lengthRow(&Measure::GetSurfaceLengthText, "Length", m_lengthEditor);
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return new Flag<Measure>(&Measure::SetVisible, &Measure::IsVisible, TrPage("Show"), true, false, row);
    });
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
