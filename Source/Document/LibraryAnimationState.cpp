#include "Avatar/Avatar.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel {

void Library::ResetAnimationState()
{
    // The body is a collider of the cloth's step underway, which may run on
    // the cloth's worker: that step ends first, against the body it began
    // with.
    if (GarmentCloth* cloth = GetGarmentCloth())
        cloth->FinishClothStep();
    // The motion controller is left alone: its callers stop or clear it
    // themselves, and resetting it would switch it back on.
    m_recordingController->Reset();
    m_avatar->SetSizeMorphActive(false);
    m_avatar->ResetSkinMotion();
    PatternEditor* editor = FindPatternEditor();
    if (editor == nullptr)
        return;
    // Avatar records undone into a new project would pose or size an avatar
    // that no longer matches what they remember.
    editor->RemoveAvatarUndoRecords();
    if (View2DBase* view = m_mainFrame != nullptr ? m_mainFrame->GetView2D() : nullptr)
        view->RequestRedraw();
}

}  // namespace Tandrel
