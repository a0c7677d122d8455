// PNG files as 8-bit RGB images for tests: read (grey, palette and alpha are converted to RGB, alpha
// dropped) and written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct PngImage
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgb; // rows top down, three bytes a pixel

    const std::uint8_t* At(unsigned x, unsigned y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
};

// Nothing when the file is missing or not a readable PNG.
std::optional<PngImage> ReadPngImage(const std::filesystem::path& path);
bool WritePngImage(const std::filesystem::path& path, const PngImage& image);
