#pragma once

// What the program's start makes once before its first window: the scene's
// graphics and the presets it reads with them (the simulation qualities
// among them, which the animation mode switches to "Complete").
#include "Ingredient/Library/Library.h"

struct BenchProgramGraphics {
    BenchProgramGraphics()
    {
        static const bool made = [] {
            Tandrel::Library::Instance().InitializeGraphics();
            return true;
        }();
        static_cast<void>(made);
    }
};
