/*
 * Packs already encoded tracks into one buffer: a header reserved as zeros, the preload block,
 * then chunks of equal size. One read position per track is shared by the preload and chunk steps,
 * so each chunk resumes where the preload or the previous chunk stopped. The header is filled in
 * last, because the total size and the last chunk's id are known only then, and the caller's
 * replacement words go on top of it.
 */
#include "tools/sound/soundmultitrack.h"

#include <algorithm>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr std::size_t kHeaderBytes = 64;
constexpr std::uint32_t kDataChunk = 3;

// Overwrites four bytes in place, lowest byte first; the buffer must already reach at + 4, as
// nothing is grown here.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}
} // namespace

SoundMultiTrackEncoded EncodeSoundMultiTrack(const std::vector<std::vector<std::uint8_t>>& tracks,
                                             const SoundMultiTrackSettings& settings)
{
    const std::size_t count = tracks.size();
    // The limit of 8 comes from the header: the per-track words start at byte 28, and eight of
    // them end at 60, where the preload size sits.
    if (count == 0 || count > 8 || settings.bytesPerChunk.size() != count ||
        (!settings.preloadBytes.empty() && settings.preloadBytes.size() != count))
    {
        throw std::invalid_argument("EncodeSoundMultiTrack: 1 to 8 tracks, one size per track");
    }
    for (std::size_t t = 0; t < count; ++t)
    {
        // Without this check such a track would add zero bytes to each chunk and the loop below
        // would not end.
        if (settings.bytesPerChunk[t] == 0 &&
            tracks[t].size() > (settings.preloadBytes.empty() ? 0 : settings.preloadBytes[t]))
        {
            throw std::invalid_argument("EncodeSoundMultiTrack: a track with data needs bytes per chunk");
        }
    }
    // Three fixed words plus one byte count per track: two tracks give 20 bytes.
    const std::uint32_t chunkHeader = static_cast<std::uint32_t>(12 + 4 * count);
    std::uint32_t chunkSize = settings.chunkSize;
    if (chunkSize == 0)
    {
        chunkSize = chunkHeader;
        for (std::uint32_t perChunk : settings.bytesPerChunk)
        {
            chunkSize += perChunk;
        }
    }

    SoundMultiTrackEncoded result;
    std::vector<std::uint8_t>& out = result.bytes;
    out.assign(kHeaderBytes, 0);
    // Preload: sizes, then each track's first bytes.
    std::vector<std::size_t> next(count, 0);
    std::vector<std::uint8_t> preload;
    for (std::size_t t = 0; t < count; ++t)
    {
        // A track shorter than its preload is taken whole. The size word is written even without a
        // preload, so the block has at least 4 bytes per track.
        next[t] = settings.preloadBytes.empty() ? 0 : std::min<std::size_t>(settings.preloadBytes[t], tracks[t].size());
        Append32(preload, static_cast<std::uint32_t>(next[t]));
    }
    for (std::size_t t = 0; t < count; ++t)
    {
        preload.insert(preload.end(), tracks[t].begin(), tracks[t].begin() + static_cast<std::ptrdiff_t>(next[t]));
    }
    out.insert(out.end(), preload.begin(), preload.end());

    // Chunks until every track is out; at least one, since the last chunk's id marks the end.
    std::uint32_t id = 0;
    do
    {
        ++id;
        const std::size_t start = out.size();
        result.chunkOffsets.push_back(start);
        out.resize(start + chunkSize, 0);
        Put32(out, start, id);
        Put32(out, start + 8, kDataChunk);
        std::size_t at = start + chunkHeader;
        for (std::size_t t = 0; t < count; ++t)
        {
            // What is left can be less than the share: 250 bytes with 50 preloaded and 80 per
            // chunk go out as 80, 80 and 40, and a finished track gives 0.
            const std::size_t n = std::min<std::size_t>(settings.bytesPerChunk[t], tracks[t].size() - next[t]);
            if (at + n > start + chunkSize)
            {
                throw std::invalid_argument("EncodeSoundMultiTrack: chunk size too small");
            }
            Put32(out, start + 12 + 4 * t, static_cast<std::uint32_t>(n));
            std::copy_n(tracks[t].begin() + static_cast<std::ptrdiff_t>(next[t]), n,
                        out.begin() + static_cast<std::ptrdiff_t>(at));
            next[t] += n;
            at += n;
        }
    } while (
        [&]
        {
            for (std::size_t t = 0; t < count; ++t)
            {
                if (next[t] < tracks[t].size())
                {
                    return true;
                }
            }
            return false;
        }());

    Put32(out, 0, settings.version);
    Put32(out, 8, static_cast<std::uint32_t>(count));
    Put32(out, 12, static_cast<std::uint32_t>(out.size()));
    Put32(out, 16, id);
    Put32(out, 20, chunkHeader);
    Put32(out, 24, chunkSize);
    for (std::size_t t = 0; t < count; ++t)
    {
        Put32(out, 28 + 4 * t, settings.bytesPerChunk[t]);
    }
    Put32(out, 60, static_cast<std::uint32_t>(preload.size()));
    for (const auto& [word, value] : settings.headerWords)
    {
        // Sixteen words fill the 64-byte header; a larger index is ignored.
        if (word < 16)
        {
            Put32(out, 4 * word, value);
        }
    }
    return result;
}

} // namespace tvm_tools
