// Sequential read of a 64 MB file through the read-ahead reader and the disk cache, against a plain
// read() loop over the same file in blocks of the same size.
// Warm: the page cache holds the file. Reports the speed of both in MB/s and their ratio (reader / plain
// read: 1 means as fast); two copies against one, so no target.
// Cold: the file's pages are dropped before each run, and each 256 KB block gets its CRC-32, the work a
// loader does on what it reads. The reader overlaps the disk with that work; the goal is at least 1.3
// times the plain loop's throughput.
// A third figure, the bare hand-off, is the same shape as the reader with nothing of ours in it: one
// thread reads 256 KB blocks into a ring of 16, the caller copies each out. It shows what handing
// every byte from one core to another costs on the machine at hand, whatever the reader does.
#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/win32file.h"
#include "engine/base/crc32.h"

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

// What is done with each block read: nothing (warm), or its CRC-32 (cold).
using BlockWork = std::uint32_t (*)(const char* block, std::uint32_t n);

std::uint32_t NoWork(const char*, std::uint32_t)
{
    return 0;
}

std::uint32_t Checksum(const char* block, std::uint32_t n)
{
    return g_Crc32Table.Update(block, n);
}

// Writes the file's pages out and drops them from the page cache: the next read comes from the disk.
void DropFromPageCache(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

std::uint64_t PlainRead(const std::filesystem::path& path, std::vector<char>& buffer, BlockWork work = NoWork)
{
    const int fd = open(path.c_str(), O_RDONLY);
    std::uint64_t total = 0;
    std::uint32_t sum = 0;
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0)
    {
        sum ^= work(buffer.data(), static_cast<std::uint32_t>(got));
        total += static_cast<std::uint64_t>(got);
    }
    close(fd);
    benchmark::DoNotOptimize(sum);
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

// Whole blocks of kChunk bytes, each handed to the work once complete.
std::uint64_t ReaderRead(cvn::AsyncReader& reader, cvn::AsyncReadStream* stream, std::vector<char>& buffer,
                         BlockWork work = NoWork)
{
    std::uint64_t total = 0;
    std::uint32_t filled = 0;
    std::uint32_t sum = 0;
    reader.OpenStream(stream, 0, kFileSize);
    while (!reader.HasEnded(stream))
    {
        reader.Update();
        const std::uint32_t got = reader.Read(stream, kChunk - filled, buffer.data() + filled);
        total += got;
        filled += got;
        if (filled == kChunk || (got == 0 && reader.HasEnded(stream) && filled > 0))
        {
            sum ^= work(buffer.data(), filled);
            filled = 0;
        }
        else if (got == 0)
        {
            reader.WaitForData(stream);
        }
    }
    if (filled > 0)
    {
        sum ^= work(buffer.data(), filled);
    }
    benchmark::DoNotOptimize(sum);
    return total;
}

// The reader over the fixture file through the "/disks/" device, as the engine opens its archives.
class ReaderOverFile
{
public:
    explicit ReaderOverFile(const std::filesystem::path& path)
    {
        FileManager* manager = FileManager::GetInstance();
        MountEntry* disks = nullptr;
        manager->FindMount("/disks/", &disks);
        m_reader = new cvn::AsyncReader(disks->GetDevice());
        disks->Release();
        m_file = manager->Open(("/disks/c:" + path.string()).c_str(), FILE_kRead | FILE_kOpenExisting);
        m_stream = m_reader->CreateStream(m_file, kReadAhead);
    }

    ~ReaderOverFile()
    {
        m_reader->DestroyStream(m_stream);
        delete m_file;
        delete m_reader;
    }

    ReaderOverFile(const ReaderOverFile&) = delete;
    ReaderOverFile& operator=(const ReaderOverFile&) = delete;

    std::uint64_t Read(std::vector<char>& buffer, BlockWork work = NoWork)
    {
        return ReaderRead(*m_reader, m_stream, buffer, work);
    }

private:
    cvn::AsyncReader* m_reader;
    Win32File* m_file;
    cvn::AsyncReadStream* m_stream;
};

// The speeds of both and their ratio (reader over plain read); returns the megabytes read by each.
double ReportSpeeds(benchmark::State& state, double plainSeconds, double readerSeconds)
{
    const double megabytes = static_cast<double>(kFileSize) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["plain_MBps"] = megabytes / plainSeconds;
    state.counters["reader_MBps"] = megabytes / readerSeconds;
    state.counters["ratio"] = plainSeconds / readerSeconds;
    return megabytes;
}

void BM_SequentialRead(benchmark::State& state)
{
    static BenchFile file;
    ReaderOverFile reader(file.Path());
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
        const std::uint64_t read = reader.Read(buffer);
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
    const double megabytes = ReportSpeeds(state, plainSeconds, readerSeconds);
    state.counters["bare_handoff_MBps"] = megabytes / bareSeconds;
    state.counters["ratio_to_bare"] = bareSeconds / readerSeconds;
}

void BM_ColdReadWithChecksums(benchmark::State& state)
{
    static BenchFile file;
    ReaderOverFile reader(file.Path());
    std::vector<char> buffer(kChunk);

    double plainSeconds = 0.0;
    double readerSeconds = 0.0;
    for (auto _ : state)
    {
        DropFromPageCache(file.Path());
        const auto start = Clock::now();
        benchmark::DoNotOptimize(PlainRead(file.Path(), buffer, Checksum));
        const auto middle = Clock::now();
        DropFromPageCache(file.Path());
        const auto again = Clock::now();
        const std::uint64_t read = reader.Read(buffer, Checksum);
        const auto end = Clock::now();
        if (read != kFileSize)
        {
            state.SkipWithError("the reader came short");
            break;
        }
        plainSeconds += std::chrono::duration<double>(middle - start).count();
        readerSeconds += std::chrono::duration<double>(end - again).count();
    }
    ReportSpeeds(state, plainSeconds, readerSeconds);
}
} // namespace

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ColdReadWithChecksums)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
