/*
 * Counts the living holds, so nested ones keep the state until the last ends.
 */
#include "ViewRedrawHold.h"

namespace {

int g_viewRedrawHolds = 0;

}  // namespace

ViewRedrawHold::ViewRedrawHold()
{
    ++g_viewRedrawHolds;
}

ViewRedrawHold::~ViewRedrawHold()
{
    --g_viewRedrawHolds;
}

bool ViewRedrawHold::IsHeld()
{
    return g_viewRedrawHolds > 0;
}
