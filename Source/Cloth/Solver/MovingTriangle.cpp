#include "Cloth/Solver/MovingTriangle.h"

#include "Math/Geometry.h"

namespace Tandrel {

namespace {

constexpr double kMonotonicSlope = 1e-6;
// Every search of a well-formed cubic ends after a few dozen intervals. The
// cap keeps a pathological one (a near-double root with loose bounds
// splits both the narrowed and the bisected halves) from running away; it
// then reports no root.
constexpr int kSearchBudget = 20000;

// The largest and the smallest value of c t^k over t in [a, b], 0 <= a.
struct Range {
    double lo;
    double hi;
};

Range TermRange(double c, double atA, double atB)
{
    return c >= 0.0 ? Range{c * atA, c * atB} : Range{c * atB, c * atA};
}

}  // namespace

void MovingTriangle::LoadCoplanarity(const std::array<vec3, 4>& points, const std::array<vec3, 4>& displacements,
                                     double tolerance)
{
    m_Points = points;
    m_Displacements = displacements;
    m_Tolerance = tolerance;
    const vec3 e1 = points[1] - points[0];
    const vec3 e2 = points[2] - points[0];
    const vec3 r = points[3] - points[0];
    const vec3 de1 = displacements[1] - displacements[0];
    const vec3 de2 = displacements[2] - displacements[0];
    const vec3 dr = displacements[3] - displacements[0];
    const vec3 n0 = Cross(e1, e2);
    const vec3 n1 = Cross(e1, de2) + Cross(de1, e2);
    const vec3 n2 = Cross(de1, de2);
    m_C3 = Dot(dr, n2);
    m_C2 = Dot(dr, n1) + Dot(r, n2);
    m_C1 = Dot(dr, n0) + Dot(r, n1);
    m_C0 = Dot(r, n0);
}

double MovingTriangle::Evaluate(double u) const
{
    return ((m_C3 * u + m_C2) * u + m_C1) * u + m_C0;
}

bool MovingTriangle::FindFirstRoot(double a, double b, float& u) const
{
    double root = 0.0;
    int budget = kSearchBudget;
    if (!SearchRoot(a, b, root, budget))
        return false;
    u = static_cast<float>(root);
    return true;
}

bool MovingTriangle::FindFirstContact(double a, double b, double shift, float& w1, float& w2, float& s) const
{
    float root = 0.0f;
    if (!FindFirstRoot(a, b, root))
        return false;
    s = static_cast<float>(root - shift);
    std::array<vec3, 4> at;
    for (int i = 0; i < 4; ++i)
        at[i] = m_Points[i] + s * m_Displacements[i];
    return PointInTriangle3D(at[0], at[1], at[2], at[3], w1, w2);
}

bool MovingTriangle::SearchRoot(double a, double b, double& root, int& budget) const
{
    if (--budget < 0)
        return false;
    // No sign change is possible when even the extreme values of every term
    // keep the cubic on one side of zero.
    const Range t3 = TermRange(m_C3, a * a * a, b * b * b);
    const Range t2 = TermRange(m_C2, a * a, b * b);
    const Range t1 = TermRange(m_C1, a, b);
    if (m_C0 + t3.hi + t2.hi + t1.hi < 0.0)
        return false;
    if (m_C0 + t3.lo + t2.lo + t1.lo > 0.0)
        return false;

    const Range g2 = TermRange(3.0 * m_C3, a * a, b * b);
    const Range g1 = TermRange(2.0 * m_C2, a, b);
    const double slopeLo = g2.lo + g1.lo + m_C1;
    const double slopeHi = g2.hi + g1.hi + m_C1;
    if (!(slopeLo > kMonotonicSlope || slopeHi < -kMonotonicSlope))
        return Bisect(a, b, root, budget);

    // Monotonic: one Newton step from the midpoint with either slope bound
    // brackets the only root.
    const double o = 0.5 * (a + b);
    const double h = Evaluate(o);
    double lo = 0.0;
    double hi = 0.0;
    if (h > 0.0) {
        lo = o - h / slopeLo;
        hi = o - h / slopeHi;
    } else {
        lo = o - h / slopeHi;
        hi = o - h / slopeLo;
    }
    if (lo > b || hi < a)
        return false;
    const double tolerance = m_Tolerance;
    if (lo > a && hi < b) {
        if (hi <= lo)
            return Bisect(a, b, root, budget);
        if (hi - lo < tolerance) {
            root = lo;
            return true;
        }
        return SearchHalves(lo, hi, root, budget) || Bisect(a, b, root, budget);
    }
    if (lo > a) {
        if (b - lo < tolerance) {
            root = lo;
            return true;
        }
        return SearchHalves(lo, b, root, budget) || Bisect(a, b, root, budget);
    }
    if (hi < b) {
        if (hi - a < tolerance) {
            root = a;
            return true;
        }
        return SearchHalves(a, hi, root, budget) || Bisect(a, b, root, budget);
    }
    return Bisect(a, b, root, budget);
}

bool MovingTriangle::SearchHalves(double from, double to, double& root, int& budget) const
{
    const double middle = 0.5 * (from + to);
    return SearchRoot(from, middle, root, budget) || SearchRoot(middle, to, root, budget);
}

bool MovingTriangle::Bisect(double a, double b, double& root, int& budget) const
{
    if (b - a < m_Tolerance) {
        root = a;
        return true;
    }
    return SearchHalves(a, b, root, budget);
}

}  // namespace Tandrel
