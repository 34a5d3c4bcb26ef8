#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogAvatarEditor.h"

#include <QCursor>
#include <QStringList>
#include <functional>
#include <QString>

class QAction;
class QListWidgetItem;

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
    // styleAction is the window's switch that follows the editor's
    // visibility; withSizeTab builds the AVATAR SIZE tab.
    DialogAvatarEditor(MainFrameBase& frame, QAction* styleAction, bool withSizeTab, QWidget* parent);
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
    void RefreshSizeSliders();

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The avatar's one node, or null with none or more than one avatar.
    Transformer3D* SingleAvatarNode() const;
    // Whether the row's file may be loaded; reports an empty file.
    bool CheckRowFile(const QString& relativePath) const;
    // Runs the loads with the view paused and a blocking progress level.
    void InLoadBracket(const std::function<void()>& load);
    // Removes attached accessories named as given; only the first one
    // unless all. Returns the names of the removed nodes.
    QStringList RemoveAccessories(const QStringList& names, bool all);
    void StoreChoice(const char* indexKey, const char* pathKey, int row, const QString& relativePath);
    void RefreshFoldButtons();
    void ToggleFold(QWidget& section, bool& collapsed);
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
};

}  // namespace Tandrel
