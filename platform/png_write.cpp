/*
 * Writes an RGB image through libpng, whose errors come back as a jump and leave as false; the
 * caller's stream stays open either way.
 */
#include "platform/png_write.h"

#include <png.h>

#include <csetjmp>
#include <vector>

bool PLAT_WritePngRgb(std::FILE* file, unsigned width, unsigned height, const std::uint8_t* rgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (unsigned y = 0; y < height; ++y)
    {
        // Widened before multiplying, so large images don't wrap in 32 bits; at width 100, row 2
        // starts at byte 600.
        rows[y] = const_cast<png_bytep>(rgb + std::size_t(y) * width * 3);
    }
    // Libpng errors below land here; rows already exists, so the return still destroys it.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
