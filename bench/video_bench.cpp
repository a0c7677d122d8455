// Playing a 720 x 576 video of 300 textured intra frames through the video library (file reads, MPEG-2
// decoding, conversion into a locked texture of the headless device, the sound track's decoding), against
// libmpeg2 decoding the same elementary stream from memory alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_device.h"
#include "platform/bink.h"
#include "platform/dsound.h"
#include "platform/mpeg2_decoder.h"
#include "tools/video/videowriter.h"

namespace
{
constexpr unsigned kFrames = 300;

// Owns the video in two forms: the complete file on disk for the library, and the contents in
// memory, whose elementary stream the baseline reads. The file is deleted with the fixture.
struct Fixture
{
    videow::Contents contents;
    std::filesystem::path path;

    Fixture()
    {
        videow::SyntheticOptions options;
        options.width = 720;
        options.height = 576;
        options.frames = kFrames;
        options.tracks = 1;
        options.groupLength = 12;
        options.texture = 40;
        contents = videow::Synthetic(options);
        path = std::filesystem::temp_directory_path() / "tvm_video_bench.bik";
        const std::vector<std::uint8_t> bytes = videow::Write(contents);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Fixture() { std::filesystem::remove(path); }
};

// Built on the first call and kept until the program exits. Both benchmarks call it ahead of their
// loops, so encoding and writing are not timed.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_LibraryPlayback(benchmark::State& state)
{
    Fixture& fixture = Shared();
    // Starts as null and is checked before its release, so the playback also runs without a sound
    // device.
    IDirectSound8* sound = nullptr;
    DirectSoundCreate8(nullptr, &sound, nullptr);
    BinkSetSoundSystem(BinkOpenDirectSound, reinterpret_cast<std::uintptr_t>(sound));
    const BenchDevice device;
    // The texture the video layer makes for the frame size where textures are powers of two.
    IDirect3DTexture9* texture = nullptr;
    // 1024 is the smallest power of two that holds either 720 or 576.
    device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    for (auto _ : state)
    {
        // Opening and closing lie inside the loop, so their cost is part of the measured playback.
        HBINK bink = BinkOpen(fixture.path.string().c_str(), BINKSNDTRACK);
        for (unsigned f = 0; f < kFrames; ++f)
        {
            // Each frame is decoded, copied into the locked texture and only then advanced.
            BinkDoFrame(bink);
            D3DLOCKED_RECT locked{};
            texture->LockRect(0, &locked, nullptr, 0);
            // The row step comes from the lock, not from the frame width: a row of the picture
            // takes 720 * 4 = 2880 bytes, while a texture row holds at least 4096.
            BinkCopyToBuffer(bink, locked.pBits, locked.Pitch, 576, 0, 0, BINKNOSKIP | BINKSURFACE32A);
            texture->UnlockRect(0);
            BinkNextFrame(bink);
        }
        BinkClose(bink);
    }
    texture->Release();
    // The rate divides all frames by the measured time: two iterations of 300 frames in 4 seconds
    // report 150.
    state.counters["frames/s"] =
        benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Detaches the library from the sound device before that device is released.
    BinkSetSoundSystem(BinkOpenDirectSound, 0);
    if (sound)
        sound->Release();
}

void BM_Libmpeg2FromMemory(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        // Position and decoder are new in each iteration, so every pass decodes the stream from
        // its start.
        std::size_t position = 0;
        const std::vector<std::uint8_t>& stream = fixture.contents.stream;
        Mpeg2Decoder decoder(
            [&](std::uint8_t* buffer, std::size_t size)
            {
                // Limits a read to the bytes left; at the end it returns 0 without copying.
                const std::size_t n = std::min(size, stream.size() - position);
                if (n > 0)
                    std::memcpy(buffer, stream.data() + position, n);
                position += n;
                return n;
            });
        unsigned pictures = 0;
        while (decoder.NextPicture())
            ++pictures;
        benchmark::DoNotOptimize(pictures);
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_Libmpeg2FromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryPlayback)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
