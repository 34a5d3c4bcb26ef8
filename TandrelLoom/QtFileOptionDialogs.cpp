/*
 * Builds the option dialogs of the mesh import and export commands from a mode number, runs them
 * and copies the choices into an ImportExportOptions record. BuildOptionsDialog picks control
 * groups by mode, Run shows the dialog or answers it unattended, and ReadOptions fetches the
 * values back. The two halves share no members: they meet only through the object names of the
 * controls, so a name changed in one half must change in the other. A control the mode did not
 * build is simply not found, and ReadOptions then keeps or sets a fallback value. The initial
 * state of each control matters too, since an unattended run accepts it unseen.
 */
#include "QtFileOptionDialogs.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogPosFileLoad.h"
#include "Dialog/SaveOption.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <type_traits>

using Tandrel::Transformer3D;

namespace {

using Mode = ImportExportOptions;

QString ModeTitle(int mode)
{
    switch (mode) {
    case Mode::kLoadColladaAvatar: return QStringLiteral("Load COLLADA Avatar");
    case Mode::kLoadObjAvatar: return QStringLiteral("Load OBJ Avatar");
    case Mode::kLoadColladaProps: return QStringLiteral("Load COLLADA Scenes/Props");
    case Mode::kLoadObjProps: return QStringLiteral("Load OBJ Scenes/Props");
    case Mode::kLoadMorphTarget: return QStringLiteral("Load Morph Target");
    case Mode::kLoadObjGarment: return QStringLiteral("Load OBJ Garment");
    case Mode::kLoadCollada: return QStringLiteral("Load COLLADA");
    case Mode::kLoadObj: return QStringLiteral("Load OBJ");
    case Mode::kImportMayaCache: return QStringLiteral("Import Maya Cache(.mc)");
    case Mode::kImportPointCache: return QStringLiteral("Import Point Cache(.pc2)");
    case Mode::kImportMddCache: return QStringLiteral("Import MDD Cache(.mdd)");
    case Mode::kLoadStl: return QStringLiteral("Load STL");
    case Mode::kLoadStlAvatar: return QStringLiteral("Load STL Avatar");
    case Mode::kExportObj: return QStringLiteral("Export OBJ");
    case Mode::kExportObjAnimation: return QStringLiteral("Export OBJ Animation");
    case Mode::kExportMayaCache: return QStringLiteral("Export Maya Cache(.mc)");
    case Mode::kExportPointCache: return QStringLiteral("Export Point Cache(.pc2)");
    case Mode::kExportMddCache: return QStringLiteral("Export MDD Cache(.mdd)");
    default: return QStringLiteral("OBJ Import");
    }
}

// Tests by range, so it relies on the export modes being numbered from kExportObj upward; an
// import mode added after them would be taken for an export.
bool IsExport(int mode)
{
    return mode >= Mode::kExportObj;
}

// Also a range test: a mode numbered between these two constants gets the target list in the
// dialog and is read through the current row instead of the check marks.
bool IsCacheImport(int mode)
{
    return mode >= Mode::kImportMayaCache && mode <= Mode::kImportMddCache;
}

// Modes whose scale group offers "Auto Scale".
bool OffersAutoScale(int mode)
{
    switch (mode) {
    case Mode::kLoadObjAvatar:
    case Mode::kLoadObjProps:
    case Mode::kLoadMorphTarget:
    case Mode::kLoadObjGarment:
    case Mode::kLoadObj:
    case Mode::kLoadStlAvatar: return true;
    default: return false;
    }
}

// COLLADA files carry their own axes.
bool OffersAxes(int mode)
{
    return mode != Mode::kLoadColladaAvatar && mode != Mode::kLoadColladaProps && mode != Mode::kLoadCollada;
}

// In the other modes the user has no say in the type, and ReadOptions reports the one
// InitialObjectType gives.
bool OffersObjectType(int mode)
{
    return mode == Mode::kLoadMorphTarget || mode == Mode::kLoadCollada || mode == Mode::kLoadObj ||
           mode == Mode::kLoadStl;
}

// The object type a mode starts with.
int InitialObjectType(int mode)
{
    // Used twice: for the button checked at first and for the value ReadOptions falls back on when
    // the dialog has no type buttons. For kLoadObjGarment that is 3, the same id the "Add as
    // Garment" button carries.
    switch (mode) {
    case Mode::kLoadColladaProps:
    case Mode::kLoadObjProps: return Mode::kSceneProp;
    case Mode::kLoadMorphTarget: return Mode::kMorphTarget;
    case Mode::kLoadObjGarment: return 3;
    default: return Mode::kAvatar;
    }
}

// The object name set here is the key Find looks up later. The parent owns the widget, so callers
// never delete it.
template <typename Widget>
Widget* Named(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    // Only buttons take the text. For another widget, such as a QLabel, the text argument is
    // dropped without notice and the caller has to set it.
    if constexpr (std::is_base_of_v<QAbstractButton, Widget>)
        widget->setText(text);
    return widget;
}

// Searches the whole child tree, so it also reaches controls nested in groups and frames. The
// result is null when the mode built no such control or when its class is not a Widget; callers
// use that to tell which parts the dialog has.
template <typename Widget>
Widget* Find(const QDialog& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

QGroupBox* AddGroup(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& title)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    layout->addWidget(group);
    return group;
}

// OK is the default button, so Enter accepts. The two connections end the modal loop, and Run
// turns the accept or reject into its bool.
void AddButtonRow(QDialog* dialog, QVBoxLayout* layout, const QString& okText, const QString& cancelText)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = Named<QPushButton>(dialog, "okButton", okText);
    auto* cancel = Named<QPushButton>(dialog, "cancelButton", cancelText);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// The map is ordered by id, so the rows are as well, whatever order the shapes were collected in.
// Rows start checked, which makes an unattended export take all of them.
void FillExportList(QListWidget* list, Transformer3D* root)
{
    std::map<uint32_t, Tandrel::MatShape*> shapes;
    root->CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        if (shape == nullptr)
            continue;
        auto* item = new QListWidgetItem(shape->GetName(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The row keeps the bare address of the shape as an integer and owns nothing. The shape
        // has to stay alive until ReadOptions has turned the address back into a pointer.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(shape)));
    }
}

// The avatar's skins, the meshes a vertex cache can drive.
void FillTargetList(QListWidget* list)
{
    std::vector<Tandrel::SkinController*> skins;
    Tandrel::Library::Instance().GetAvatar().GetSkinControllers(skins);
    for (Tandrel::SkinController* skin : skins) {
        if (skin == nullptr)
            continue;
        // Converted to the base class before the address is stored, because PointerOf reads it
        // back as an InteractiveMesh. Casting the SkinController address directly could give a
        // different address if the base does not lie at the start of the object.
        Tandrel::InteractiveMesh* mesh = skin;
        auto* item = new QListWidgetItem(skin->GetName(), list);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(mesh)));
    }
    // With a row preselected, a dialog accepted untouched still yields a target. Without skins
    // there is no current row and ReadOptions leaves targetShape null.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void AddObjectGroup(QDialog* dialog, QVBoxLayout* layout, int mode, Transformer3D* root)
{
    QGroupBox* group = AddGroup(layout, dialog, "frame_Object", QStringLiteral("Object"));
    auto* grid = new QVBoxLayout(group);
    // The list has two uses: kExportObj shows check marks for many shapes, a cache import uses the
    // current row for a single target. The other exports get no list, so their shapes come back
    // empty.
    const bool withList = mode == Mode::kExportObj || IsCacheImport(mode);
    if (withList) {
        auto* list = Named<QListWidget>(group, "ui_listWidget");
        if (mode == Mode::kExportObj) {
            auto* all = Named<QCheckBox>(group, "ui_AllSelection", QStringLiteral("Select All"));
            all->setChecked(true);
            grid->addWidget(all);
            // Works one way only: the switch sets every row, but unchecking a single row does not
            // change the switch. ReadOptions looks at the rows and not at the switch.
            QObject::connect(all, &QCheckBox::toggled, list, [list](bool checked) {
                for (int row = 0; row < list->count(); ++row)
                    list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            });
            if (root != nullptr)
                FillExportList(list, root);
        } else if (root != nullptr) {
            // Here root only decides whether the list is filled. The skins come from the library's
            // avatar and not from the tree under root.
            FillTargetList(list);
        }
        grid->addWidget(list);
    }
    // A cache import ends with its list; the controls below are for exports.
    if (!IsExport(mode))
        return;

    auto* single = Named<QRadioButton>(group, "radioButtonSingleObject", QStringLiteral("Single Object"));
    auto* multiple = Named<QRadioButton>(group, "radioButtonMultipleObjects", QStringLiteral("Multiple Objects"));
    // Radio buttons with the same parent exclude each other by default. The explicit groups keep
    // this pair apart from Thin and Thick, which also have the group box as parent.
    auto* objects = new QButtonGroup(group);
    objects->setObjectName(QStringLiteral("buttonGroup_2"));
    objects->addButton(single);
    objects->addButton(multiple);
    single->setChecked(true);

    auto* weldFrame = new QWidget(group);
    weldFrame->setObjectName(QStringLiteral("frameWeldingType"));
    auto* unweld = Named<QRadioButton>(weldFrame, "radioButtonUnweld", QStringLiteral("Unweld"));
    auto* weld = Named<QRadioButton>(weldFrame, "radioButtonWeld", QStringLiteral("Weld"));
    auto* welds = new QButtonGroup(group);
    welds->setObjectName(QStringLiteral("buttonGroup"));
    // ReadOptions stores these ids as they are in options.weld, so 0 and 2 are values of the
    // record and not positions; there is no button for 1.
    welds->addButton(unweld, 0);
    welds->addButton(weld, 2);
    weld->setChecked(true);
    auto* weldRow = new QHBoxLayout(weldFrame);
    weldRow->addWidget(unweld);
    weldRow->addWidget(weld);
    // Separate objects cannot share welded vertices.
    QObject::connect(single, &QRadioButton::toggled, weldFrame, &QWidget::setEnabled);
    // Choosing multiple objects switches to Unweld while the frame is disabled. Going back to a
    // single object leaves Unweld checked, because an exclusive group refuses to uncheck its
    // checked button; the user has to pick Weld again.
    QObject::connect(multiple, &QRadioButton::toggled, unweld, &QRadioButton::setChecked);

    auto* singleRow = new QHBoxLayout;
    singleRow->addWidget(single);
    singleRow->addWidget(multiple);
    grid->addLayout(singleRow);
    grid->addWidget(weldFrame);

    // Only this mode has the thickness choice; in the others ReadOptions finds no group and leaves
    // options.thickness as the caller set it.
    if (mode == Mode::kExportObj) {
        auto* thin = Named<QRadioButton>(group, "radioButtonThin", QStringLiteral("Thin"));
        auto* thick = Named<QRadioButton>(group, "radioButtonThick", QStringLiteral("Thick"));
        auto* thickness = new QButtonGroup(group);
        thickness->setObjectName(QStringLiteral("thicknessGroup"));
        thickness->addButton(thin, 0);
        thickness->addButton(thick, 1);
        thin->setChecked(true);
        auto* thickRow = new QHBoxLayout;
        thickRow->addWidget(thin);
        thickRow->addWidget(thick);
        grid->addLayout(thickRow);
    }
    grid->addWidget(Named<QCheckBox>(group, "ui_MatchingUVLayOut", QStringLiteral("Unified UV Coordinates")));
}

void AddObjectTypeGroup(QDialog* dialog, QVBoxLayout* layout, int mode)
{
    QGroupBox* group = AddGroup(layout, dialog, "frame_ObjectType", QStringLiteral("Object Type"));
    auto* column = new QVBoxLayout(group);
    auto* types = new QButtonGroup(group);
    types->setObjectName(QStringLiteral("objectTypeGroup"));
    // The ids are what ReadOptions writes to objectType. The doubled ampersand shows as one, since
    // a single one in a button text would mark a shortcut letter.
    const struct {
        const char* name;
        const char* text;
        int id;
    } kTypes[] = {
        {"ui_Option1", "Load as Avatar", Mode::kAvatar},
        {"ui_Option2", "Load as Scenes && Props", Mode::kSceneProp},
        {"ui_Option3", "Load as Morph Target", Mode::kMorphTarget},
        {"radioButtonAddAsGarment", "Add as Garment", 3},
    };
    // Asked once, while the dialog is built. In the kLoadObj and kLoadStl modes the morph target
    // row appears only when an avatar is loaded; kLoadCollada leaves that row out either way.
    const bool avatarLoaded = Tandrel::Library::Instance().GetAvatar().IsLoaded();
    for (const auto& type : kTypes) {
        auto* button = Named<QRadioButton>(group, type.name, QLatin1String(type.text));
        types->addButton(button, type.id);
        column->addWidget(button);
        bool offered = true;
        if (mode == Mode::kLoadMorphTarget)
            offered = type.id == 3;
        else if (mode == Mode::kLoadCollada)
            offered = type.id != Mode::kMorphTarget;
        else if (type.id == Mode::kMorphTarget)
            offered = avatarLoaded;
        button->setVisible(offered);
        button->setEnabled(offered);
    }
    if (QAbstractButton* initial = types->button(InitialObjectType(mode)))
        initial->setChecked(true);

    auto* row = new QHBoxLayout;
    row->addSpacing(20);
    auto* label = Named<QLabel>(group, "labelFrameCount");
    label->setText(QStringLiteral("Morphing Frame Count"));
    auto* frames = Named<QSpinBox>(group, "ui_editFrameCount");
    frames->setRange(0, 999);
    frames->setValue(30);
    row->addWidget(label);
    row->addWidget(frames);
    column->addLayout(row);
    // The frame count belongs to a morph target only.
    const auto follow = [types, label, frames, mode] {
        const bool morph = mode == Mode::kLoadMorphTarget || types->checkedId() == Mode::kMorphTarget;
        label->setEnabled(morph);
        frames->setEnabled(morph);
        label->setVisible(mode != Mode::kLoadCollada);
        frames->setVisible(mode != Mode::kLoadCollada);
    };
    // The initial button was checked before this connection existed, so the direct call below is
    // needed to bring the frame count into its first state.
    QObject::connect(types, &QButtonGroup::idToggled, group, follow);
    follow();
}

void AddScaleGroup(QDialog* dialog, QVBoxLayout* layout, int mode)
{
    QGroupBox* group = AddGroup(layout, dialog, "frame_Scale", QStringLiteral("Scale"));
    auto* grid = new QVBoxLayout(group);
    auto* scale = Named<QDoubleSpinBox>(group, "scaleSpin");
    scale->setSuffix(QStringLiteral("%"));
    scale->setDecimals(2);
    // A QDoubleSpinBox starts with a maximum of 99.99, so the range must be widened before the
    // value is set, or 100 would be cut down to 99.99.
    scale->setRange(0.0, 100000000.0);
    scale->setValue(100.0);
    grid->addWidget(scale);
    if (OffersAutoScale(mode))
        grid->addWidget(Named<QCheckBox>(group, "checkBoxAutoScale", QStringLiteral("Auto Scale")));
}

void AddAxisGroup(QDialog* dialog, QVBoxLayout* layout)
{
    QGroupBox* group = AddGroup(layout, dialog, "frame_AxisConversion", QStringLiteral("Axis Conversion"));
    auto* grid = new QGridLayout(group);
    const char* const combos[] = {"comboBoxFromXTo", "comboBoxFromYTo", "comboBoxFromZTo"};
    const char* const inverts[] = {"checkBoxInvertX", "checkBoxInvertY", "checkBoxInvertZ"};
    const char* const axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(new QLabel(QLatin1String(axes[axis]), group), 0, axis);
        auto* combo = Named<QComboBox>(group, combos[axis]);
        combo->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
        // Each axis starts mapped to itself, so an untouched group means no conversion. The combo
        // index is the axis number: 0 for X, 1 for Y, 2 for Z.
        combo->setCurrentIndex(axis);
        grid->addWidget(combo, 1, axis);
        grid->addWidget(Named<QCheckBox>(group, inverts[axis], QStringLiteral("Invert %1").arg(QLatin1String(axes[axis]))),
                        2, axis);
    }
}

void AddFpsGroup(QDialog* dialog, QVBoxLayout* layout)
{
    QGroupBox* group = AddGroup(layout, dialog, "frame_FPS", QStringLiteral("FPS"));
    auto* row = new QHBoxLayout(group);
    // This box alone holds the rate that ReadOptions takes; the radio buttons are shortcuts that
    // write into it. A typed value such as 25 therefore counts even while the 30 button stays
    // checked.
    auto* rate = Named<QDoubleSpinBox>(group, "DirectInputBox");
    rate->setSuffix(QStringLiteral(" FPS"));
    rate->setDecimals(2);
    rate->setRange(0.0, 999.99);
    rate->setValue(30.0);
    auto* rates = new QButtonGroup(group);
    const struct {
        const char* name;
        int value;
    } kRates[] = {{"radioButton24", 24}, {"radioButton30", 30}, {"radioButton60", 60}};
    for (const auto& choice : kRates) {
        auto* button = Named<QRadioButton>(group, choice.name, QString::number(choice.value));
        rates->addButton(button);
        row->addWidget(button);
        // Checking a button from code does not emit clicked, so this does not touch the rate; the
        // 30 set on the box above has to agree with the button checked here.
        button->setChecked(choice.value == 30);
        const int value = choice.value;
        QObject::connect(button, &QRadioButton::clicked, rate, [rate, value] { rate->setValue(value); });
    }
    row->addWidget(rate);
}

// No button group is made: the two exclude each other only because they share a parent. Another
// radio button placed directly under the same parent would join them.
void AddRegionButtons(QWidget* parent, QBoxLayout* layout)
{
    auto* entire = Named<QRadioButton>(parent, "EntireRegion", QStringLiteral("Entire Region"));
    auto* play = Named<QRadioButton>(parent, "PlayRegion", QStringLiteral("Play Region only"));
    entire->setChecked(true);
    layout->addWidget(entire);
    layout->addWidget(play);
}

QVBoxLayout* MakeDialog(QDialog& dialog, const char* name, const QString& title)
{
    dialog.setObjectName(QLatin1String(name));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    // Ties the dialog to the size its content asks for, so it shrinks around hidden rows and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

// Value must be exactly the type whose address was stored: MatShape for the export list,
// InteractiveMesh for the target list. Nothing checks this, so the mode must tell the two lists
// apart correctly.
template <typename Value>
Value* PointerOf(const QListWidgetItem* item)
{
    return reinterpret_cast<Value*>(item->data(Qt::UserRole).value<quintptr>());
}

// A missing button counts as unchecked, which is why flags of controls the mode does not offer
// read as false.
bool IsChecked(const QDialog& dialog, const char* name)
{
    const auto* button = Find<QAbstractButton>(dialog, name);
    return button != nullptr && button->isChecked();
}

}  // namespace

// The caller owns the dialog, and the dialog owns every control. The groups appear in the order
// they are added. As an example, kLoadCollada gets the object type and a scale without "Auto
// Scale", but no axis group.
std::unique_ptr<QDialog> QtFileOptionDialogs::BuildOptionsDialog(QWidget* parent, int mode, Transformer3D* root)
{
    auto dialog = std::make_unique<QDialog>(parent);
    QVBoxLayout* layout = MakeDialog(*dialog, "ImportOBJ", ModeTitle(mode));
    if (IsExport(mode) || IsCacheImport(mode))
        AddObjectGroup(dialog.get(), layout, mode, root);
    if (OffersObjectType(mode))
        AddObjectTypeGroup(dialog.get(), layout, mode);
    if (mode == Mode::kImportPointCache)
        AddFpsGroup(dialog.get(), layout);
    AddScaleGroup(dialog.get(), layout, mode);
    if (OffersAxes(mode))
        AddAxisGroup(dialog.get(), layout);
    if (mode >= Mode::kExportObjAnimation) {
        QGroupBox* group = AddGroup(layout, dialog.get(), "frame_Animation", QStringLiteral("Animation"));
        AddRegionButtons(group, new QVBoxLayout(group));
    }
    // Unlike the range test for the region group, this one passes over kExportObjAnimation, which
    // gets the region buttons but no zip option.
    if (mode == Mode::kExportObj || mode >= Mode::kExportMayaCache) {
        QGroupBox* group = AddGroup(layout, dialog.get(), "frame_File", QStringLiteral("File"));
        (new QVBoxLayout(group))
            ->addWidget(Named<QCheckBox>(group, "compress_obj", QStringLiteral("Save with texture files (.zip)")));
    }
    AddButtonRow(dialog.get(), layout, QStringLiteral("OK"), QStringLiteral("CANCEL"));
    return dialog;
}

// The mode must be the one the dialog was built with, as it decides how the list is read. Scale,
// frame count, frame rate, weld and thickness keep the caller's values when their control is
// missing; the other fields written here are overwritten in every mode.
void QtFileOptionDialogs::ReadOptions(const QDialog& dialog, int mode, ImportExportOptions& options)
{
    if (const auto* scale = Find<QDoubleSpinBox>(dialog, "scaleSpin"))
        options.scalePercent = static_cast<float>(scale->value());
    options.autoUnit = IsChecked(dialog, "checkBoxAutoScale");
    int32_t* const axes[] = {&options.axisX, &options.axisY, &options.axisZ};
    bool* const negates[] = {&options.negateX, &options.negateY, &options.negateZ};
    const char* const combos[] = {"comboBoxFromXTo", "comboBoxFromYTo", "comboBoxFromZTo"};
    const char* const inverts[] = {"checkBoxInvertX", "checkBoxInvertY", "checkBoxInvertZ"};
    // Without combos the axes become 0, 1, 2, the identity. With Y, X, Z chosen, axisX is 1, axisY
    // is 0 and axisZ is 2.
    for (int axis = 0; axis < 3; ++axis) {
        const auto* combo = Find<QComboBox>(dialog, combos[axis]);
        *axes[axis] = combo != nullptr ? combo->currentIndex() : axis;
        *negates[axis] = IsChecked(dialog, inverts[axis]);
    }
    options.objectType = InitialObjectType(mode);
    // checkedId is -1 when no button is checked; the type set just above then stands.
    if (const auto* types = Find<QButtonGroup>(dialog, "objectTypeGroup"); types && types->checkedId() >= 0)
        options.objectType = types->checkedId();
    // Read even while the box is disabled or hidden, so frameCount is 30 for an untouched dialog
    // whatever object type was chosen.
    if (const auto* frames = Find<QSpinBox>(dialog, "ui_editFrameCount"))
        options.frameCount = static_cast<uint32_t>(frames->value());
    if (const auto* rate = Find<QDoubleSpinBox>(dialog, "DirectInputBox"))
        options.frameRate = static_cast<float>(rate->value());

    // Emptied first, so that a record used for an earlier command does not carry its pointers into
    // this one.
    options.targetShape = nullptr;
    options.shapes.clear();
    if (const auto* list = Find<QListWidget>(dialog, "ui_listWidget")) {
        if (IsCacheImport(mode)) {
            if (const QListWidgetItem* current = list->currentItem())
                options.targetShape = PointerOf<Tandrel::InteractiveMesh>(current);
        } else {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->checkState() == Qt::Checked)
                    options.shapes.push_back(PointerOf<Tandrel::MatShape>(list->item(row)));
            }
        }
    }
    if (const auto* welds = Find<QButtonGroup>(dialog, "buttonGroup"))
        options.weld = welds->checkedId() < 0 ? 0 : welds->checkedId();
    if (const auto* thickness = Find<QButtonGroup>(dialog, "thicknessGroup"))
        options.thickness = thickness->checkedId() < 0 ? 0 : thickness->checkedId();
    options.matchingUvLayout = IsChecked(dialog, "ui_MatchingUVLayOut");
    options.singleObject = IsChecked(dialog, "radioButtonSingleObject");
    options.zip = IsChecked(dialog, "compress_obj");
    // The one flag whose missing control means true: a mode without region buttons, such as
    // kLoadObj, reads as the entire region.
    options.entireRegion = Find<QAbstractButton>(dialog, "EntireRegion") == nullptr || IsChecked(dialog, "EntireRegion");
}


// The unattended branch never shows the dialog, so whatever the controls were built with becomes
// the answer. The line on stderr is flushed at once, so it is out before the command goes on.
bool QtFileOptionDialogs::Run(QDialog& dialog, bool unattendedAnswer)
{
    if (!AppMessageUnattendedSink::IsUnattended())
        return dialog.exec() == QDialog::Accepted;
    // Nobody is there to click: the dialog is told and answered at once,
    // options as they stand, questions with no.
    std::fprintf(stderr, "Dialog: %s: %s\n", qPrintable(dialog.windowTitle()),
                 unattendedAnswer ? "accepted as shown" : "declined");
    std::fflush(stderr);
    return unattendedAnswer;
}

// The record is written only after an accept; on cancel it stays as the caller passed it. The
// dialog must live until ReadOptions returns, because the values exist only in its controls.
bool QtFileOptionDialogs::RunImportExportOptions(int mode, Transformer3D* root, ImportExportOptions& options)
{
    const std::unique_ptr<QDialog> dialog = BuildOptionsDialog(m_parent, mode, root);
    if (!Run(*dialog, true))
        return false;
    ReadOptions(*dialog, mode, options);
    return true;
}

// entireRegion changes only on an accept, so after false the caller still has its own value.
bool QtFileOptionDialogs::RunAnimationSave(bool& entireRegion)
{
    Tandrel::SaveOption dialog;
    if (!Run(dialog, true))
        return false;
    entireRegion = dialog.EntireRegion->isChecked();
    return true;
}

// The only question here that an unattended run declines; the two option dialogs are accepted as
// shown.
bool QtFileOptionDialogs::AskLoadPose()
{
    Tandrel::DialogPosFileLoad dialog(m_parent);
    return Run(dialog, false);
}
