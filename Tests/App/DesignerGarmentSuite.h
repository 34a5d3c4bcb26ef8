#pragma once
// The shown main window as a designer makes a garment in it: the skirts
// the garment tests make with the window's drawing, placing and sewing, and
// their wear in the program's own frame loop.
#include "DesignerWindowSuite.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Tandrel::Test {

// The arrangement points of the default avatar that a designer picks on the
// pattern page, by their names there.
inline constexpr const char* kHipFront = "Hip Front";
inline constexpr const char* kHipBack = "Hip Back";
inline constexpr const char* kChestFront = "Chest Front";
inline constexpr const char* kChestBack = "Chest Back";
// Fine enough for the pieces to wrap the body, coarse enough for the
// sanitizer build to wear them for a minute.
inline constexpr float kGarmentParticleDistance = 50.0f;
// The draping start-up: its ticks and the simulated time they stand for.
inline constexpr int kStartUpTicks = 41;
inline constexpr float kStartUpSeconds = 0.4f;

template <typename Suite>
class DesignerGarmentSuite : public DesignerWindowSuite<Suite> {
protected:
    using Base = DesignerWindowSuite<Suite>;
    using Base::DrawPiece;
    using Base::Editor;
    using Base::FindAction;
    using Base::PlaceOnPoint;
    using Base::Scene3D;
    using Base::Sew;
    using Base::s_built;

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        ASSERT_TRUE(Library::Instance().SetParticleDistance(kGarmentParticleDistance));
        QCoreApplication::processEvents();
    }

    // A skirt as a designer makes one on the default avatar: trapezoids
    // 360 mm at the waist, a little under half the avatar's waist so the
    // skirt holds there, 600 mm at the hem, 450 mm long, the front on "Hip
    // Front" to the left of the back on "Hip Back" in the pattern window,
    // sewn at both sides from the hem. Seen from their outsides, the front's
    // left edge and the back's right one lie on the body's right side.
    void MakeSkirt()
    {
        Pattern* front = DrawPiece({vec2(-700, 300), vec2(-100, 300), vec2(-220, 750), vec2(-580, 750)});
        Pattern* back = DrawPiece({vec2(100, 300), vec2(700, 300), vec2(580, 750), vec2(220, 750)});
        ASSERT_TRUE(front && back);
        PlaceOnPoint(front, kHipFront);
        PlaceOnPoint(back, kHipBack);
        Sew({{vec2(-686.7f, 350), vec2(686.7f, 350)}, {vec2(-113.3f, 350), vec2(113.3f, 350)}});
    }

    // A straight skirt: two rectangles of the width and 500 mm long, on the
    // hip points, sewn at both sides.
    void MakeStraightSkirt(float width)
    {
        Pattern* front = DrawPiece({vec2(-100 - width, 250), vec2(-100, 250), vec2(-100, 750), vec2(-100 - width, 750)});
        Pattern* back = DrawPiece({vec2(100, 250), vec2(100 + width, 250), vec2(100 + width, 750), vec2(100, 750)});
        ASSERT_TRUE(front && back);
        PlaceOnPoint(front, kHipFront);
        PlaceOnPoint(back, kHipBack);
        Sew({{vec2(-100 - width, 300), vec2(100 + width, 300)}, {vec2(-100, 300), vec2(100, 300)}});
    }

    // Play, as the designer presses it.
    void Play()
    {
        QAction* play = FindAction("action_SimStop");
        ASSERT_NE(play, nullptr);
        play->setChecked(false);
        play->trigger();
    }

    // The frame loop's ticks for that much simulated time, the start-up's
    // included.
    static int TicksFor(float seconds)
    {
        const float frame = Library::Instance().GetSimulationProperties().GetTimeStep();
        return kStartUpTicks + static_cast<int>(std::lround((seconds - kStartUpSeconds) / frame));
    }

    void RunTicks(int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            Scene3D()->OnTimerTick();
            if (tick % 64 == 0)
                QCoreApplication::processEvents();
        }
    }

    // Play, then the frame loop for the simulated time.
    ClothController* Wear(float seconds)
    {
        Play();
        RunTicks(TicksFor(seconds));
        return Library::Instance().GetClothController();
    }

    // The 3D window's pixel over a world point.
    QColor Pixel3D(const vec3& point)
    {
        QWidget* view = s_built->window->GetView3DWidget();
        const vec2 window = Scene3D()->GetCamera()->WorldToWindow(point);
        const QPoint probe(static_cast<int>(window.x), view->height() - static_cast<int>(window.y));
        EXPECT_TRUE(QRect(QPoint(), view->size()).contains(probe));
        view->update();
        QCoreApplication::processEvents();
        return QColor(view->grab().toImage().pixel(probe));
    }
};

}  // namespace Tandrel::Test
