// The product and the transforms accumulate column by column: one multiplication, then three
// additions of products, in column order. The SSE path performs exactly the same operations per
// lane (no fused multiply-add), so both paths give the same bits.
#include "base/MathUtil.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define AX_MATH_SSE 1
#endif

namespace ax {

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
#if AX_MATH_SSE
    const __m128 c0 = _mm_loadu_ps(m1);
    const __m128 c1 = _mm_loadu_ps(m1 + 4);
    const __m128 c2 = _mm_loadu_ps(m1 + 8);
    const __m128 c3 = _mm_loadu_ps(m1 + 12);
    __m128 out[4];
    for (int j = 0; j < 4; ++j) {
        // One load per column of m2, its four elements broadcast by shuffles.
        const __m128 b = _mm_loadu_ps(m2 + 4 * j);
        __m128 r = _mm_mul_ps(c0, _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 0, 0, 0)));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 2, 2))));
        r = _mm_add_ps(r, _mm_mul_ps(c3, _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3))));
        out[j] = r;
    }
    _mm_storeu_ps(dst, out[0]);
    _mm_storeu_ps(dst + 4, out[1]);
    _mm_storeu_ps(dst + 8, out[2]);
    _mm_storeu_ps(dst + 12, out[3]);
#else
    float product[16];
    for (int j = 0; j < 4; ++j) {
        const float* b = m2 + 4 * j;
        for (int r = 0; r < 4; ++r)
            product[4 * j + r] = m1[r] * b[0] + m1[4 + r] * b[1] + m1[8 + r] * b[2] + m1[12 + r] * b[3];
    }
    for (int i = 0; i < 16; ++i)
        dst[i] = product[i];
#endif
}

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m[i] * scalar;
}

void MathUtil::transposeMatrix(const float* m, float* dst)
{
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c * 4 + r] = m[r * 4 + c];
    for (int i = 0; i < 16; ++i)
        dst[i] = t[i];
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst)
{
    const float x = v[0], y = v[1], z = v[2], w = v[3];
#if AX_MATH_SSE
    __m128 r = _mm_mul_ps(_mm_loadu_ps(m), _mm_set1_ps(x));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(m + 4), _mm_set1_ps(y)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(m + 8), _mm_set1_ps(z)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(m + 12), _mm_set1_ps(w)));
    _mm_storeu_ps(dst, r);
#else
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i] * w;
    for (int i = 0; i < 4; ++i)
        dst[i] = r[i];
#endif
}

void MathUtil::crossVec3(const float* a, const float* b, float* dst)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

} // namespace ax
