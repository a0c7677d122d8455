/*
 * Sends a texture block or a video stream through the archive reading path. The input becomes the
 * item of one key in a small archive, which is written to a scratch file, opened, and read back by
 * that key. The selector byte decides whether the block is also placed in a bin for speed mode,
 * read byte-swapped, or played as video by PlayVideo. The open archive, speed mode, the loader
 * maps and the swap flag are global, so a run that opened the archive undoes what it set before it
 * returns.
 */
#include "fuzz/display/texblock_target.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/dyntexture.h"
#include "engine/display/texblock.h"
#include "engine/display/texvideo.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "fuzz/loader/scratch.h"
#include "tools/archive/bigwriter.h"
#include "tools/display/texblockwriter.h"
#include "tools/video/mpeg2writer.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kKey = 0x24000100;
constexpr std::uint32_t kBin = 0xFD000001;

std::vector<std::uint8_t> Archive(const std::vector<std::uint8_t>& block, bool streamed, bool swapped)
{
    BigArchive archive;
    archive.items = {{block, false}};
    archive.fatBlocks = {{{kKey, ItemTarget(0)}}};
    if (streamed)
    {
        // These four bytes are kKey, low byte first: 00 01 00 24 reads as 0x24000100. In the bin,
        // the key word stands in front of the block.
        std::vector<std::uint8_t> file{0, 1, 0, 0x24};
        file.insert(file.end(), block.begin(), block.end());
        BigBin bin;
        bin.files = {{kKey, file}};
        archive.bins = {bin};
        archive.fatBlocks[0].push_back({kBin, BinTarget(0)});
    }
    BigLayout layout = LayOutBig(archive);
    // Of the archive only the item's size word is reversed; the block's own bytes already come in
    // whatever order the input has.
    if (swapped && !streamed)
    {
        std::uint8_t* size = layout.bytes.data() + layout.ItemSizeWord(0);
        std::reverse(size, size + 4);
    }
    return layout.bytes;
}

// A seed's block and its header without the streamed form's key word.
std::vector<std::uint8_t> Seed(const TexHeader& header, const std::vector<std::uint8_t>& payload, const TexForm& form)
{
    std::vector<std::uint8_t> block = TexBlock(kKey, header, payload, form);
    if (form.streamed)
    {
        // Archive puts the key word back in front of a streamed block, so leaving it in the seed
        // would double it.
        block.erase(block.begin(), block.begin() + 4);
    }
    const std::uint8_t selector = static_cast<std::uint8_t>((form.streamed ? 1 : 0) | (form.bigEndian ? 2 : 0));
    block.insert(block.begin(), selector);
    return block;
}

// The bytes as the MPEG-2 stream of a video texture, updated past the stream's end so that it wraps; false
// when the stream was refused at its start.
bool PlayVideo()
{
    // The texture's data is two words: the first equals the data's own size of 8, the second is
    // the key under which Archive stored the stream.
    const std::uint32_t words[2] = {8, kKey};
    std::uint8_t data[8];
    std::memcpy(data, words, sizeof data);
    std::vector<std::uint32_t> pixels(32 * 16);
    TEX_DynamicTexture texture{};
    texture.pixels = pixels.data();
    texture.width = 32;
    texture.height = 16;
    texture.state = TEX_VideoInit(data, sizeof data, 32, 16);
    if (!texture.state)
    {
        return false;
    }
    // Eight updates outnumber the three frames of the seed streams.
    for (int update = 0; update < 8; ++update)
    {
        TEX_VideoUpdate(&texture);
    }
    TEX_VideoDestroy(&texture);
    return true;
}
} // namespace

FUZZ_Outcome FUZZ_TexBlock(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_StartLoader();
    // Video wins over both other bits, and streamed wins over swapped: selector 3 is streamed and
    // unswapped, 2 is swapped, and 7 is video alone.
    const bool video = data[0] & 4;
    const bool streamed = (data[0] & 1) && !video;
    const bool swapped = (data[0] & 2) && !streamed && !video;
    const std::vector<std::uint8_t> bytes = Archive({data + 1, data + size}, streamed, swapped);
    const std::string path = FUZZ_WriteScratchArchive("tvm-texblock-fuzz-", bytes.data(), bytes.size());
    try
    {
        // The archive can be refused by a false return or by an exception. Both leave here, before
        // speed mode or the swap flag is turned on.
        if (!BIG_Open(path.c_str()))
        {
            return FUZZ_Outcome::Refused;
        }
    }
    catch (const cvn::Exception&)
    {
        return FUZZ_Outcome::Refused;
    }
    if (streamed)
    {
        LOA_BeginSpeedMode(kBin);
    }
    if (video)
    {
        const bool played = PlayVideo();
        BIG_Close();
        LOA_ResetMaps();
        return played ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
    }
    // Set only once the archive is open, because its tables are not swapped.
    LOA_ByteSwap = swapped;
    TEX_ImageInfo info{};
    info.control = TEX_CONTROL_HEADER | TEX_CONTROL_PIXELS;
    const bool read = TEX_ReadBlock(kKey, &info);
    // For type 9, the animated textures of the seeds, typeWord2 carries a pointer as an integer,
    // and this caller has to free it.
    if (read && info.type == 9 && info.typeWord2)
    {
        MEM_Free(reinterpret_cast<void*>(info.typeWord2));
    }
    // A dynamic texture's generator state belongs to the texture pass, which destroys it with its texture.
    if (read && info.type == 5 && info.typeWord2)
    {
        // The generator's destroy takes a texture, not a bare state, so an otherwise empty texture
        // is made to carry the state to it.
        TEX_DynamicTexture owner{};
        owner.state = reinterpret_cast<void*>(info.typeWord2);
        TEX_GetGenerator(info.typeWord1)->destroy(&owner);
    }
    // Runs after a refused read too, for anything the read had stored in info by then.
    TEX_FreeImage(&info);
    LOA_ByteSwap = 0;
    LOA_EndSpeedMode();
    BIG_Close();
    LOA_ResetMaps();
    return read ? FUZZ_Outcome::Read : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_TexBlockSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    // Swapped and streamed are not combined, since FUZZ_TexBlock ignores the swap bit of a
    // streamed input.
    for (const TexForm form : {TexForm{false, false}, TexForm{true, false}, TexForm{false, true}})
    {
        const std::string name = form.streamed ? " streamed" : form.bigEndian ? " swapped" : " plain";
        const auto add = [&](const char* what, std::vector<std::uint8_t> bytes) {
            seeds.push_back({what + name, std::move(bytes), FUZZ_Outcome::Read});
        };
        TgaImage tga;
        tga.width = tga.height = 2;
        tga.depth = 32;
        tga.pixels.assign(16, 7);
        add("tga", Seed(HeaderOf(1, 16, 2, 2), TgaPayload(tga, form), form));
        tga.imageType = 10;
        tga.depth = 24;
        tga.pixels = TgaRun(4, {1, 2, 3});
        add("run-length tga", Seed(HeaderOf(1, 32, 2, 2), TgaPayload(tga, form), form));
        add("bmp", Seed(HeaderOf(2, 0, 0, 0), BmpPayload(2, 2, 32, std::vector<std::uint8_t>(16, 3)), form));
        add("raw", Seed(HeaderOf(6, 48, 2, 2), std::vector<std::uint8_t>(8, 5), form));
        add("palettized", Seed(HeaderOf(7, 0, 0, 0), PalettizedPayload({1, 2, 3}, form), form));
        DynamicTexture dynamic;
        dynamic.width = dynamic.height = 4;
        add("dynamic", Seed(HeaderOf(5, 0, 0, 0), DynamicPayload(dynamic, form), form));
        AnimatedTexture animated;
        animated.frames = {{1, 2}, {3, 4}};
        add("animated", Seed(HeaderOf(9, 0, 0, 0), AnimatedPayload(animated, form), form));
        for (std::uint32_t code : {0u, 1u, 11u, 12u})
        {
            FormattedTexture formatted;
            formatted.version = 3;
            formatted.code = code;
            formatted.width = formatted.height = 16;
            formatted.levels = code == 0 ? 1 : 0;
            // Code 0 gets 1024 bytes for 16 by 16 pixels of four bytes, plus 256 for one 8 by 8
            // level; the other codes get 256 bytes and no further level.
            formatted.pixels.assign(code == 0 ? 1024 + 256 : 256, 9);
            add("formatted", Seed(HeaderOf(10, 0, 0, 0), FormattedPayload(formatted, form), form));
        }
    }
    std::vector<std::uint8_t> cut = seeds.front().bytes;
    cut.resize(cut.size() / 2);
    seeds.push_back({"tga cut short", cut, FUZZ_Outcome::Refused});
    // A video texture's stream: whole, cut in its second picture, and restarted by a sequence without any.
    mpeg2w::StreamOptions options;
    options.width = 32;
    options.height = 16;
    options.frames = 3;
    options.groupLength = 3;
    options.anchorDistance = 1;
    options.colour = mpeg2w::PatternColour;
    std::vector<std::uint8_t> stream = mpeg2w::Encode(options).bytes;
    stream.insert(stream.begin(), 4);
    // Then a sequence of another size that ends before its first picture: the decoder restarts and frees
    // the frames it had, and must not give one of them out.
    std::vector<std::uint8_t> restarted(stream.begin(), stream.end() - 4);
    options.width = 64;
    options.height = 32;
    const std::vector<std::uint8_t> headers = mpeg2w::HeadersWithoutSlices(options);
    restarted.insert(restarted.end(), headers.begin(), headers.end());
    // Skips the first byte of the stream, the selector, which may stand only at the front of the
    // input.
    restarted.insert(restarted.end(), stream.begin() + 1, stream.end());
    seeds.push_back({"video restarted", restarted, FUZZ_Outcome::Ran});
    seeds.push_back({"video", stream, FUZZ_Outcome::Ran});
    // Halved only after the whole stream was copied into its own seed above. The start survives
    // the cut, so the video still opens and the outcome is Ran.
    stream.resize(stream.size() / 2);
    seeds.push_back({"video cut short", stream, FUZZ_Outcome::Ran});
    return seeds;
}
