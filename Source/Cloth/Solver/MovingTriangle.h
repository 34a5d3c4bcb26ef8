#pragma once

#include "Math/vec3.h"

#include <array>

namespace Tandrel {

// Probe of the continuous tests: four points moving linearly in u, point i
// at m_Points[i] + u m_Displacements[i], and the cubic
// c3 u³ + c2 u² + c1 u + c0 whose roots are the contacts.
struct MovingTriangle {
    // Points 0 to 2 form the triangle (or points 0-1 and 2-3 two edges),
    // point 3 the probe; the cubic is their coplanarity
    // (p3 - p0) . ((p1 - p0) x (p2 - p0)) as all four move, with
    // coefficients formed in single precision.
    void LoadCoplanarity(const std::array<vec3, 4>& points, const std::array<vec3, 4>& displacements,
                         double tolerance);
    double Evaluate(double u) const;
    // The smallest root of the cubic in [a, b] (0 <= a < b), narrowed by
    // interval bounds and Newton steps down to the tolerance.
    bool FindFirstRoot(double a, double b, float& u) const;
    // The first root r in [a, b]; s = r - shift, and (w1, w2) the weights of
    // corners 1 and 2 for point 3 in the triangle of points 0 to 2, all at
    // parameter s. False without a root or when point 3 is outside the
    // triangle there.
    bool FindFirstContact(double a, double b, double shift, float& w1, float& w2, float& s) const;

    double m_C3 = 0.0;
    double m_C2 = 0.0;
    double m_C1 = 0.0;
    double m_C0 = 0.0;
    // Interval width at which the root search stops.
    double m_Tolerance = 0.0;
    std::array<vec3, 4> m_Points = {};
    std::array<vec3, 4> m_Displacements = {};

private:
    bool SearchRoot(double a, double b, double& root, int& budget) const;
    bool Bisect(double a, double b, double& root, int& budget) const;
    bool SearchHalves(double from, double to, double& root, int& budget) const;
};

}  // namespace Tandrel
