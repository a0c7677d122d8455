/*
 * Generates animated water and fire, each from two cell buffers as large as the texture and a
 * palette of 256 colours. Water is a height field: the drop step pushes small blocks of cells up
 * or down, the update spreads them as waves, and the slope between neighbouring cells picks the
 * colour. Fire averages and moves the heat already in its buffers, and a cell's heat picks the
 * colour directly. Both swap or rewrite the buffers on each update, so first and second change
 * roles and pointers to them should not be kept. The drop counter and the two wandering drops are
 * shared by the water textures.
 */
#include "engine/display/texwaterfire.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/saturate.h"
#include "engine/display/dyntexture.h"
#include "engine/display/partshared.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
// The drop step's state, shared by every water texture.
struct Wanderer
{
    float angle;
    float x;
    float y;
};
std::uint32_t g_dropCalls = 0;
Wanderer g_wanderers[2] = {};

void* Zeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

// The state comes from zeroed memory without a constructor, so it must stay a plain struct, and a
// field not set here or by the init starts at zero. cellSize must be the size of the cells that
// first points to.
template <class State> State* NewState(std::int32_t width, std::int32_t height, std::size_t cellSize)
{
    auto* state = static_cast<State*>(Zeroed(sizeof(State)));
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    state->width = width;
    state->height = height;
    using Cell = std::remove_pointer_t<decltype(state->first)>;
    state->first = static_cast<Cell*>(Zeroed(cells * cellSize));
    state->second = static_cast<Cell*>(Zeroed(cells * cellSize));
    return state;
}

// The cells that both the state and the texture's pixels hold.
std::int32_t PixelCells(const TEX_DynamicTexture* texture, std::int32_t width, std::int32_t height)
{
    if (!texture->pixels)
    {
        return 0;
    }
    // The smaller of the two counts keeps the drawing loops inside both the state's buffers and
    // the texture's pixels.
    return std::min(width * height, static_cast<std::int32_t>(texture->width) * texture->height);
}

std::uint32_t WanderedCoordinate(float position, std::int32_t size)
{
    // A negative position wraps through unsigned arithmetic: -1 with size 100 becomes 4294967295 %
    // 100 = 95, then is cut to 92. The cut leaves room for the two cells a drop reaches beyond its
    // coordinate.
    const auto wrapped = static_cast<std::uint32_t>(MATH_SaturateToInt(position)) % static_cast<std::uint32_t>(size);
    return std::min(wrapped, static_cast<std::uint32_t>(size - 8));
}

// Adds the amplitude to a block of 2 x 2 cells, one row below y. Both buffers get it, so the
// height changes in the last two steps alike and the drop starts with no speed of its own.
void AddDrop(TEX_WaterState* state, std::uint32_t x, std::uint32_t y, std::int16_t amplitude)
{
    const std::int32_t w = state->width;
    for (const std::uint32_t row : {y + 1, y + 2})
    {
        for (const std::uint32_t column : {x, x + 1})
        {
            const std::size_t cell = row * static_cast<std::uint32_t>(w) + column;
            state->first[cell] = static_cast<std::int16_t>(state->first[cell] + amplitude);
            state->second[cell] = static_cast<std::int16_t>(state->second[cell] + amplitude);
        }
    }
}
} // namespace

void* TEX_WaterInit(const std::uint8_t*, std::uint32_t, std::int32_t width, std::int32_t height)
{
    if (width <= 8 || height <= 8)
    {
        return nullptr;
    }
    auto* state = NewState<TEX_WaterState>(width, height, sizeof(std::int16_t));
    std::memcpy(state->colours, TEX_WaterColours(), sizeof state->colours);
    return state;
}

const std::uint32_t* TEX_WaterColours()
{
    struct Table
    {
        std::uint32_t colours[256];
        Table()
        {
            for (int n = 0; n < 256; ++n)
            {
                // The angle runs through 4 pi over the table, so the absolute sine peaks four
                // times. Entry 128, the flat slope, gets nearly nothing and entry 160 the full 255
                // in the top byte; only entries above 128 also get the three lower bytes, with the
                // fourth power keeping them near the peaks.
                const float s = std::fabs(std::sin(static_cast<float>(n) * 12.566371f / 256.0f));
                std::uint32_t colour = static_cast<std::uint32_t>(s * 255.0f) << 24;
                if (n > 128)
                {
                    const auto low = static_cast<std::uint32_t>(s * s * s * s * 128.0f);
                    colour |= low << 16 | low << 8 | low;
                }
                colours[n] = colour;
            }
        }
    };
    static const Table table;
    return table.colours;
}

void TEX_WaterDrops(TEX_DynamicTexture* texture)
{
    auto* state = static_cast<TEX_WaterState*>(texture->state);
    if (!state)
    {
        return;
    }
    const std::int32_t w = state->width;
    const std::int32_t h = state->height;
    ++g_dropCalls;
    const int speed = crt_rand() % 100;
    std::uint32_t xs[4];
    std::uint32_t ys[4];
    for (int i = 0; i < 2; ++i)
    {
        // The init refuses sides of 8 or less, so the divisor is at least 1. The result lies in
        // 4..w-5, which keeps the whole drop off the border.
        xs[i] = static_cast<std::uint32_t>(crt_rand() % (w - 8) + 4);
        ys[i] = static_cast<std::uint32_t>(crt_rand() % (h - 8) + 4);
    }
    for (int i = 2; i < 4; ++i)
    {
        Wanderer& drop = g_wanderers[3 - i];
        // The heading turns by -0.245 to 0.25 radians a call, and the step is at most 1.98 cells.
        // Each water texture's call moves the same two wanderers on.
        drop.angle += static_cast<float>(50 - crt_rand() % 100) / 200.0f;
        drop.x += std::sin(drop.angle) * static_cast<float>(speed) * 0.02f;
        drop.y += std::cos(drop.angle) * static_cast<float>(speed) * 0.02f;
        xs[i] = WanderedCoordinate(drop.x, w);
        ys[i] = WanderedCoordinate(drop.y, h);
    }
    // The strength swings between -200 and 200, with a full cycle about every 31 calls, so drops
    // alternately raise and lower the water.
    const auto amplitude =
        static_cast<std::int16_t>(MATH_SaturateToInt(std::sin(static_cast<float>(g_dropCalls) * 0.2f) * 200.0f));
    for (int i = 0; i < 4; ++i)
    {
        AddDrop(state, xs[i], ys[i], amplitude);
    }
}

std::int32_t TEX_WaterUpdate(TEX_DynamicTexture* texture)
{
    auto* state = static_cast<TEX_WaterState*>(texture->state);
    if (!state)
    {
        return 0;
    }
    const std::int32_t w = state->width;
    const std::int32_t h = state->height;
    std::int16_t* a = state->first;
    std::int16_t* b = state->second;
    const auto rowBytes = static_cast<std::size_t>(w) * sizeof(std::int16_t);
    for (std::int16_t* buffer : {a, b})
    {
        std::memset(buffer, 0, rowBytes);
        std::memset(buffer + static_cast<std::ptrdiff_t>(h - 1) * w, 0, rowBytes);
    }
    for (std::int32_t y = 1; y < h - 1; ++y)
    {
        const std::int32_t row = y * w;
        for (std::int32_t x = 1; x < w - 1; ++x)
        {
            const std::int32_t i = row + x;
            // The wave step: half the sum of the four neighbours in the newer buffer, minus the
            // cell's value in the older one, which is overwritten. With neighbours of 100 each and
            // an old value of 50 the result is 150. The shift by 8 then damps it slightly, and the
            // clamp keeps it well within 16 bits.
            std::int32_t v = ((b[i - 1] + b[i + 1] + b[i - w] + b[i + w]) >> 1) - a[i];
            v -= v >> 8;
            a[i] = static_cast<std::int16_t>(std::clamp(v, -8192, 8192));
        }
        a[row] = b[row] = 0;
        a[row + w - 1] = b[row + w - 1] = 0;
    }
    const std::int32_t cells = w * h;
    for (std::int16_t* buffer : {a, b})
    {
        for (std::int32_t i = 0; i < cells; ++i)
        {
            // Both buffers fade by about 1/64: 640 becomes 630. The shift rounds down, so -1 goes
            // to 0 while values from 0 to 63 stay as they are.
            buffer[i] = static_cast<std::int16_t>(buffer[i] - (buffer[i] >> 6));
        }
    }
    // second now holds the newest heights and first the step before, which is drawn here and
    // overwritten by the next update.
    std::swap(state->first, state->second);
    const std::int16_t* heights = state->first;
    const std::int32_t pixels = PixelCells(texture, w, h);
    for (std::int32_t i = 0; i < pixels; ++i)
    {
        // At a row's end the right neighbour is the next row's first cell, which the border
        // clearing holds at zero.
        const std::int32_t right = i + 1 < cells ? heights[i + 1] : 0;
        // The narrowing to 8 bits wraps steep slopes, so the index always stays within 0..255.
        const auto slope = static_cast<std::int8_t>((heights[i] - right) >> 6);
        texture->pixels[i] = state->colours[slope + 128];
    }
    return 1;
}

void* TEX_FireInit(const std::uint8_t*, std::uint32_t, std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        return nullptr;
    }
    auto* state = NewState<TEX_FireState>(width, height, sizeof(std::uint8_t));
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t colour = 0;
        if (i < 64)
        {
            // Heat 10 gives 0x28282800. The lowest byte fills up over the next quarter, the third
            // is solid, and the last fades all four bytes from 252 to 0.
            colour = (4 * i) << 24 | (4 * i) << 16 | (4 * i) << 8;
        }
        else if (i < 128)
        {
            colour = 0xFFFFFF00u | (4 * (i - 64));
        }
        else if (i < 192)
        {
            colour = 0xFFFFFFFFu;
        }
        else
        {
            const std::uint32_t v = 4 * (255 - i);
            colour = v << 24 | v << 16 | v << 8 | v;
        }
        state->colours[i] = colour;
    }
    return state;
}

std::int32_t TEX_FireUpdate(TEX_DynamicTexture* texture)
{
    auto* state = static_cast<TEX_FireState*>(texture->state);
    if (!state)
    {
        return 0;
    }
    const std::int32_t w = state->width;
    const std::int32_t h = state->height;
    if (state->mode == 0)
    {
        std::uint8_t* a = state->first;
        const std::uint8_t* b = state->second;
        for (std::int32_t y = 1; y <= h - 4; ++y)
        {
            for (std::int32_t x = 1; x < w - 1; ++x)
            {
                const std::int32_t i = y * w + x;
                std::uint32_t v = (b[i - w] + b[i + w] + b[i - 1] + b[i + 1]) >> 2;
                v = static_cast<std::uint8_t>(v - (v >> 4));
                // The average loses a sixteenth, 200 becoming 188, and lands two rows further on.
                // Stopping at h - 4 keeps the write at or before row h - 2; rows 0 to 2 are never
                // written in this mode.
                a[i + 2 * w] = static_cast<std::uint8_t>(v);
            }
        }
        std::swap(state->first, state->second);
    }
    else if (state->mode == 1)
    {
        std::uint8_t* a = state->first;
        // Running from the end backwards, each cell reads earlier cells that this pass has not
        // changed yet. Stopping at 2 * w keeps the farthest read at index 0.
        for (std::int32_t t = w * h - 1; t >= 2 * w; --t)
        {
            a[t] = static_cast<std::uint8_t>((a[t - w] + a[t - w - 1] + a[t - w + 1] + a[t - 2 * w]) >> 2);
        }
    }
    const std::int32_t pixels = PixelCells(texture, w, h);
    for (std::int32_t i = 0; i < pixels; ++i)
    {
        texture->pixels[i] = state->colours[state->first[i]];
    }
    return 1;
}

void TEX_FreeTwoBuffers(TEX_DynamicTexture* texture)
{
    // Water and fire states both begin with their two buffers.
    if (auto* state = static_cast<std::uint8_t*>(texture->state))
    {
        void* buffers[2];
        // The copy works for either cell type, but relies on first and second staying the leading
        // members of both states.
        std::memcpy(buffers, state, sizeof buffers);
        MEM_Free(buffers[0]);
        MEM_Free(buffers[1]);
        MEM_Free(state);
    }
    texture->state = nullptr;
}

void TEX_ResetWaterDrops()
{
    g_dropCalls = 0;
    g_wanderers[0] = g_wanderers[1] = {};
}
