#pragma once

namespace Tandrel {

// Hears where a window's paint has got to. The benchmarks split the cost of
// a frame by stage with it (finishing the GL work at each stage's end); no
// window has one otherwise.
class FrameProbe {
public:
    enum class Stage {
        kWait,           // until the window's paint began
        kShadow,         // the light's depth map
        kBackground,     // clearing and the background picture
        kOpaque,         // the lit scene's opaque pass
        kGround,         // the ground quad
        kTranslucent,    // the lit scene's translucent pass
        kSceneOverlays,  // what the scene's objects draw over the lit scene
        kViewOverlays,   // the tool, the arrangement marks, measures, sketch and HUD
        kPatterns,       // the pattern window's own drawing
        kItems,          // the window's icon panels and other scene items
    };

    FrameProbe() = default;
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;
    virtual ~FrameProbe() = default;

    virtual void StageEnded(Stage stage) = 0;
};

// Tells the probe, when there is one.
inline void ReportFrameStage(FrameProbe* probe, FrameProbe::Stage stage)
{
    if (probe != nullptr)
        probe->StageEnded(stage);
}

}  // namespace Tandrel
