// Sequential read of a 64 MB file through the read-ahead reader and the disk cache, against a plain
// read() loop over the same file in blocks of the same size, with the page cache warm. Reports the speed
// of both in MB/s and their ratio (reader / plain read: 1 means as fast; the goal is at least 0.7).
#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/win32file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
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
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(PlainRead(file.Path(), buffer));
        const auto middle = Clock::now();
        const std::uint64_t read = ReaderRead(reader, stream, buffer);
        const auto end = Clock::now();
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
    state.counters["ratio"] = plainSeconds / readerSeconds;
    reader.DestroyStream(stream);
    delete opened;
}
} // namespace

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
