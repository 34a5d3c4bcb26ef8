#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogPreference.h"

#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QMenu;
class QSettings;
class QTreeWidgetItem;
class TandrelLoom;

namespace Tandrel {
class Camera;
class TitleBar;
}

// "Preference": the shortcuts and check marks of every menu action, the
// view-control bindings, the graphic options of the next start and the
// program-wide defaults. Each change is stored, and applied where it can be,
// the moment it is made; "CLOSE" undoes nothing.
class DialogPreference : public Tandrel::TRDialog, public Ui::DialogPreference {
    Q_OBJECT

public:
    // The tree's rows, of this item type, carry their menu's or action's
    // object name in column 0 under the user role.
    static constexpr int kRowType = 1000;
    enum Page : int { kShortcutPage = 0, kGraphicPage = 1, kViewControlPage = 2, kEtcPage = 3 };

    explicit DialogPreference(TandrelLoom* window);
    ~DialogPreference() override;

    // The rows without children, depth first in row order: the actions.
    QList<QTreeWidgetItem*> CollectLeafRows() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnOpenProjectFile();
    void OnSetProjectFile();
    void OnSetDefaultShortcutKey();
    void OnValueChanged(QTreeWidgetItem* row, int column);
    void OnValueChanged();
    void OnValueChanged(double value);
    void OnValueChanged(int index);
    void OnArrangementPointRadiusValueChanged(double value);
    void OnParticleDistanceValueChanged(double value);
    void OnChangeDefaultViewControl(int preset);
    void OnRegistryAntiAliasing(int id);
    void OnRegistryViewShadow(int state);
    void OnRegistryUseShader(int state);
    void OnChangeArrangementType(int index);
    void OnUnitValueChangeToInch();
    void OnUnitValueChangeToCentimeter();
    void OnUnitValueChangeToMilimeter();
    void OnKeepStitchProperty();
    void OnShortcutAndMenuClickedSlot(int row);
    void OnCameraAxisYPosValueChanged(double value);
    void OnCameraAxisXAngleValueChanged(double value);

private:
    // ---- Shortcuts and menus ----
    void AddMenuRows(QTreeWidgetItem* menuRow, QMenu& menu);
    void LoadMenuSettings(QMenu& menu, QSettings& settings, const QList<QTreeWidgetItem*>& leaves);
    // Stores a row's value under its menu path and the group ("shortcuts" or
    // "check"), in the pass's open store when there is one.
    void StoreRowValue(QTreeWidgetItem* row, const QString& group, const QVariant& value);
    void ApplyGroupCheck(const QString& clicked, const QList<QAction*>& group);
    QTreeWidgetItem* FindLeafRow(const QString& actionName) const;
    void ConnectTree();
    void DisconnectTree();

    // ---- View control ----
    QList<QComboBox*> ViewControlBoxes() const;
    void LoadViewControlPage(bool atConstruction);
    void CoupleMouseBox(QComboBox* box);
    void WriteViewControlPreset(QSettings& settings, int preset);
    void AddSpaceItems();
    void RemoveSpaceItems();
    void SetBindingBoxesEnabled(bool enabled);
    void ConnectViewControlBox(QComboBox* box);
    void ShowUserPreset();
    void ApplyViewControlValue(const QString& key, double value);

    // ---- Graphic options and defaults ----
    void LoadGraphicOptionPage();
    void LoadEtcPage();
    void ChangeProjectFile(const QString& path);
    Tandrel::Camera* FindCamera() const;
    void ConnectPages();

    TandrelLoom* m_window = nullptr;
    Tandrel::TitleBar* m_titleBar = nullptr;
    QButtonGroup* m_antiAliasingGroup = nullptr;
    // The store a pass over many rows writes through; null between passes,
    // when every write opens its own.
    QSettings* m_passStore = nullptr;
};
