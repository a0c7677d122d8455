// Sequential read of a 64 MB file through the read-ahead reader and the disk cache, against a plain
// read() loop over the same file in blocks of the same size, with the page cache warm. Reports the speed
// of both in MB/s and their ratio (reader / plain read: 1 means as fast; the goal is at least 0.7).
// A third figure, the bare hand-off, is the same shape as the reader with nothing of ours in it: one
// thread reads 256 KB blocks into a ring of 16, the caller copies each out. It shows what handing
// every byte from one core to another costs on the machine at hand, whatever the reader does.
#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/win32file.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::uint32_t kFileSize = 64 * 1024 * 1024;
constexpr std::uint32_t kChunk = 262144;
constexpr std::uint32_t kReadAhead = 3145728;

using Clock = std::chrono::steady_clock;

// The fixture file, written once and removed at exit.
class BenchFile
{
public:
    BenchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvm-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_path = m_folder / "stream.bin";
        std::vector<char> bytes(kFileSize);
        for (std::uint32_t i = 0; i < kFileSize; ++i)
        {
            bytes[i] = static_cast<char>(i * 2654435761u >> 24);
        }
        std::ofstream(m_path, std::ios::binary).write(bytes.data(), kFileSize);
    }

    ~BenchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

std::uint64_t PlainRead(const std::filesystem::path& path, std::vector<char>& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY);
    std::uint64_t total = 0;
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0)
    {
        total += static_cast<std::uint64_t>(got);
    }
    close(fd);
    return total;
}

std::uint64_t BareHandOff(const std::filesystem::path& path, std::vector<char>& buffer)
{
    constexpr std::uint32_t kRing = 16;
    constexpr std::uint32_t kBlocks = kFileSize / kChunk;
    static std::vector<char> ring(std::size_t{kRing} * kChunk);
    const int fd = open(path.c_str(), O_RDONLY);
    std::atomic<std::uint32_t> filled{0};
    std::atomic<std::uint32_t> emptied{0};
    std::thread reader(
        [&]
        {
            for (std::uint32_t i = 0; i < kBlocks; ++i)
            {
                while (i - emptied.load(std::memory_order_acquire) >= kRing)
                {
                    std::this_thread::yield();
                }
                pread(fd, ring.data() + std::size_t{i % kRing} * kChunk, kChunk, off_t{i} * kChunk);
                filled.store(i + 1, std::memory_order_release);
            }
        });
    for (std::uint32_t i = 0; i < kBlocks; ++i)
    {
        while (filled.load(std::memory_order_acquire) <= i)
        {
            std::this_thread::yield();
        }
        std::memcpy(buffer.data(), ring.data() + std::size_t{i % kRing} * kChunk, kChunk);
        emptied.store(i + 1, std::memory_order_release);
    }
    reader.join();
    close(fd);
    return std::uint64_t{kBlocks} * kChunk;
}

std::uint64_t ReaderRead(cvn::AsyncReader& reader, cvn::AsyncReadStream* stream, std::vector<char>& buffer)
{
    std::uint64_t total = 0;
    reader.OpenStream(stream, 0, kFileSize);
    while (!reader.HasEnded(stream))
    {
        reader.Update();
        const std::uint32_t got = reader.Read(stream, kChunk, buffer.data());
        total += got;
        if (got == 0)
        {
            std::this_thread::yield();
        }
    }
    return total;
}

void BM_SequentialRead(benchmark::State& state)
{
    static BenchFile file;
    FileManager* manager = FileManager::GetInstance();
    MountEntry* disks = nullptr;
    manager->FindMount("/disks/", &disks);
    cvn::AsyncReader reader(disks->GetDevice());
    disks->Release();
    Win32File* opened =
        manager->Open(("/disks/c:" + file.Path().string()).c_str(), FILE_kRead | FILE_kOpenExisting);
    cvn::AsyncReadStream* stream = reader.CreateStream(opened, kReadAhead);
    std::vector<char> buffer(kChunk);
    PlainRead(file.Path(), buffer); // warm the page cache

    double plainSeconds = 0.0;
    double readerSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(PlainRead(file.Path(), buffer));
        const auto middle = Clock::now();
        const std::uint64_t read = ReaderRead(reader, stream, buffer);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(BareHandOff(file.Path(), buffer));
        bareSeconds += std::chrono::duration<double>(Clock::now() - end).count();
        if (read != kFileSize)
        {
            state.SkipWithError("the reader came short");
            break;
        }
        plainSeconds += std::chrono::duration<double>(middle - start).count();
        readerSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double megabytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["plain_MBps"] = megabytes / plainSeconds;
    state.counters["reader_MBps"] = megabytes / readerSeconds;
    state.counters["bare_handoff_MBps"] = megabytes / bareSeconds;
    state.counters["ratio"] = plainSeconds / readerSeconds;
    state.counters["ratio_to_bare"] = bareSeconds / readerSeconds;
    reader.DestroyStream(stream);
    delete opened;
}
} // namespace

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
