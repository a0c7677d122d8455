// Mip generation: each level is the 2 x 2 box average of the level above it, rounded to nearest.
#include "platform/d3dx.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A format as channels of whole bytes (signed for V8U8), or as packed 16-bit fields.
struct Layout
{
    // Step between neighbouring texels. FilterPacked works on 16-bit words, so a packed layout
    // must have 2 here.
    UINT bytesPerTexel;
    bool signedBytes;
    int packedBits[4]; // field widths from the lowest bit; 0: the texel is plain bytes
};

// Fills the layout for a format the filter can average and returns false for every other one,
// leaving the layout untouched. A new format needs its case here and, if it is neither whole bytes
// nor a 16-bit word of fields, a filter of its own.
bool LayoutOf(D3DFORMAT format, Layout* layout)
{
    switch (format)
    {
    // The unused byte of X8R8G8B8 is averaged like alpha, so both formats share one layout and the
    // fast path.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        *layout = {4, false, {0, 0, 0, 0}};
        return true;
    case D3DFMT_A8L8:
        *layout = {2, false, {0, 0, 0, 0}};
        return true;
    case D3DFMT_V8U8:
        *layout = {2, true, {0, 0, 0, 0}};
        return true;
    case D3DFMT_R5G6B5:
        *layout = {2, false, {5, 6, 5, 0}};
        return true;
    // The top bit of X1R5G5B5 is treated as a one-bit channel, as the alpha of A1R5G5B5 is.
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        *layout = {2, false, {5, 5, 5, 1}};
        return true;
    case D3DFMT_A4R4G4B4:
        *layout = {2, false, {4, 4, 4, 4}};
        return true;
    default:
        return false;
    }
}

// Integer division drops the fraction, so half the divisor is added to the magnitude first. A sum
// of 3 gives (3 + 2) / 4 = 1, and a sum of -3 gives -((3 + 2) / 4) = -1. Adding 2 to a negative
// sum directly would give -1 / 4 = 0 instead.
int Average(int a, int b, int c, int d)
{
    const int sum = a + b + c + d;
    // Round half away from zero so signed and unsigned channels behave alike.
    return sum >= 0 ? (sum + 2) / 4 : -((-sum + 2) / 4);
}

// Byte channels: one average per byte.
void FilterBytes(const Layout& layout, const BYTE* rowA, const BYTE* rowB, UINT x0, UINT x1, BYTE* out)
{
    const UINT size = layout.bytesPerTexel;
    for (UINT i = 0; i < size; ++i)
    {
        // Signed bytes must be widened as std::int8_t. The bytes 0xFF and 0x01 mean -1 and 1 and
        // should cancel out, but as unsigned values they would average towards 128.
        if (layout.signedBytes)
        {
            const int value = Average(std::int8_t(rowA[x0 * size + i]), std::int8_t(rowA[x1 * size + i]),
                                      std::int8_t(rowB[x0 * size + i]), std::int8_t(rowB[x1 * size + i]));
            out[i] = static_cast<BYTE>(static_cast<std::int8_t>(value));
        }
        else
        {
            out[i] = static_cast<BYTE>(
                (rowA[x0 * size + i] + rowA[x1 * size + i] + rowB[x0 * size + i] + rowB[x1 * size + i] + 2) / 4);
        }
    }
}

// Averages each bit field on its own. Averaging the whole 16-bit words would let the remainder of
// one channel spill into the channel below it.
void FilterPacked(const Layout& layout, const BYTE* rowA, const BYTE* rowB, UINT x0, UINT x1, BYTE* out)
{
    WORD texels[4];
    // Copying bytes makes no demand on the alignment of the rows and reads them without aliasing
    // them as words.
    std::memcpy(&texels[0], rowA + x0 * 2, 2);
    std::memcpy(&texels[1], rowA + x1 * 2, 2);
    std::memcpy(&texels[2], rowB + x0 * 2, 2);
    std::memcpy(&texels[3], rowB + x1 * 2, 2);
    WORD result = 0;
    int shift = 0;
    // The shift grows by each width passed: for R5G6B5 the fields start at bits 0, 5 and 11. Blue
    // values of 31, 31, 0 and 0 give (62 + 2) / 4 = 16. A one-bit alpha set in two of the four
    // texels gives (2 + 2) / 4 = 1, and set in one gives 0.
    for (int bits : layout.packedBits)
    {
        // A width of 0 ends the list, as after the three fields of R5G6B5.
        if (bits == 0)
        {
            break;
        }
        const int mask = (1 << bits) - 1;
        int sum = 0;
        for (WORD texel : texels)
        {
            sum += (texel >> shift) & mask;
        }
        // An average never exceeds the largest field value, so the shifted result cannot reach
        // into the next field.
        result = static_cast<WORD>(result | ((sum + 2) / 4) << shift);
        shift += bits;
    }
    std::memcpy(out, &result, 2);
}

// Four-byte texels halved in both directions: each output byte is the rounded average of its 2 x 2 source
// bytes. Two output texels per step with SSE2 (part of every x86-64 processor), the rest one by one.
void FilterFourByteRow(const BYTE* rowA, const BYTE* rowB, BYTE* out, UINT width)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    UINT x = 0;
    for (; x + 4 <= width; x += 4)
    {
        __m128i averages[2];
        // Each half turns 16 source bytes, four texels of both rows, into two output texels. Two
        // halves fill one 16-byte store.
        for (int half = 0; half < 2; ++half)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + x * 8 + half * 16));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + x * 8 + half * 16));
            const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
            // Channels are 16 bits wide here because four bytes plus the rounding 2 can reach
            // 1022. Shifted right by 2 that is 255 at most, so the pack to bytes below never has
            // to clip.
            averages[half] = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_packus_epi16(averages[0], averages[1]));
    }
    // Runs at most once, for two or three texels left over, and the loop after it takes the last
    // odd one. A width of 7 is done as 4 + 2 + 1.
    for (; x + 2 <= width; x += 2)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + x * 8));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + x * 8));
        // Columns summed: texels 0 and 1 in `low`, texels 2 and 3 in `high`, 16 bits a channel.
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        // Neighbours summed: (texel 0 + texel 1, texel 2 + texel 3).
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
        const __m128i average = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        // Stores only the low 8 bytes, the two finished texels, so nothing past the end of the row
        // is written.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x * 4), _mm_packus_epi16(average, zero));
    }
    for (; x < width; ++x)
    {
        const BYTE* a = rowA + x * 8;
        const BYTE* b = rowB + x * 8;
        for (UINT i = 0; i < 4; ++i)
        {
            out[x * 4 + i] = static_cast<BYTE>((a[i] + a[i + 4] + b[i] + b[i + 4] + 2) >> 2);
        }
    }
}

// The same, eight output texels a step, where the processor has AVX2.
__attribute__((target("avx2"))) void FilterFourByteRowAvx2(const BYTE* rowA, const BYTE* rowB, BYTE* out, UINT width)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i two = _mm256_set1_epi16(2);
    UINT x = 0;
    for (; x + 8 <= width; x += 8)
    {
        __m256i averages[2];
        for (int half = 0; half < 2; ++half)
        {
            // Each 128-bit lane works as the SSE2 step: four source texels to two.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowA + x * 8 + half * 32));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowB + x * 8 + half * 32));
            const __m256i low = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
            const __m256i high = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
            const __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(low, high), _mm256_unpackhi_epi64(low, high));
            averages[half] = _mm256_srli_epi16(_mm256_add_epi16(sum, two), 2);
        }
        // Packing works per lane (texels 0-1, 4-5 | 2-3, 6-7): put the quarters back in order.
        const __m256i packed = _mm256_packus_epi16(averages[0], averages[1]);
        // 0xD8 picks the 8-byte quarters 0, 2, 1, 3, which turns texels 0-1, 4-5, 2-3, 6-7 into
        // rising order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    // The remaining 0 to 7 texels go through the SSE2 version, with all three pointers moved past
    // what is done. Both versions round alike, so the seam does not show.
    FilterFourByteRow(rowA + x * 8, rowB + x * 8, out + x * 4, width - x);
}

// One level from the level above; a dimension already at 1 stays and reads its one row or column twice.
void FilterLevel(const Layout& layout, const BYTE* source, UINT sourceWidth, UINT sourceHeight, BYTE* target,
                 UINT width, UINT height)
{
    // Row offsets come from the width alone, so both levels must hold their rows without padding
    // between them.
    const std::size_t sourcePitch = std::size_t(sourceWidth) * layout.bytesPerTexel;
    const std::size_t pitch = std::size_t(width) * layout.bytesPerTexel;
    // The row filters read two source texels for each output texel without clamping, so the source
    // must be exactly twice as wide. A source of width 1 or of odd width takes the general loop.
    const bool fastPath =
        layout.packedBits[0] == 0 && !layout.signedBytes && layout.bytesPerTexel == 4 && sourceWidth == width * 2;
    // The processor is asked once, on the first call, and the answer is kept for all later levels.
    static const bool useAvx2 = __builtin_cpu_supports("avx2");
    for (UINT y = 0; y < height; ++y)
    {
        // Clamping to the last row makes a one-row source supply both rows. With height 1, y = 0
        // gives rows 0 and min(1, 0) = 0, so the average is taken over the two columns only.
        const BYTE* rowA = source + std::min(2 * y, sourceHeight - 1) * sourcePitch;
        const BYTE* rowB = source + std::min(2 * y + 1, sourceHeight - 1) * sourcePitch;
        BYTE* out = target + y * pitch;
        if (fastPath)
        {
            (useAvx2 ? FilterFourByteRowAvx2 : FilterFourByteRow)(rowA, rowB, out, width);
            continue;
        }
        for (UINT x = 0; x < width; ++x)
        {
            // An odd width loses its last column: going from 5 texels to 2, the pairs are columns
            // 0-1 and 2-3, and column 4 is not read.
            const UINT x0 = std::min(2 * x, sourceWidth - 1);
            const UINT x1 = std::min(2 * x + 1, sourceWidth - 1);
            if (layout.packedBits[0] != 0)
            {
                FilterPacked(layout, rowA, rowB, x0, x1, out + x * layout.bytesPerTexel);
            }
            else
            {
                FilterBytes(layout, rowA, rowB, x0, x1, out + x * layout.bytesPerTexel);
            }
        }
    }
}
} // namespace

// Rebuilds every level below sourceLevel, which itself stays as it is. A null base or another kind
// of texture makes the cast yield null and is refused with the other bad arguments before any
// level is touched. If sourceLevel is already the last, the loop does nothing and the call
// succeeds.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* base, const PALETTEENTRY* palette, UINT sourceLevel, DWORD filter)
{
    auto* texture = dynamic_cast<IDirect3DTexture9*>(base);
    D3DSURFACE_DESC top{};
    Layout layout{};
    if (!texture || (filter != D3DX_DEFAULT && filter != D3DX_FILTER_BOX) || sourceLevel == D3DX_DEFAULT ||
        sourceLevel >= texture->GetLevelCount() || FAILED(texture->GetLevelDesc(sourceLevel, &top)) ||
        !LayoutOf(top.Format, &layout))
    {
        return D3DERR_INVALIDCALL;
    }
    // Levels must go from large to small, because each pass reads the level the pass before it has
    // just written. The layout read from the top level serves them all, since the levels of a
    // texture share one format.
    for (UINT level = sourceLevel + 1; level < texture->GetLevelCount(); ++level)
    {
        D3DSURFACE_DESC above{};
        D3DSURFACE_DESC below{};
        texture->GetLevelDesc(level - 1, &above);
        texture->GetLevelDesc(level, &below);
        D3DLOCKED_RECT source{};
        D3DLOCKED_RECT target{};
        if (FAILED(texture->LockRect(level - 1, &source, nullptr, D3DLOCK_READONLY)))
        {
            return D3DERR_INVALIDCALL;
        }
        if (FAILED(texture->LockRect(level, &target, nullptr, 0)))
        {
            // The level above is already locked at this point and has to be released before
            // leaving.
            texture->UnlockRect(level - 1);
            return D3DERR_INVALIDCALL;
        }
        FilterLevel(layout, static_cast<const BYTE*>(source.pBits), above.Width, above.Height,
                    static_cast<BYTE*>(target.pBits), below.Width, below.Height);
        texture->UnlockRect(level);
        texture->UnlockRect(level - 1);
    }
    return D3D_OK;
}
