#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogAvatarEditor.h"

#include <QCursor>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

class FileDialogs;
class QAction;
class QDoubleSpinBox;
class QListWidgetItem;
class QPushButton;
class QSlider;

namespace Tandrel {

class MainFrameBase;
class StyleListWidget;
class TitleBar;
class Transformer3D;

// "Avatar Editor": the tool window that dresses the loaded avatar from the
// style catalogues (avatar styles, hair, shoes) and, where the product has
// it, sizes its body. It lives as long as the main window, is shown and
// hidden through the window's "Avatar Style" action and applies every choice
// at once; it keeps no document data and records no undo steps.
class DialogAvatarEditor : public TRDialog, public Ui::DialogAvatarEditor {
    Q_OBJECT

public:
    using FileDialogsSource = std::function<FileDialogs&()>;

    // styleAction is the window's switch that follows the editor's
    // visibility; withSizeTab builds the AVATAR SIZE tab; files shows the
    // size tab's open and save dialogs.
    DialogAvatarEditor(MainFrameBase& frame, QAction* styleAction, bool withSizeTab, FileDialogsSource files,
                       QWidget* parent);
    ~DialogAvatarEditor() override;

    // First frame: placement over the main window and the two stored boxes.
    void PrepareStartup(const QWidget& mainWindow);
    // Whether "Don't show again" is stored (default: the box's state).
    bool IsDontShowAgainStored() const;

    // Style selection.
    void FilterStyleLists(int avatarRow);
    void SyncStyleSelection(const QString& avatarModelPath, const QString& hairPath, const QString& leftShoePath);
    void RestoreStyleSelection();
    void ClearStyleSettings();
    void ClearStyleSelection();
    void ClearStyleLists();
    // Selects every row whose file is the stored current one.
    void SelectStoredRows();

    // The size tab's show-time check: enabled when the avatar can be sized.
    void RefreshSizeTab();
    // Every size control from the avatar.
    void RefreshSizeSliders();
    // The display unit of the size tab as a length unit code.
    int GetUnit() const { return m_unit; }
    // Applies the size changes still waiting for the event loop's next turn.
    void ApplyPendingSizes();
    // The size tab's controls by their object names.
    QSlider* FindSizeSlider(const QString& name) const;
    QDoubleSpinBox* FindSizeBox(const QString& name) const;

    StyleListWidget* GetAvatarList() const { return m_avatarList; }
    StyleListWidget* GetHairList() const { return m_hairList; }
    StyleListWidget* GetShoesList() const { return m_shoesList; }
    int GetAvatarIndex() const { return m_avatarIndex; }
    int GetHairIndex() const { return m_hairIndex; }
    int GetShoesIndex() const { return m_shoesIndex; }
    bool IsKeepSetting() const { return m_keepSetting; }
    const QCursor& GetDefaultCursor() const { return m_defaultCursor; }
    const QCursor& GetHandCursor() const { return m_handCursor; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnSelectAvatar(QListWidgetItem* item);
    void OnSelectHair(QListWidgetItem* item);
    void OnSelectShoes(QListWidgetItem* item);
    void OnCurrentIndexChanged(int index);
    void OnClickAvatarListButton();
    void OnClickHairListButton();
    void OnClickShoesListButton();
    void OnRegistryDialogOpenCheckBoxState(int state);
    // Size tab.
    void OnChangeUnit(int index);
    void OnSetBody(int bodyType);
    void OnSetHeightFromSlider(int position);
    void OnSetHeightFromSpin();
    void OnSetFatnessFromSlider(int position);
    void OnSetFatnessFromSpin();
    void OnAvatarSizeSave();
    void OnAvatarSizeLoad();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // One measurement row of the size tab: a slider (none for the two
    // read-only rows) and its value box, the range entry that scales it and
    // the body measurement it sets.
    struct SizeRow {
        QSlider* slider = nullptr;
        QDoubleSpinBox* box = nullptr;
        bool isLength = true;
        std::size_t entry = 0;
        int measurement = -1;
        bool backLength = false;
    };

    // A size change waiting for the event loop's next turn: a measurement
    // row, or Height or Width, and its value in millimetres.
    struct PendingSize {
        int control = 0;
        float millimetres = 0.0f;
    };
    static constexpr int kHeightControl = -1;
    static constexpr int kFatnessControl = -2;

    // ---- Size tab ----
    void BuildSizeControls();
    // Keeps the latest value of the control and queues one update for the
    // turn: a slider dragged over many steps resizes the avatar once.
    void QueueSize(int control, float millimetres);
    void ApplySizeChange(const PendingSize& change);
    void ConnectSizeControls();
    void DisconnectSizeControls();
    void UpdateSizeRanges();
    void OnUpdateLengthAndFatnessUI();
    void OnUpdateMeasurementFromSlider(std::size_t row, int position);
    void OnUpdateMeasurementFromSpin(std::size_t row);
    // The box a slider stands for, at the slider's step.
    static void SetBoxFromSlider(QDoubleSpinBox& box, int position);
    // After a typed Height or Width: its slider at the size reached (mm),
    // the measurements refilled.
    void AfterBodySpaceBox(QSlider& slider, const QDoubleSpinBox& box, float reached);
    // The Height and Width boxes and sliders after the body changed.
    void RefreshBodySpaceControls(bool setHeightBox, bool setFatnessBox);
    void EnableSizeSections(bool enabled);
    void RefreshRender3D();
    // A row's value and range in millimetres; false without them.
    bool RowValue(const SizeRow& row, float& value) const;
    bool RowRange(const SizeRow& row, float& minimum, float& maximum) const;
    double ToDisplay(float millimetres) const;
    float FromDisplay(double value) const;

    // The avatar's one node, or null with none or more than one avatar.
    Transformer3D* SingleAvatarNode() const;
    // Whether the row's file may be loaded; reports an empty file.
    bool CheckRowFile(const QString& relativePath) const;
    // The file of a pressed hair or shoes row, when the press can act on it:
    // a row, one avatar to dress and a file named (an empty one is reported).
    bool AccessoryRowFile(const QListWidgetItem* item, QString& relativePath) const;
    // Runs the loads with the view paused and a blocking progress level.
    void InLoadBracket(const std::function<void()>& load);
    // Removes attached accessories named as given; only the first one
    // unless all. Returns the names of the removed nodes.
    QStringList RemoveAccessories(const QStringList& names, bool all);
    void StoreChoice(const char* indexKey, const char* pathKey, int row, const QString& relativePath);
    void RefreshFoldButtons();
    void ToggleFold(QWidget& section, bool& collapsed);
    // The sheets of the size tab's areas and of the style lists' area.
    void ApplyLook();

    MainFrameBase& m_frame;
    QAction* m_styleAction = nullptr;
    TitleBar* m_titleBar = nullptr;
    StyleListWidget* m_avatarList = nullptr;
    StyleListWidget* m_hairList = nullptr;
    StyleListWidget* m_shoesList = nullptr;
    bool m_keepSetting = false;
    bool m_dontShowAgain = false;
    QString m_hairPath;
    QString m_leftShoePath;
    QString m_rightShoePath;
    int m_avatarIndex;
    int m_hairIndex;
    int m_shoesIndex;
    bool m_avatarListCollapsed = false;
    bool m_hairListCollapsed = false;
    bool m_shoesListCollapsed = false;
    QCursor m_defaultCursor;
    QCursor m_handCursor;

    int m_unit;
    FileDialogsSource m_files;
    std::vector<SizeRow> m_sizeRows;
    std::vector<PendingSize> m_pendingSizes;
    bool m_sizeUpdateQueued = false;
    QPushButton* m_bodyButtons[4] = {};
    QSlider* sliderHeight = nullptr;
    QDoubleSpinBox* doubleSpinBoxHeight = nullptr;
    QSlider* sliderFatness = nullptr;
    QDoubleSpinBox* doubleSpinBoxFatness = nullptr;
};

}  // namespace Tandrel
