// Speed mode against the decompressor alone: a 32 MB bin of LZO blocks streamed from a warm archive file
// (asynchronous read-ahead, block decoding, files handed out in place), and the same blocks decompressed
// by liblzo2 straight from memory. Reported as MB/s each and as a ratio, stream over memory (goal: at
// least 0.5).
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/lebytes.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
constexpr std::uint32_t kBin = 0xFD000001;
constexpr std::size_t kFileSize = 1 << 20;
constexpr std::size_t kFiles = 32;

// The archive is built in memory, written to a temporary folder and then opened through the
// loader, whose settings are global. The layout lives as long as the fixture because Decompress
// reads the stored blocks from it and Decoded takes the expected size from it.
struct Fixture
{
    std::filesystem::path folder;
    tvm_tools::BigLayout layout;
    std::vector<std::uint8_t> output = std::vector<std::uint8_t>(tvm_tools::kMaxBlockSize);

    Fixture()
    {
        tvm_tools::BigArchive archive;
        tvm_tools::BigBin bin;
        // The fixed seed keeps the archive's contents the same from run to run, so timings can be
        // compared; only the folder name below is random.
        std::mt19937 random(7);
        for (std::size_t f = 0; f < kFiles; ++f)
        {
            // Text-like records: LZO shrinks them about as much as it shrinks game data.
            std::vector<std::uint8_t> bytes;
            while (bytes.size() < kFileSize)
            {
                const std::string record = "object " + std::to_string(random() % 5000) + " matrix " +
                                           std::to_string(random() % 100000) + " key 0x" + std::to_string(random()) +
                                           ";";
                bytes.insert(bytes.end(), record.begin(), record.end());
            }
            // The loop stops at the first record that reaches or passes kFileSize; cutting the
            // excess makes each file exactly 1048576 bytes.
            bytes.resize(kFileSize);
            bin.files.push_back({static_cast<std::uint32_t>(0x01000000 + f), std::move(bytes), {}, 0});
        }
        archive.bins = {bin};
        archive.fatBlocks = {
            {{kBin, tvm_tools::BinTarget(0)}, {tvm_tools::kBinSizeTableKey, tvm_tools::BinSizeTableTarget()}}};
        layout = tvm_tools::LayOutBig(archive);

        folder = std::filesystem::temp_directory_path() / ("tvm-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, destroyed at the end of this statement, so the archive is
        // flushed and closed before BIG_Open opens it.
        std::ofstream(folder / "Talvan.bf", std::ios::binary)
            .write(reinterpret_cast<const char*>(layout.bytes.data()),
                   static_cast<std::streamsize>(layout.bytes.size()));

        LOA_SpeedModeEnabled = 1;
        LOA_ResetMaps();
        LOA_InitAsyncReader();
        BIG_InitBinSizes(0);
        BIG_Open(("C:" + (folder / "Talvan.bf").string()).c_str());
        lzo_init();
    }

    ~Fixture()
    {
        // The archive is closed before its folder goes. The error-code overload keeps a failed
        // removal from throwing out of the destructor.
        BIG_Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::size_t Decoded() const { return layout.bins[0].decoded.size(); }

    // Every file of the bin, in stream order.
    std::size_t Stream()
    {
        LOA_BeginSpeedMode(kBin);
        // The reads below pass key 0 instead of naming a file, so this is switched on for them and
        // put back to 0 before speed mode ends.
        LOA_SetAnyKeyFetch(1);
        std::size_t total = 0;
        std::uint32_t size = 0;
        while (const std::uint8_t* bytes = BIG_ReadFile(0, &size, 1))
        {
            benchmark::DoNotOptimize(bytes);
            // The 12 bytes count what the decoded bin holds per file besides its contents. For 32
            // files the total is 32 * (1048576 + 12) = 33554816, which must equal Decoded() for
            // the run to pass.
            total += size + 12;
        }
        LOA_SetAnyKeyFetch(0);
        LOA_EndSpeedMode();
        return total;
    }

    // The bin's blocks, decompressed one after the other from the archive's bytes.
    std::size_t Decompress()
    {
        std::size_t total = 0;
        for (const tvm_tools::BlockLayout& block : layout.bins[0].blocks)
        {
            // In and out: the capacity goes in and the decompressed length comes back, so it is
            // set again for each block. The blocks overwrite one another in output.
            lzo_uint size = output.size();
            lzo1x_decompress_safe(layout.bytes.data() + block.offset + tvm_tools::kBlockHeaderSize, block.storedSize,
                                  output.data(), &size, nullptr);
            total += size;
        }
        benchmark::DoNotOptimize(output.data());
        return total;
    }
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_SpeedModeBinAgainstMemory(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the archive is built once.
    static Fixture fixture;
    fixture.Stream(); // warms the file
    double streamSeconds = 0;
    double memorySeconds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const std::size_t streamed = fixture.Stream();
        auto middle = std::chrono::steady_clock::now();
        const std::size_t decompressed = fixture.Decompress();
        auto end = std::chrono::steady_clock::now();
        if (streamed != fixture.Decoded() || decompressed != fixture.Decoded())
        {
            state.SkipWithError("the bin did not read back whole");
            break;
        }
        streamSeconds += Seconds(middle - start);
        memorySeconds += Seconds(end - middle);
        // Only the streaming time drives the reported time and the iteration count; the
        // decompression in the same iteration goes to the counters alone.
        state.SetIterationTime(Seconds(middle - start));
    }
    const double megabytes = static_cast<double>(fixture.Decoded()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["stream_MBps"] = megabytes / streamSeconds;
    state.counters["memory_MBps"] = megabytes / memorySeconds;
    // The bytes are the same on both sides and cancel out, so the speed ratio is the inverse ratio
    // of times: 20 ms from memory against 40 ms streamed gives 0.5.
    state.counters["ratio"] = memorySeconds / streamSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(fixture.Decoded()) * state.iterations());
}
BENCHMARK(BM_SpeedModeBinAgainstMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
