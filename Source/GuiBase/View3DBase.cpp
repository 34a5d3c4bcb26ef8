#include "GuiBase/View3DBase.h"

namespace Tandrel {

View3DBase::~View3DBase() = default;

void View3DBase::RequestRedraw() {}

bool View3DBase::IsTimerActive() const
{
    return m_timerActive;
}

void View3DBase::SetTimerActive(bool active)
{
    m_timerActive = active;
}

AvatarWindowAction* View3DBase::GetCurrentAction() const
{
    return nullptr;
}

}  // namespace Tandrel
