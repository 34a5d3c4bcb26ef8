/*
 * Inverts 4x4 matrices, extracts rotations, blends two transforms and builds a viewing frame.
 * Interpolate splits each matrix into column scales, a rotation from GetRotation and a
 * translation, blends these separately and joins them again. Storage is column-major, so columns 0
 * to 2 hold the axes and column 3 the translation.
 */
#include "Math/mat4.h"

#include <cmath>

namespace Tandrel {

mat4 mat4::Inverse() const
{
    // Cofactors; inv[c * 4 + r] holds the cofactor of element (c, r), which
    // is the adjugate in column-major order.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14]
             + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14]
             - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13]
             + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13]
              - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14]
             - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14]
             + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13]
             - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13]
              + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14]
             + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14]
             - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13]
              + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13]
              - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10]
             - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10]
             + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9]
              - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9]
              + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expansion along the first row: element (0, c) is m[c * 4], its
    // cofactor sits in inv[c].
    const float det = m[0] * inv[0] + m[4] * inv[1] + m[8] * inv[2] + m[12] * inv[3];
    // A zero, infinite or NaN determinant gives the identity, which callers cannot tell from a
    // real inverse by the result alone. A tiny nonzero determinant still goes on to the division.
    if (det == 0.0f || !std::isfinite(det))
        return mat4();

    // For a diagonal of 2, 2, 2, 1, det is 8 and inv[0] is 4, so r.m[0] becomes 0.5.
    const float s = 1.0f / det;
    mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * s;
    return r;
}

namespace {

float ColumnLength(const mat4& a, int column)
{
    const float* c = a.m + column * 4;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

vec3 ColumnScales(const mat4& a) { return {ColumnLength(a, 0), ColumnLength(a, 1), ColumnLength(a, 2)}; }

}  // namespace

// Dividing each axis column by its length leaves unit columns, so the quaternion is taken from the
// orientation without the scale.
quat mat4::GetRotation() const
{
    mat3 r = GetMatrix3();
    const vec3 scales = ColumnScales(*this);
    for (int c = 0; c < 3; ++c) {
        // A zero column has no direction to keep; leaving it avoids NaNs.
        if (scales[c] == 0.0f)
            continue;
        for (int row = 0; row < 3; ++row)
            r(row, c) /= scales[c];
    }
    quat q;
    q.FromMatrix3(r);
    return q;
}

// Blending the elements directly would shrink and skew the axes between two orientations, hence
// the separate parts. None of them carries shear, so a sheared input is not reproduced even at t =
// 0 or 1.
mat4 mat4::Interpolate(const mat4& b, float t) const
{
    const float u = 1.0f - t;
    const vec3 scaleA = ColumnScales(*this);
    const vec3 scaleB = ColumnScales(b);
    const quat rotationA = GetRotation();
    quat rotationB = b.GetRotation();
    const vec3 translationA = GetTranslation();
    const vec3 translationB = b.GetTranslation();

    mat4 scale = Zero();
    // Scales blend linearly: from 2 to 4 at t = 0.25 gives 2.5.
    scale.SetDiagonal(scaleA * u + scaleB * t);
    scale.m[15] = 1.0f;

    // q and -q are the same orientation; blend along the shorter arc.
    if (Dot(rotationA, rotationB) < 0.0f)
        rotationB = -rotationB;
    mat4 rotation;
    rotation.SetMatrix3(quat::Slerp(t, rotationA, rotationB).ToMatrix3());

    // The scale stands on the right and so acts first, along the object's own axes. The other
    // order would stretch the rotated shape along the outer axes.
    mat4 r = rotation.Multiply(scale);
    r.m[3] = 0.0f;
    r.m[7] = 0.0f;
    r.m[11] = 0.0f;
    r.m[15] = 1.0f;
    r.SetTranslation(translationA * u + translationB * t);
    return r;
}

// The columns are the side, up and backward axes with eye as origin, so the matrix takes frame
// coordinates to world coordinates; a view matrix is its inverse. Eye (0, 0, 5), target (0, 0, 0)
// and up (0, 1, 0) give the plain x, y and z axes, moved to (0, 0, 5).
mat4 mat4::LookAtFrame(const vec3& eye, const vec3& target, const vec3& up)
{
    vec3 f = eye - target;
    f.Normalize();
    vec3 u = up;
    u.Normalize();
    // An up vector along f would leave almost nothing once its f part is removed. With f = (0, 1,
    // 0) the replacement leaves about (0.01, 0, 0.01), enough to normalise.
    if (std::fabs(Dot(f, u)) > 0.99999f) {
        u = vec3(0.01f, 1.0f, 0.01f);
        u.Normalize();
    }
    u = u - f * Dot(f, u);
    u.Normalize();
    // Taking u before f keeps the frame right-handed: y cross z gives x.
    vec3 s = Cross(u, f);
    s.Normalize();

    mat4 r;
    r.m[0] = s.x;
    r.m[1] = s.y;
    r.m[2] = s.z;
    r.m[3] = 0.0f;
    r.m[4] = u.x;
    r.m[5] = u.y;
    r.m[6] = u.z;
    r.m[7] = 0.0f;
    r.m[8] = f.x;
    r.m[9] = f.y;
    r.m[10] = f.z;
    r.m[11] = 0.0f;
    r.SetTranslation(eye);
    r.m[15] = 1.0f;
    return r;
}

}  // namespace Tandrel
