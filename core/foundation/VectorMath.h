#pragma once

// The small vector arithmetic that the engines share, in single precision
// and inline: every step rounds to float, so that results agree to the bit
// wherever they are computed.

#include "core/foundation/Vector.h"

#include <cstdint>
#include <cstring>

namespace VectorMath
{

inline CVector Add(const CVector& a, const CVector& b)
{
    return CVector(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline CVector Subtract(const CVector& a, const CVector& b)
{
    return CVector(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline CVector Scale(const CVector& a, float factor)
{
    return CVector(a.x * factor, a.y * factor, a.z * factor);
}

inline float Dot(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline CVector Cross(const CVector& a, const CVector& b)
{
    return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline bool IsZero(const CVector& a)
{
    return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f;
}

// An approximate square root worked out on the float's bits: half the
// exponent, with the sign kept through the shift.
inline float SquareRootFast(float value)
{
    constexpr uint32_t kOne = 0x3F800000u; // the bits of 1.0f
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = static_cast<uint32_t>(static_cast<int32_t>(bits - kOne) >> 1) + kOne;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Times the reciprocal of the fast length. A zero vector stays zero (its
// fast length is tiny, not zero).
inline CVector NormaliseFast(const CVector& a)
{
    return Scale(a, 1.0f / SquareRootFast(Dot(a, a)));
}

} // namespace VectorMath
