/*
 * Supplies the 2D view's defaults; a host overriding only RequestRedraw also gets pattern repaints
 * through it.
 */
#include "GuiBase/View2DBase.h"

namespace Tandrel {

View2DBase::~View2DBase() = default;

void View2DBase::RequestRedraw() {}

void View2DBase::RequestRedrawOf(const std::vector<const Pattern*>&)
{
    RequestRedraw();
}

int View2DBase::GetHeldMouseButtons() const
{
    return m_HeldButtons;
}

}  // namespace Tandrel
