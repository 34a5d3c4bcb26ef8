/*
 * Runs one options dialog for loading, cache import and export, shaped by a mode number. The
 * constructor builds the form and its button groups, ApplyMode shows or hides parts from the
 * kModes row, and a list of shapes or skins is filled when a root is given; signals are connected
 * last, so the setup does not trigger the slots. List rows carry text and a check mark only, and
 * their objects sit at the same index in m_selectedShapes or m_skinTargets. OK runs OnSetValue,
 * which turns the checked rows into the result.
 */
#include "Dialog/DialogImportOBJ.h"

#include "Files/ImportExportOptions.h"
#include "TRWidget/TitleBar.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"

#include <QButtonGroup>
#include <QListWidget>
#include <array>
#include <map>

namespace Tandrel {

namespace {

// The place bug reports name when the attached-shape lists disagree.
constexpr const char* kImportDialogSource = "Dialog/DialogImportOBJ";
constexpr int kAttachedListsAssertLine = 392;

// Unit ids run from 0 to 6 and index the size and decimals tables in ScaleForUnit as well as the
// button array in the constructor, so all of them must keep the same order.
constexpr int kUnitCount = 7;

// Which parts of the object frame show: the list alone, the list with "select all" and the mesh
// controls, or the mesh controls alone.
enum class ObjectGroup { kHidden, kListOnly, kEverything, kWithoutList };
// kMorphOnly hides the type buttons and leaves the frame count usable. kAll offers the morph
// button only while an avatar is loaded.
enum class TypeGroup { kHidden, kMorphOnly, kNoMorph, kAll };
// The auto-scale box shows for kWhole only, so kWithoutUnits hides it together with the unit
// buttons.
enum class ScaleGroup { kWhole, kWithoutUnits, kWithoutAutoScale };

using Mode = ImportExportOptions::Mode;

// One row of the mode table: the title, the object type to preselect and which frames are visible.
// The import flag also decides the scale direction and what OnSetValue collects.
struct ModeSettings {
    int mode;
    const char* title;
    int selectedType;  // -1: none chosen by the mode
    ObjectGroup object;
    TypeGroup types;
    ScaleGroup scale;
    bool axes;
    bool animation;
    bool file;
    bool import;
};

// These four values are the button ids in m_objectTypeGroup, the selectedType column of kModes and
// what GetObjectType returns.
constexpr int kAvatarType = 0;
constexpr int kPropsType = 1;
constexpr int kMorphType = 2;
constexpr int kGarmentType = 3;

// Rows are found by their mode value, so their order is free. The array size must match the number
// of rows: a larger one would leave blank entries with mode 0 and no title.
constexpr std::array<ModeSettings, 18> kModes = {{
    {Mode::kLoadColladaAvatar, "Load COLLADA Avatar", kAvatarType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWithoutUnits, false, false, false, true},
    {Mode::kLoadObjAvatar, "Load OBJ Avatar", kAvatarType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kLoadColladaProps, "Load COLLADA Scenes/Props", kPropsType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWithoutUnits, false, false, false, true},
    {Mode::kLoadObjProps, "Load OBJ Scenes/Props", kPropsType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kLoadMorphTarget, "Load Morph Target", kMorphType, ObjectGroup::kHidden, TypeGroup::kMorphOnly, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kLoadObjGarment, "Load OBJ Garment", kGarmentType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kLoadCollada, "Load COLLADA", kAvatarType, ObjectGroup::kHidden, TypeGroup::kNoMorph, ScaleGroup::kWithoutUnits, false, false, false, true},
    {Mode::kLoadObj, "Load OBJ", kAvatarType, ObjectGroup::kHidden, TypeGroup::kAll, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kLoadStl, "Load STL", kAvatarType, ObjectGroup::kHidden, TypeGroup::kAll, ScaleGroup::kWithoutAutoScale, true, false, false, true},
    {Mode::kLoadStlAvatar, "Load STL Avatar", kAvatarType, ObjectGroup::kHidden, TypeGroup::kHidden, ScaleGroup::kWhole, true, false, false, true},
    {Mode::kImportMayaCache, "Import Maya Cache(.mc)", -1, ObjectGroup::kListOnly, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, false, false, true},
    {Mode::kImportPointCache, "Import Point Cache(.pc2)", -1, ObjectGroup::kListOnly, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, false, false, true},
    {Mode::kImportMddCache, "Import MDD Cache(.mdd)", -1, ObjectGroup::kListOnly, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, false, false, true},
    {Mode::kExportObj, "Export OBJ", -1, ObjectGroup::kEverything, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, false, true, false},
    {Mode::kExportObjAnimation, "Export OBJ Animation", -1, ObjectGroup::kWithoutList, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, true, false, false},
    {Mode::kExportMayaCache, "Export Maya Cache(.mc)", -1, ObjectGroup::kWithoutList, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, true, true, false},
    {Mode::kExportPointCache, "Export Point Cache(.pc2)", -1, ObjectGroup::kWithoutList, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, true, true, false},
    {Mode::kExportMddCache, "Export MDD Cache(.mdd)", -1, ObjectGroup::kWithoutList, TypeGroup::kHidden, ScaleGroup::kWithoutAutoScale, true, true, true, false},
}};

constexpr int kExportObjMode = Mode::kExportObj;
constexpr int kPointCacheImportMode = Mode::kImportPointCache;

const ModeSettings* FindMode(int mode)
{
    for (const ModeSettings& settings : kModes) {
        if (settings.mode == mode)
            return &settings;
    }
    return nullptr;
}

// Relies on the three cache import modes being consecutive, with Maya first and MDD last; a mode
// inserted between them would count as a cache import too.
bool IsCacheImportMode(int mode)
{
    return mode >= Mode::kImportMayaCache && mode <= Mode::kImportMddCache;
}

// The row of the list that stands for a pointer; the pointer itself lives in
// the dialog's vectors, in row order.
Qt::CheckState CheckStateOf(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

// Gives the percentage for the scale box and the decimals needed to show it. Import multiplies: an
// inch gives 100 * 25.4 = 2540 %. Export divides: 100 / 25.4 is about 3.937 %, hence three
// decimals. Millimetres give 100 % both ways.
DialogImportOBJ::UnitScale DialogImportOBJ::ScaleForUnit(int unit, bool importing)
{
    // Millimetres in one unit: mm, cm, in, ft, m, 8 ft, 8.6 ft.
    static constexpr std::array<float, kUnitCount> kMillimetres = {1.0f, 10.0f, 25.4f, 304.8f, 1000.0f, 2438.4f, 2621.28f};
    // Larger units give smaller export percentages and need more digits: 8.6 ft is 100 / 2621.28,
    // about 0.038149, which two decimals would cut to 0.04.
    static constexpr std::array<int, kUnitCount> kExportDecimals = {1, 3, 3, 6, 6, 6, 6};
    // The exclusive group always has a unit; anything else counts as the last.
    const int index = unit >= 0 && unit < kUnitCount ? unit : kUnitCount - 1;
    if (importing)
        return {static_cast<double>(100.0f * kMillimetres[static_cast<size_t>(index)]), 2};
    return {static_cast<double>(100.0f / kMillimetres[static_cast<size_t>(index)]), kExportDecimals[static_cast<size_t>(index)]};
}

DialogImportOBJ::DialogImportOBJ(QWidget* parent, int mode, Transformer3D* root) : TRDialog(parent), m_mode(mode)
{
    setWindowFlags(kTitledDialogFlags);  // before the form: see kTitledDialogFlags
    setupUi(this);
    if (layout() == nullptr)
        new QGridLayout(this);
    // The dialog follows its size hint and cannot be resized by hand, so it shrinks or grows as
    // frames are hidden or shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    frame_Object->SetTitle(tr("Object"));
    frame_ObjectType->SetTitle(tr("Object Type"));
    frame_FPS->SetTitle(tr("FPS"));
    frame_Scale->SetTitle(tr("Scale"));
    frame_AxisConversion->SetTitle(tr("Axis Conversion"));
    frame_Animation->SetTitle(tr("Animation"));
    frame_File->SetTitle(tr("File"));

    // Has to exist before ApplyMode, which sets the mode's title on it.
    m_titleBar = new TitleBar(this, windowTitle());
    layout()->setMenuBar(m_titleBar);

    // The ids are what GetWeld returns: 0 for unwelded and 2 for welded. The value 1 is not used.
    buttonGroup->setId(radioButtonUnweld, 0);
    buttonGroup->setId(radioButtonWeld, 2);
    m_thicknessGroup = new QButtonGroup(this);
    m_thicknessGroup->addButton(radioButtonThin, 0);
    m_thicknessGroup->addButton(radioButtonThick, 1);
    radioButtonThin->setChecked(true);
    m_objectTypeGroup = new QButtonGroup(this);
    m_objectTypeGroup->addButton(ui_Option1, kAvatarType);
    m_objectTypeGroup->addButton(ui_Option2, kPropsType);
    m_objectTypeGroup->addButton(ui_Option3, kMorphType);
    m_objectTypeGroup->addButton(radioButtonAddAsGarment, kGarmentType);
    ui_Option1->setChecked(true);
    m_unitGroup = new QButtonGroup(this);
    const std::array<QAbstractButton*, kUnitCount> units = {rb_mm, rb_cm, rb_inch, rb_feet, rb_m, rb_8feet, rb_8_6_feet};
    for (int unit = 0; unit < kUnitCount; ++unit)
        m_unitGroup->addButton(units[static_cast<size_t>(unit)], unit);
    rb_mm->setChecked(true);
    labelFrameCount->setEnabled(false);
    ui_editFrameCount->setEnabled(false);
    frame_FPS->hide();
    m_fpsGroup = new QButtonGroup(this);
    for (QAbstractButton* rate : {radioButton24, radioButton30, radioButton60})
        m_fpsGroup->addButton(rate);
    radioButton30->setChecked(true);
    // The rate is read from the button's own text, as in OnSelectFps, so these labels must stay
    // plain numbers.
    DirectInputBox->setValue(radioButton30->text().toDouble());

    // Needs the title bar and the object type group, both made above. It may replace the default
    // type chosen there.
    ApplyMode();
    if (m_mode != kExportObjMode)
        frameThickType->hide();
    // The range test needs the export modes to be consecutive, from OBJ to the MDD cache.
    label_Unit->setText(m_mode >= kExportObjMode && m_mode <= Mode::kExportMddCache ? tr("Unit in file to export")
                                                                 : tr("Unit in file to import"));
    // For an import, root only switches the filling on: the skins come from the library's avatar.
    // For an OBJ export its shapes are listed. Without a root the list stays empty.
    if (root != nullptr) {
        if (m_mode == kExportObjMode)
            FillExportList(*root);
        else if (m_isImport)
            FillCacheTargets();
    }
    resize(minimumSizeHint());
    // Connected after the mode is applied, because checking the morph button there would otherwise
    // fire its toggled slot and change the frame count fields.
    Connect();
    InstallSpinBoxFilters();
}

DialogImportOBJ::~DialogImportOBJ() = default;

// Only visibility and the enabled state change. A button that is not offered can still be the
// checked one of its group, which the morph target mode depends on.
void DialogImportOBJ::Offer(QWidget* widget, bool offered)
{
    widget->setVisible(offered);
    widget->setEnabled(offered);
}

// Applies the kModes row for m_mode. It runs once, from the constructor, and must come before the
// lists are filled because it sets m_isImport, which selects the list to fill.
void DialogImportOBJ::ApplyMode()
{
    const ModeSettings* settings = FindMode(m_mode);
    if (settings == nullptr)
        return;  // an unknown mode keeps the form as it is
    // The window system's title names the mode as well as the bar does.
    setWindowTitle(tr(settings->title));
    m_titleBar->SetTitle(windowTitle());
    m_isImport = settings->import;

    frame_Object->setVisible(settings->object != ObjectGroup::kHidden);
    const bool listShown = settings->object == ObjectGroup::kListOnly || settings->object == ObjectGroup::kEverything;
    const bool controlsShown = settings->object == ObjectGroup::kEverything || settings->object == ObjectGroup::kWithoutList;
    ui_listWidget->setVisible(listShown);
    ui_AllSelection->setVisible(settings->object == ObjectGroup::kEverything);
    for (QWidget* control : std::initializer_list<QWidget*>{frameSingleObject, frameWeldingType, ui_MatchingUVLayOut})
        control->setVisible(controlsShown);

    frame_ObjectType->setVisible(settings->types != TypeGroup::kHidden);
    // The callers make a morph target or a prop of whatever is chosen here,
    // so a garment is never offered in a mode with an object type choice.
    Offer(radioButtonAddAsGarment, settings->types == TypeGroup::kHidden && settings->selectedType == kGarmentType);
    // The morph type is the only choice here, so its button is hidden as well and gets checked
    // below; the frame count belongs to it and is enabled.
    if (settings->types == TypeGroup::kMorphOnly) {
        Offer(ui_Option1, false);
        Offer(ui_Option2, false);
        Offer(ui_Option3, false);
        labelFrameCount->setEnabled(true);
        ui_editFrameCount->setEnabled(true);
    } else if (settings->types == TypeGroup::kNoMorph || settings->types == TypeGroup::kAll) {
        // The frame count fields start hidden in these modes; OnChangeLoadObjectTypeButtonGroup
        // brings them back when the morph button is turned on.
        const bool morph = settings->types == TypeGroup::kAll && Library::Instance().GetAvatar().IsLoaded();
        Offer(ui_Option3, morph);
        Offer(labelFrameCount, false);
        Offer(ui_editFrameCount, false);
    }
    // Cache imports and exports carry -1, for which the group has no button, so the constructor's
    // default stays checked.
    if (QAbstractButton* selected = m_objectTypeGroup->button(settings->selectedType))
        selected->setChecked(true);

    frame_FPS->setVisible(m_mode == kPointCacheImportMode);
    label_Unit->setVisible(settings->scale != ScaleGroup::kWithoutUnits);
    frame_Unit_Inner->setVisible(settings->scale != ScaleGroup::kWithoutUnits);
    checkBoxAutoScale->setVisible(settings->scale == ScaleGroup::kWhole);
    frame_AxisConversion->setVisible(settings->axes);
    frame_Animation->setVisible(settings->animation);
    frame_File->setVisible(settings->file);
}

// Giving the list as parent appends the row and makes the list its owner. Callers must push the
// matching pointer right after, or rows and pointers drift apart.
void DialogImportOBJ::AddListRow(const QString& text, bool checked)
{
    auto* row = new QListWidgetItem(text, ui_listWidget);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(CheckStateOf(checked));
}

// Adds three runs of rows: the pattern pieces, checked; the shapes attached to them, unchecked;
// then the remaining shapes under root, checked and in id order. Each row gets its pointer in
// m_selectedShapes at the same index, and a skipped shape gets neither.
void DialogImportOBJ::FillExportList(Transformer3D& root)
{
    if (ClothController* cloth = Library::Instance().GetClothController()) {
        const PatternList& patterns = cloth->GetPatterns();
        for (Pattern* pattern : patterns) {
            auto* shape = dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(pattern->GetMatShapeId())));
            if (shape == nullptr)
                continue;  // a piece not yet shown has nothing to write
            AddListRow(pattern->GetName(), true);
            m_selectedShapes.push_back(shape);
        }
        for (Pattern* pattern : patterns) {
            std::vector<MatShape*> attached;
            QStringList names;
            pattern->CollectAttachedMatShapes(attached, names);
            // Names and shapes are paired by index, so unequal lists cannot be shown. Filling
            // stops before this piece adds anything, which keeps the rows already there matched to
            // their pointers.
            if (!trAssert(attached.size() == static_cast<size_t>(names.size()), kImportDialogSource,
                          kAttachedListsAssertLine))
                return;
            for (size_t index = 0; index < attached.size(); ++index) {
                AddListRow(names[static_cast<qsizetype>(index)], false);
                m_selectedShapes.push_back(attached[index]);
            }
        }
    }
    std::map<uint32_t, MatShape*> shapes;
    root.CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        // The cloth's own shapes were listed above, piece by piece.
        const Shape* mesh = shape != nullptr ? shape->GetShape() : nullptr;
        // A shape is taken for cloth when its mesh is bound to a ClothController. One without a
        // mesh is still listed.
        if (shape == nullptr || (mesh != nullptr && dynamic_cast<const ClothController*>(mesh->GetBoundController())))
            continue;
        AddListRow(shape->GetName(), true);
        m_selectedShapes.push_back(shape);
    }
}

// Lists the avatar's skins, each with its vertex count, as possible receivers of a cache. Null
// entries are skipped before the row is made, so row and m_skinTargets index stay equal.
void DialogImportOBJ::FillCacheTargets()
{
    std::vector<SkinController*> skins;
    Library::Instance().GetAvatar().GetSkinControllers(skins);
    for (SkinController* skin : skins) {
        if (skin == nullptr)
            continue;
        AddListRow(skin->GetName() + QStringLiteral("     ") + QString::number(skin->GetVertexCount()), false);
        m_skinTargets.push_back(skin);
    }
    // Preselects the first skin, so OK without a click still yields a target.
    if (ui_listWidget->count() > 0)
        ui_listWidget->item(0)->setCheckState(Qt::Checked);
}

void DialogImportOBJ::Connect()
{
    // Slots run in the order they were connected: accept closes the dialog first, then OnSetValue
    // gathers the result, both within the same click and so before a modal exec returns.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogImportOBJ::OnSetValue);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(radioButtonSingleObject), static_cast<QAbstractButton*>(radioButtonMultipleObjects),
                                    static_cast<QAbstractButton*>(radioButtonThin), static_cast<QAbstractButton*>(radioButtonThick)})
        connect(button, &QAbstractButton::clicked, this, &DialogImportOBJ::UpdateFrameObjectInnerState);
    connect(ui_AllSelection, &QAbstractButton::clicked, this, &DialogImportOBJ::OnSelectAll);
    for (QAbstractButton* unit : m_unitGroup->buttons())
        connect(unit, &QAbstractButton::clicked, this, &DialogImportOBJ::OnSelectMeasureUnit);
    for (QAbstractButton* rate : m_fpsGroup->buttons())
        connect(rate, &QAbstractButton::clicked, this, &DialogImportOBJ::OnSelectFps);
    connect(checkBoxAutoScale, &QAbstractButton::clicked, this, &DialogImportOBJ::OnCheckAutoScale);
    for (QComboBox* axis : {comboBoxFromXTo, comboBoxFromYTo, comboBoxFromZTo})
        connect(axis, &QComboBox::currentIndexChanged, this, &DialogImportOBJ::OnChangeXYZ, Qt::UniqueConnection);
    // Uses toggled rather than clicked, because choosing another type unchecks the morph button
    // without a click on it.
    connect(ui_Option3, &QAbstractButton::toggled, this, &DialogImportOBJ::OnChangeLoadObjectTypeButtonGroup);
    // A cache goes to one skin, so only these modes make the check marks exclusive; in an export
    // list several rows may be checked.
    if (IsCacheImportMode(m_mode))
        connect(ui_listWidget, &QListWidget::itemClicked, this, &DialogImportOBJ::OnChangeShapeListWidgetItem);
}

int DialogImportOBJ::GetObjectType() const
{
    return m_objectTypeGroup->checkedId();
}

int DialogImportOBJ::GetWeld() const
{
    return buttonGroup->checkedId();
}

int DialogImportOBJ::GetThickness() const
{
    return m_thicknessGroup->checkedId();
}

// Turns the check marks into the result. An import takes the skin of the first checked row, or
// null when none is checked. An export keeps the checked shapes in row order: with A and C checked
// out of A, B, C, m_selectedShapes becomes A, C. It then no longer matches the rows, so this may
// run only once for each filling of the list.
void DialogImportOBJ::OnSetValue()
{
    m_axisX = comboBoxFromXTo->currentIndex();
    m_axisY = comboBoxFromYTo->currentIndex();
    m_axisZ = comboBoxFromZTo->currentIndex();
    if (m_isImport) {
        m_selectedTarget = nullptr;
        for (int row = 0; row < ui_listWidget->count(); ++row) {
            if (ui_listWidget->item(row)->checkState() == Qt::Checked && static_cast<size_t>(row) < m_skinTargets.size()) {
                m_selectedTarget = m_skinTargets[static_cast<size_t>(row)];
                break;
            }
        }
        return;
    }
    std::vector<MatShape*> checked;
    for (int row = 0; row < ui_listWidget->count(); ++row) {
        if (ui_listWidget->item(row)->checkState() == Qt::Checked && static_cast<size_t>(row) < m_selectedShapes.size())
            checked.push_back(m_selectedShapes[static_cast<size_t>(row)]);
    }
    m_selectedShapes = std::move(checked);
}

void DialogImportOBJ::OnSelectMeasureUnit()
{
    const UnitScale scale = ScaleForUnit(m_unitGroup->checkedId(), m_isImport);
    // The decimals go first because the box rounds a value to its current precision: a foot on
    // export, 0.328084, would become 0.33 with two decimals.
    scaleSpin->setDecimals(scale.decimals);
    scaleSpin->setValue(scale.percent);
}

void DialogImportOBJ::OnCheckAutoScale()
{
    const bool automatic = checkBoxAutoScale->isChecked();
    if (automatic) {
        // Checking a button from code sends no clicked signal, so OnSelectMeasureUnit does not run
        // and the percentage is set here. Turning auto-scale off leaves millimetres and 100 % in
        // place and only unlocks the controls.
        rb_mm->setChecked(true);
        scaleSpin->setValue(100.0);
    }
    for (QAbstractButton* unit : m_unitGroup->buttons())
        unit->setEnabled(!automatic);
    scaleSpin->setEnabled(!automatic);
}

void DialogImportOBJ::OnChangeXYZ(int index)
{
    // The three boxes always show the three axes once each: the box that
    // showed the chosen axis takes the one the changed box gave up.
    const std::array<QComboBox*, 3> boxes = {comboBoxFromXTo, comboBoxFromYTo, comboBoxFromZTo};
    // The boxes already show the new choice, so the axis given up is known only from the values
    // stored after the previous change.
    const std::array<int, 3> previous = {m_axisX, m_axisY, m_axisZ};
    // Without this, setting the other box would call this slot again with that box as the sender.
    for (QComboBox* box : boxes)
        box->blockSignals(true);
    for (size_t changed = 0; changed < boxes.size(); ++changed) {
        // The sender tells which box the user changed. With 0, 1, 2 shown and stored, choosing 1
        // in the X box makes the Y box, which held 1, take the old 0; the result is 1, 0, 2.
        if (sender() != boxes[changed])
            continue;
        for (size_t other = 0; other < boxes.size(); ++other) {
            if (other != changed && boxes[other]->currentIndex() == index) {
                boxes[other]->setCurrentIndex(previous[changed]);
                break;
            }
        }
    }
    for (QComboBox* box : boxes)
        box->blockSignals(false);
    // These become the previous values for the next change, so they must be read after the swap.
    m_axisX = comboBoxFromXTo->currentIndex();
    m_axisY = comboBoxFromYTo->currentIndex();
    m_axisZ = comboBoxFromZTo->currentIndex();
}

// Covers all rows, including the attached shapes that start unchecked.
void DialogImportOBJ::OnSelectAll()
{
    const Qt::CheckState state = CheckStateOf(ui_AllSelection->isChecked());
    for (int row = 0; row < ui_listWidget->count(); ++row)
        ui_listWidget->item(row)->setCheckState(state);
}

// Makes the list behave like radio buttons. Everything is cleared before the clicked row is
// checked, so clicking the row that was already chosen keeps it chosen.
void DialogImportOBJ::OnChangeShapeListWidgetItem(QListWidgetItem* item)
{
    for (int row = 0; row < ui_listWidget->count(); ++row)
        ui_listWidget->item(row)->setCheckState(Qt::Unchecked);
    if (item != nullptr)
        item->setCheckState(Qt::Checked);
}

void DialogImportOBJ::OnSelectFps()
{
    if (auto* rate = qobject_cast<QAbstractButton*>(sender()))
        DirectInputBox->setValue(rate->text().toDouble());
}

// Shows the frame count fields for the morph type only; it runs both when that button is turned on
// and when another type turns it off.
void DialogImportOBJ::OnChangeLoadObjectTypeButtonGroup(bool on)
{
    labelFrameCount->setEnabled(on);
    ui_editFrameCount->setEnabled(on);
    labelFrameCount->setVisible(on);
    ui_editFrameCount->setVisible(on);
}

void DialogImportOBJ::UpdateFrameObjectInnerState()
{
    // Welding joins the seams of one thin surface only.
    if (radioButtonMultipleObjects->isChecked() || radioButtonThick->isChecked()) {
        // Unweld is checked before the frame is locked, so GetWeld returns 0 for multiple objects
        // or a thick mesh. Going back to a single thin object unlocks the choice but does not
        // bring back an earlier weld setting.
        radioButtonUnweld->setChecked(true);
        frameWeldingType->setEnabled(false);
    } else {
        frameWeldingType->setEnabled(true);
    }
}

}  // namespace Tandrel
