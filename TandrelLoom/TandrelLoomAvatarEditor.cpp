// The avatar editor's place in the main window: built once with the window,
// shown through "Avatar Style", prepared and restored on the first frame.
#include "TandrelLoom.h"

#include "ActionConnection.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/DialogAvatarSizingLoader.h"

#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/Library.h"
#include "Avatar/Avatar.h"
#include "Ingredient/Transformer3D.h"

#include <QAction>

void TandrelLoom::CreateAvatarEditor()
{
    QAction* style = FindAction(QStringLiteral("action_AvatarStyle"));
    m_pAvatarEditor = new Tandrel::DialogAvatarEditor(
        *this, style, Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureAvatarSizing),
        [this]() -> FileDialogs& { return GetFileDialogs(); }, this);
    m_pAvatarEditor->hide();
    ActionConnection::Connect(style, &QAction::triggered, this, &TandrelLoom::OnAvatarStyle);

    // The size loader lives hidden beside the editor; its action exists
    // only where the product offers sizing.
    auto* loader = new Tandrel::DialogAvatarSizingLoader(
        *this, [this]() -> FileDialogs& { return GetFileDialogs(); }, this);
    loader->hide();
    ActionConnection::Connect(FindAction(QStringLiteral("actionAvatar_Sizing_Loader")), &QAction::toggled, loader,
                              &QWidget::setVisible);
}

void TandrelLoom::OnAvatarStyle(bool on)
{
    if (m_pAvatarEditor == nullptr)
        return;
    if (on) {
        m_pAvatarEditor->avatarEditor->setCurrentIndex(0);
        const Tandrel::Transformer3D* root = Tandrel::Library::Instance().GetAvatar().GetRoot();
        if (root == nullptr || root->GetChildren().size() != 1)
            m_pAvatarEditor->ClearStyleSelection();
        m_pAvatarEditor->SelectStoredRows();
        m_pAvatarEditor->show();
        m_pAvatarEditor->activateWindow();
    } else {
        m_pAvatarEditor->hide();
    }
    // The window's check marks follow the editor just shown or hidden.
    UpdateMenu();
}

void TandrelLoom::ShowAvatarEditorOnStart()
{
    if (m_pAvatarEditor == nullptr || m_pAvatarEditor->IsDontShowAgainStored())
        return;
    m_pAvatarEditor->avatarEditor->setCurrentIndex(0);
    m_pAvatarEditor->show();
    m_pAvatarEditor->activateWindow();
    if (QAction* style = FindAction(QStringLiteral("action_AvatarStyle")))
        style->setChecked(true);
}

void TandrelLoom::RefreshAvatarEditor()
{
    if (m_pAvatarEditor == nullptr)
        return;
    m_pAvatarEditor->RefreshSizeTab();
    m_pAvatarEditor->RefreshSizeSliders();
}

void TandrelLoom::SyncAvatarEditorSelection(const QString& avatarPath, const QString& hairPath,
                                            const QString& shoePath)
{
    if (m_pAvatarEditor != nullptr)
        m_pAvatarEditor->SyncStyleSelection(avatarPath, hairPath, shoePath);
}
