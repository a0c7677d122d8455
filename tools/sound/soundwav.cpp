/*
 * Walks the chunks of a RIFF/WAVE file, takes the format from "fmt " and returns as soon as "data"
 * is found. Other chunks are stepped over, and whatever follows the data chunk is not examined.
 */
#include "tools/sound/soundwav.h"

#include "tools/archive/lebytes.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tvm_tools
{

SoundWavData ReadSoundWav(const std::vector<std::uint8_t>& file)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    {
        throw std::runtime_error("not a RIFF/WAVE file");
    }
    SoundWavData wav;
    bool haveFormat = false;
    std::uint64_t at = 12;
    while (at + 8 <= file.size())
    {
        const std::uint32_t size = GetU32(file, at + 4);
        const std::uint64_t body = at + 8;
        // The sum is 64-bit, so a chunk size near 2^32 cannot wrap past this check.
        if (body + size > file.size())
        {
            throw std::runtime_error("chunk past the end of the file");
        }
        if (std::memcmp(file.data() + at, "fmt ", 4) == 0)
        {
            if (size < 16)
            {
                throw std::runtime_error("format chunk too short");
            }
            const std::uint32_t tagAndChannels = GetU32(file, body);
            // The word at 12 holds the block alignment in its low half, which is ignored, and the
            // bits per sample in its high half.
            const std::uint32_t bits = GetU32(file, body + 12) >> 16;
            wav.pcm = {GetU32(file, body + 4), tagAndChannels >> 16, bits};
            if ((tagAndChannels & 0xFFFF) != 1 || (bits != 8 && bits != 16) ||
                (wav.pcm.channels != 1 && wav.pcm.channels != 2) || wav.pcm.rate == 0)
            {
                throw std::runtime_error("only 8- or 16-bit PCM of 1 or 2 channels is read");
            }
            haveFormat = true;
        }
        else if (std::memcmp(file.data() + at, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                throw std::runtime_error("data before the format chunk");
            }
            // At least 1, given the format check above. For 16-bit stereo it is 4, so 10 data
            // bytes are cut to 8.
            const std::uint32_t frameBytes = wav.pcm.channels * wav.pcm.bits / 8;
            wav.data.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                            file.begin() + static_cast<std::ptrdiff_t>(body + size - size % frameBytes));
            return wav;
        }
        // Chunks are padded to even length, and the size field does not count the pad byte.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("no data chunk");
}

} // namespace tvm_tools
