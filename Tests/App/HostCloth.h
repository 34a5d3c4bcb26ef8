#pragma once
// A garment of two squares made in the pattern window and synchronised into
// a cloth, for the tests of the commands that need one.

#include "HostTestWindow.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <vector>

namespace Tandrel::Test {

inline ClothController* MakeHostCloth(HostTestWindow& window)
{
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->CreateDrawnPattern({vec2(0, 0), vec2(200, 0), vec2(200, 200), vec2(0, 200)}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({vec2(300, 0), vec2(500, 0), vec2(500, 200), vec2(300, 200)}, {0, 0, 0, 0});
    Library::Instance().Synchronize(true, false);
    return Library::Instance().GetClothController();
}

inline std::vector<Pattern*> HostClothPatterns(ClothController& cloth)
{
    std::vector<Pattern*> patterns;
    for (Pattern* pattern : cloth.GetPatterns())
        patterns.push_back(pattern);
    return patterns;
}

}  // namespace Tandrel::Test
