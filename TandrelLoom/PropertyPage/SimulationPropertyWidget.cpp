/*
 * Shows and edits the settings of a simulation, and loads or saves them as a preset file. The
 * constructor builds a header with two buttons and then the rows, each bound to a getter and
 * setter of SimulationProperties. UpdateFromSelection takes the first selected element as the
 * settings, refreshes the rows and passes the preset's name on to the quality actions and the
 * animation editor of the main window. Opening or saving a file ends in the same update, so these
 * places are refreshed along one path.
 */
#include "PropertyPage/SimulationPropertyWidget.h"

#include "AnimationEditor.h"
#include "Common/MessageBox.h"
#include "Files/FileDialogs.h"
#include "PropertyPage/PageFileChooser.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TRSpinboxT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <limits>

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::SimulationProperties;
using Tandrel::TRCheckboxT;
using Tandrel::TRComboBoxT;
using Tandrel::TRDoubleSpinboxT;
using Tandrel::TRPropertyItem;
using Tandrel::TRSpinboxT;

namespace {

using Combo = TRComboBoxT<SimulationProperties, int>;
using Real = TRDoubleSpinboxT<SimulationProperties, float>;
using Count = TRSpinboxT<SimulationProperties, unsigned int>;
using Switch = TRCheckboxT<SimulationProperties, bool>;

// The settings behind these editors are floats, so this is the widest bound a row can offer
// without leaving the range of the stored type.
constexpr double kSimulationLargestFloat = static_cast<double>(std::numeric_limits<float>::max());

QString TrSimulation(const char* text)
{
    return QCoreApplication::translate("SimulationPropertyWidget", text);
}

// The settings hold the preset's name and no index, so the position is looked up again on each
// read.
int SimulationPresetIndex(SimulationProperties& properties)
{
    return Library::Instance().FindSimulationPreset(properties.GetPresetName());
}

// A preset replaces every setting at once, so its record keeps them all:
// undo brings back custom values that no preset names.
void ApplyPreset(SimulationProperties& settings, int index)
{
    Library& library = Library::Instance();
    // With three presets the indices 0 to 2 pass, while -1 and 3 leave the settings as they are
    // and push no undo record. The sign is tested before the cast, since a negative number would
    // turn into a huge unsigned one.
    if (index < 0 || static_cast<size_t>(index) >= library.GetSimulationPresets().size())
        return;
    // This copy must be taken before the preset is applied; afterwards the old values could no
    // longer be read for the undo record.
    const SimulationProperties::Settings before = settings.GetSettings();
    library.ApplySimulationPresetAt(static_cast<uint32_t>(index));
    // Without a pattern editor there is nowhere to push the record, and the preset is applied
    // without undo.
    if (Tandrel::Editor2D* editor = library.FindPatternEditor()) {
        editor->PushUndo(new Tandrel::UnReSetParameter<SimulationProperties, SimulationProperties::Settings>(
            editor, {&settings}, {before}, &SimulationProperties::GetSettings, &SimulationProperties::SetSettings));
    }
}

// The names stay in the library's own order because ApplyPreset takes an index into that same
// list. Sorting or filtering them here would make a choice apply a different preset. The settings
// passed in play no part in the list.
QStringList SimulationPresetNames(SimulationProperties&)
{
    QStringList names;
    for (const SimulationProperties& preset : Library::Instance().GetSimulationPresets())
        names.push_back(preset.GetPresetName());
    return names;
}

// The setting is an int that goes with the position in this list, "Iteration" at 0 and "Residual"
// at 1, so new entries belong at the end. The words are not passed through translation.
QStringList FinishConditions(SimulationProperties&)
{
    return {QStringLiteral("Iteration"), QStringLiteral("Residual")};
}

// Sets up an editor and returns it with its own type, so that a maker can build and limit it in
// one expression. It fits editors that have a doubleSpinBox.
template <typename Editor>
Editor* Ranged(Editor* editor, double minimum, double maximum, int decimals)
{
    // Changing the range or the decimals can move the value of a spin box, which then signals a
    // change. The signals stay blocked until the function returns, so the setup is not taken for
    // an edit of the settings.
    const QSignalBlocker blocker(editor->doubleSpinBox);
    editor->SetRange(minimum, maximum);
    editor->doubleSpinBox->setDecimals(decimals);
    return editor;
}

// The overload for whole numbers, picked by its three arguments; there are no decimals to set.
Count* Ranged(Count* editor, int minimum, int maximum)
{
    const QSignalBlocker blocker(editor->spinBox);
    editor->spinBox->setRange(minimum, maximum);
    return editor;
}

}  // namespace

// The dialogs come as a function and are fetched only when a file is to be opened or saved, not
// while the page is built. The main window may be null: the places that use it test for that
// first.
SimulationPropertyWidget::SimulationPropertyWidget(QWidget* parent, QWidget* mainWindow,
                                                   std::function<FileDialogs&()> dialogs)
    : PropertyEditorUtil(parent), m_mainWindow(mainWindow), m_dialogs(std::move(dialogs))
{
    SetupFrame(this, QStringLiteral("SimulationProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    BuildHeader();
    BuildRows();
    // The spacer goes in after the last row, since the layout fills in the order of the calls.
    AddSpacer(GetBaseLayout());
}

SimulationPropertyWidget::~SimulationPropertyWidget() = default;

void SimulationPropertyWidget::BuildHeader()
{
    const std::vector<QPushButton*> buttons = AddHeaderRow(
        TrSimulation("Simulation Property"), {{"btnOpen", TrSimulation("Open"), "property_txtbtn_icon_open_none.png"},
                                              {"btnSave", TrSimulation("Save"), "property_txtbtn_icon_save_none.png"}});
    // The buttons come back in the order of the list above, so 0 is "Open" and 1 is "Save".
    // Reordering the list means changing these indices too.
    connect(buttons[0], &QPushButton::clicked, this, &SimulationPropertyWidget::OnSimulationOpen);
    connect(buttons[1], &QPushButton::clicked, this, &SimulationPropertyWidget::OnSimulationSave);
}

// Rows appear on the page in the order of these calls. Most makers capture by reference, which is
// sound only because each runs before its row call returns; the preset and stiffness pointers are
// read right after their rows for the same reason.
void SimulationPropertyWidget::BuildRows()
{
    QVBoxLayout* base = GetBaseLayout();
    // The preset's own setter keeps the record of every setting.
    Combo* preset = nullptr;
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return preset = new Combo(ApplyPreset, SimulationPresetIndex, SimulationPresetNames, TrSimulation("Preset"),
                                  row, false);
    });
    preset->m_listener = this;
    // The smallest step, 1e-6, needs all six decimals: a spin box rounds its bounds to the
    // decimals it shows, so with two the minimum would become 0. The residual row below has the
    // same lower end and the same six decimals.
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Real(&SimulationProperties::SetTimeStep, &SimulationProperties::GetTimeStep, true,
                               TrSimulation("Time Step"), row),
                      1e-6, 100.0, 6);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Count(&SimulationProperties::SetSubstepCount, &SimulationProperties::GetSubstepCount,
                                TrSimulation("Number of Simulation"), row),
                      1, 50);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return new Combo(&SimulationProperties::SetFinishCondition, &SimulationProperties::GetFinishCondition,
                         FinishConditions, TrSimulation("CG Finish Condition"), row);
    });
    // The model keeps this count as a signed number while the editor works with unsigned ones,
    // hence the two small functions with casts in place of member pointers. The range of 1 to 200
    // fits both types, so an entered number is stored unchanged.
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(
            new Count([](SimulationProperties& p, unsigned int v) { p.SetCGIterationCount(static_cast<int32_t>(v)); },
                      [](SimulationProperties& p) { return static_cast<unsigned int>(p.GetCGIterationCount()); },
                      TrSimulation("CG Iteration Count"), row),
            1, 200);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Real(&SimulationProperties::SetCGResidual, &SimulationProperties::GetCGResidual, true,
                               TrSimulation("CG Residual"), row),
                      1e-6, 1.0, 6);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Count(&SimulationProperties::SetSelfCollisionIterationCount,
                                &SimulationProperties::GetSelfCollisionIterationCount,
                                TrSimulation("Self Collision Iteration Count"), row),
                      1, 10);
    });
    // Damping starts at 0 and cannot be entered as a negative number, unlike gravity in the next
    // row, whose range is the same size on both sides of zero.
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Real(&SimulationProperties::SetAirDamping, &SimulationProperties::GetAirDamping, true,
                               TrSimulation("Air Damping"), row),
                      0.0, kSimulationLargestFloat, 1);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Real(&SimulationProperties::SetGravity, &SimulationProperties::GetGravity, true,
                               TrSimulation("Gravity"), row),
                      -kSimulationLargestFloat, kSimulationLargestFloat, 2);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return Ranged(new Count(&SimulationProperties::SetThreadCount, &SimulationProperties::GetThreadCount,
                                TrSimulation("Number Of CPU In Use"), row),
                      1, 1000000);
    });

    TRPropertyItem* ground = AddGroup(TrSimulation("Ground"));
    AddSubRowBuiltInPlace(ground, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetGroundCollision, &SimulationProperties::GetGroundCollision,
                          TrSimulation("Collision"), true, false, row);
    });
    // The height gets no range or decimals here and keeps those its editor starts with.
    AddSubRowBuiltInPlace(ground, true, [&](QWidget* row) {
        return new Real(&SimulationProperties::SetGroundHeight, &SimulationProperties::GetGroundHeight, true,
                        TrSimulation("Height"), row);
    });

    TRPropertyItem* avatar = AddGroup(TrSimulation("Avatar-Cloth Collision Detection"));
    AddSubRowBuiltInPlace(avatar, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetAvatarTriangleVertex,
                          &SimulationProperties::GetAvatarTriangleVertex, TrSimulation("Triangle-Vertex"), true, false,
                          row);
    });
    AddSubRowBuiltInPlace(avatar, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetAvatarVertexTriangle,
                          &SimulationProperties::GetAvatarVertexTriangle, TrSimulation("Vertex-Triangle"), true, false,
                          row);
    });

    TRPropertyItem* self = AddGroup(TrSimulation("Self-Collision Detection"));
    AddSubRowBuiltInPlace(self, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetSelfCollisionTriangleVertex,
                          &SimulationProperties::GetSelfCollisionTriangleVertex, TrSimulation("Triangle-Vertex"), true,
                          false, row);
    });
    AddSubRowBuiltInPlace(self, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetSelfCollisionEdgeEdge,
                          &SimulationProperties::GetSelfCollisionEdgeEdge, TrSimulation("Edge-Edge"), true, false, row);
    });
    Real* stiffness = nullptr;
    AddSubRowBuiltInPlace(self, true, [&](QWidget* row) {
        return stiffness =
                   new Real(&SimulationProperties::SetAvoidanceStiffness, &SimulationProperties::GetAvoidanceStiffness,
                            true, TrSimulation("Avoidance Stiffness"), row);
    });
    // Only the decimals are set for the stiffness; its range stays as the editor made it. This has
    // to follow the row call, which is what fills the pointer.
    stiffness->doubleSpinBox->setDecimals(6);

    TRPropertyItem* proximity = AddGroup(TrSimulation("Proximity Detection"));
    AddSubRowBuiltInPlace(proximity, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetProximityVertexTriangle,
                          &SimulationProperties::GetProximityVertexTriangle, TrSimulation("Vertex-Triangle"), true,
                          false, row);
    });
    AddSubRowBuiltInPlace(proximity, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetProximityEdgeEdge, &SimulationProperties::GetProximityEdgeEdge,
                          TrSimulation("Edge-Edge"), true, false, row);
    });

    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetIntersectionResolution,
                          &SimulationProperties::GetIntersectionResolution, TrSimulation("Intersection Resolution"),
                          true, false, row);
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return new Switch(&SimulationProperties::SetLayerBasedCollision, &SimulationProperties::GetLayerBasedCollision,
                          TrSimulation("Layer-Based Collision Detection"), true, false, row);
    });

    // The ground group is not in this list, so this function leaves its sub rows in the state
    // AddGroup gave them.
    for (TRPropertyItem* group : {avatar, self, proximity})
        group->ShowSubItem(true);
}

// The selection is stored first, even when it is empty, so the base class does not keep elements
// from the time before. Only the first element is looked at for the preset's name, and it must be
// a SimulationProperties for the rows to be read.
void SimulationPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    SetSelection(elements);
    if (elements.empty()) {
        hide();
        return;
    }
    show();
    MakeSelectionUnique();
    auto* settings = dynamic_cast<SimulationProperties*>(elements.front());
    if (settings == nullptr)
        return;
    const QString name = settings->GetPresetName();
    // The first column has to match the preset names exactly, including case, and the second has
    // to match the object names of the main window's actions. A renamed preset or action drops out
    // without a message.
    static const std::pair<const char*, const char*> kQualityActions[] = {
        {"Complete", "actionComplete_Simulation"},
        {"Normal", "actionNormal_Simulation"},
        {"Best", "actionBest_Simulation"},
    };
    // The name "Normal" checks actionNormal_Simulation and passes over the other two. A name
    // outside the table, such as one of the user's own, leaves the three actions as they were.
    for (const auto& [preset, actionName] : kQualityActions) {
        if (name != QLatin1String(preset) || m_mainWindow == nullptr)
            continue;
        // In Qt setChecked emits toggled but not triggered, so a slot connected to triggered does
        // not run because of this update.
        if (auto* action = m_mainWindow->findChild<QAction*>(QLatin1String(actionName)))
            action->setChecked(true);
    }
    UpdateEditors();
    FollowPresetName(name);
}

// Finds the animation editor by its class anywhere below the main window, so the page needs no
// pointer to it. The name is passed on as it is, whether or not it belongs to one of the quality
// actions, and without an editor nothing happens.
void SimulationPropertyWidget::FollowPresetName(const QString& name) const
{
    if (m_mainWindow == nullptr)
        return;
    if (auto* editor = m_mainWindow->findChild<AnimationEditor*>())
        editor->SetSimulationQualityText(name);
}

void SimulationPropertyWidget::OnSimulationOpen()
{
    OpenOrSaveFile(false);
}

void SimulationPropertyWidget::OnSimulationSave()
{
    OpenOrSaveFile(true);
}

// Both buttons share this path; the flag picks the title, the filter and the direction of the
// transfer. The same path key is used for both, so opening and saving refer to one remembered
// entry.
void SimulationPropertyWidget::OpenOrSaveFile(bool save)
{
    // The open filter's spelling is the one users have always seen.
    const PageFileChooser::Ask ask{
        save, QStringLiteral("CurrentSMPFilePath"), save ? TrSimulation("Save File") : TrSimulation("Open File"),
        save ? QStringLiteral("Simulation Property File (*.smp)") : QStringLiteral("Simlation Property File (*.smp)")};
    PageFileChooser::Choose(m_dialogs(), ask, [this, save](const QString& path) {
        // The elements are read once a path has been chosen, not when the button was clicked. The
        // local vector also gives UpdateFromSelection a list of its own to work from while it
        // replaces the stored selection.
        const std::vector<Element*> elements = GetElements();
        auto* properties = elements.empty() ? nullptr : dynamic_cast<SimulationProperties*>(elements.front());
        if (properties == nullptr)
            return;
        if (save) {
            // A failed write only shows the message; the update below still runs.
            if (!properties->WritePreset(path))
                Tandrel::ShowInformationMessage(TrSimulation("Failed to save - ") + path);
        } else {
            properties->ReadPreset(path);
        }
        // After a file has been read this brings the new values into the rows and the preset's
        // name to the main window.
        UpdateFromSelection(elements);
    });
}
