#pragma once

#include "Math/vec3.h"

#include <array>
#include <span>

namespace Tandrel {

// The texels of the shadow map that its pass draws into. The map outside
// them keeps the depth its last clear left, so the next pass needs to clear
// only what this one drew: for the software rasteriser, clearing the whole
// 4096 x 4096 map costs more than drawing the casters into it. While one
// lives, whatever draws in the shadow pass reports what it draws; outside
// the pass the reports do nothing.
class ShadowFootprint {
public:
    // Texels x, y from the lower left, as GL counts them.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool IsEmpty() const { return width <= 0 || height <= 0; }
    };

    // Collects the reports for a map of that size, drawn over its whole
    // viewport.
    ShadowFootprint(int mapWidth, int mapHeight);
    ~ShadowFootprint();
    ShadowFootprint(const ShadowFootprint&) = delete;
    ShadowFootprint& operator=(const ShadowFootprint&) = delete;

    // Points that a draw with the current modelview and projection matrices
    // reaches.
    static void AddPoints(std::span<const vec3> points);
    // A draw whose reach is not known: the footprint is the whole map.
    static void AddUnbounded();

    // What the reports reached, in whole texels and on the map; empty when
    // nothing was drawn.
    Rect Drawn() const;
    static Rect Whole(int mapWidth, int mapHeight) { return {0, 0, mapWidth, mapHeight}; }
    // The least rect holding both.
    static Rect Union(const Rect& a, const Rect& b);
    // The texels in both; empty when they do not meet.
    static Rect Intersection(const Rect& a, const Rect& b);
    // The texels of whole outside hole as up to four rects that do not
    // overlap (the rest empty): the bands below and above the hole across
    // the whole width, and the parts left and right of it between them.
    static std::array<Rect, 4> Outside(const Rect& whole, const Rect& hole);

private:
    void Add(std::span<const vec3> points);

    int m_mapWidth;
    int m_mapHeight;
    bool m_unbounded = false;
    bool m_any = false;
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    ShadowFootprint* m_outer = nullptr;
};

}  // namespace Tandrel
