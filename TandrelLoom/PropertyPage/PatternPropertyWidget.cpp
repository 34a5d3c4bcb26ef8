#include "PropertyPage/PatternPropertyWidget.h"

#include "Dialog/FabricSelectorWidget.h"
#include "PropertyPage/ArrangementPropertyWidget.h"
#include "PropertyPage/ShapeRowBuilder.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PropertyGrid/TRDoubleSpinSliderT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyGrid/TRSpinboxT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <limits>

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::Line;
using Tandrel::Pattern;
using Tandrel::Shape2D;
using Tandrel::TRPropertyItem;
using Tandrel::TRSubPropertyItemT;

namespace {

using NameEditor = Tandrel::TREditorT<Element, QString>;
using CountEditor = Tandrel::TREditorT<Pattern, QString>;
using PatternReal = Tandrel::TRDoubleSpinboxT<Pattern, float>;
using PatternSlider = Tandrel::TRDoubleSpinSliderT<Pattern, float>;
using PatternCount = Tandrel::TRSpinboxT<Pattern, unsigned int>;

constexpr double kLargestFloat = static_cast<double>(std::numeric_limits<float>::max());
constexpr float kStrengthUnit = 1000000.0f;
constexpr int kParticleDistanceLevel = 7;
constexpr int kPressureScale = 10;
constexpr int kPressureLimit = 100;
constexpr double kGrainDirectionLimit = 360.0;

QString TrPattern(const char* text)
{
    return QCoreApplication::translate("PatternPropertyWidget", text);
}

bool IsPlainShape(const Element* element)
{
    return element != nullptr && element->GetType() == Tandrel::kElementTypeShape2D;
}

// Values the model pushes into a running cloth go to the current one.
Tandrel::GarmentCloth* CurrentCloth()
{
    return Library::Instance().GetGarmentCloth();
}

// A real row's range and shown decimals; the decimals are set without an
// apply.
PatternReal* WithRange(PatternReal* editor, double minimum, double maximum, int decimals)
{
    const QSignalBlocker blocker(editor->doubleSpinBox);
    editor->SetRange(minimum, maximum);
    editor->doubleSpinBox->setDecimals(decimals);
    return editor;
}

// The fold collectors count the plain shapes of a selection led by one.
template <typename Read>
void GatherFoldValues(std::set<int>& values, const std::vector<Element*>& elements, Read read)
{
    if (elements.empty() || !IsPlainShape(elements.front()))
        return;
    for (Element* element : elements) {
        if (IsPlainShape(element))
            values.insert(read(static_cast<const Shape2D&>(*element)));
    }
}

// The line collectors count the selected lines of each shape's own
// outline, in a selection led by a shape with a selected line.
template <typename Value, typename Read>
void GatherSelectedLineValues(std::set<Value>& values, const std::vector<Element*>& elements, Read read)
{
    const auto selectedLines = [](const Shape2D& shape) {
        std::vector<const Line*> lines;
        for (const Line* line : shape.GetLines()) {
            if (line != nullptr && line->m_Selected)
                lines.push_back(line);
        }
        return lines;
    };
    const auto* first = elements.empty() ? nullptr : dynamic_cast<const Shape2D*>(elements.front());
    if (first == nullptr || selectedLines(*first).empty())
        return;
    for (Element* element : elements) {
        if (const auto* shape = dynamic_cast<const Shape2D*>(element)) {
            for (const Line* line : selectedLines(*shape))
                values.insert(read(*line));
        }
    }
}

}  // namespace

PatternPropertyWidget::PatternPropertyWidget(QWidget* parent) : PropertyEditorUtil(parent)
{
    SetupFrame(this, TrPattern("PatternProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    BuildRows();
    AddSpacer(GetBaseLayout());
}

PatternPropertyWidget::~PatternPropertyWidget() = default;

void PatternPropertyWidget::BuildRows()
{
    AddRowBuiltInPlace(GetBaseLayout(), true, [](QWidget* row) {
        return new NameEditor([](Element& element, const QString& name) { element.SetName(name); },
                              [](Element& element) { return element.GetName(); }, TrPattern("Name"), row);
    });

    m_foldGroup = AddGroup(TrPattern("Fold"));
    ShapeRowBuilder::AddFoldRows(*this, m_foldGroup, &Shape2D::SetInternalShapeFoldRendering);
    m_foldGroup->ShowSubItem(true);

    TRPropertyItem* lines = AddGroup(TrPattern("Selected Line"));
    m_lineLength = ShapeRowBuilder::AddLineRows(*this, lines, ShapeRowBuilder::UnitSuffix(), [this] { OnEditingFinished(); });
    lines->ShowSubItem(true);

    m_simulationGroup = AddGroup(TrPattern("Simulation Property"));
    BuildSimulationRows(m_simulationGroup);
    m_simulationGroup->ShowSubItem(true);

    m_fabricGroup = AddGroup(TrPattern("Fabric"));
    AddSubRowBuiltInPlace(m_fabricGroup, false,
                          [this](QWidget* row) { return m_fabricSelector = new FabricSelectorWidget(row); });
    m_grainDirectionRow = AddSubRowBuiltInPlace(m_fabricGroup, true, [](QWidget* row) {
        return WithRange(new PatternReal(&Pattern::SetGrainDirection, &Pattern::GetGrainDirection, true,
                                         TrPattern("Grain Direction"), row),
                         -kGrainDirectionLimit, kGrainDirectionLimit, 2);
    });
    m_fabricGroup->ShowSubItem(true);

    m_arrangementGroup = AddGroup(TrPattern("Arrangement"));
    m_arrangementPage = new ArrangementPropertyWidget(m_arrangementGroup->SubItemParent());
    m_arrangementGroup->AddSubItem(m_arrangementPage);
    m_arrangementGroup->ShowSubItem(true);

    m_miscGroup = AddGroup(TrPattern("Misc."));
    for (const auto& [caption, getter] :
         {std::pair{"Triangle Count", &Pattern::GetTriangleCountText}, std::pair{"Vertex Count", &Pattern::GetVertexCountText}}) {
        AddSubRowBuiltInPlace(m_miscGroup, true, [caption = caption, getter = getter](QWidget* row) {
            auto* count = new CountEditor(nullptr, getter, TrPattern(caption), row);
            count->SetReadOnly(true);
            return count;
        });
    }
}

void PatternPropertyWidget::BuildSimulationRows(TRPropertyItem* group)
{
    const QString particleCaption = TrPattern("Particle Distance (mm)");
    m_particleDistanceRow = AddSubRowBuiltInPlace(group, true, [&](QWidget* row) {
        auto* particle = WithRange(
            new PatternReal([](Pattern& pattern, float mm) { pattern.SetMeshResolution(mm); },
                            &Pattern::GetMeshResolution, false, particleCaption, row, true, kParticleDistanceLevel),
            1.0, 700.0, 1);
        particle->setObjectName(QStringLiteral("Particle Distance (mm)"));
        return particle;
    });

    AddSubRowBuiltInPlace(group, true, [](QWidget* row) {
        auto* layer = new PatternCount(
            [](Pattern& pattern, unsigned int value) { pattern.SetLayer(static_cast<int32_t>(value), CurrentCloth()); },
            [](Pattern& pattern) { return static_cast<unsigned int>(std::max(0, pattern.GetLayer())); },
            TrPattern("Layer"), row);
        layer->setObjectName(QStringLiteral("Layer"));
        return layer;
    });

    const double thinnest = double(Library::Instance().ToDisplayUnit(0.1f));
    const auto add = [this, group](PatternReal::Bound::Setter setter, PatternReal::Bound::Getter getter,
                                   const char* caption, double minimum, double maximum) {
        AddSubRowBuiltInPlace(group, true, [&](QWidget* row) {
            return WithRange(new PatternReal(setter, getter, true, TrPattern(caption), row), minimum, maximum, 2);
        });
    };
    add([](Pattern& p, float v) { p.SetShrinkageWeft(v, CurrentCloth()); }, &Pattern::GetShrinkageWeft,
        "Shrinkage Weft", 0.01, 10.0);
    add([](Pattern& p, float v) { p.SetShrinkageWarp(v, CurrentCloth()); }, &Pattern::GetShrinkageWarp,
        "Shrinkage Warp", 0.01, 10.0);
    add([](Pattern& p, float v) { p.SetSimulationThickness(v, CurrentCloth()); }, &Pattern::GetSimulationThickness,
        "Thickness - Simulation (mm)", thinnest, kLargestFloat);
    add(&Pattern::SetVisualThickness, &Pattern::GetVisualThickness, "Thickness - Rendering (mm)", thinnest,
        kLargestFloat);

    AddPlainSubRow(group, [](QWidget* row) {
        auto* pressure =
            new PatternSlider([](Pattern& p, float v) { p.SetPressure(v, CurrentCloth()); }, &Pattern::GetPressure,
                              TrPattern("Pressure"), QString(), kPressureScale, row);
        pressure->SetConnected(false);
        pressure->hSlider->setRange(-kPressureLimit, kPressureLimit);
        pressure->hSlider->setPageStep(20);
        pressure->spinBox->setRange(-kPressureLimit, kPressureLimit);
        pressure->SetConnected(true);
        return pressure;
    });
}

void PatternPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    Element* const leader = elements.empty() ? nullptr : elements.front();
    if (!ShowForSelection(elements))
        return;
    UpdateEditors();
    const std::vector<Element*> live = GetElements();
    if (live.empty())
        return;

    m_lineLength->SetText(ShapeRowBuilder::SelectedLinesLengthText(live));

    m_fabricSelector->UpdateFromSelection(live);

    const bool leaderIsPattern = dynamic_cast<Pattern*>(leader) != nullptr &&
                                 std::find(live.begin(), live.end(), leader) != live.end();
    const bool patternSelected =
        leaderIsPattern || std::any_of(live.begin(), live.end(), [](Element* e) { return dynamic_cast<Pattern*>(e); });
    for (TRPropertyItem* group : {m_arrangementGroup, m_simulationGroup, m_miscGroup, m_grainDirectionRow})
        group->setVisible(patternSelected);
    if (patternSelected)
        m_arrangementPage->UpdateFromSelection(live);
    m_foldGroup->setVisible(std::any_of(live.begin(), live.end(), IsPlainShape));
}

void PatternPropertyWidget::OnEditingFinished()
{
    UpdateFromSelection(GetElements());
}

void PatternPropertyWidget::CollectFoldStrengths(TRSubPropertyItemT&, std::set<int>& values,
                                                 const std::vector<Element*>& elements)
{
    GatherFoldValues(values, elements, [](const Shape2D& shape) { return shape.GetFoldStrengthLevel(); });
}

void PatternPropertyWidget::CollectFoldAngles(TRSubPropertyItemT&, std::set<int>& values,
                                              const std::vector<Element*>& elements)
{
    GatherFoldValues(values, elements, [](const Shape2D& shape) { return shape.GetFoldAngleDegrees(); });
}

void PatternPropertyWidget::CollectLineElasticFlags(TRSubPropertyItemT&, std::set<bool>& values,
                                                    const std::vector<Element*>& elements)
{
    GatherSelectedLineValues(values, elements, [](const Line& line) { return line.IsElastic(); });
}

void PatternPropertyWidget::CollectLineStrengths(TRSubPropertyItemT&, std::set<int>& values,
                                                 const std::vector<Element*>& elements)
{
    GatherSelectedLineValues(values, elements,
                             [](const Line& line) { return static_cast<int>(line.GetElasticStrength() / kStrengthUnit); });
}

void PatternPropertyWidget::CollectLineRatios(TRSubPropertyItemT&, std::set<int>& values,
                                              const std::vector<Element*>& elements)
{
    GatherSelectedLineValues(values, elements,
                             [](const Line& line) { return static_cast<int>(line.GetElasticRatio() * 100.0f); });
}
