/*
 * Plays an MPEG-2 stream from the archive into a dynamic texture, at most one picture per update.
 * The init looks the stream up by the key in the generator's data and makes a decoder, which pulls
 * its bytes through the read and rewind callbacks. Those callbacks take no stream argument and
 * work on the shared g_current, so it has to be set before the decoder runs. An update asks for
 * the next picture, notes it in the stream state and samples it to the texture's size.
 */
#include "engine/display/texvideo.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displayhooks.h"
#include "engine/display/dyntexture.h"
#include "engine/display/teximage.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "platform/mpeg2_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kOptionFlags = 0xC00;
constexpr std::uint16_t kWidestTexture = 1024;
// How many times the texture's size, each way, a stream's pictures may be: each update decodes a whole
// picture, and nearest sampling shows no more of a larger one.
constexpr std::uint32_t kLargestPictureScale = 4;

// The stream the callbacks serve: set by the init and by every update.
TEX_VideoStream* g_current = nullptr;

// The position found for the key is that of a size word, with the stream's bytes after it:
// position 1000 and size 5000 give reads from 1004 up to 6004. A lookup that gives kNone leaves
// the stream without a position, which the other functions take as nothing to play.
void OpenStream(TEX_VideoStream* stream, const std::uint8_t* data)
{
    stream->streamKey = LOA_Field32(data + 4);
    stream->position = BIG_GetFilePos(stream->streamKey);
    if (stream->position == kNone)
    {
        return;
    }
    stream->readPosition = stream->position + 4;
    std::uint32_t size = 0;
    const std::uint64_t archive = BIG_GetArchiveSize();
    // A size word that reaches past the archive is cut to the archive's end.
    if (!BIG_ReadSizeWord(stream->position, &size))
    {
        // The difference is 64 bits wide, so it is capped before it is narrowed. A start at or
        // past the archive's end gives an empty stream.
        size = archive > stream->readPosition
                   ? static_cast<std::uint32_t>(std::min<std::uint64_t>(archive - stream->readPosition, kNone))
                   : 0;
    }
    stream->endPosition = stream->readPosition + size;
}
} // namespace

std::size_t TEX_VideoRead(std::uint8_t* destination)
{
    TEX_VideoStream* stream = g_current;
    if (!stream || stream->position == kNone || stream->readPosition >= stream->endPosition)
    {
        return 0;
    }
    // The last chunk may be short: 5000 bytes come as 2048, 2048 and 904. readPosition moves only
    // after a successful read.
    const std::uint32_t n = std::min(stream->endPosition - stream->readPosition, TEX_VIDEO_CHUNK);
    if (!BIG_ReadAt(stream->readPosition, destination, n))
    {
        return 0;
    }
    stream->readPosition += n;
    return n;
}

void TEX_VideoRewind()
{
    if (TEX_VideoStream* stream = g_current; stream && stream->position != kNone)
    {
        stream->readPosition = stream->position + 4;
    }
}

void* TEX_VideoInit(const std::uint8_t* data, std::uint32_t length, std::int32_t, std::int32_t)
{
    auto* stream = static_cast<TEX_VideoStream*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(TEX_VideoStream)));
    std::memset(stream, 0, sizeof *stream);
    stream->streamKey = kNone;
    stream->position = kNone;
    stream->optionFlags = kOptionFlags;
    stream->read = TEX_VideoRead;
    stream->rewind = TEX_VideoRewind;
    // The first word must repeat the data's length. Otherwise the state is still returned, but
    // without a decoder, and its updates return 0.
    if (data && length >= 8 && LOA_Field32(data) == length)
    {
        OpenStream(stream, data);
    }
    g_current = stream;
    if (stream->position != kNone)
    {
        // TEX_VideoRead is not told the buffer's size and may write a whole chunk, so a smaller
        // buffer gets 0 bytes, the same answer as at the stream's end.
        stream->decoder = new Mpeg2Decoder([](std::uint8_t* buffer, std::size_t size)
                                           { return size >= TEX_VIDEO_CHUNK ? TEX_VideoRead(buffer) : std::size_t{0}; },
                                           [] { TEX_VideoRewind(); }, Mpeg2Output::Rgb32);
    }
    return stream;
}

void TEX_VideoDestroy(TEX_DynamicTexture* texture)
{
    auto* stream = static_cast<TEX_VideoStream*>(texture->state);
    if (stream)
    {
        delete stream->decoder;
        // Without this the callbacks would go on using the freed state.
        if (g_current == stream)
        {
            g_current = nullptr;
        }
        MEM_Free(stream);
    }
    texture->state = nullptr;
}

std::int32_t TEX_VideoUpdate(TEX_DynamicTexture* texture)
{
    auto* stream = static_cast<TEX_VideoStream*>(texture->state);
    g_current = stream;
    if (!stream || stream->position == kNone || !stream->decoder)
    {
        return 0;
    }
    Mpeg2Decoder& decoder = *stream->decoder;
    // A 256 x 128 texture takes pictures up to 1024 x 512. The limit is set before each picture is
    // asked for.
    const std::uint32_t widest = kLargestPictureScale * texture->width;
    const std::uint32_t tallest = kLargestPictureScale * texture->height;
    decoder.LimitPictureSize(widest, tallest);
    const Mpeg2Picture* picture = decoder.NextPicture();
    if (!picture && decoder.Refused() && (decoder.Width() > widest || decoder.Height() > tallest) && !stream->reported)
    {
        stream->reported = true;
        DISP_DebugPrintf("Video texture %d: the stream's pictures (%u x %u) are too large for the texture "
                         "(%u x %u): not played\n",
                         texture->textureIndex, decoder.Width(), decoder.Height(), texture->width, texture->height);
    }
    // Pictures without a size are skipped.
    if (!picture || picture->width == 0 || picture->height == 0 || !picture->planes[0])
    {
        // The texture keeps its old pixels, yet the result is 1: 0 is kept for a texture with no
        // playable stream.
        return 1;
    }
    stream->pictureWidth = picture->width;
    stream->pictureHeight = picture->height;
    stream->picture = reinterpret_cast<const std::uint32_t*>(picture->planes[0]);
    if (texture->width > kWidestTexture)
    {
        if (!stream->reported)
        {
            stream->reported = true;
            DISP_DebugPrintf("Video texture %d is wider than %u pixels: not updated\n", texture->textureIndex,
                             kWidestTexture);
        }
        return 1;
    }
    TEX_ImageInfo target{};
    target.width = texture->width;
    target.height = texture->height;
    target.pixels = reinterpret_cast<std::uint8_t*>(texture->pixels);
    // Sampled in place: the picture may be far larger than the texture.
    TEX_ResizeNearestRows(picture->planes[0], picture->width, picture->height, picture->pitches[0], &target);
    return 1;
}
