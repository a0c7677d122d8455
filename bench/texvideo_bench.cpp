// A 256 x 256 video texture fed by a 320 x 240 stream of textured intra pictures through the archive's read
// callback (decoding, conversion to 32 bits, nearest resize), updated by TEX_UpdateDynamicTextures, against
// libmpeg2 decoding and converting the same stream from memory with no resize, in one run.
// "speed_vs_libmpeg2" is the baseline's time over ours; the target is at least 0.85.
#include "engine/display/dyntexture.h"
#include "engine/display/texture.h"
#include "engine/display/texvideo.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loadermaps.h"
#include "platform/mpeg2_decoder.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/bigwriter.h"
#include "tools/video/mpeg2writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr unsigned kFrames = 100;
// The same key stands in the generator's data and in the archive's table, which is how the
// generator's request reaches the stream. Change it here only, so that both stay equal.
constexpr std::uint32_t kStreamKey = 0x31000001;

std::vector<std::uint8_t> IntraStream()
{
    mpeg2w::StreamOptions options;
    options.width = 320;
    options.height = 240;
    options.frames = kFrames;
    // With groups of one picture and an anchor distance of one, no picture depends on another.
    options.groupLength = 1;
    options.anchorDistance = 1;
    options.texture = 40;
    options.colour = mpeg2w::PatternColour;
    return mpeg2w::Encode(options).bytes;
}

// The video generator's data: its length word and the stream's key.
std::vector<std::uint8_t> GeneratorData()
{
    // Two 32-bit words make 8 bytes, and the first word counts itself, so it must change with the
    // layout.
    std::vector<std::uint8_t> data(8);
    const std::uint32_t words[2] = {8, kStreamKey};
    std::memcpy(data.data(), words, sizeof words);
    return data;
}

// Plays the whole stream through a read callback over a memory buffer and returns the number of
// pictures, which the caller keeps alive so the work is not optimized away.
unsigned DecodeFromMemory(const std::vector<std::uint8_t>& stream)
{
    std::size_t position = 0;
    Mpeg2Decoder decoder(
        [&](std::uint8_t* buffer, std::size_t size)
        {
            // The last read is cut to what remains, and later reads return 0 to mark the end. With
            // 1000 bytes left and 4096 asked for, 1000 are copied.
            const std::size_t n = std::min(size, stream.size() - position);
            std::memcpy(buffer, stream.data() + position, n);
            position += n;
            return n;
        },
        {}, Mpeg2Output::Rgb32);
    unsigned pictures = 0;
    while (const Mpeg2Picture* picture = decoder.NextPicture())
    {
        benchmark::DoNotOptimize(picture->planes[0]);
        ++pictures;
    }
    return pictures;
}
} // namespace

static void BM_VideoTextureVsLibmpeg2(benchmark::State& state)
{
    const std::vector<std::uint8_t> stream = IntraStream();
    TempDir dir;
    LOA_ResetMaps();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
    tvm_tools::BigArchive archive;
    archive.items.push_back({stream, false});
    // Maps the key to item 0, the stream pushed just above; another item pushed in front of it
    // would shift that index.
    archive.fatBlocks = {{{kStreamKey, tvm_tools::ItemTarget(0)}}};
    // The loaders must be set up before this call. On failure the benchmark reports an error and
    // returns before any texture or timing work.
    if (!BIG_Open(WriteArchiveFile(dir, tvm_tools::LayOutBig(archive).bytes).c_str()))
    {
        state.SkipWithError("the archive does not open");
        return;
    }
    TEX_InitTables();
    TEX_Texture* texture = TEX_GetTexture(TEX_AddTexture(0x2000, true));
    // The texture is given the same 256 x 256 size that is passed to the generator below.
    texture->wordA = 256;
    texture->wordB = 256;
    DisplayContextScope context;
    const std::vector<std::uint8_t> data = GeneratorData();

    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every iteration builds a new generator, so the stream starts again from its beginning.
        // This setup lies outside both the benchmark's timer and the manual clock.
        TEX_InitGenerators();
        void* video = TEX_InitGenerator(3, data.data(), static_cast<std::uint32_t>(data.size()), 256, 256);
        // The 3 must match the generator type used in the line above, since the state pointer
        // belongs to that type.
        TEX_AddDynamicTexture(0, 3, 0, video);
        TEX_PrepareDynamicTextures(context.get());
        state.ResumeTiming();
        const auto t0 = Clock::now();
        // The update count equals the number of pictures encoded, so both sides are measured over
        // the same 100-picture stream.
        for (unsigned frame = 0; frame < kFrames; ++frame)
        {
            TEX_UpdateDynamicTextures(context.get());
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(DecodeFromMemory(stream));
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        // Guards against a meaningless ratio: if the stream was never opened or decoded, the
        // updates would be fast and prove nothing. The state has to be read before the dynamic
        // textures are closed. The expected size is the stream's 320 x 240, not the texture's 256
        // x 256.
        const auto* playing = static_cast<const TEX_VideoStream*>(TEX_FindDynamicTexture(0)->state);
        if (playing->pictureWidth != 320 || playing->pictureHeight != 240)
        {
            state.SkipWithError("the texture shows no picture of the stream");
        }
        TEX_CloseDynamicTextures(context.get());
        state.ResumeTiming();
    }
    // A baseline of 85 ms against 100 ms for ours gives 0.85, exactly the target.
    state.counters["speed_vs_libmpeg2"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
    // Teardown runs opposite to setup: textures first, then the archive, then the loader maps.
    TEX_FreeTables();
    BIG_Close();
    LOA_FreeMaps();
}
BENCHMARK(BM_VideoTextureVsLibmpeg2)->Unit(benchmark::kMillisecond);
