#pragma once

// The solver benchmark's garment in the main window: the two panels of
// DrapeChecks (BM_GarmentSewAndSettle, ClothSolverBench --scene garment)
// drawn in the pattern window at the benchmark's particle distance, sewn at
// both sides, and hung around the default avatar's torso where the solver
// benchmark hangs them, so that the window drapes the same garment the
// solver does alone. About 10,000 particles.
#include "DrapeChecks.h"
#include "ViewHost/QtView3D.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace BenchSolverGarment {

// The solver benchmark's particle distance (mm).
constexpr float kParticleDistance = 6.6f;
constexpr float kPanelGap = 20.0f;

// Side a's line runs up its piece, side b's down the other, as the solver
// benchmark sews them.
inline Tandrel::SeamLinePair* SewLines(Tandrel::Pattern& a, int lineA, Tandrel::Pattern& b, int lineB)
{
    auto* pair = new Tandrel::SeamLinePair;
    pair->m_SideA.Set(&a, 1, 0, 0, a.GetLines()[lineA], a.GetLines()[lineA], 0.0f, 1.0f, true);
    pair->m_SideB.Set(&b, 1, 0, 0, b.GetLines()[lineB], b.GetLines()[lineB], 1.0f, 0.0f, false);
    return pair;
}

// Puts the garment in the editor in place of what it held and meshes it for
// the simulation; the library's particle distance becomes the benchmark's.
// False when it could not be drawn, sewn or meshed.
inline bool Draw(Tandrel::PatternEditor& editor)
{
    using namespace Tandrel;
    Library& library = Library::Instance();
    editor.ClearAll();
    if (!library.SetParticleDistance(kParticleDistance))
        return false;
    const float w = DrapeChecks::kPanelWidth;
    const float h = DrapeChecks::kPanelHeight;
    // Lines of each rectangle: 0 bottom, 1 right (up), 2 top, 3 left (down).
    editor.CreateDrawnPattern({vec2(0, 0), vec2(w, 0), vec2(w, h), vec2(0, h)}, {0, 0, 0, 0});
    editor.CreateDrawnPattern({vec2(w + kPanelGap, 0), vec2(2 * w + kPanelGap, 0), vec2(2 * w + kPanelGap, h),
                               vec2(w + kPanelGap, h)},
                              {0, 0, 0, 0});
    const PatternList& pieces = editor.GetPatterns();
    if (pieces.size() != 2)
        return false;
    Pattern& front = *pieces[0];
    Pattern& back = *pieces[1];
    SeamLinePairList seams(false);
    seams.push_back(SewLines(front, 1, back, 3));
    seams.push_back(SewLines(front, 3, back, 1));
    if (!editor.AddSeamLinePairs(seams) || !editor.PrepareForSimulation(true, false))
        return false;
    // The front faces +z, the back -z, each kPanelClearance off the body.
    const DrapeChecks::PanelPlanes planes = DrapeChecks::FindPanelPlanes(DrapeChecks::MakeDefaultAvatarBody());
    for (Pattern* piece : {&front, &back}) {
        const float left = piece == &front ? 0.0f : w + kPanelGap;
        const auto& flat = piece->GetMeshPositions();
        auto& placed = piece->GetPositions3D();
        if (flat.empty() || placed.size() != flat.size())
            return false;
        for (size_t v = 0; v < flat.size(); ++v) {
            const float u = flat[v].x - left;
            const float y = DrapeChecks::kPanelBottom + flat[v].y;
            placed[v] = piece == &front ? vec3(u - 0.5f * w, y, planes.m_Front) : vec3(0.5f * w - u, y, planes.m_Back);
        }
    }
    return true;
}

// The window's cloth built from the editor's pieces and Play pressed, as the
// user does; false when nothing simulates then.
inline bool PressPlay(QWidget& window, QtView3D& scene, Tandrel::PatternEditor& editor)
{
    scene.CreateClothFromPatterns(&editor);
    QApplication::processEvents();
    auto* play = window.findChild<QAction*>(QStringLiteral("action_SimStop"));
    if (play == nullptr)
        return false;
    play->setChecked(false);
    play->trigger();
    const Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController();
    return cloth != nullptr && cloth->IsActive();
}

// The draping start-up is over and no vertex of the cloth moves faster than
// the rest speed.
inline bool IsAtRest(const QtView3D& scene)
{
    const Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController();
    if (cloth == nullptr || !cloth->IsClothBuilt() || scene.IsStartUpRunning() || cloth->NeedsDrapingStartUp())
        return false;
    const auto velocities = cloth->GetVelocities();
    return std::all_of(velocities.begin(), velocities.end(),
                       [](const Tandrel::vec3& v) { return v.Length() < DrapeChecks::kRestSpeed; });
}

}  // namespace BenchSolverGarment
