#pragma once

// The frame arithmetic of the joints, in single precision, beside the
// shared vector arithmetic. Frames are 16 floats in rows front, up, right, position (the body matrix
// layout); a point in a frame's space is a row vector, so A x B applies A
// first.

#include "core/foundation/Vector.h"
#include "core/foundation/VectorMath.h"

namespace JointMath
{

// The joints' code names the vector arithmetic as its own.
using VectorMath::Add;
using VectorMath::Cross;
using VectorMath::Dot;
using VectorMath::IsZero;
using VectorMath::NormaliseFast;
using VectorMath::Scale;
using VectorMath::SquareRootFast;
using VectorMath::Subtract;

inline void FromVector(const CVector& v, float* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

inline CVector Row(const float* matrix, int row)
{
    return CVector(matrix[4 * row], matrix[4 * row + 1], matrix[4 * row + 2]);
}

inline void SetIdentity(float* matrix)
{
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// out = a x b (out may not be a or b).
inline void Multiply(const float* a, const float* b, float* out)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                             a[4 * i + 3] * b[12 + j];
}

// The inverse of a rotation and translation: the rotation transposed, the
// position -p R^T.
inline void InverseRigid(const float* m, float* out)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out[4 * i + j] = m[4 * j + i];
        out[4 * i + 3] = 0.0f;
    }
    const CVector position = Row(m, 3);
    for (int j = 0; j < 3; ++j)
        out[12 + j] = -Dot(position, Row(m, j));
    out[15] = 1.0f;
}

} // namespace JointMath
