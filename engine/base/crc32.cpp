#include "engine/base/crc32.h"

#include <cstring>
#include <immintrin.h>

constinit Crc32Table g_Crc32Table;

namespace
{
#define CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

CLMUL_TARGET inline __m128i Load(const std::uint8_t* q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x folded forward by the distance that k encodes, then xored into next.
CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// The folding constants: x^n mod P, bit-reflected and shifted left once, as the reflected domain wants
// them. Folding a 128-bit lane forward over d bits multiplies its low half by K(d + 32) and its high half
// by K(d - 32).
constexpr std::uint64_t K(int n)
{
    std::uint32_t r = 1;
    for (int i = 0; i < n; ++i)
    {
        r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    std::uint32_t reflected = 0;
    for (int b = 0; b < 32; ++b)
    {
        reflected |= ((r >> b) & 1u) << (31 - b);
    }
    return std::uint64_t{reflected} << 1;
}
static_assert(K(544) == 0x0154442bd4 && K(480) == 0x01c6e41596 && K(160) == 0x01751997d0 && K(96) == 0x00ccaa009e &&
              K(64) == 0x0163cd6124);

// Folds the remaining 16-byte blocks into x, then reduces it to the 32-bit register. n is a multiple of 16.
CLMUL_TARGET std::uint32_t FinishFold(__m128i x1, const std::uint8_t* p, std::size_t n)
{
    alignas(16) static constexpr std::uint64_t k3k4[2] = {K(160), K(96)};
    alignas(16) static constexpr std::uint64_t k5k0[2] = {K(64), 0};
    alignas(16) static constexpr std::uint64_t poly[2] = {0x01db710641, 0x01f7011641};

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    while (n >= 16)
    {
        x1 = Fold(x1, k, Load(p));
        p += 16;
        n -= 16;
    }

    // 128 bits to 64.
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x00), x2);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

// Folding with carry-less multiplication (Gopal et al., "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", Intel 2009), in the bit-reflected domain of 0x04C11DB7, four 128-bit lanes
// at a time. Takes and returns the raw register; n is at least 64 and a multiple of 16.
CLMUL_TARGET std::uint32_t FoldClmul(const std::uint8_t* p, std::size_t n, std::uint32_t h)
{
    alignas(16) static constexpr std::uint64_t k1k2[2] = {K(544), K(480)};
    alignas(16) static constexpr std::uint64_t k3k4[2] = {K(160), K(96)};

    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(h)));
    __m128i x2 = Load(p + 16);
    __m128i x3 = Load(p + 32);
    __m128i x4 = Load(p + 48);
    p += 64;
    n -= 64;

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    while (n >= 64)
    {
        x1 = Fold(x1, k, Load(p));
        x2 = Fold(x2, k, Load(p + 16));
        x3 = Fold(x3, k, Load(p + 32));
        x4 = Fold(x4, k, Load(p + 48));
        p += 64;
        n -= 64;
    }

    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    return FinishFold(x1, p, n);
}

#define WIDE_CLMUL_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

// The constants of a fold over D bits in every 128-bit lane.
template <int D> WIDE_CLMUL_TARGET inline __m512i WideK()
{
    constexpr std::uint64_t lo = K(D + 32);
    constexpr std::uint64_t hi = K(D - 32);
    alignas(64) static constexpr std::uint64_t k[8] = {lo, hi, lo, hi, lo, hi, lo, hi};
    return _mm512_load_si512(k);
}

WIDE_CLMUL_TARGET inline __m512i FoldWide(__m512i x, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                     0x96);
}

// The same folding over 512-bit registers: eight of them, 512 bytes a turn, over long runs, so that more
// multiplications are in flight than one register's chain allows; then four, 256 bytes a turn. n is at
// least 256 and a multiple of 16.
WIDE_CLMUL_TARGET std::uint32_t FoldWideClmul(const std::uint8_t* p, std::size_t n, std::uint32_t h)
{
    __m512i z0 =
        _mm512_xor_si512(_mm512_loadu_si512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(h))));
    __m512i z1 = _mm512_loadu_si512(p + 64);
    __m512i z2 = _mm512_loadu_si512(p + 128);
    __m512i z3 = _mm512_loadu_si512(p + 192);
    p += 256;
    n -= 256;

    const __m512i k2048 = WideK<2048>();
    if (n >= 1024)
    {
        __m512i z4 = _mm512_loadu_si512(p);
        __m512i z5 = _mm512_loadu_si512(p + 64);
        __m512i z6 = _mm512_loadu_si512(p + 128);
        __m512i z7 = _mm512_loadu_si512(p + 192);
        p += 256;
        n -= 256;
        const __m512i k4096 = WideK<4096>();
        while (n >= 512)
        {
            z0 = FoldWide(z0, k4096, _mm512_loadu_si512(p));
            z1 = FoldWide(z1, k4096, _mm512_loadu_si512(p + 64));
            z2 = FoldWide(z2, k4096, _mm512_loadu_si512(p + 128));
            z3 = FoldWide(z3, k4096, _mm512_loadu_si512(p + 192));
            z4 = FoldWide(z4, k4096, _mm512_loadu_si512(p + 256));
            z5 = FoldWide(z5, k4096, _mm512_loadu_si512(p + 320));
            z6 = FoldWide(z6, k4096, _mm512_loadu_si512(p + 384));
            z7 = FoldWide(z7, k4096, _mm512_loadu_si512(p + 448));
            p += 512;
            n -= 512;
        }
        // The first four onto the second four, 256 bytes on.
        z0 = FoldWide(z0, k2048, z4);
        z1 = FoldWide(z1, k2048, z5);
        z2 = FoldWide(z2, k2048, z6);
        z3 = FoldWide(z3, k2048, z7);
    }
    while (n >= 256)
    {
        z0 = FoldWide(z0, k2048, _mm512_loadu_si512(p));
        z1 = FoldWide(z1, k2048, _mm512_loadu_si512(p + 64));
        z2 = FoldWide(z2, k2048, _mm512_loadu_si512(p + 128));
        z3 = FoldWide(z3, k2048, _mm512_loadu_si512(p + 192));
        p += 256;
        n -= 256;
    }

    const __m512i k512 = WideK<512>();
    z0 = FoldWide(z0, k512, z1);
    z0 = FoldWide(z0, k512, z2);
    z0 = FoldWide(z0, k512, z3);
    while (n >= 64)
    {
        z0 = FoldWide(z0, k512, _mm512_loadu_si512(p));
        p += 64;
        n -= 64;
    }

    // The four lanes to one: the first three folded over 384, 256 and 128 bits onto the last.
    alignas(64) static constexpr std::uint64_t lanes[8] = {K(416), K(352), K(288), K(224), K(160), K(96), 0, 0};
    const __m512i kLanes = _mm512_load_si512(lanes);
    const __m512i folded =
        _mm512_xor_si512(_mm512_clmulepi64_epi128(z0, kLanes, 0x00), _mm512_clmulepi64_epi128(z0, kLanes, 0x11));
    // The masked extractions: the plain ones trip the compiler's uninitialised-value warning.
    const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, folded, 0),
                                            _mm512_maskz_extracti64x4_epi64(0xF, folded, 1));
    const __m128i x = _mm_ternarylogic_epi64(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1),
                                             _mm512_maskz_extracti32x4_epi32(0xF, z0, 3), 0x96);
    return FinishFold(x, p, n);
}

const bool g_hasClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
const bool g_hasWideClmul = g_hasClmul && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("vpclmulqdq");
} // namespace

std::uint32_t Crc32Table::Update(const void* data, std::size_t n) const
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t h = 0xFFFFFFFFu;
    if (g_hasWideClmul && n >= 512)
    {
        // The wide kernel's loads are cheapest on whole cache lines: the bytes before the first go by table.
        const std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(p) % 64) % 64;
        h = UpdateByTable(h, p, head);
        p += head;
        n -= head;
        const std::size_t bulk = n & ~std::size_t{15};
        h = FoldWideClmul(p, bulk, h);
        p += bulk;
        n -= bulk;
    }
    else if (g_hasClmul && n >= 64)
    {
        const std::size_t bulk = n & ~std::size_t{15};
        h = FoldClmul(p, bulk, h);
        p += bulk;
        n -= bulk;
    }
    return UpdateByTable(h, p, n);
}

std::uint32_t Crc32Table::UpdateByTable(std::uint32_t h, const std::uint8_t* p, std::size_t n) const
{
    const auto& t = m_table;
    while (n >= 8)
    {
        std::uint32_t lo;
        std::uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= h;
        h = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
    {
        h = t[0][(h ^ *p++) & 0xFF] ^ (h >> 8);
    }
    return h;
}
