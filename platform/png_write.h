// 8-bit RGB PNG writing: the surface saver and the test images share one writer.
#pragma once

#include <cstdint>
#include <cstdio>

// Rows top down, three bytes a pixel, tightly packed. False when libpng reports an error.
bool PLAT_WritePngRgb(std::FILE* file, unsigned width, unsigned height, const std::uint8_t* rgb);
