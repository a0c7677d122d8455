/*
 * Reads and writes PNG files as tightly packed 8-bit RGB. Reading goes through libpng, set up to
 * convert other formats to three bytes a pixel; writing checks the buffer and passes it to the
 * platform's PNG writer.
 */
#include "tests/support/png_image.h"

#include "platform/png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace
{
// Closes the file on whichever return path is taken, so the error exits only have libpng's structs
// to free.
struct FileCloser
{
    std::FILE* file;
    ~FileCloser()
    {
        if (file)
        {
            std::fclose(file);
        }
    }
};
} // namespace

std::optional<PngImage> ReadPngImage(const std::filesystem::path& path)
{
    FileCloser in{std::fopen(path.c_str(), "rb")};
    if (!in.file)
    {
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    PngImage image;
    // libpng reports an error by jumping back here, so a damaged file found by a later call ends
    // as nullopt.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, in.file);
    png_read_info(png, info);
    // The conversions must be requested before png_read_update_info, which makes the row size
    // below describe the converted rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    // The row pointers below are spaced three bytes a pixel, so a wider row would overrun its
    // neighbour.
    if (png_get_rowbytes(png, info) != std::size_t(image.width) * 3)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    image.rgb.resize(std::size_t(image.width) * image.height * 3);
    std::vector<png_bytep> rows(image.height);
    for (unsigned y = 0; y < image.height; ++y)
    {
        rows[y] = image.rgb.data() + std::size_t(y) * image.width * 3;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

bool WritePngImage(const std::filesystem::path& path, const PngImage& image)
{
    if (image.rgb.size() != std::size_t(image.width) * image.height * 3)
    {
        return false;
    }
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file)
    {
        return false;
    }
    return PLAT_WritePngRgb(out.file, image.width, image.height, image.rgb.data());
}
