// The preferences dialog's "View Control" page: the mouse and key bindings
// of the views, stored and handed to the Library at once, with presets.
#include "Dialog/DialogPreference.h"

#include "TandrelLoom.h"
#include "ViewHost/ViewControlPresets.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <QComboBox>
#include <QSettings>
#include <QTreeWidgetItem>
#include <array>

using Tandrel::Library;
using Tandrel::ViewControlSettings;

namespace {

const QString kViewControlGroup = QStringLiteral("View Control/3D ViewControl");
constexpr int kAltItem = 2;
constexpr int kSpaceKeyItem = 4;
constexpr int kLeftAndSpaceItem = 3;
constexpr int kLeftAltItem = 0;

QSettings OpenViewControlStore()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
}

// The record's setter of each stored key that has one.
struct BindingSetter {
    const char* key;
    void (ViewControlSettings::*set)(int32_t);
};
constexpr std::array<BindingSetter, 20> kSetters = {{
    {"AVPanning_key1", &ViewControlSettings::SetPanningKey1},
    {"AVPanning_key2", &ViewControlSettings::SetPanningKey2},
    {"AVPanning_mouse", &ViewControlSettings::SetPanningMouse},
    {"AVPanning_sub_mouse", &ViewControlSettings::SetPanningSubMouse},
    {"AxisMovementKey", &ViewControlSettings::SetAxisMovementKey},
    {"AVPopupMenu_key1", &ViewControlSettings::SetPopupMenuKey1},
    {"AVPopupMenu_key2", &ViewControlSettings::SetPopupMenuKey2},
    {"AVPopupMenu_mouse", &ViewControlSettings::SetPopupMenuMouse},
    {"AVRotation_key1", &ViewControlSettings::SetRotationKey1},
    {"AVRotation_key2", &ViewControlSettings::SetRotationKey2},
    {"AVRotation_mouse", &ViewControlSettings::SetRotationMouse},
    {"AVSelect_key1", &ViewControlSettings::SetSelectKey1},
    {"AVSelect_key2", &ViewControlSettings::SetSelectKey2},
    {"AVSelect_mouse", &ViewControlSettings::SetSelectMouse},
    {"AVMultiSelect_key1", &ViewControlSettings::SetMultiSelectKey1},
    {"AVMultiSelect_key2", &ViewControlSettings::SetMultiSelectKey2},
    {"AVZoom_key1", &ViewControlSettings::SetZoomKey1},
    {"AVZoom_key2", &ViewControlSettings::SetZoomKey2},
    {"AVZoom_mouse", &ViewControlSettings::SetZoomMouse},
    {"ZoomDirection", &ViewControlSettings::SetZoomDirection},
}};

bool IsMouseBox(const QComboBox* box)
{
    const QString name = box->objectName();
    return name == QLatin1String("AVPanning_mouse") || name == QLatin1String("AVZoom_mouse") ||
           name == QLatin1String("AVRotation_mouse") || name == QLatin1String("AVPopupMenu_mouse");
}

}  // namespace

QList<QComboBox*> DialogPreference::ViewControlBoxes() const
{
    QList<QComboBox*> boxes;
    for (QWidget* frame : {frame_Pan_Inner, frame_Zoom_Inner, frame_Rotate_Inner, frame_PopupRotate_Inner})
        boxes += frame->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    return boxes;
}

void DialogPreference::ConnectViewControlBox(QComboBox* box)
{
    connect(box, &QComboBox::currentIndexChanged, this, qOverload<int>(&DialogPreference::OnValueChanged),
            Qt::UniqueConnection);
}

void DialogPreference::AddSpaceItems()
{
    if (AVPanning_key1->count() == kSpaceKeyItem)
        AVPanning_key1->addItem(tr("Space"));
    if (AVPanning_mouse->count() == kLeftAndSpaceItem)
        AVPanning_mouse->addItem(tr("Left Mouse Button + Space"));
}

void DialogPreference::RemoveSpaceItems()
{
    if (AVPanning_key1->count() == kSpaceKeyItem + 1)
        AVPanning_key1->removeItem(kSpaceKeyItem);
    if (AVPanning_mouse->count() == kLeftAndSpaceItem + 1)
        AVPanning_mouse->removeItem(kLeftAndSpaceItem);
}

void DialogPreference::SetBindingBoxesEnabled(bool enabled)
{
    for (QComboBox* box : ViewControlBoxes()) {
        if (box != ZoomDirection)
            box->setEnabled(enabled);
    }
}

void DialogPreference::LoadViewControlPage(bool atConstruction)
{
    if (atConstruction)
        AddSpaceItems();
    QSettings settings = OpenViewControlStore();
    settings.beginGroup(kViewControlGroup);
    const QStringList present = settings.childKeys();
    QList<QComboBox*> boxes = ViewControlBoxes();
    boxes += ViewControlPage->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    for (QComboBox* box : boxes) {
        const QString name = box->objectName();
        if (present.contains(name)) {
            const int code = settings.value(name).toInt();
            if (box == AVPreset) {
                box->setCurrentIndex(code);
            } else {
                disconnect(box, nullptr, this, nullptr);
                box->setCurrentIndex(code);
                if (!atConstruction)
                    ConnectViewControlBox(box);
            }
        }
        CoupleMouseBox(box);
    }
    if (present.contains(ZoomIncrement->objectName())) {
        disconnect(ZoomIncrement, nullptr, this, nullptr);
        ZoomIncrement->setValue(settings.value(ZoomIncrement->objectName()).toDouble());
        if (!atConstruction)
            connect(ZoomIncrement, &QDoubleSpinBox::valueChanged, this, qOverload<double>(&DialogPreference::OnValueChanged),
                    Qt::UniqueConnection);
    }
    settings.endGroup();
    if (!atConstruction)
        return;
    if (AVPreset->currentIndex() == ViewControlPresets::kStyleCad)
        SetBindingBoxesEnabled(false);
    else
        RemoveSpaceItems();
}

void DialogPreference::CoupleMouseBox(QComboBox* box)
{
    if (!IsMouseBox(box))
        return;
    QList<QComboBox*> others = box->parentWidget()->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    others.removeAll(box);
    const int index = box->currentIndex();
    if (index != kLeftAltItem && index != kLeftAndSpaceItem) {
        for (QComboBox* other : others)
            other->setEnabled(true);
        return;
    }
    // A left button needs its key: the frame's first key box shows it and
    // the other boxes of the binding are fixed.
    for (QComboBox* other : others) {
        if (other != ZoomDirection)
            other->setEnabled(false);
    }
    if (others.isEmpty())
        return;
    int key = index == kLeftAltItem ? kAltItem : kSpaceKeyItem;
    // The zoom keys have no Space: left and right together need no key.
    if (key >= others.first()->count())
        key = 0;
    others.first()->setCurrentIndex(key);
}

void DialogPreference::ShowUserPreset()
{
    OnValueChanged();
    QSettings settings = OpenViewControlStore();
    settings.setValue(kViewControlGroup + QStringLiteral("/AVPreset"), ViewControlPresets::kUser);
}

void DialogPreference::ApplyViewControlValue(const QString& key, double value)
{
    ViewControlSettings* record = Library::Instance().GetViewControlSettings();
    if (record == nullptr)
        return;
    if (key == QLatin1String("ZoomIncrement")) {
        record->SetZoomIncrement(static_cast<float>(value));
        return;
    }
    for (const BindingSetter& setter : kSetters) {
        if (key == QLatin1String(setter.key))
            (record->*setter.set)(static_cast<int32_t>(value));
    }
}

void DialogPreference::OnValueChanged()
{
    disconnect(AVPreset, nullptr, this, nullptr);
    AVPreset->setCurrentIndex(ViewControlPresets::kUser);
    connect(AVPreset, &QComboBox::currentIndexChanged, this, &DialogPreference::OnChangeDefaultViewControl,
            Qt::UniqueConnection);
}

void DialogPreference::OnValueChanged(int index)
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (box == nullptr)
        return;
    ShowUserPreset();
    CoupleMouseBox(box);
    QSettings settings = OpenViewControlStore();
    settings.setValue(kViewControlGroup + QLatin1Char('/') + box->objectName(), index);
    ApplyViewControlValue(box->objectName(), index);
}

void DialogPreference::OnValueChanged(double value)
{
    ShowUserPreset();
    QSettings settings = OpenViewControlStore();
    settings.setValue(kViewControlGroup + QStringLiteral("/ZoomIncrement"), value);
    ApplyViewControlValue(QStringLiteral("ZoomIncrement"), value);
}

void DialogPreference::WriteViewControlPreset(QSettings& settings, int preset)
{
    settings.beginGroup(kViewControlGroup);
    for (const ViewControlPresets::Value& value : ViewControlPresets::Values(preset))
        settings.setValue(QLatin1String(value.key), ViewControlPresets::Stored(value));
    settings.endGroup();
    settings.sync();
    Library::Instance().ReloadViewControlSettings();
}

void DialogPreference::OnChangeDefaultViewControl(int preset)
{
    {
        QSettings settings = OpenViewControlStore();
        settings.remove(kViewControlGroup);
    }
    if (preset >= ViewControlPresets::kUser && preset < ViewControlPresets::kStyleCad) {
        RemoveSpaceItems();
        SetBindingBoxesEnabled(true);
    }
    if (preset >= ViewControlPresets::kDefault && preset <= ViewControlPresets::kStyleCad) {
        if (preset == ViewControlPresets::kStyleCad)
            AddSpaceItems();
        QSettings settings = OpenViewControlStore();
        WriteViewControlPreset(settings, preset);
    }
    LoadViewControlPage(false);
    // The simulation's key is Space, which the Style Cad bindings pan with.
    if (QTreeWidgetItem* row = FindLeafRow(QStringLiteral("action_SimStop")))
        row->setText(1, preset == ViewControlPresets::kStyleCad ? QStringLiteral("`") : QStringLiteral("Space"));
    if (preset == ViewControlPresets::kStyleCad)
        SetBindingBoxesEnabled(false);
    disconnect(AVPreset, nullptr, this, nullptr);
    AVPreset->setCurrentIndex(preset);
    {
        QSettings settings = OpenViewControlStore();
        settings.setValue(kViewControlGroup + QStringLiteral("/AVPreset"), preset);
    }
    connect(AVPreset, &QComboBox::currentIndexChanged, this, &DialogPreference::OnChangeDefaultViewControl,
            Qt::UniqueConnection);
}
