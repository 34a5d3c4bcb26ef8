#include "PropertyPage/PagePhysical.h"

#include "PropertyPage/FabricSelection.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinSliderT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;
using Tandrel::PatternPhysicalProperty;

namespace {

using FabricSlider = Tandrel::TRDoubleSpinSliderT<Fabric, float>;

const QString kPhysicalPageSheet =
    QStringLiteral("QWidget {background: %1;}QWidget QComboBox {background: %2; border: 1px solid;"
                   "border-left-color: %3; border-top-color: %3; border-right-color: %4; "
                   "border-bottom-color: %4;}")
        .arg(QStringLiteral("#353537"), QStringLiteral("#515153"), QStringLiteral("#171719"),
             QStringLiteral("#3C3C3E"));

struct PhysicalRow {
    const char* caption;
    const char* unit;
    float (Fabric::*getter)() const;
    void (Fabric::*setter)(float);
    int scale;
    int decimals;
};

// Caption, unit text, value, scale and shown decimals of each slider row.
constexpr PhysicalRow kPhysicalRows[] = {
    {"Stretch-Weft", "Stiffness (g/s2)", &Fabric::GetStretchWeft, &Fabric::SetStretchWeft, 0, 0},
    {"Stretch-Warp", "Stiffness (g/s2)", &Fabric::GetStretchWarp, &Fabric::SetStretchWarp, 1, 0},
    {"Shear", "Stiffness (g/s2)", &Fabric::GetShear, &Fabric::SetShear, 2, 0},
    {"Bending-Weft", "", &Fabric::GetBendingWeft, &Fabric::SetBendingWeft, 3, 0},
    {"Bending-Warp", "", &Fabric::GetBendingWarp, &Fabric::SetBendingWarp, 4, 0},
    {"Buckling Ratio", "Length Ratio [0~1]", &Fabric::GetBucklingRatio, &Fabric::SetBucklingRatio, 5, 2},
    {"Buckling Stiffness", "[0~1]", &Fabric::GetBucklingStiffness, &Fabric::SetBucklingStiffness, 6, 2},
    {"Internal Damping", "", &Fabric::GetInternalDamping, &Fabric::SetInternalDamping, 7, 6},
    {"Density", "(g/mm2)", &Fabric::GetDensity, &Fabric::SetDensity, 8, 6},
    {"Friction Coefficient", "[0~1]", &Fabric::GetFriction, &Fabric::SetFriction, 9, 2},
};

QStringList PresetNames(Fabric&)
{
    return Tandrel::GetPhysicalPresetNames();
}

int PresetIndex(Fabric& fabric)
{
    return fabric.GetPhysicalPresetIndex();
}

// The preset choice replaces all ten values of every listed fabric at once;
// it is recorded as whole properties, not as the index, which could not give
// back values that no preset holds.
class PresetComboBox : public Tandrel::TRComboBoxT<Fabric, int> {
public:
    explicit PresetComboBox(QWidget* parent)
        : TRComboBoxT(nullptr, PresetIndex, PresetNames, QStringLiteral("Preset"), parent, false)
    {
        m_showNotAssigned = true;
    }

    using TRComboBoxT::OnCurrentIndexChanged;
    void OnCurrentIndexChanged(int) override
    {
        const std::vector<PatternPhysicalProperty>& presets = Library::Instance().GetPhysicalPresets();
        const int index = comboBox->currentIndex();
        if (index < 0 || static_cast<size_t>(index) >= presets.size())
            return;
        const std::vector<Element*> live = LiveObjects();
        std::vector<Fabric*> fabrics;
        for (Element* element : live) {
            if (auto* fabric = dynamic_cast<Fabric*>(element))
                fabrics.push_back(fabric);
        }
        SetPhysicalPropertyWithUndo(fabrics, presets[static_cast<size_t>(index)]);
        if (m_listener != nullptr)
            m_listener->UpdateFromSelection(live);
    }
};

}  // namespace

void SetPhysicalPropertyWithUndo(const std::vector<Fabric*>& fabrics, const PatternPhysicalProperty& property)
{
    if (fabrics.empty())
        return;
    std::vector<PatternPhysicalProperty> before;
    before.reserve(fabrics.size());
    for (Fabric* fabric : fabrics) {
        before.push_back(fabric->GetPhysicalProperty());
        fabric->SetPhysicalProperty(property);
    }
    Library& library = Library::Instance();
    if (Tandrel::PatternEditor* editor = library.FindPatternEditor()) {
        editor->PushUndo(new Tandrel::UnReSetParameter<Fabric, PatternPhysicalProperty>(
            editor, fabrics, std::move(before), &Fabric::GetPhysicalProperty, &Fabric::SetPhysicalProperty));
    }
    library.RedrawViews();
}

PagePhysical::PagePhysical(QWidget* parent) : PropertyEditorUtil(parent)
{
    SetupFrame(this, QStringLiteral("PhysicalProperty"), false);
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(kPhysicalPageSheet);

    AddRowBuiltInPlace(GetBaseLayout(), true, [this](QWidget* row) {
        auto* preset = new PresetComboBox(row);
        preset->m_listener = this;
        return preset;
    });

    Tandrel::TRPropertyItem* detail = AddLabelRow(GetBaseLayout(), QStringLiteral("Detail"), this);
    for (const PhysicalRow& physical : kPhysicalRows) {
        AddPlainSubRow(detail, [&physical](QWidget* row) {
            auto* slider = new FabricSlider(physical.setter, physical.getter, QString::fromLatin1(physical.caption),
                                            QString::fromLatin1(physical.unit), physical.scale, row);
            slider->setObjectName(QString::fromLatin1(physical.caption));
            slider->m_realDecimals = physical.decimals;
            return slider;
        });
    }
    detail->ShowSubItem(false);
}

PagePhysical::~PagePhysical() = default;

void PagePhysical::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (ShowForSelection(elements) && IsLedByFabricOrPattern(GetElements()))
        UpdateEditors();
}
