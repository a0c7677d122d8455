// Ogg Vorbis streams for the sound library's tests and demo data, made with libvorbisenc and libogg.
#pragma once

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Interleaved 16-bit samples at the rate; quality from -0.1 to 1.0. A fixed serial number keeps the bytes
// the same from run to run.
std::vector<std::uint8_t> EncodeSoundVorbis(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                                            std::uint32_t rate, float quality = 0.4f);

} // namespace tvm_tools
