#include "engine/display/teximage.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <vector>

namespace
{
struct SubFormat
{
    std::uint8_t code;
    std::uint8_t depth;
    std::uint32_t red, green, blue, alpha;
};

constexpr SubFormat kSubFormats[] = {
    {16, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {32, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {48, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {49, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {64, 8, 0, 0, 0, 0},
    {80, 4, 0, 0, 0, 0},
};

// Chosen at start-up rather than through an ifunc resolver: a resolver runs while the program is being
// relocated, before a sanitizer's runtime is ready.
const bool g_hasAvx2 = __builtin_cpu_supports("avx2");

bool IsPow2(std::uint32_t v)
{
    return v && !(v & (v - 1));
}

std::uint64_t RowBytes(std::uint32_t width, std::uint32_t depth)
{
    return (std::uint64_t{width} * depth + 7) / 8;
}

// The two halves of a pair of bytes, as each depth combines them.
std::uint8_t Combine(std::uint8_t x, std::uint8_t y, std::uint32_t depth)
{
    switch (depth)
    {
    case 32:
        return static_cast<std::uint8_t>((x >> 1 & 0x7E) + (y >> 1 & 0x7E));
    case 24:
        return static_cast<std::uint8_t>((x / 4 + y / 4) * 2);
    default:
        return x;
    }
}

void HalveWidth(std::uint8_t* p, std::uint32_t w, std::uint32_t h, std::uint32_t depth)
{
    const std::uint64_t row = RowBytes(w, depth);
    const std::uint64_t half = RowBytes(w / 2, depth);
    const std::uint32_t px = depth / 8;
    for (std::uint32_t y = 0; y < h; ++y)
    {
        const std::uint8_t* src = p + y * row;
        std::uint8_t* dst = p + y * half;
        if (depth == 4)
        {
            for (std::uint64_t i = 0; i < half; ++i)
            {
                dst[i] = static_cast<std::uint8_t>((src[2 * i] & 0xF0) | (src[2 * i + 1] >> 4));
            }
            continue;
        }
        for (std::uint32_t x = 0; x < w / 2; ++x)
        {
            for (std::uint32_t b = 0; b < px; ++b)
            {
                dst[x * px + b] = Combine(src[2 * x * px + b], src[(2 * x + 1) * px + b], depth);
            }
        }
    }
}

void HalveHeight(std::uint8_t* p, std::uint32_t w, std::uint32_t h, std::uint32_t depth)
{
    const std::uint64_t row = RowBytes(w, depth);
    for (std::uint32_t y = 0; y < h / 2; ++y)
    {
        const std::uint8_t* a = p + 2 * y * row;
        const std::uint8_t* b = a + row;
        std::uint8_t* dst = p + y * row;
        for (std::uint64_t i = 0; i < row; ++i)
        {
            dst[i] = Combine(a[i], b[i], depth);
        }
    }
}

// From the end backwards, so that it runs in place.
void DoubleWidth(std::uint8_t* p, std::uint32_t w, std::uint32_t h, std::uint32_t depth)
{
    const std::uint64_t row = RowBytes(w, depth);
    const std::uint64_t wide = RowBytes(2 * w, depth);
    const std::uint32_t px = depth / 8;
    for (std::uint32_t y = h; y-- > 0;)
    {
        const std::uint8_t* src = p + y * row;
        std::uint8_t* dst = p + y * wide;
        if (depth == 4)
        {
            for (std::uint64_t i = row; i-- > 0;)
            {
                const std::uint8_t byte = src[i];
                const auto low = static_cast<std::uint8_t>((byte & 0xF) * 17);
                dst[2 * i + 1] = low;
                dst[2 * i] = static_cast<std::uint8_t>((byte >> 4) * 17);
            }
            continue;
        }
        for (std::uint32_t x = w; x-- > 0;)
        {
            std::uint8_t pixel[4];
            std::memcpy(pixel, src + x * px, px);
            std::memcpy(dst + (2 * x + 1) * px, pixel, px);
            std::memcpy(dst + 2 * x * px, pixel, px);
        }
    }
}

void DoubleHeight(std::uint8_t* p, std::uint32_t w, std::uint32_t h, std::uint32_t depth)
{
    const std::uint64_t row = RowBytes(w, depth);
    for (std::uint32_t y = h; y-- > 0;)
    {
        std::memmove(p + (2 * y + 1) * row, p + y * row, row);
        std::memmove(p + 2 * y * row, p + y * row, row);
    }
}

std::uint32_t Shift(std::uint32_t mask)
{
    return mask ? static_cast<std::uint32_t>(std::countr_zero(mask)) : 0;
}

struct Span
{
    std::uint32_t first, firstWeight, last, lastWeight;
};

// The source columns (or rows) of each target column, with their 8.8 weights; empty for a step of 0.
std::vector<Span> Spans(std::uint32_t source, std::uint32_t target, std::uint32_t* step)
{
    *step = target ? static_cast<std::uint32_t>(std::uint64_t{source} * 256 / target) : 0;
    std::vector<Span> spans;
    if (*step == 0)
    {
        return spans;
    }
    spans.resize(target);
    std::uint64_t p = 0;
    for (std::uint32_t i = 0; i < target; ++i)
    {
        Span& s = spans[i];
        const std::uint64_t old = p;
        s.first = static_cast<std::uint32_t>(p >> 8);
        s.firstWeight = 256 - static_cast<std::uint32_t>(p & 0xFF);
        p += *step;
        s.last = static_cast<std::uint32_t>(p >> 8);
        s.lastWeight = static_cast<std::uint32_t>(p & 0xFF);
        if (s.first == s.last)
        {
            s.firstWeight = static_cast<std::uint32_t>((p & 0xFF) - (old & 0xFF));
        }
        s.last = std::min(s.last, source - 1);
    }
    spans.back().last = source - 1;
    spans.back().lastWeight = 255;
    // A last column of weight 0 adds nothing: leave it out of the span.
    for (Span& s : spans)
    {
        if (s.last > s.first && s.lastWeight == 0)
        {
            --s.last;
            s.lastWeight = 256;
        }
    }
    return spans;
}

std::uint32_t Weight(const Span& s, std::uint32_t k)
{
    return k == s.first ? s.firstWeight : k == s.last ? s.lastWeight : 256;
}

// The source's channels: masks and shifts, whether every channel is one whole byte of the pixel (or
// empty), and the lane of the row sums that holds each channel: the channel itself, or with whole bytes
// the channel's byte (-1: an empty channel, 0).
struct Channels
{
    std::uint32_t mask[4];
    std::uint32_t shift[4];
    int lane[4];
    bool wholeBytes;
};

Channels ChannelsOf(const TEX_ImageInfo* info, std::uint32_t bytes)
{
    Channels c{{info->redMask, info->greenMask, info->blueMask, info->alphaMask}, {}, {0, 1, 2, 3}, true};
    for (int k = 0; k < 4; ++k)
    {
        c.shift[k] = Shift(c.mask[k]);
        if (c.mask[k] != 0 && (c.mask[k] != 0xFFu << c.shift[k] || c.shift[k] % 8 != 0 || c.shift[k] / 8 >= bytes))
        {
            c.wholeBytes = false;
        }
    }
    for (int k = 0; c.wholeBytes && k < 4; ++k)
    {
        c.lane[k] = c.mask[k] == 0 ? -1 : static_cast<int>(c.shift[k] / 8);
    }
    return c;
}

// Weighted channel sums of a span's pixels, kept per channel.
template <bool WholeBytes> struct PixelSums
{
    std::uint64_t sum[4] = {};

    void Add(std::uint32_t word, std::uint64_t weight, const Channels& c)
    {
        for (int k = 0; k < 4; ++k)
        {
            sum[k] += std::uint64_t{(word & c.mask[k]) >> c.shift[k]} * weight;
        }
    }
    void Add(std::uint32_t word, const Channels& c)
    {
        for (int k = 0; k < 4; ++k)
        {
            sum[k] += (word & c.mask[k]) >> c.shift[k];
        }
    }
    // The sums of the four lanes (channels) after adding the inner sums, which weigh 256 each.
    void Lanes(const PixelSums& inner, std::uint64_t out[4]) const
    {
        for (int k = 0; k < 4; ++k)
        {
            out[k] = sum[k] + (inner.sum[k] << 8);
        }
    }
};

// Whole-byte channels: the four bytes of a pixel in four 32-bit lanes (a lane stays below 2^32: at most
// 255 times the span's weights, whose total is the step, below 2^24).
template <> struct PixelSums<true>
{
    __m128i sum = _mm_setzero_si128();

    static __m128i Bytes16(std::uint32_t word)
    {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), _mm_setzero_si128());
    }
    void Add(std::uint32_t word, std::uint64_t weight, const Channels&)
    {
        // 255 x 256 still fits an unsigned 16-bit product.
        const __m128i weighted = _mm_mullo_epi16(Bytes16(word), _mm_set1_epi16(static_cast<short>(weight)));
        sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(weighted, _mm_setzero_si128()));
    }
    void Add(std::uint32_t word, const Channels&)
    {
        sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(Bytes16(word), _mm_setzero_si128()));
    }
    // The sums of the four lanes (bytes 0 to 3) after adding the inner sums, which weigh 256 each.
    void Lanes(const PixelSums& inner, std::uint64_t out[4]) const
    {
        alignas(16) std::uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi32(sum, _mm_slli_epi32(inner.sum, 8)));
        for (int k = 0; k < 4; ++k)
        {
            out[k] = lanes[k];
        }
    }
};

template <std::uint32_t Bytes> std::uint32_t PixelAt(const std::uint8_t* line, std::uint32_t x)
{
    std::uint32_t word = 0;
    std::memcpy(&word, line + std::uint64_t{x} * Bytes, Bytes);
    return word;
}

// Adds one source row, weighted across by the column spans and down by the row weight, into the four sums
// of each target column; the first row of a target row stores instead of adding. Inner columns weigh
// 256: they are summed plainly and scaled once.
template <std::uint32_t Bytes, bool WholeBytes>
void AddRowOf(const std::uint8_t* line, const std::vector<Span>& columns, const Channels& c, std::uint64_t rowWeight,
              bool store, std::uint64_t* sums)
{
    for (const Span& span : columns)
    {
        PixelSums<WholeBytes> edges;
        PixelSums<WholeBytes> inner;
        edges.Add(PixelAt<Bytes>(line, span.first), span.firstWeight, c);
        for (std::uint32_t x = span.first + 1; x < span.last; ++x)
        {
            inner.Add(PixelAt<Bytes>(line, x), c);
        }
        if (span.last > span.first)
        {
            edges.Add(PixelAt<Bytes>(line, span.last), span.lastWeight, c);
        }
        std::uint64_t across[4];
        edges.Lanes(inner, across);
        for (int k = 0; k < 4; ++k)
        {
            sums[k] = (store ? 0 : sums[k]) + across[k] * rowWeight;
        }
        sums += 4;
    }
}

// The largest total of a span's weights (the last span's may pass the step).
std::uint64_t LargestTotal(const std::vector<Span>& spans)
{
    std::uint64_t largest = 0;
    for (const Span& s : spans)
    {
        std::uint64_t total = 0;
        for (std::uint32_t k = s.first; k <= s.last; ++k)
        {
            total += Weight(s, k);
        }
        largest = std::max(largest, total);
    }
    return largest;
}

// Whole-byte channels whose weighted sums fit 32 bits: the bytes of a target row's source rows are first
// summed down with their row weights, then across once per target row. Plain loops the compiler vectorises.
void SumDown(const std::uint8_t* line, std::size_t count, std::uint32_t weight, bool store, std::uint32_t* down)
{
    // A byte times a weight of at most 256 fits 16 bits: the products are taken in 16-bit lanes.
    const auto w = static_cast<std::uint16_t>(weight);
    if (store)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            down[i] = static_cast<std::uint16_t>(line[i] * w);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        down[i] += static_cast<std::uint16_t>(line[i] * w);
    }
}

// Whether every pixel of the span weighs 256.
bool Plain(const Span& s)
{
    return s.firstWeight == 256 && (s.last == s.first || s.lastWeight == 256);
}

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::uint16_t __attribute__((vector_size(32)));

// Adds 16 bytes to 16-bit lanes.
struct Widen
{
    void operator()(Lanes16& lanes, const std::uint8_t* p) const
    {
        Bytes16 bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        lanes += __builtin_convertvector(bytes, Lanes16);
    }
};

// The same with the widening in one instruction, which the compiler does not find by itself.
struct WidenAvx2
{
    __attribute__((target("avx2"))) void operator()(Lanes16& lanes, const std::uint8_t* p) const
    {
        lanes += reinterpret_cast<Lanes16>(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
};

// Consecutive rows of weight 256 (at most 257) are summed plainly in 16-bit lanes, 32 bytes at a time over
// all the rows, two rows at a time, so that the lanes stay in registers and are stored once. Returns where
// it stopped.
template <class W>
[[gnu::always_inline]] inline std::size_t SumRowsPlainBy(const std::uint8_t* first, std::uint64_t rowBytes,
                                                         std::uint32_t rows, std::size_t count, std::uint16_t* plain)
{
    const W widen;
    constexpr std::size_t Width = 2 * sizeof(Bytes16);
    std::size_t from = 0;
    for (; from + Width <= count; from += Width)
    {
        Lanes16 low = {};
        Lanes16 high = {};
        const std::uint8_t* line = first + from;
        std::uint32_t r = 0;
        for (; r + 2 <= rows; r += 2, line += 2 * rowBytes)
        {
            widen(low, line);
            widen(high, line + sizeof(Bytes16));
            widen(low, line + rowBytes);
            widen(high, line + rowBytes + sizeof(Bytes16));
        }
        if (r < rows)
        {
            widen(low, line);
            widen(high, line + sizeof(Bytes16));
        }
        std::memcpy(plain + from, &low, sizeof low);
        std::memcpy(plain + from + sizeof(Bytes16), &high, sizeof high);
    }
    return from;
}

// Out of line, so that the lanes have the registers to themselves.
[[gnu::noinline]] std::size_t SumRowsPlainSse2(const std::uint8_t* first, std::uint64_t rowBytes, std::uint32_t rows,
                                               std::size_t count, std::uint16_t* plain)
{
    return SumRowsPlainBy<Widen>(first, rowBytes, rows, count, plain);
}

__attribute__((target("avx2"))) std::size_t SumRowsPlainAvx2(const std::uint8_t* first, std::uint64_t rowBytes,
                                                             std::uint32_t rows, std::size_t count,
                                                             std::uint16_t* plain)
{
    return SumRowsPlainBy<WidenAvx2>(first, rowBytes, rows, count, plain);
}

void SumRowsPlain(const std::uint8_t* first, std::uint64_t rowBytes, std::uint32_t rows, std::size_t count,
                  std::uint16_t* plain)
{
    std::size_t i = g_hasAvx2 ? SumRowsPlainAvx2(first, rowBytes, rows, count, plain)
                              : SumRowsPlainSse2(first, rowBytes, rows, count, plain);
    for (; i < count; ++i)
    {
        std::uint16_t sum = 0;
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            sum = static_cast<std::uint16_t>(sum + first[r * rowBytes + i]);
        }
        plain[i] = sum;
    }
}

// Adds the plain sums, scaled by 256, to the weighted sums.
void AddPlain(const std::uint16_t* plain, std::size_t count, std::uint32_t* down)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        down[i] += std::uint32_t{plain[i]} << 8;
    }
}

// The first N bytes at p in a vector, the others 0.
template <std::size_t N> __m128i LoadBytes(const void* p)
{
    if constexpr (N == 16)
    {
        return _mm_loadu_si128(static_cast<const __m128i*>(p));
    }
    else
    {
        alignas(16) std::uint8_t bytes[16] = {};
        std::memcpy(bytes, p, N);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    }
}

// Spans side by side: plain ones of one length (all but a last one have the step's), or one other span
// (length 0).
struct Run
{
    std::uint32_t span, spans, length;
};

std::vector<Run> Runs(const std::vector<Span>& spans)
{
    std::vector<Run> runs;
    for (std::uint32_t i = 0; i < spans.size(); ++i)
    {
        const std::uint32_t length = Plain(spans[i]) ? spans[i].last - spans[i].first + 1 : 0;
        if (length > 0 && !runs.empty() && runs.back().length == length)
        {
            ++runs.back().spans;
        }
        else
        {
            runs.push_back({i, 1, length});
        }
    }
    return runs;
}

// The sums of plain spans side by side, kept in the column sums' own lanes: with rows of weight 256 only,
// 16-bit lanes hold at most 257 x 255 (the bound that keeps the weighted sums within 32 bits).
template <std::uint32_t Bytes, class T>
void SumPlainSpans(const T* column, const Run& run, int shift, std::uint32_t* sums)
{
    for (std::uint32_t s = 0; s < run.spans; ++s, sums += 4)
    {
        if constexpr (std::is_same_v<T, std::uint16_t>)
        {
            // The lanes of two pixels are added at a time as one vector, then the second pixel's onto the
            // first's, and widened to 32 bits once; lanes past the pixel's hold other sums and are not read.
            __m128i pairs = _mm_setzero_si128();
            std::uint32_t x = 0;
            for (; x + 2 <= run.length; x += 2, column += 2 * Bytes)
            {
                pairs = _mm_add_epi16(pairs, LoadBytes<4 * Bytes>(column));
            }
            __m128i lanes = _mm_add_epi16(pairs, _mm_srli_si128(pairs, 2 * Bytes));
            if (x < run.length)
            {
                lanes = _mm_add_epi16(lanes, LoadBytes<2 * Bytes>(column));
                column += Bytes;
            }
            const __m128i wide = _mm_unpacklo_epi16(lanes, _mm_setzero_si128());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), _mm_sll_epi32(wide, _mm_cvtsi32_si128(shift)));
        }
        else
        {
            std::uint32_t lanes[4] = {};
            for (std::uint32_t x = 0; x < run.length; ++x, column += Bytes)
            {
                for (std::uint32_t b = 0; b < Bytes; ++b)
                {
                    lanes[b] += column[b];
                }
            }
            for (std::uint32_t b = 0; b < 4; ++b)
            {
                sums[b] = lanes[b] << shift;
            }
        }
    }
}

// Sums the column sums across each span into the four lanes (bytes) of each target column, shifted left by
// `scale`; inner columns, and every column of a plain span, weigh 256: they are summed plainly and scaled
// once.
template <std::uint32_t Bytes, class T>
void SumRunAcross(const T* down, const std::vector<Span>& columns, const Run& run, int scale, std::uint32_t* sums)
{
    const Span& span = columns[run.span];
    const T* column = down + std::size_t{span.first} * Bytes;
    if (run.length > 0)
    {
        SumPlainSpans<Bytes>(column, run, 8 + scale, sums);
        return;
    }
    std::uint32_t edges[4] = {};
    std::uint32_t inner[4] = {};
    for (std::uint32_t b = 0; b < Bytes; ++b)
    {
        edges[b] = column[b] * span.firstWeight;
    }
    for (std::uint32_t x = span.first + 1; x < span.last; ++x)
    {
        column += Bytes;
        for (std::uint32_t b = 0; b < Bytes; ++b)
        {
            inner[b] += column[b];
        }
    }
    if (span.last > span.first)
    {
        column = down + std::size_t{span.last} * Bytes;
        for (std::uint32_t b = 0; b < Bytes; ++b)
        {
            edges[b] += column[b] * span.lastWeight;
        }
    }
    for (std::uint32_t b = 0; b < 4; ++b)
    {
        sums[b] = (edges[b] + (inner[b] << 8)) << scale;
    }
}

// The same over every run of a row.
template <std::uint32_t Bytes, class T>
void SumAcross(const T* down, const std::vector<Span>& columns, const std::vector<Run>& runs, int scale,
               std::uint32_t* sums)
{
    for (const Run& run : runs)
    {
        SumRunAcross<Bytes>(down, columns, run, scale, sums);
        sums += 4 * run.spans;
    }
}

// Writes the target pixels of a run of plain spans straight from the plain sums of 4-byte pixels: the
// lanes of a span add up in 16 bits while 255 x span length x rows stays within them, two pixels' lanes
// to a vector, and each lane, shifted, is cut to its byte as the lane sums would be.
// Length is the spans' length where a constant (0: the run's), so that the common ones unroll.
template <std::uint32_t Length>
void WritePlainRunOf(const std::uint16_t* plain, const Run& run, std::uint32_t first, int shift, std::uint8_t* out)
{
    const std::uint32_t length = Length ? Length : run.length;
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i byte = _mm_set1_epi16(0xFF);
    const std::uint16_t* column = plain + std::size_t{first} * 4;
    const auto spanLanes = [&]
    {
        __m128i pairs = _mm_setzero_si128();
        std::uint32_t x = 0;
        for (; x + 2 <= length; x += 2, column += 8)
        {
            pairs = _mm_add_epi16(pairs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(column)));
        }
        __m128i lanes = _mm_add_epi16(pairs, _mm_unpackhi_epi64(pairs, pairs));
        if (x < length)
        {
            lanes = _mm_add_epi16(lanes, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column)));
            column += 4;
        }
        return _mm_and_si128(_mm_srl_epi16(lanes, count), byte);
    };
    std::uint32_t s = 0;
    for (; s + 2 <= run.spans; s += 2, out += 8)
    {
        const __m128i a = spanLanes();
        const __m128i b = spanLanes();
        const __m128i both = _mm_unpacklo_epi64(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(both, both));
    }
    if (s < run.spans)
    {
        const __m128i a = spanLanes();
        const int word = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
        std::memcpy(out, &word, sizeof word);
    }
}

void WritePlainRun(const std::uint16_t* plain, const Run& run, std::uint32_t first, int shift, std::uint8_t* out)
{
    switch (run.length)
    {
    case 2:
        WritePlainRunOf<2>(plain, run, first, shift, out);
        break;
    case 4:
        WritePlainRunOf<4>(plain, run, first, shift, out);
        break;
    case 8:
        WritePlainRunOf<8>(plain, run, first, shift, out);
        break;
    default:
        WritePlainRunOf<0>(plain, run, first, shift, out);
        break;
    }
}

// Calls `f` with the pixel size as a constant, so that pixel reads and writes are of a fixed size.
template <class F> void WithPixelBytes(std::uint32_t bytes, F f)
{
    switch (bytes)
    {
    case 1:
        f(std::integral_constant<std::uint32_t, 1>{});
        break;
    case 2:
        f(std::integral_constant<std::uint32_t, 2>{});
        break;
    case 3:
        f(std::integral_constant<std::uint32_t, 3>{});
        break;
    default:
        f(std::integral_constant<std::uint32_t, 4>{});
        break;
    }
}

// How a target row is written: each target channel's mask and shift and the lane of the sums it takes (an
// empty source channel has mask 0), the target's bits outside its masks, which are kept, and the divisor
// of the sums, a shift when a power of two.
struct TargetFormat
{
    std::uint32_t mask[4];
    std::uint32_t shift[4];
    int lane[4];
    std::uint32_t outside;
    std::uint64_t divisor;
    int divisorShift;
};

template <std::uint32_t Bytes, class Sum, class Divide>
void WriteRowBy(const Sum* sums, std::uint32_t width, const TargetFormat& format, Divide divide, std::uint8_t* out)
{
    // A copy: as far as the compiler knows, the byte stores below could change the caller's.
    const TargetFormat t = format;
    for (std::uint32_t tx = 0; tx < width; ++tx, out += Bytes, sums += 4)
    {
        std::uint32_t word = 0;
        std::memcpy(&word, out, Bytes);
        word &= t.outside;
        for (int k = 0; k < 4; ++k)
        {
            word |= static_cast<std::uint32_t>(divide(sums[t.lane[k]]) << t.shift[k]) & t.mask[k];
        }
        std::memcpy(out, &word, Bytes);
    }
}

// Each target byte is the sum of its lane shifted, cut to a byte as the masks would cut it.
template <std::uint32_t Bytes, class Sum>
void WriteBytes(const Sum* sums, std::uint32_t width, int shift, std::uint8_t* out)
{
    for (std::uint32_t tx = 0; tx < width; ++tx, out += Bytes, sums += 4)
    {
        for (std::uint32_t b = 0; b < Bytes; ++b)
        {
            out[b] = static_cast<std::uint8_t>(sums[b] >> shift);
        }
    }
}

// The 32 bytes at p (eight pixels) as 16-bit sums of the channels of pixels 0 and 1, 2 and 3, 4 and 5, 6 and
// 7: each pair's bytes of a channel put side by side and added as they widen.
__attribute__((target("avx2"))) inline __m256i PixelPairs(const std::uint8_t* p)
{
    const __m256i sideBySide = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                                                3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    return _mm256_maddubs_epi16(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), sideBySide), _mm256_set1_epi8(1));
}

// Four target pixels of 4 bytes from `rows` rows of plain spans of Length (2 or 4) columns, summed in
// registers: the pairs of pixels of each row added in 16-bit lanes (two rows a step, apart), for Length 4
// the pairs of pairs after, and each lane, shifted, cut to its byte as the lane sums would be.
// Rows is the row count where a constant (0: `rows`), so that the common square steps unroll.
template <std::uint32_t Length, std::uint32_t Rows>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
BoxFourOf(const std::uint8_t* line, std::uint64_t rowBytes, std::uint32_t rows, __m128i count, std::uint8_t* out)
{
    constexpr std::uint32_t Loads = Length / 2;
    rows = Rows ? Rows : rows;
    __m256i even[Loads];
    __m256i odd[Loads];
    for (std::uint32_t k = 0; k < Loads; ++k)
    {
        even[k] = odd[k] = _mm256_setzero_si256();
    }
    std::uint32_t r = 0;
    for (; r + 2 <= rows; r += 2, line += 2 * rowBytes)
    {
        for (std::uint32_t k = 0; k < Loads; ++k)
        {
            even[k] = _mm256_add_epi16(even[k], PixelPairs(line + 32 * k));
            odd[k] = _mm256_add_epi16(odd[k], PixelPairs(line + rowBytes + 32 * k));
        }
    }
    for (std::uint32_t k = 0; k < Loads; ++k)
    {
        if (r < rows)
        {
            even[k] = _mm256_add_epi16(even[k], PixelPairs(line + 32 * k));
        }
        even[k] = _mm256_add_epi16(even[k], odd[k]);
    }
    // Two vectors of two target pixels each, lanes 0-3 and 4-7.
    __m128i lanes[2];
    if constexpr (Length == 2)
    {
        lanes[0] = _mm256_castsi256_si128(even[0]);
        lanes[1] = _mm256_extracti128_si256(even[0], 1);
    }
    else
    {
        for (std::uint32_t k = 0; k < 2; ++k)
        {
            const __m256i quads = _mm256_add_epi16(even[k], _mm256_shuffle_epi32(even[k], 0x4E));
            lanes[k] = _mm_unpacklo_epi64(_mm256_castsi256_si128(quads), _mm256_extracti128_si256(quads, 1));
        }
    }
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i low = _mm_and_si128(_mm_srl_epi16(lanes[0], count), byte);
    const __m128i high = _mm_and_si128(_mm_srl_epi16(lanes[1], count), byte);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}

// The spans of a run of Length columns each, four at a time, the row holding `pixels` from the run's first;
// a last one to three spans too where the row holds four spans' pixels from them. Returns the spans written.
template <std::uint32_t Length, std::uint32_t Rows>
__attribute__((target("avx2"))) std::uint32_t BoxFours(const std::uint8_t* line, std::uint64_t rowBytes,
                                                       std::uint32_t rows, std::uint32_t spans, std::uint32_t pixels,
                                                       int shift, std::uint8_t* out)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    std::uint32_t s = 0;
    for (; s + 4 <= spans; s += 4, line += 16 * Length, out += 16)
    {
        BoxFourOf<Length, Rows>(line, rowBytes, rows, count, out);
    }
    if (s < spans && (s + 4) * Length <= pixels)
    {
        std::uint8_t four[16];
        BoxFourOf<Length, Rows>(line, rowBytes, rows, count, four);
        std::memcpy(out, four, 4 * std::size_t{spans - s});
        s = spans;
    }
    return s;
}

// A target row of 4-byte pixels, written byte for lane, from `rows` source rows of weight 256 from `first`:
// runs of plain spans of 2 or 4 columns are summed in registers; the others from their plain sums, which
// are taken over those spans' columns only, straight to the target's bytes where their sums fit 16-bit
// lanes, otherwise through their lane sums. The plain sums are scaled by 256 each way: their shift is the
// divisor's less 16.
void WritePlainRows(const std::uint8_t* first, std::uint64_t rowBytes, std::uint32_t rows,
                    const std::vector<Span>& columns, const std::vector<Run>& runs, int divisorShift,
                    std::uint16_t* plain, std::uint8_t* out)
{
    const int shift = divisorShift - 16;
    for (const Run& run : runs)
    {
        const bool fits = run.length > 0 && shift >= 0 && 255u * run.length * rows <= 0xFFFFu;
        const std::uint32_t column = columns[run.span].first;
        std::uint32_t done = 0;
        if (fits && g_hasAvx2 && (run.length == 2 || run.length == 4))
        {
            const auto fours = run.length == 2 ? (rows == 2 ? BoxFours<2, 2> : BoxFours<2, 0>)
                                               : (rows == 4 ? BoxFours<4, 4> : BoxFours<4, 0>);
            done = fours(first + std::uint64_t{column} * 4, rowBytes, rows, run.spans,
                         static_cast<std::uint32_t>(rowBytes / 4) - column, shift, out);
        }
        const Run rest{run.span + done, run.spans - done, run.length};
        out += 4 * done;
        if (rest.spans == 0)
        {
            continue;
        }
        const std::uint32_t from = columns[rest.span].first;
        const std::uint32_t to = columns[rest.span + rest.spans - 1].last + 1;
        SumRowsPlain(first + std::uint64_t{from} * 4, rowBytes, rows, std::size_t{to - from} * 4, plain + from * 4);
        if (fits)
        {
            WritePlainRun(plain, rest, from, shift, out);
            out += 4 * rest.spans;
            continue;
        }
        for (std::uint32_t s = 0; s < rest.spans; ++s, out += 4)
        {
            std::uint32_t sums[4];
            SumRunAcross<4>(plain, columns, Run{rest.span + s, 1, rest.length}, 8, sums);
            WriteBytes<4>(sums, 1, divisorShift, out);
        }
    }
}

// Whether the bytes can be written so: every target byte one whole channel taken from the lane of the same
// number, no two masks overlapping, and the divisor a shift.
bool ByteForLane(const TargetFormat& t, std::uint32_t bytes)
{
    // Overlapping masks would combine channels in a byte.
    std::uint32_t all = 0;
    int bits = 0;
    for (const std::uint32_t mask : t.mask)
    {
        all |= mask;
        bits += std::popcount(mask);
    }
    if (t.divisorShift < 0 || bits != std::popcount(all))
    {
        return false;
    }
    for (std::uint32_t b = 0; b < bytes; ++b)
    {
        bool found = false;
        for (int k = 0; k < 4; ++k)
        {
            found = found || (t.mask[k] == 0xFFu << (8 * b) && t.lane[k] == static_cast<int>(b));
        }
        if (!found)
        {
            return false;
        }
    }
    return true;
}

// Writes a target row from the four sums of each target column.
template <std::uint32_t Bytes, class Sum>
void WriteRow(const Sum* sums, std::uint32_t width, const TargetFormat& t, std::uint8_t* out)
{
    const int shift = t.divisorShift;
    const std::uint64_t divisor = t.divisor;
    if (shift >= 0)
    {
        WriteRowBy<Bytes>(
            sums, width, t, [shift](auto sum) { return sum >> shift; }, out);
    }
    else
    {
        WriteRowBy<Bytes>(
            sums, width, t, [divisor](auto sum) { return sum / divisor; }, out);
    }
}

std::uint8_t* Alloc(std::uint64_t bytes)
{
    return static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes ? bytes : 1));
}
} // namespace

void TEX_DeriveFormat(TEX_ImageInfo* info)
{
    info->width = info->headerWidth;
    info->height = info->headerHeight;
    for (const SubFormat& f : kSubFormats)
    {
        if (f.code == info->subFormat)
        {
            info->depth = info->targetDepth = f.depth;
            info->redMask = f.red;
            info->greenMask = f.green;
            info->blueMask = f.blue;
            info->alphaMask = f.alpha;
            return;
        }
    }
}

void TEX_FreeImage(TEX_ImageInfo* info)
{
    if (info->colourMapLength && info->colourMap)
    {
        MEM_Free(info->colourMap);
    }
    if (info->pixels)
    {
        MEM_Free(info->pixels);
    }
    if (info->secondPixels)
    {
        MEM_Free(info->secondPixels);
    }
    info->colourMap = nullptr;
    info->pixels = nullptr;
    info->secondPixels = nullptr;
}

std::uint32_t TEX_MipSide(std::uint32_t side, std::uint32_t level)
{
    for (std::uint32_t l = 0; l < level && side > 8; ++l)
    {
        side = std::max<std::uint32_t>(side / 2, 8);
    }
    return side;
}

std::uint64_t TEX_MipChainSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels)
{
    std::uint64_t total = 0;
    for (std::uint32_t level = 1; level <= levels; ++level)
    {
        const float bytes = static_cast<float>(TEX_MipSide(width, level)) *
                            static_cast<float>(TEX_MipSide(height, level)) * (static_cast<float>(depth) / 8.0f);
        total = static_cast<std::uint64_t>(static_cast<float>(total) + bytes);
    }
    return total;
}

std::uint64_t TEX_StoredImageSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  std::uint32_t blockBytes, std::uint32_t levels)
{
    const std::uint64_t image =
        blockBytes ? std::uint64_t{width / 4} * (height / 4) * blockBytes : std::uint64_t{width} * height * depth / 8;
    return image + TEX_MipChainSize(width, height, depth, levels);
}

bool TEX_DecodeRle(std::uint8_t* out, std::uint64_t outBytes, const std::uint8_t* in, std::uint64_t inBytes,
                   std::uint32_t pixelBytes)
{
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    while (written < outBytes)
    {
        if (read >= inBytes)
        {
            return false;
        }
        const std::uint8_t packet = in[read++];
        const std::uint64_t n = (packet & 0x7Fu) + 1;
        if (packet & 0x80)
        {
            if (inBytes - read < pixelBytes)
            {
                return false;
            }
            for (std::uint64_t i = 0; i < n && written < outBytes; ++i)
            {
                const std::uint64_t take = std::min<std::uint64_t>(pixelBytes, outBytes - written);
                std::memcpy(out + written, in + read, take);
                written += take;
            }
            read += pixelBytes;
            continue;
        }
        const std::uint64_t bytes = n * pixelBytes;
        if (inBytes - read < bytes)
        {
            return false;
        }
        const std::uint64_t take = std::min(bytes, outBytes - written);
        std::memcpy(out + written, in + read, take);
        written += take;
        read += bytes;
    }
    return true;
}

int TEX_ResizePow2(TEX_ImageInfo* info)
{
    std::uint32_t w = info->width;
    std::uint32_t h = info->height;
    const std::uint32_t tw = info->targetWidth;
    const std::uint32_t th = info->targetHeight;
    const std::uint32_t depth = info->targetDepth;
    if (!IsPow2(w) || !IsPow2(h) || !IsPow2(tw) || !IsPow2(th) || !info->pixels)
    {
        return 0;
    }
    if (depth != 32 && depth != 24 && depth != 8 && !(depth == 4 && w >= 2 && tw >= 2))
    {
        return 0;
    }
    if (std::uint64_t{tw} * th > std::uint64_t{w} * h)
    {
        const std::uint64_t size = RowBytes(std::max(w, tw), depth) * std::max(h, th);
        std::uint8_t* grown = Alloc(size);
        std::memcpy(grown, info->pixels, RowBytes(w, depth) * h);
        MEM_Free(info->pixels);
        info->pixels = grown;
    }
    std::uint8_t* p = info->pixels;
    for (; w > tw; w /= 2)
    {
        HalveWidth(p, w, h, depth);
    }
    for (; h > th; h /= 2)
    {
        HalveHeight(p, w, h, depth);
    }
    for (; w < tw; w *= 2)
    {
        DoubleWidth(p, w, h, depth);
    }
    for (; h < th; h *= 2)
    {
        DoubleHeight(p, w, h, depth);
    }
    info->width = static_cast<std::uint16_t>(w);
    info->height = static_cast<std::uint16_t>(h);
    return 1;
}

int TEX_Resample(const TEX_ImageInfo* source, TEX_ImageInfo* target)
{
    std::uint32_t stepX;
    std::uint32_t stepY;
    const std::vector<Span> columns = Spans(source->width, target->width, &stepX);
    const std::vector<Span> rows = Spans(source->height, target->height, &stepY);
    const std::uint32_t sourceBytes = source->depth / 8;
    const std::uint32_t targetBytes = target->targetDepth / 8;
    // A pixel is read and written as one 32-bit word.
    if (columns.empty() || rows.empty() || !source->pixels || sourceBytes == 0 || targetBytes == 0 || sourceBytes > 4 ||
        targetBytes > 4)
    {
        return 0;
    }
    if (!target->pixels)
    {
        target->pixels = Alloc(std::uint64_t{target->width} * target->height * targetBytes);
        std::memset(target->pixels, 0, std::uint64_t{target->width} * target->height * targetBytes);
    }
    const Channels channels = ChannelsOf(source, sourceBytes);
    TargetFormat format{{target->redMask, target->greenMask, target->blueMask, target->alphaMask},
                        {},
                        {},
                        0,
                        std::uint64_t{stepX} * stepY,
                        -1};
    format.outside = ~(format.mask[0] | format.mask[1] | format.mask[2] | format.mask[3]);
    for (int k = 0; k < 4; ++k)
    {
        format.shift[k] = Shift(format.mask[k]);
        format.lane[k] = std::max(channels.lane[k], 0);
        if (channels.lane[k] < 0)
        {
            format.mask[k] = 0;
        }
    }
    format.divisorShift = std::has_single_bit(format.divisor) ? std::countr_zero(format.divisor) : -1;
    const bool byteForLane = ByteForLane(format, targetBytes);
    const auto writeRow = [&](std::uint32_t ty, const auto* sums)
    {
        WithPixelBytes(targetBytes,
                       [&](auto bytes)
                       {
                           std::uint8_t* out = target->pixels + std::uint64_t{ty} * target->width * bytes;
                           if (byteForLane)
                           {
                               WriteBytes<bytes>(sums, target->width, format.divisorShift, out);
                           }
                           else
                           {
                               WriteRow<bytes>(sums, target->width, format, out);
                           }
                       });
    };
    const std::uint64_t rowBytes = std::uint64_t{source->width} * sourceBytes;
    // The box filter is separable: the integer sums equal those of weighting every source pixel by column x
    // row weight, whichever way round they are summed.
    const std::uint64_t rowTotal = LargestTotal(rows);
    if (channels.wholeBytes && 255 * LargestTotal(columns) * rowTotal <= UINT32_MAX && rowTotal <= 257 * 256)
    {
        std::vector<std::uint32_t> down(rowBytes);
        std::vector<std::uint16_t> plain(rowBytes);
        std::vector<std::uint32_t> sums(std::size_t{target->width} * 4);
        const std::vector<Run> runs = Runs(columns);
        for (std::uint32_t ty = 0; ty < target->height; ++ty)
        {
            const Span& r = rows[ty];
            // The rows of weight 256 are consecutive: all but a first and a last of other weights.
            const std::uint32_t plainFirst = r.firstWeight == 256 ? r.first : r.first + 1;
            const std::uint32_t plainEnd = r.last > r.first && r.lastWeight != 256 ? r.last : r.last + 1;
            // Rows of weight 256 only, into pixels of the same four bytes, skip the sums of whole rows.
            if (plainFirst == r.first && plainEnd == r.last + 1 && sourceBytes == 4 && targetBytes == 4 && byteForLane)
            {
                WritePlainRows(source->pixels + r.first * rowBytes, rowBytes, plainEnd - plainFirst, columns, runs,
                               format.divisorShift, plain.data(),
                               target->pixels + std::uint64_t{ty} * target->width * 4);
                continue;
            }
            bool weightedRows = false;
            const auto sumDown = [&](std::uint32_t sy)
            {
                SumDown(source->pixels + sy * rowBytes, rowBytes, Weight(r, sy), !weightedRows, down.data());
                weightedRows = true;
            };
            if (plainFirst > r.first)
            {
                sumDown(r.first);
            }
            if (plainEnd <= r.last)
            {
                sumDown(r.last);
            }
            if (plainEnd > plainFirst)
            {
                const std::uint8_t* first = source->pixels + plainFirst * rowBytes;
                SumRowsPlain(first, rowBytes, plainEnd - plainFirst, rowBytes, plain.data());
            }
            WithPixelBytes(sourceBytes,
                           [&](auto bytes)
                           {
                               // Only rows of weight 256: their plain sums are summed across, scaled by 256.
                               if (!weightedRows)
                               {
                                   SumAcross<bytes>(plain.data(), columns, runs, 8, sums.data());
                                   return;
                               }
                               if (plainEnd > plainFirst)
                               {
                                   AddPlain(plain.data(), rowBytes, down.data());
                               }
                               SumAcross<bytes>(down.data(), columns, runs, 0, sums.data());
                           });
            writeRow(ty, sums.data());
        }
        return 1;
    }
    // Otherwise each source row of a target row is filtered across and added with its row weight, in
    // 64-bit sums.
    std::vector<std::uint64_t> sums(std::size_t{target->width} * 4);
    for (std::uint32_t ty = 0; ty < target->height; ++ty)
    {
        const Span& r = rows[ty];
        for (std::uint32_t sy = r.first; sy <= r.last; ++sy)
        {
            const std::uint8_t* line = source->pixels + sy * rowBytes;
            WithPixelBytes(
                sourceBytes,
                [&](auto bytes)
                {
                    // Whole bytes are summed in vector lanes only where a pixel has 3 or 4.
                    if (bytes >= 3 && channels.wholeBytes)
                    {
                        AddRowOf<bytes, bytes >= 3>(line, columns, channels, Weight(r, sy), sy == r.first, sums.data());
                    }
                    else
                    {
                        AddRowOf<bytes, false>(line, columns, channels, Weight(r, sy), sy == r.first, sums.data());
                    }
                });
        }
        writeRow(ty, sums.data());
    }
    return 1;
}

int TEX_ResizeNearest(const TEX_ImageInfo* source, TEX_ImageInfo* target)
{
    return TEX_ResizeNearestRows(source->pixels, source->width, source->height, std::uint64_t{source->width} * 4,
                                 target);
}

int TEX_ResizeNearestRows(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint64_t pitch,
                          TEX_ImageInfo* target)
{
    if (target->width > 1024 || !pixels || !target->pixels || target->width == 0 || target->height == 0)
    {
        return 0;
    }
    std::uint32_t columns[1024];
    const float stepX = static_cast<float>(width) / static_cast<float>(target->width);
    float x = 0.0f;
    for (std::uint32_t i = 0; i < target->width; ++i, x += stepX)
    {
        columns[i] = std::min<std::uint32_t>(static_cast<std::uint32_t>(x), width - 1u);
    }
    const float stepY = static_cast<float>(height) / static_cast<float>(target->height);
    float y = 0.0f;
    auto* out = reinterpret_cast<std::uint32_t*>(target->pixels);
    for (std::uint32_t row = 0; row < target->height; ++row, y += stepY)
    {
        const std::uint32_t sourceRow = std::min<std::uint32_t>(static_cast<std::uint32_t>(y), height - 1u);
        const auto* in = reinterpret_cast<const std::uint32_t*>(pixels + sourceRow * pitch);
        for (std::uint32_t i = 0; i < target->width; ++i)
        {
            out[std::uint64_t{row} * target->width + i] = in[columns[i]];
        }
    }
    return 1;
}

namespace
{
// The loop the compiler vectorises for the AVX2 build and leaves plain for the other.
[[gnu::always_inline]] inline void SwapRedBlueWords(std::uint8_t* pixels, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t w;
        std::memcpy(&w, pixels + 4 * std::uint64_t{i}, 4);
        w = (w & 0xFF00FF00u) | (w >> 16 & 0xFFu) | (w & 0xFFu) << 16;
        std::memcpy(pixels + 4 * std::uint64_t{i}, &w, 4);
    }
}

__attribute__((target("avx2"))) void SwapRedBlueAvx2(std::uint8_t* pixels, std::uint32_t count)
{
    SwapRedBlueWords(pixels, count);
}
} // namespace

void TEX_SwapRedBlue(std::uint8_t* pixels, std::uint32_t count)
{
    if (g_hasAvx2)
    {
        SwapRedBlueAvx2(pixels, count);
    }
    else
    {
        SwapRedBlueWords(pixels, count);
    }
}

namespace
{
// Four 3-byte pixels to four words: byte order b2 b1 b0 (ARGB) or b0 b1 b2, alpha from the OR.
__attribute__((target("ssse3"))) __m128i WidenFour(__m128i in, __m128i shuffle)
{
    return _mm_or_si128(_mm_shuffle_epi8(in, shuffle), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Sixteen pixels per step from the end backwards: all 48 source bytes are loaded (the last load reads 4
// bytes beyond them, inside the 4-byte-per-pixel buffer) before the 64 bytes are stored.
__attribute__((target("ssse3"))) std::uint32_t WidenBlocks(std::uint8_t* pixels, std::uint32_t count, bool argb)
{
    const __m128i shuffle = argb ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                 : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::uint32_t i = count;
    while (i >= 16)
    {
        i -= 16;
        const std::uint8_t* in = pixels + 3 * std::uint64_t{i};
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 24));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 36));
        auto* out = reinterpret_cast<__m128i*>(pixels + 4 * std::uint64_t{i});
        _mm_storeu_si128(out + 3, WidenFour(d, shuffle));
        _mm_storeu_si128(out + 2, WidenFour(c, shuffle));
        _mm_storeu_si128(out + 1, WidenFour(b, shuffle));
        _mm_storeu_si128(out, WidenFour(a, shuffle));
    }
    return i;
}
} // namespace

// From the end backwards, so that it runs in place: a pixel's 4 bytes start at or after its 3 bytes and
// never reach the pixels still to be read.
void TEX_Widen24To32(std::uint8_t* pixels, std::uint32_t count, bool argb)
{
    std::uint32_t i = __builtin_cpu_supports("ssse3") ? WidenBlocks(pixels, count, argb) : count;
    while (i-- > 0)
    {
        const std::uint8_t b0 = pixels[3 * std::uint64_t{i}];
        const std::uint8_t b1 = pixels[3 * std::uint64_t{i} + 1];
        const std::uint8_t b2 = pixels[3 * std::uint64_t{i} + 2];
        std::uint8_t* out = pixels + 4 * std::uint64_t{i};
        out[0] = argb ? b2 : b0;
        out[1] = b1;
        out[2] = argb ? b0 : b2;
        out[3] = 0xFF;
    }
}

void TEX_Unpack4To8(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width, std::uint32_t height)
{
    if (!out || !in)
    {
        return;
    }
    const std::uint64_t bytes = std::uint64_t{width} * height / 2;
    for (std::uint64_t i = 0; i < bytes; ++i)
    {
        out[2 * i] = in[i] >> 4;
        out[2 * i + 1] = in[i] & 0xF;
    }
}

std::uint32_t TEX_NextPow2(std::uint32_t n)
{
    std::uint32_t r = 1;
    for (int k = 0; k < 30 && r < n; ++k)
    {
        r <<= 1;
    }
    return r;
}
