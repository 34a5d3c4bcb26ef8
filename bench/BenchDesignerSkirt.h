#pragma once

// The skirt a designer draws first on the default avatar, as the window
// tests draw it by hand: two trapezoids 600 mm at the hem and 360 mm at the
// waist, 450 mm long, the front on "Hip Front" and the back on "Hip Back",
// sewn at both sides, meshed at the program's default particle distance
// (about 2,000 particles).
#include "BenchSolverGarment.h"

#include "Avatar/Arrangement.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <QLatin1String>

#include <cstdint>

namespace BenchDesignerSkirt {

// The program's default particle distance (mm).
constexpr float kParticleDistance = 20.0f;

// The library's arrangement point of that name; -1 when the avatar has none.
inline int32_t PointIndex(const char* name)
{
    const auto& points = Tandrel::Library::Instance().GetArrangements();
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i] != nullptr && points[i]->GetName() == QLatin1String(name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Puts the skirt in the editor in place of what it held, meshed and placed
// on its points; false when it could not be.
inline bool Draw(Tandrel::PatternEditor& editor)
{
    using namespace Tandrel;
    editor.ClearAll();
    if (!Library::Instance().SetParticleDistance(kParticleDistance))
        return false;
    // Lines of each piece: 0 hem, 1 right side, 2 waist, 3 left side.
    editor.CreateDrawnPattern({vec2(-700, 300), vec2(-100, 300), vec2(-220, 750), vec2(-580, 750)}, {0, 0, 0, 0});
    editor.CreateDrawnPattern({vec2(100, 300), vec2(700, 300), vec2(580, 750), vec2(220, 750)}, {0, 0, 0, 0});
    const PatternList& pieces = editor.GetPatterns();
    if (pieces.size() != 2)
        return false;
    Pattern& front = *pieces[0];
    Pattern& back = *pieces[1];
    // Each side seam runs from the waist to the hem on both pieces.
    SeamLinePairList seams(false);
    seams.push_back(BenchSolverGarment::SewLines(front, 3, back, 1));
    seams.push_back(BenchSolverGarment::SewLines(front, 1, back, 3));
    if (!editor.AddSeamLinePairs(seams) || !editor.PrepareForSimulation(true, false))
        return false;
    const int32_t hipFront = PointIndex("Hip Front");
    const int32_t hipBack = PointIndex("Hip Back");
    if (hipFront < 0 || hipBack < 0)
        return false;
    front.SetArrangementPointIndex(hipFront);
    back.SetArrangementPointIndex(hipBack);
    return true;
}

}  // namespace BenchDesignerSkirt
