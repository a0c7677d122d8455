#include "platform/bink_pixels.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// ITU-R BT.601 studio range to full range, in 16.16 fixed point.
constexpr int kLuma = 76309;     // 1.164383
constexpr int kRedCr = 104597;   // 1.596027
constexpr int kGreenCr = -53279; // -0.812968
constexpr int kGreenCb = -25675; // -0.391762
constexpr int kBlueCb = 132201;  // 2.017232
constexpr int kRound = 32768;

inline std::uint32_t Channel(int fixed)
{
    const int value = fixed >> 16;
    return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline std::uint32_t Pixel(int luma, int red, int green, int blue)
{
    return 0xFF000000u | Channel(luma + red) << 16 | Channel(luma + green) << 8 | Channel(luma + blue);
}

// Pixels from x to the row's end, two to a chroma sample.
void ConvertTail(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t* out,
                 unsigned x, unsigned width)
{
    for (; x < width; x += 2)
    {
        const int u = cb[x / 2] - 128;
        const int v = cr[x / 2] - 128;
        const int red = kRedCr * v + kRound;
        const int green = kGreenCb * u + kGreenCr * v + kRound;
        const int blue = kBlueCb * u + kRound;
        const std::uint32_t first = Pixel(kLuma * (y[x] - 16), red, green, blue);
        std::memcpy(out + x, &first, 4);
        if (x + 1 < width)
        {
            const std::uint32_t second = Pixel(kLuma * (y[x + 1] - 16), red, green, blue);
            std::memcpy(out + x + 1, &second, 4);
        }
    }
}

#if defined(__x86_64__)
#define VECTOR_TARGET __attribute__((target("avx2")))

// The same fixed-point sums as the plain loop, eight lanes at a time, so the words are identical.
VECTOR_TARGET inline __m256i Channel8(__m256i luma, __m256i chroma)
{
    const __m256i value = _mm256_srai_epi32(_mm256_add_epi32(luma, chroma), 16);
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

VECTOR_TARGET inline __m256i Pack(__m256i luma, __m256i red, __m256i green, __m256i blue)
{
    const __m256i r = Channel8(luma, red);
    const __m256i g = Channel8(luma, green);
    const __m256i b = Channel8(luma, blue);
    return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(static_cast<int>(0xFF000000u)), b),
                           _mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)));
}

// Sixteen pixels a step; returns where the plain loop takes over.
VECTOR_TARGET unsigned ConvertRowVector(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                                        std::uint32_t* out, unsigned width)
{
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i round = _mm256_set1_epi32(kRound);
    const __m256i firstPairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i secondPairs = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    unsigned x = 0;
    for (; x + 16 <= width; x += 16)
    {
        const __m256i u = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x / 2))), half);
        const __m256i v = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x / 2))), half);
        const __m256i red = _mm256_add_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(kRedCr)), round);
        const __m256i green =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(u, _mm256_set1_epi32(kGreenCb)),
                                              _mm256_mullo_epi32(v, _mm256_set1_epi32(kGreenCr))),
                             round);
        const __m256i blue = _mm256_add_epi32(_mm256_mullo_epi32(u, _mm256_set1_epi32(kBlueCb)), round);
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
        const __m256i l0 = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_cvtepu8_epi32(luma), sixteen),
                                              _mm256_set1_epi32(kLuma));
        const __m256i l1 =
            _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(luma, 8)), sixteen),
                               _mm256_set1_epi32(kLuma));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            Pack(l0, _mm256_permutevar8x32_epi32(red, firstPairs),
                                 _mm256_permutevar8x32_epi32(green, firstPairs),
                                 _mm256_permutevar8x32_epi32(blue, firstPairs)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8),
                            Pack(l1, _mm256_permutevar8x32_epi32(red, secondPairs),
                                 _mm256_permutevar8x32_epi32(green, secondPairs),
                                 _mm256_permutevar8x32_epi32(blue, secondPairs)));
    }
    return x;
}

const bool g_hasVector = __builtin_cpu_supports("avx2");
#endif
} // namespace

void BinkConvertRows(const BinkPlanes& planes, unsigned firstRow, unsigned width, unsigned rows,
                     std::uint8_t* destination, std::ptrdiff_t destinationPitch)
{
    for (unsigned r = 0; r < rows; ++r)
    {
        const unsigned row = firstRow + r;
        const std::uint8_t* y = planes.y + row * planes.yPitch;
        const std::uint8_t* cb = planes.cb + (row / 2) * planes.chromaPitch;
        const std::uint8_t* cr = planes.cr + (row / 2) * planes.chromaPitch;
        auto* out =
            reinterpret_cast<std::uint32_t*>(destination + static_cast<std::ptrdiff_t>(r) * destinationPitch);
        unsigned x = 0;
#if defined(__x86_64__)
        if (g_hasVector)
        {
            x = ConvertRowVector(y, cb, cr, out, width);
        }
#endif
        ConvertTail(y, cb, cr, out, x, width);
    }
}
