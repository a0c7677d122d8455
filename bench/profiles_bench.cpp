// Saving and loading a full player profile (all chunks) against writing and reading the same bytes with
// plain POSIX calls (write + fsync + rename; open + read + close). Run in a disk-backed folder: the
// benchmark works in the current folder.
#include "pc/app/gamesettings.h"
#include "pc/app/profiles.h"
#include "pc/app/shellstate.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const std::string kFolder = "TVMSBProfiles/Bench";
const std::string kPath = kFolder + "/Profile.DAT";

void Prepare()
{
    if (!APP_Shell().settings)
    {
        APP_Shell().settings = new GameSettingsMgr;
        std::filesystem::create_directories(kFolder);
        PCHD_EnumerateProfiles();
        if (!g_ProfileList.Find(u"Bench"))
        {
            PCHD_CreateNewProfile(u"Bench");
        }
    }
}

std::vector<char> ProfileBytes()
{
    Prepare();
    PCHD_SaveProfile(u"Bench", false);
    std::vector<char> bytes(std::filesystem::file_size(kPath));
    const int fd = open(kPath.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
    close(fd);
    return bytes;
}

void BM_SaveProfile(benchmark::State& state)
{
    Prepare();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PCHD_SaveProfile(u"Bench", false));
    }
}

void BM_PlainWriteFsyncRename(benchmark::State& state)
{
    const std::vector<char> bytes = ProfileBytes();
    const std::string temporary = kFolder + "/Plain.tmp";
    for (auto _ : state)
    {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        fsync(fd);
        close(fd);
        rename(temporary.c_str(), (kFolder + "/Plain.DAT").c_str());
    }
}

void BM_LoadProfile(benchmark::State& state)
{
    ProfileBytes();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PCHD_LoadProfile(u"Bench"));
    }
}

void BM_PlainOpenReadClose(benchmark::State& state)
{
    std::vector<char> bytes = ProfileBytes();
    for (auto _ : state)
    {
        const int fd = open(kPath.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
        close(fd);
    }
}
} // namespace

BENCHMARK(BM_SaveProfile);
BENCHMARK(BM_PlainWriteFsyncRename);
BENCHMARK(BM_LoadProfile);
BENCHMARK(BM_PlainOpenReadClose);
