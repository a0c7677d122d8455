/*
 * Reads the header of a video file that may start partway into a larger one, and turns it into
 * ranges and an index that a player can follow. The fixed fields are checked first, then the track
 * and group tables behind them, since the table sizes come from those fields. Ranges are tested
 * against the declared size, then trimmed to the bytes present, so a file cut short can still open
 * with less sound and picture. The result is handed over only when every check has passed.
 */
#include "platform/bink_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace
{
// Thirteen 4-byte fields, the last at offset 48.
constexpr std::uint32_t kFixedHeader = 52;
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kTailScan = 65536;

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A failed query gives 0, which the caller's size test then rejects.
std::uint64_t FileSize(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// In a cut file, the stream is ended before its last intra or predicted picture: every picture handed to
// the decoder is then whole, and no picture that comes earlier in display order is missing. Returns the
// kept size.
std::uint64_t WholePictures(HANDLE file, std::uint64_t start, std::uint64_t available)
{
    std::vector<std::uint8_t> chunk;
    std::uint64_t end = available;
    while (end > 0)
    {
        const std::uint64_t from = end > kTailScan ? end - kTailScan : 0;
        // Five bytes past `end` are read again where they exist, so a picture header lying across
        // two steps is still recognised. With `end` at 34464, a start code at 34460 needs the byte
        // at 34465.
        const std::uint64_t length = std::min<std::uint64_t>(end + 5, available) - from;
        chunk.resize(length);
        if (!BinkReadAt(file, start + from, chunk.data(), static_cast<std::uint32_t>(length)))
            return 0;
        for (std::uint64_t i = end - from; i-- > 0;)
        {
            if (i + 5 >= length || chunk[i] != 0 || chunk[i + 1] != 0 || chunk[i + 2] != 1 || chunk[i + 3] != 0)
                continue;
            // The coding type follows ten bits of temporal reference: 1 is intra, 2 predicted, 3
            // bidirectional. For I0 P3 B1 B2 P6 B4 and then the cut, the stream ends before P6 and
            // keeps display frames 0 to 3.
            const unsigned type = (chunk[i + 5] >> 3) & 7;
            if (type == 1 || type == 2)
                return from + i;
        }
        end = from;
    }
    return 0;
}
} // namespace

// Moves the handle's file pointer, so each caller passes its full offset, and seek and read must
// not interleave with another thread's on one handle. ReadFile succeeds with fewer bytes at the
// file's end, hence the count test.
bool BinkReadAt(HANDLE file, std::uint64_t offset, void* buffer, std::uint32_t size)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ReadFile(file, buffer, size, &got, nullptr) &&
           got == size;
}

bool BinkReadLayout(HANDLE file, std::uint64_t base, BinkLayout* out)
{
    const std::uint64_t fileSize = FileSize(file);
    if (fileSize < base + kFixedHeader)
        return false;
    const std::uint64_t present = fileSize - base;
    std::uint8_t fixed[kFixedHeader];
    if (!BinkReadAt(file, base, fixed, kFixedHeader) || std::memcmp(fixed, "TVMV", 4) != 0 ||
        Le32(fixed + 4) != kVersion)
        return false;
    const std::uint32_t headerSize = Le32(fixed + 8);
    // Held in 64 bits, like the offsets and sizes below, so that offset plus size cannot wrap past
    // the checks.
    const std::uint64_t declared = Le32(fixed + 12);
    BinkLayout l;
    l.width = Le32(fixed + 16);
    l.height = Le32(fixed + 20);
    l.frames = Le32(fixed + 24);
    l.rate = Le32(fixed + 28);
    l.divisor = Le32(fixed + 32);
    const std::uint32_t trackCount = Le32(fixed + 36);
    const std::uint64_t videoOffset = Le32(fixed + 40);
    const std::uint64_t videoSize = Le32(fixed + 44);
    const std::uint32_t indexCount = Le32(fixed + 48);
    if (l.width < 1 || l.width > kBinkMaxSide || l.height < 1 || l.height > kBinkMaxSide || l.frames < 1 ||
        l.rate == 0 || l.divisor == 0 || trackCount > kBinkMaxTracks || indexCount < 1 || indexCount > l.frames)
        return false;
    // Two tracks and three groups give 52 + 16 + 24 = 92 bytes.
    const std::uint64_t expectedHeader = kFixedHeader + 8ull * trackCount + 8ull * indexCount;
    if (headerSize != expectedHeader || headerSize > present || headerSize > declared)
        return false;
    if (videoOffset < headerSize || videoSize == 0 || videoOffset + videoSize > declared)
        return false;

    std::vector<std::uint8_t> tables(headerSize - kFixedHeader);
    if (!BinkReadAt(file, base + kFixedHeader, tables.data(), static_cast<std::uint32_t>(tables.size())))
        return false;
    // What the file holds of each range: all of it, or up to the end of a cut file.
    auto held = [&](std::uint64_t offset, std::uint64_t size)
    { return offset >= present ? 0 : std::min(size, present - offset); };
    l.cut = present < declared;
    std::uint64_t streamHeld = held(videoOffset, videoSize);
    // A cut behind the video stream costs no pictures, so the scan runs only when the stream
    // itself is short.
    if (l.cut && streamHeld < videoSize)
        streamHeld = WholePictures(file, base + videoOffset, streamHeld);
    if (streamHeld == 0)
        return false;
    l.video = {base + videoOffset, streamHeld};

    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        const std::uint64_t offset = Le32(&tables[8 * t]);
        const std::uint64_t size = Le32(&tables[8 * t + 4]);
        if (offset < headerSize || offset + size > declared)
            return false;
        // With 1000 bytes present, a track at 900 of size 300 keeps 100. One cut away entirely is
        // still added, so track numbers do not shift.
        l.tracks.push_back({base + offset, held(offset, size)});
    }
    const std::uint8_t* index = tables.data() + 8ull * trackCount;
    BinkGroup previous;
    for (std::uint32_t i = 0; i < indexCount; ++i)
    {
        BinkGroup g{Le32(index + 8 * i), Le32(index + 8 * i + 4)};
        const bool ordered = i == 0 ? g.streamOffset == 0 && g.frame == 0
                                    : g.streamOffset > previous.streamOffset && g.frame > previous.frame;
        if (!ordered || g.streamOffset >= videoSize || g.frame >= l.frames)
            return false;
        // Groups past the kept stream are checked but dropped. The first has offset 0 and
        // `streamHeld` is not 0 here, so `groups` is never empty.
        if (g.streamOffset < streamHeld)
            l.groups.push_back(g);
        previous = g;
    }
    *out = std::move(l);
    return true;
}
