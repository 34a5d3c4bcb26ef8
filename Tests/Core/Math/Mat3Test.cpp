/*
 * Checks the 3 x 3 matrix type against hand-computed results and round trips. Two builders make
 * most inputs: one takes the elements in reading order, the other writes a 2D rotation, scale and
 * translation straight into column-major storage. The tests pass these to the inverse, product,
 * determinant and axis-angle functions and compare the results exactly where the arithmetic is
 * exact, and with a tolerance where it rounds.
 */
#include "Core/MathExpect.h"

#include <cmath>

namespace {

using namespace Tandrel;
using Tandrel::Test::Near;

// Writes through (row, column), so a test can list a matrix as it is read on paper, whatever the
// storage order.
mat3 FromRows(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    mat3 r;
    r(0, 0) = a; r(0, 1) = b; r(0, 2) = c;
    r(1, 0) = d; r(1, 1) = e; r(1, 2) = f;
    r(2, 0) = g; r(2, 1) = h; r(2, 2) = i;
    return r;
}

// A 2D affine transform: rotation by angle, scale (sx, sy), then translation.
mat3 Affine2D(float angle, float sx, float sy, float tx, float ty)
{
    // A default mat3 is the identity, so elements 2, 5 and 8, which are not written below, stay 0,
    // 0 and 1 and keep the transform affine.
    mat3 r;
    r[0] = std::cos(angle) * sx;
    r[1] = std::sin(angle) * sx;
    r[3] = -std::sin(angle) * sy;
    r[4] = std::cos(angle) * sy;
    r[6] = tx;
    r[7] = ty;
    return r;
}

TEST(Mat3, ElementsAreColumnMajor)
{
    const mat3 a = FromRows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    EXPECT_TRUE(Tandrel::Test::NearArrays(a.Data(), expected, 9, 0.0f));
    EXPECT_EQ(a * vec3(1, 0, 0), vec3(1, 4, 7));
}

TEST(Mat3, InverseTimesMatrixIsIdentity)
{
    const mat3 cases[] = {
        mat3(),
        FromRows(2, 0, 0, 0, 4, 0, 0, 0, 0.5f),
        FromRows(0, 1, 0, 0, 0, 1, 1, 0, 0),  // permutation: zero leading element, no pivoting needed
        FromRows(1, 2, 3, 0, 1, 4, 5, 6, 0),
        FromRows(-3, 0.5f, 7, 2, 9, -1, 0.25f, 4, 6),
        mat3::FromAxisAngle(0.7f, vec3(1, 2, 2).Normalized()),
        Affine2D(1.2f, 2.0f, 0.5f, 30.0f, -12.0f),
    };
    for (const mat3& m : cases) {
        const mat3 inverse = m.Inverse();
        EXPECT_TRUE(Near(inverse.Multiply(m), mat3(), 1e-5f));
        EXPECT_TRUE(Near(m.Multiply(inverse), mat3(), 1e-5f));
    }
}

TEST(Mat3, AffineInverseAndProductKeepThe2DForm)
{
    const mat3 a = Affine2D(0.4f, 1.5f, 1.5f, 10.0f, 20.0f);
    const mat3 b = Affine2D(-2.0f, 0.5f, 3.0f, -4.0f, 7.0f);
    for (const mat3& m : {a.Multiply(b), a.Inverse()}) {
        EXPECT_FLOAT_EQ(m[2], 0.0f);
        EXPECT_FLOAT_EQ(m[5], 0.0f);
        EXPECT_FLOAT_EQ(m[8], 1.0f);
    }
    const vec2 p(3.0f, -1.0f);
    EXPECT_TRUE(Near(a.Inverse().TransformPoint2D(a.TransformPoint2D(p)), p, 1e-4f));
    // The right factor acts first.
    EXPECT_TRUE(Near(a.Multiply(b).TransformPoint2D(p), a.TransformPoint2D(b.TransformPoint2D(p)), 1e-4f));
    // A point would move to (6, 8); a direction ignores the translation.
    EXPECT_EQ(mat3::Translation2D(5, 6).TransformDirection2D(vec2(1, 2)), vec2(1, 2));
}

// Our choice for the case callers never make: no NaNs or infinities leak out.
TEST(Mat3, SingularInverseGivesIdentity)
{
    // Row 1 is twice row 0, so the determinant is 0 although no row is zero.
    EXPECT_EQ(FromRows(1, 2, 3, 2, 4, 6, 0, 0, 1).Inverse(), mat3());
    EXPECT_EQ(mat3::Zero().Inverse(), mat3());
}

TEST(Mat3, FromAxisAngleIsRightHanded)
{
    const float half = 1.5707964f;
    const mat3 rz = mat3::FromAxisAngle(half, vec3(0, 0, 1));
    EXPECT_TRUE(Near(rz * vec3(1, 0, 0), vec3(0, 1, 0)));
    const mat3 rx = mat3::FromAxisAngle(half, vec3(1, 0, 0));
    EXPECT_TRUE(Near(rx * vec3(0, 1, 0), vec3(0, 0, 1)));
    const mat3 ry = mat3::FromAxisAngle(half, vec3(0, 1, 0));
    EXPECT_TRUE(Near(ry * vec3(0, 0, 1), vec3(1, 0, 0)));

    // Starts from zero so that an element left unwritten by the out-parameter overload would show,
    // such as (2, 2), which has to become 1.
    mat3 out = mat3::Zero();
    mat3::FromAxisAngle(out, -half, vec3(0, 0, 1));
    EXPECT_TRUE(Near(out * vec3(1, 0, 0), vec3(0, -1, 0)));
    EXPECT_FLOAT_EQ(out(2, 2), 1.0f);
}

TEST(Mat3, AssignCopiesAndReturnsSelf)
{
    mat3 a;
    const mat3 b = FromRows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(&a.Assign(b), &a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.Transposed().Transposed(), b);
    // 1 (0 - 24) - 2 (0 - 20) + 3 (0 - 5) = -24 + 40 - 15 = 1.
    EXPECT_FLOAT_EQ(FromRows(1, 2, 3, 0, 1, 4, 5, 6, 0).Determinant(), 1.0f);
}

}  // namespace
