// The Ogg Vorbis decoder against libvorbisfile's own decode loop over the same bytes, in one run: 60 s of
// 44100 Hz stereo from the Vorbis writer, decoded in the renderer's 256-frame blocks, and by ov_read to
// 16-bit from memory. The decoder reads through a memory byte source, and, as a streamed sample does,
// through the stream source from an entry of the sound disk (its file in the page cache after the first
// round). "vs_vorbisfile" is the decoder's speed over the reference's; "realtime" seconds of sound per
// second of CPU.
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/toggvorbis.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "tests/support/sound_folder.h"
#include "tests/support/temp_dir.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/soundvorbis.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{
constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kSeconds = 60;
constexpr std::uint32_t kBlockFrames = 256;

const std::vector<std::uint8_t>& Stream()
{
    static const std::vector<std::uint8_t> bytes = []
    {
        const std::vector<std::uint8_t> tone =
            tvm_tools::SoundSweep({kRate, 2, 16}, 100.0, 8000.0, 0.4, kRate * kSeconds);
        const std::vector<std::uint8_t> noise = tvm_tools::SoundNoise({kRate, 2, 16}, 0.1, kRate * kSeconds, 3);
        std::vector<std::int16_t> samples(tone.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            std::int16_t a;
            std::int16_t b;
            std::memcpy(&a, tone.data() + 2 * i, 2);
            std::memcpy(&b, noise.data() + 2 * i, 2);
            samples[i] = static_cast<std::int16_t>(a + b);
        }
        return tvm_tools::EncodeSoundVorbis(samples, 2, kRate);
    }();
    return bytes;
}

constexpr const char* kEntryName = "music/bench.ogg";

SndDataBlock InMemory()
{
    const std::vector<std::uint8_t>& bytes = Stream();
    SndDataBlock block{};
    block.data = const_cast<std::uint8_t*>(bytes.data());
    block.sizeBytes = static_cast<std::uint32_t>(bytes.size());
    return block;
}

// A streamed sample's block: its entry of the main sound archive, read ahead in the default pieces.
SndDataBlock OnDisk()
{
    SndDataBlock block{};
    block.streamed = 1;
    std::strncpy(block.fileName, kEntryName, sizeof block.fileName);
    block.sizeBytes = static_cast<std::uint32_t>(Stream().size());
    return block;
}

// The sound archives in a folder made current, with the read-ahead reader over the disks' device and a
// project that allows one stream, as the game has them before a streamed sample plays.
class SoundDisk
{
public:
    SoundDisk()
    {
        SaveSoundArchive(dir_.Path(), "Sound/Sound", {{kEntryName, Stream()}});
        SaveSoundArchive(dir_.Path(), "Sound/SoundLocal", {});
        UseSoundFolder(dir_.Path());
        SND_SetFileHooks({});
        SND_fn_bInitProjectSettings();
        SND_fn_vSetProjectSetting(SND_kSettingMaxStreams, 1);
    }
    ~SoundDisk()
    {
        SND_fn_vDesInitProjectSettings();
        SND_CloseSoundArchives();
    }

private:
    TempDir dir_;
};

// The CPU seconds taken, the disk's read-ahead thread included; `frames` counts what came out.
double DecodeOnce(const SndDataBlock& block, std::uint64_t* frames)
{
    const std::clock_t start = std::clock();
    SSource* source = nullptr;
    SSource* decoder = nullptr;
    SND_CreateByteSource(&source, block, nullptr);
    Create_TDecoder(&decoder, {1, 16, 2, kRate}, SND_kDecoderOggVorbis, nullptr);
    decoder->AddInput(source);
    std::int16_t out[kBlockFrames * 2];
    int status = SND_kReadMore;
    while (status == SND_kReadMore || status == SND_kReadNearEnd || status == SND_kReadNotReady)
    {
        SndReadRequest request{kBlockFrames, out};
        std::uint32_t produced = 0;
        status = decoder->ReadFrames(request, produced, nullptr);
        *frames += produced;
        benchmark::DoNotOptimize(out);
        // The disk's data is not there yet: the tick would come back later.
        if (status == SND_kReadNotReady)
        {
            std::this_thread::yield();
        }
    }
    SND_DestroyNode(&decoder);
    SND_DestroyNode(&source);
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct Memory
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
};

double ReferenceOnce()
{
    Memory memory{&Stream(), 0};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, size_t size, size_t count, void* source) -> size_t
    {
        auto* m = static_cast<Memory*>(source);
        const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        return n / size;
    };
    const std::clock_t start = std::clock();
    OggVorbis_File file;
    ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
    char out[kBlockFrames * 4];
    int section = 0;
    while (ov_read(&file, out, sizeof out, 0, 2, 1, &section) > 0)
    {
        benchmark::DoNotOptimize(out);
    }
    ov_clear(&file);
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void Compare(benchmark::State& state, const SndDataBlock& block)
{
    double ours = 0;
    double reference = 0;
    for (auto _ : state)
    {
        std::uint64_t frames = 0;
        ours += DecodeOnce(block, &frames);
        reference += ReferenceOnce();
        if (frames != std::uint64_t{kRate} * kSeconds)
        {
            state.SkipWithError("the decoder did not give the whole stream");
            return;
        }
    }
    state.counters["realtime"] = static_cast<double>(state.iterations()) * kSeconds / ours;
    state.counters["vs_vorbisfile"] = reference / ours;
}

void BM_VorbisDecoderAgainstVorbisfile(benchmark::State& state)
{
    Compare(state, InMemory());
}
BENCHMARK(BM_VorbisDecoderAgainstVorbisfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VorbisStreamedFromTheSoundDiskAgainstVorbisfile(benchmark::State& state)
{
    SoundDisk disk;
    // A first decode brings the entry into the page cache.
    std::uint64_t frames = 0;
    DecodeOnce(OnDisk(), &frames);
    Compare(state, OnDisk());
}
BENCHMARK(BM_VorbisStreamedFromTheSoundDiskAgainstVorbisfile)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
