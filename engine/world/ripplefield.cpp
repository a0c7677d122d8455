/*
 * Animates water by stepping a damped wave over two height grids and colouring each cell by its
 * slope. RPL_Step writes the new heights over the older grid, swaps the two, shades the result and
 * tells the display driver that the image changed. RPL_ApplyWalls flattens cells of the current
 * grid, so it has to run before a step for that step to see the walls.
 */
#include "engine/world/ripplefield.h"

#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"
#include "engine/display/dyntexture.h"
#include "engine/display/texwaterfire.h"

#include <algorithm>
#include <utility>

namespace
{
// The mask fits the field when its rows are exactly its length and every column lies inside a row.
bool MaskFits(const RPL_RippleField& field)
{
    // For a field of height 2 and width 4, the bytes 2, 0, 3, 0 wall columns 0 and 3 of the first
    // row and none of the second.
    const std::uint8_t* mask = field.wallMask;
    std::uint32_t at = 0;
    for (std::uint32_t row = 0; row < field.height; ++row)
    {
        if (at >= field.wallMaskLength)
        {
            return false;
        }
        const std::uint32_t count = mask[at++];
        // Comparing with what is left, rather than adding to the position, cannot overflow.
        if (count > field.wallMaskLength - at)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (mask[at + i] >= field.width)
            {
                return false;
            }
        }
        at += count;
    }
    return at == field.wallMaskLength;
}

void ClearBorder(std::int16_t* grid, std::uint32_t width, std::uint32_t height)
{
    std::fill(grid, grid + width, 0);
    std::fill(grid + std::size_t{height - 1} * width, grid + std::size_t{height} * width, 0);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        grid[std::size_t{y} * width] = 0;
        grid[std::size_t{y} * width + width - 1] = 0;
    }
}
} // namespace

void RPL_ApplyWalls(RPL_RippleField* field)
{
    // The whole mask is checked first, so the writes below need no bounds checks of their own.
    if (!field->wallMask || !field->current || !MaskFits(*field))
    {
        return;
    }
    const std::uint8_t* mask = field->wallMask;
    std::uint32_t at = 0;
    for (std::uint32_t row = 0; row < field->height; ++row)
    {
        const std::uint32_t count = mask[at++];
        for (std::uint32_t i = 0; i < count; ++i)
        {
            field->current[std::size_t{row} * field->width + mask[at + i]] = 0;
        }
        at += count;
    }
}

void RPL_Step(RPL_RippleField* field)
{
    const std::uint32_t w = field->width;
    const std::uint32_t h = field->height;
    if (w == 0 || h == 0 || !field->current || !field->previous)
    {
        return;
    }
    // Flat borders in both grids let the inner loop read four neighbours without edge cases.
    ClearBorder(field->current, w, h);
    ClearBorder(field->previous, w, h);
    const std::int16_t* cur = field->current;
    std::int16_t* next = field->previous;
    for (std::uint32_t y = 1; y + 1 < h; ++y)
    {
        for (std::uint32_t x = 1; x + 1 < w; ++x)
        {
            const std::size_t i = std::size_t{y} * w + x;
            // Arithmetic shifts of signed values: they round towards minus infinity.
            std::int32_t v = ((cur[i - 1] + cur[i + 1] + cur[i - w] + cur[i + w]) >> 1) - next[i];
            // Damping takes off about 1/256: 1000 becomes 997 and -1000 becomes -996. Heights from
            // 0 to 255 lose nothing here.
            v -= v >> 8;
            next[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -RPL_MAX_HEIGHT, RPL_MAX_HEIGHT));
        }
    }
    std::swap(field->current, field->previous);
    // The wave has already moved on; only the picture is left out.
    if (!field->shade || !field->image)
    {
        return;
    }
    const std::int16_t* heights = field->current;
    // The shade byte is the slope + 128 (mod 256): the water textures' colours serve as the palette.
    const std::uint32_t* palette = TEX_WaterColours();
    for (std::uint32_t y = 0; y < h; ++y)
    {
        for (std::uint32_t x = 0; x < w; ++x)
        {
            const std::size_t i = std::size_t{y} * w + x;
            // The last column's right neighbour is the border, which is flat.
            const std::int32_t right = x + 1 < w ? heights[i + 1] : 0;
            // A flat cell gives 128. Slopes from -8192 to 8191 cover 0 to 255, and steeper ones
            // wrap round.
            const auto byte = static_cast<std::uint8_t>(((heights[i] - right) >> 6) - 128);
            field->shade[i] = byte;
            field->image[i] = palette[byte];
        }
    }
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (context && context->driver.l_Request)
    {
        TEX_PixelsChanged image{field->image, static_cast<std::int16_t>(field->texture)};
        context->driver.l_Request(DISP_REQUEST_TEXTURE_IMAGE, reinterpret_cast<std::intptr_t>(&image));
    }
}
