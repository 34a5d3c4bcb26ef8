/*
 * Pins down the 4 x 4 matrix conventions and the functions built on them: layout, product order,
 * general and rigid inverses, point and direction transforms, decomposition, interpolation and
 * camera frames. Many inputs are composed from a translation, a rotation and a scale, so the
 * expected result can be built the same way from known parts. Where a function has a fallback, as
 * for singular matrices, tiny w or a degenerate camera, a test feeds it that input and checks what
 * comes back.
 */
#include "Core/MathExpect.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Tandrel;
using Tandrel::Test::Near;
using Tandrel::Test::RotationMatrix;
using Tandrel::Test::SameRotation;
using Tandrel::Test::ScaleMatrix;

constexpr float kPi = 3.14159265f;

// translation * rotation * axis scale, the form Interpolate produces.
mat4 Trs(const vec3& t, float angle, const vec3& axis, const vec3& s)
{
    // The rightmost factor acts first: a point is scaled along the axes, then turned, then moved.
    // RotationMatrix normalises the axis, so callers may pass one such as (1, 1, 0).
    return mat4::Translation(t).Multiply(RotationMatrix(angle, axis)).Multiply(ScaleMatrix(s));
}

// True for a rigid frame: the three axis columns have unit length and are perpendicular within
// 1e-5, and the bottom row is exactly 0, 0, 0, 1. The triple product must be positive, which
// rejects a mirrored frame that passes the length and angle checks.
bool IsOrthonormalFrame(const mat4& m)
{
    const vec3 x(m[0], m[1], m[2]);
    const vec3 y(m[4], m[5], m[6]);
    const vec3 z(m[8], m[9], m[10]);
    const float e = 1e-5f;
    return std::fabs(x.Length() - 1) < e && std::fabs(y.Length() - 1) < e && std::fabs(z.Length() - 1) < e
           && std::fabs(Dot(x, y)) < e && std::fabs(Dot(y, z)) < e && std::fabs(Dot(z, x)) < e
           && Dot(Cross(x, y), z) > 0.0f && m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

TEST(Mat4, LayoutIsOpenGLColumnMajorAndRightFactorActsFirst)
{
    const mat4 t = mat4::Translation(vec3(1, 2, 3));
    EXPECT_EQ(t[12], 1.0f);
    EXPECT_EQ(t[13], 2.0f);
    EXPECT_EQ(t[14], 3.0f);
    // Element (row, column) is stored at 4 * column + row, so (0, 3) is index 12.
    EXPECT_EQ(t(0, 3), 1.0f);

    const mat4 r = RotationMatrix(kPi / 2, vec3(0, 0, 1));
    // Rotate first, then translate.
    EXPECT_TRUE(Near(t.Multiply(r).TransformPoint(vec3(1, 0, 0)), vec3(1, 3, 3)));
    // Translate first, then rotate.
    EXPECT_TRUE(Near(r.Multiply(t).TransformPoint(vec3(1, 0, 0)), vec3(-2, 2, 3)));
    const vec4 h = (t * r) * vec4(1, 0, 0, 1);
    EXPECT_TRUE(Near(h.Xyz(), vec3(1, 3, 3)));
    EXPECT_FLOAT_EQ(h.w, 1.0f);
}

TEST(Mat4, InverseTimesMatrixIsIdentity)
{
    // Row 3 becomes (0, 0, -1, 0), so w is -z and the corner element is 0. The determinant is 1.5
    // * 2 * -0.2 = -0.6, so an inverse exists.
    mat4 perspective = mat4::Zero();
    perspective(0, 0) = 1.5f;
    perspective(1, 1) = 2.0f;
    perspective(2, 2) = -1.02f;
    perspective(2, 3) = -0.2f;
    perspective(3, 2) = -1.0f;
    mat4 general;
    // Listed column by column; every fourth value (0.1, 0.2, -0.3, 1) belongs to the bottom row,
    // which makes the matrix non-affine.
    const float values[16] = {2, -1, 0.5f, 0.1f, 0.3f, 4, -2, 0.2f, 1, 0, 3, -0.3f, 5, 6, -7, 1};
    for (int i = 0; i < 16; ++i)
        general[i] = values[i];
    mat4 permutation = mat4::Zero();  // zero leading element
    permutation(0, 1) = 1;
    permutation(1, 2) = 1;
    permutation(2, 0) = 1;
    permutation(3, 3) = 1;

    const mat4 cases[] = {
        mat4(),
        Trs(vec3(10, -20, 30), 0.8f, vec3(1, 1, 0), vec3(1, 1, 1)),
        Trs(vec3(-1, 2, 0.5f), 2.5f, vec3(0.2f, -1, 0.4f), vec3(2, 0.5f, 3)),
        mat4::FromAffine2D(mat3::Translation2D(4, 5)),
        perspective,
        general,
        permutation,
    };
    for (const mat4& m : cases) {
        EXPECT_TRUE(Near(m.Inverse().Multiply(m), mat4(), 2e-5f));
        EXPECT_TRUE(Near(m.Multiply(m.Inverse()), mat4(), 2e-5f));
    }
}

TEST(Mat4, InverseOfRigidMatrixMatchesInverseRigid)
{
    const mat4 rigid = Trs(vec3(3, -4, 12), 1.1f, vec3(1, -2, 0.5f), vec3(1, 1, 1));
    EXPECT_TRUE(Near(rigid.Inverse(), rigid.InverseRigid(), 1e-5f));
    EXPECT_TRUE(Near(rigid.InverseRigid().Multiply(rigid), mat4(), 1e-5f));

    // Elements 3, 7, 11 and 15 are copied, not recomputed.
    mat4 odd = rigid;
    odd[3] = 0.25f;
    odd[7] = 0.5f;
    odd[11] = 0.75f;
    odd[15] = 2.0f;
    const mat4 inverse = odd.InverseRigid();
    EXPECT_EQ(inverse[3], 0.25f);
    EXPECT_EQ(inverse[7], 0.5f);
    EXPECT_EQ(inverse[11], 0.75f);
    EXPECT_EQ(inverse[15], 2.0f);
}

TEST(Mat4, SingularInverseGivesIdentity)
{
    EXPECT_EQ(mat4::Zero().Inverse(), mat4());
    // A zero scale along y empties column 1, which makes the determinant 0.
    EXPECT_EQ(ScaleMatrix(vec3(1, 0, 1)).Inverse(), mat4());
}

TEST(Mat4, FromAffine2DPlacesThePatternPlaneAtZZero)
{
    EXPECT_EQ(mat4::FromAffine2D(mat3()), mat4());
    EXPECT_EQ(mat4::FromAffine2D(mat3::Translation2D(7, -3)), mat4::Translation(vec3(7, -3, 0)));

    mat3 a = mat3::Translation2D(1, 2);
    // Columns (0, 2) and (-3, 0) with translation (1, 2): the point (5, 6) goes to (-3 * 6 + 1, 2
    // * 5 + 2) = (-17, 12). Whole numbers this small are exact in float, so the comparisons need
    // no tolerance.
    a[0] = 0.0f;
    a[1] = 2.0f;
    a[3] = -3.0f;
    a[4] = 0.0f;
    const mat4 m = mat4::FromAffine2D(a);
    const vec2 p(5, 6);
    const vec2 q = a.TransformPoint2D(p);
    EXPECT_EQ(m.TransformPoint(vec3(p.x, p.y, 0)), vec3(q.x, q.y, 0));
    EXPECT_EQ(m.TransformPoint(vec3(0, 0, 4)), vec3(1, 2, 4));
}

struct ProjectiveCase {
    float w;
    vec3 expected;
};

TEST(Mat4, TransformPointProjectiveDividesOnlyOutsideTheSmallWWindow)
{
    const vec3 p(2, 4, 6);
    // The point (2, 4, 6) is divided by w, sign included, once |w| reaches 1e-5: the last row
    // still divides and gives 2 / 1e-5 = 2e5. For smaller values the point comes back undivided,
    // which avoids a division by zero.
    const ProjectiveCase cases[] = {
        {2.0f, {1, 2, 3}},
        {-2.0f, {-1, -2, -3}},
        {5e-6f, {2, 4, 6}},
        {-5e-6f, {2, 4, 6}},
        {0.0f, {2, 4, 6}},
        {1e-5f, {2e5f, 4e5f, 6e5f}},
    };
    for (const ProjectiveCase& c : cases) {
        mat4 m;
        m[15] = c.w;
        // Grows with the result: at w = 1e-5 the expected x of 2e5 allows an error of 2, where a
        // fixed 1e-5 would be finer than float can represent.
        const float tolerance = std::max(1e-5f, std::fabs(c.expected.x) * 1e-5f);
        EXPECT_TRUE(Near(m.TransformPointProjective(p), c.expected, tolerance)) << "w = " << c.w;
    }
    // w also comes from the point itself through row 3.
    mat4 m;
    // w = 1 * 2 + 0 = 2, so the point is halved.
    m(3, 0) = 1.0f;
    m[15] = 0.0f;
    EXPECT_TRUE(Near(m.TransformPointProjective(p), vec3(1, 2, 3)));
    EXPECT_EQ(m.TransformPoint(p), p);
}

TEST(Mat4, TransformDirectionIgnoresTranslationAndKeepsLength)
{
    // (1, 0, 0) is scaled to (2, 0, 0) and turned to (0, 2, 0); a point also gets the translation
    // and ends at (100, 202, 300). The direction keeps the length 2 that the scale gave it, as
    // nothing is normalised.
    const mat4 m = Trs(vec3(100, 200, 300), kPi / 2, vec3(0, 0, 1), vec3(2, 2, 2));
    EXPECT_TRUE(Near(m.TransformDirection(vec3(1, 0, 0)), vec3(0, 2, 0)));
    EXPECT_TRUE(Near(m.TransformPoint(vec3(1, 0, 0)), vec3(100, 202, 300), 1e-4f));
}

TEST(Mat4, SetDiagonalAndSetRotationLeaveOtherElements)
{
    mat4 m = mat4::Translation(vec3(5, 6, 7));
    m[1] = 9.0f;
    m.SetDiagonal(vec3(2, 3, 4));
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[5], 3.0f);
    EXPECT_EQ(m[10], 4.0f);
    EXPECT_EQ(m[1], 9.0f);
    EXPECT_EQ(m.GetTranslation(), vec3(5, 6, 7));

    m[3] = 0.5f;
    m.SetRotation(kPi / 2, vec3(0, 0, 1));
    EXPECT_EQ(m.GetTranslation(), vec3(5, 6, 7));
    EXPECT_EQ(m[3], 0.5f);
    EXPECT_EQ(m[15], 1.0f);
    // The earlier diagonal 2, 3, 4 and the 9 are overwritten, so a unit vector keeps its length.
    EXPECT_TRUE(Near(m.TransformDirection(vec3(1, 0, 0)), vec3(0, 1, 0)));
    EXPECT_TRUE(Near(m.GetMatrix3(), mat3::FromAxisAngle(kPi / 2, vec3(0, 0, 1)), 0.0f));
}

TEST(Mat4, GetRotationDividesOutTheColumnScales)
{
    const vec3 axis = vec3(1, 2, 3).Normalized();
    quat expected;
    expected.FromAxisAngle(axis, 0.9f);
    const mat4 m = Trs(vec3(1, 2, 3), 0.9f, axis, vec3(4, 0.5f, 2));
    EXPECT_TRUE(SameRotation(m.GetRotation(), expected));
    EXPECT_TRUE(SameRotation(mat4().GetRotation(), quat()));
}

TEST(Mat4, InterpolateBlendsTranslationRotationAndScale)
{
    const mat4 a = Trs(vec3(0, 0, 0), 0.0f, vec3(0, 0, 1), vec3(1, 1, 1));
    const mat4 b = Trs(vec3(10, 20, -30), kPi / 2, vec3(0, 0, 1), vec3(3, 5, 1));
    EXPECT_TRUE(Near(a.Interpolate(b, 0.0f), a));
    EXPECT_TRUE(Near(a.Interpolate(b, 1.0f), b, 1e-5f));

    // Halfway, translation and scale are plain averages, such as (1 + 5) / 2 = 3 for y, and the
    // angle is half of 90 degrees.
    const mat4 expected = Trs(vec3(5, 10, -15), kPi / 4, vec3(0, 0, 1), vec3(2, 3, 1));
    EXPECT_TRUE(Near(a.Interpolate(b, 0.5f), expected, 1e-5f));

    const mat4 c = Trs(vec3(1, -2, 3), 1.3f, vec3(1, 1, -1), vec3(0.5f, 2, 1.5f));
    EXPECT_TRUE(Near(c.Interpolate(b, 0.0f), c, 1e-5f));
    EXPECT_TRUE(Near(b.Interpolate(c, 1.0f), c, 1e-5f));
}

// Rotations of +100 and -100 degrees come out of GetRotation with a negative
// dot product; the blend must turn through 180 degrees, not back through 0.
TEST(Mat4, InterpolateTakesTheShorterArc)
{
    const vec3 z(0, 0, 1);
    const mat4 a = RotationMatrix(100.0f * kPi / 180.0f, z);
    const mat4 b = RotationMatrix(-100.0f * kPi / 180.0f, z);
    // Guards the premise: the z and w parts are ±sin 50 and cos 50 degrees, so the dot product is
    // cos 100 = -0.17. With a positive one the test would not reach the sign choice. The shorter
    // arc spans 160 degrees, and its middle is a half turn.
    ASSERT_LT(Dot(a.GetRotation(), b.GetRotation()), 0.0f);
    const mat4 middle = a.Interpolate(b, 0.5f);
    EXPECT_TRUE(Near(middle.TransformDirection(vec3(1, 0, 0)), vec3(-1, 0, 0), 1e-5f));

    // Equal rotations stay put at every t.
    const mat4 r = RotationMatrix(2.0f, vec3(1, 1, 1));
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
        EXPECT_TRUE(Near(r.Interpolate(r, t), r, 1e-5f)) << t;
}

TEST(Mat4, InterpolateDropsShearAndProjection)
{
    mat4 sheared;
    sheared(0, 1) = 0.5f;
    sheared[3] = 0.2f;
    // Even at t = 0 the result is rebuilt from translation, rotation and scale instead of copied,
    // so the 0.2 in element 3 is gone.
    const mat4 r = sheared.Interpolate(sheared, 0.0f);
    EXPECT_EQ(r[3], 0.0f);
    EXPECT_EQ(r[15], 1.0f);
    EXPECT_EQ(r.GetTranslation(), vec3());
}

TEST(Mat4, LookAtFrameFacesAwayFromTheTarget)
{
    // The third column is the unit vector from target to eye, here (0, 0, 1), so the frame has no
    // rotation.
    const mat4 m = mat4::LookAtFrame(vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0));
    EXPECT_TRUE(Near(m, mat4::Translation(vec3(0, 0, 5))));

    const vec3 eye(3, 4, -2);
    const vec3 target(-1, 0.5f, 6);
    const mat4 f = mat4::LookAtFrame(eye, target, vec3(0, 1, 0));
    EXPECT_TRUE(IsOrthonormalFrame(f));
    EXPECT_EQ(f.GetTranslation(), eye);
    // A camera with this frame looks along its own -z axis at the target.
    EXPECT_TRUE(Near(f.TransformDirection(vec3(0, 0, -1)), (target - eye).Normalized()));
    EXPECT_GT(f[5], 0.0f);
}

TEST(Mat4, LookAtFrameStaysOrthonormalForDegenerateInput)
{
    // Up parallel to the viewing axis: the replacement up (0.01, 1, 0.01) is used.
    const mat4 parallel = mat4::LookAtFrame(vec3(0, 5, 0), vec3(0, 0, 0), vec3(0, 1, 0));
    EXPECT_TRUE(IsOrthonormalFrame(parallel));
    EXPECT_TRUE(Near(vec3(parallel[8], parallel[9], parallel[10]), vec3(0, 1, 0)));
    const vec3 replacement = vec3(0.01f, 1, 0.01f).Normalized();
    // Removing the part along the viewing axis (0, 1, 0) leaves equal amounts of x and z, so the
    // frame's y axis is about (0.707, 0, 0.707).
    const vec3 expectedUp = (replacement - vec3(0, 1, 0) * replacement.y).Normalized();
    EXPECT_TRUE(Near(vec3(parallel[4], parallel[5], parallel[6]), expectedUp));

    // Eye on the target: the viewing axis falls back to x.
    const mat4 same = mat4::LookAtFrame(vec3(1, 1, 1), vec3(1, 1, 1), vec3(0, 1, 0));
    EXPECT_TRUE(IsOrthonormalFrame(same));
    EXPECT_EQ(vec3(same[8], same[9], same[10]), vec3(1, 0, 0));

    // Zero up vector: normalising gives x, which is then made orthogonal to f.
    const mat4 noUp = mat4::LookAtFrame(vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 0, 0));
    EXPECT_TRUE(IsOrthonormalFrame(noUp));
}

TEST(Mat4, AssignAndMatrix3Accessors)
{
    const mat4 src = Trs(vec3(1, 2, 3), 0.5f, vec3(0, 1, 0), vec3(1, 2, 3));
    mat4 dst;
    EXPECT_EQ(&dst.Assign(src), &dst);
    EXPECT_EQ(dst, src);
    const mat3 upper = src.GetMatrix3();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(upper(r, c), src(r, c));
}

}  // namespace
