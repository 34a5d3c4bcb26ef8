/*
 * Passes interaction resets, picked point refreshes and timer switching on to the 3D scene, and
 * resets also to the 2D editor; each view is looked up anew per call and passed over when null.
 */
#include "GuiBase/MainFrameBase.h"

#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel {

void MainFrameBase::ResetInteraction()
{
    if (View3DBase* scene = GetScene3D())
        scene->ResetAction();
    View2DBase* view = GetView2D();
    if (view != nullptr && view->GetEditor() != nullptr)
        view->GetEditor()->StartOverOperation();
}

void MainFrameBase::RefreshPickedPoint3D()
{
    if (View3DBase* scene = GetScene3D())
        scene->RefreshPickedPoint();
}

void MainFrameBase::StopViewTimer()
{
    if (View3DBase* scene = GetScene3D())
        scene->SetTimerActive(false);
}

void MainFrameBase::StartViewTimer()
{
    if (View3DBase* scene = GetScene3D())
        scene->SetTimerActive(true);
}

}  // namespace Tandrel
