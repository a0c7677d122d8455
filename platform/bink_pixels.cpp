#include "platform/bink_pixels.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// ITU-R BT.601 studio range to full range in 6-bit fixed point, with sums that fit 16-bit lanes. The luma
// term is the sample repeated in both bytes of a word (y * 257) times kLuma, high half: y * 1.164383 * 64.
// The chroma coefficients are the standard's times 64; kBias rounds and takes 16 * 1.164383 * 64 off.
constexpr int kLuma = 19003;
constexpr int kRedCr = 102;
constexpr int kGreenCr = 52;
constexpr int kGreenCb = 25;
constexpr int kBlueCb = 129;
constexpr int kBias = 32 - 1192;

inline int LumaTerm(int y)
{
    return (y * 257 * kLuma) >> 16;
}

// A sum beyond the 16-bit range clamps the same way whether it saturates first or not.
inline std::uint32_t Channel(int sum)
{
    const int value = sum >> 6;
    return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline std::uint32_t Pixel(int luma, int red, int green, int blue)
{
    return 0xFF000000u | Channel(luma + red) << 16 | Channel(luma + green) << 8 | Channel(luma + blue);
}

// Pixels from x to the row's end, two to a chroma sample.
void ConvertTail(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t* out, unsigned x,
                 unsigned width)
{
    for (; x < width; x += 2)
    {
        const int u = cb[x / 2] - 128;
        const int v = cr[x / 2] - 128;
        const int red = kRedCr * v + kBias;
        const int green = kBias - kGreenCb * u - kGreenCr * v;
        const int blue = kBlueCb * u + kBias;
        const std::uint32_t first = Pixel(LumaTerm(y[x]), red, green, blue);
        std::memcpy(out + x, &first, 4);
        if (x + 1 < width)
        {
            const std::uint32_t second = Pixel(LumaTerm(y[x + 1]), red, green, blue);
            std::memcpy(out + x + 1, &second, 4);
        }
    }
}

#if defined(__x86_64__)
#define VECTOR_TARGET __attribute__((target("avx2")))

// Eight chroma samples, each repeated for its two pixels, as sixteen words less 128.
VECTOR_TARGET inline __m256i Chroma16(const std::uint8_t* samples)
{
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples));
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(eight, eight)), _mm256_set1_epi16(128));
}

// The chroma sums of sixteen pixels, shared by the two rows over the same chroma row.
struct ChromaTerms
{
    __m256i red, green, blue;
};

VECTOR_TARGET inline ChromaTerms Chroma(const std::uint8_t* cb, const std::uint8_t* cr)
{
    const __m256i bias = _mm256_set1_epi16(kBias);
    const __m256i u = Chroma16(cb);
    const __m256i v = Chroma16(cr);
    return {_mm256_add_epi16(_mm256_mullo_epi16(v, _mm256_set1_epi16(kRedCr)), bias),
            _mm256_sub_epi16(_mm256_sub_epi16(bias, _mm256_mullo_epi16(u, _mm256_set1_epi16(kGreenCb))),
                             _mm256_mullo_epi16(v, _mm256_set1_epi16(kGreenCr))),
            _mm256_add_epi16(_mm256_mullo_epi16(u, _mm256_set1_epi16(kBlueCb)), bias)};
}

// Sixteen pixels: the same sums as the plain loop in 16-bit lanes, so the words are identical (the luma
// term by an unsigned high multiply, one saturating add, and the pack clamps). Streamed stores go around
// the caches: a picture is far larger than they are, and nothing reads it again until it is drawn.
template <bool Streamed>
VECTOR_TARGET inline void Sixteen(const std::uint8_t* y, const ChromaTerms& chroma, std::uint32_t* out)
{
    const __m256i samples = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m256i luma =
        _mm256_mulhi_epu16(_mm256_or_si256(_mm256_slli_epi16(samples, 8), samples), _mm256_set1_epi16(kLuma));
    const __m256i r = _mm256_srai_epi16(_mm256_adds_epi16(luma, chroma.red), 6);
    const __m256i g = _mm256_srai_epi16(_mm256_adds_epi16(luma, chroma.green), 6);
    const __m256i b = _mm256_srai_epi16(_mm256_adds_epi16(luma, chroma.blue), 6);
    // Per 128-bit half: B0-7 G0-7 and R0-7 A0-7 (pixels 0-7 below, 8-15 above), then B G R A bytes.
    const __m256i blueGreen = _mm256_packus_epi16(b, g);
    const __m256i redAlpha = _mm256_packus_epi16(r, _mm256_set1_epi16(0xFF));
    const __m256i blueRed = _mm256_unpacklo_epi8(blueGreen, redAlpha);
    const __m256i greenAlpha = _mm256_unpackhi_epi8(blueGreen, redAlpha);
    const __m256i first = _mm256_unpacklo_epi8(blueRed, greenAlpha);  // pixels 0-3, 8-11
    const __m256i second = _mm256_unpackhi_epi8(blueRed, greenAlpha); // pixels 4-7, 12-15
    if constexpr (Streamed)
    {
        auto* at = reinterpret_cast<__m128i*>(out);
        _mm_stream_si128(at, _mm256_castsi256_si128(first));
        _mm_stream_si128(at + 1, _mm256_castsi256_si128(second));
        _mm_stream_si128(at + 2, _mm256_extracti128_si256(first, 1));
        _mm_stream_si128(at + 3, _mm256_extracti128_si256(second, 1));
    }
    else
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(first, second, 0x31));
    }
}

// One row, or two over the same chroma row (`y1` and `out1` not null), sixteen pixels a step; returns
// where the plain loop takes over.
template <bool Streamed>
VECTOR_TARGET unsigned ConvertRowsVector(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* cb,
                                         const std::uint8_t* cr, std::uint32_t* out0, std::uint32_t* out1,
                                         unsigned width)
{
    unsigned x = 0;
    for (; x + 16 <= width; x += 16)
    {
        const ChromaTerms chroma = Chroma(cb + x / 2, cr + x / 2);
        Sixteen<Streamed>(y0 + x, chroma, out0 + x);
        if (y1)
            Sixteen<Streamed>(y1 + x, chroma, out1 + x);
    }
    return x;
}

const bool g_hasVector = __builtin_cpu_supports("avx2");
#endif
} // namespace

void BinkConvertRows(const BinkPlanes& planes, unsigned firstRow, unsigned width, unsigned rows,
                     std::uint8_t* destination, std::ptrdiff_t destinationPitch)
{
    unsigned r = 0;
    while (r < rows)
    {
        const unsigned row = firstRow + r;
        // An even row and the next one share their chroma row.
        const unsigned count = row % 2 == 0 && r + 1 < rows ? 2 : 1;
        const std::uint8_t* y = planes.y + row * planes.yPitch;
        const std::uint8_t* cb = planes.cb + (row / 2) * planes.chromaPitch;
        const std::uint8_t* cr = planes.cr + (row / 2) * planes.chromaPitch;
        auto* out = reinterpret_cast<std::uint32_t*>(destination + static_cast<std::ptrdiff_t>(r) * destinationPitch);
        const std::uint8_t* y1 = count == 2 ? y + planes.yPitch : nullptr;
        std::uint32_t* out1 =
            count == 2 ? reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) + destinationPitch)
                       : nullptr;
        unsigned x = 0;
#if defined(__x86_64__)
        if (g_hasVector)
        {
            const bool aligned = reinterpret_cast<std::uintptr_t>(out) % 16 == 0 && destinationPitch % 16 == 0;
            x = aligned ? ConvertRowsVector<true>(y, y1, cb, cr, out, out1, width)
                        : ConvertRowsVector<false>(y, y1, cb, cr, out, out1, width);
        }
#endif
        ConvertTail(y, cb, cr, out, x, width);
        if (y1)
            ConvertTail(y1, cb, cr, out1, x, width);
        r += count;
    }
#if defined(__x86_64__)
    // The streamed stores are seen by every later read of any thread.
    _mm_sfence();
#endif
}
