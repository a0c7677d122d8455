// Saving and loading a full player profile (all chunks) and a saved game against writing and reading the
// same bytes with plain POSIX calls (write + fsync + rename; open + read + close). Run in a disk-backed
// folder: the benchmark works in the current folder.
#include "pc/app/gamesettings.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/profiles.h"
#include "pc/app/savegames.h"
#include "pc/app/shellstate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const std::string kFolder = "TVMSBProfiles/Bench";
const std::string kPath = kFolder + "/Profile.DAT";
const std::string kSavePath = kFolder + "/Save0.SAV";

void Prepare()
{
    if (!APP_Shell().settings)
    {
        // The machine offers the usual display modes, as the game's start-up finds them: without one every
        // load would fall back and store an error code.
        std::ofstream("Hardware.INI") << "[VIDEO]\nResolutions=640,480,32,800,600,32,1024,768,32,1280,960,32\n"
                                         "AdapterFormats=D3DFMT_X8R8G8B8\n";
        APP_Shell().settings = new GameSettingsMgr;
        APP_Shell().settings->ReadHardwareIni();
        std::filesystem::create_directories(kFolder);
        PCHD_EnumerateProfiles();
        if (!g_ProfileList.Find(u"Bench"))
        {
            PCHD_CreateNewProfile(u"Bench");
        }
        PROF_RefreshProfileList();
        PROF_SelectProfile(u"Bench");
    }
}

std::vector<char> FileBytes(const std::string& path)
{
    std::vector<char> bytes(std::filesystem::file_size(path));
    const int fd = open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
    close(fd);
    return bytes;
}

std::vector<char> ProfileBytes()
{
    Prepare();
    PCHD_SaveProfile(u"Bench", false);
    return FileBytes(kPath);
}

const std::vector<char>& GameData()
{
    static const std::vector<char> data(PCHD_SAVE_DATA_SIZE, 'g');
    return data;
}

std::vector<char> SaveBytes()
{
    Prepare();
    std::filesystem::remove(kSavePath);
    PCHD_SaveGame(-1, 1, 0, GameData().data(), PCHD_SAVE_DATA_SIZE);
    return FileBytes(kSavePath);
}

// With flushFolder the folder is flushed after the rename as well, as a save does so that the rename
// survives a power cut: a figure that tells how much of a save's time that flush takes.
void PlainWrite(benchmark::State& state, const std::vector<char>& bytes, bool flushFolder = false)
{
    const std::string temporary = kFolder + "/Plain.tmp";
    for (auto _ : state)
    {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        fsync(fd);
        close(fd);
        rename(temporary.c_str(), (kFolder + "/Plain.DAT").c_str());
        if (flushFolder)
        {
            const int folder = open(kFolder.c_str(), O_RDONLY | O_DIRECTORY);
            fsync(folder);
            close(folder);
        }
    }
}

void ReadPlain(const std::string& path, std::vector<char>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
    close(fd);
}

void PlainRead(benchmark::State& state, const std::string& path)
{
    std::vector<char> bytes = FileBytes(path);
    for (auto _ : state)
    {
        ReadPlain(path, bytes);
    }
}

// Times each call alone on the steady clock after its preparation: pausing the library's timer instead
// reads the thread's processor time, a system call inside the timed span.
template <class Prepare, class Call> void TimeEach(benchmark::State& state, const Prepare& prepare, const Call& call)
{
    for (auto _ : state)
    {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        call();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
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
    PlainWrite(state, ProfileBytes());
}

void BM_PlainWriteFsyncRenameFsyncFolder(benchmark::State& state)
{
    PlainWrite(state, ProfileBytes(), true);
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
    ProfileBytes();
    PlainRead(state, kPath);
}

// A new save each turn: the old Save0.SAV is removed outside the timing.
void BM_SaveGame(benchmark::State& state)
{
    Prepare();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(kSavePath);
        state.ResumeTiming();
        benchmark::DoNotOptimize(PCHD_SaveGame(-1, 1, 0, GameData().data(), PCHD_SAVE_DATA_SIZE));
    }
}

void BM_SaveGamePlainWriteFsyncRename(benchmark::State& state)
{
    PlainWrite(state, SaveBytes());
}

void BM_SaveGamePlainWriteFsyncRenameFsyncFolder(benchmark::State& state)
{
    PlainWrite(state, SaveBytes(), true);
}

// The list that the load page builds is made outside the timing; the baseline is timed the same way.
void BM_LoadGame(benchmark::State& state)
{
    SaveBytes();
    std::vector<char> block(PCHD_SAVE_DATA_SIZE);
    TimeEach(
        state, [] { PCHD_BuildSaveList(); },
        [&] { benchmark::DoNotOptimize(PCHD_LoadGame(0, block.data(), PCHD_SAVE_DATA_SIZE)); });
}

void BM_LoadGamePlainOpenReadClose(benchmark::State& state)
{
    std::vector<char> bytes = SaveBytes();
    TimeEach(
        state, [] {}, [&] { ReadPlain(kSavePath, bytes); });
}
} // namespace

BENCHMARK(BM_SaveProfile);
BENCHMARK(BM_PlainWriteFsyncRename);
BENCHMARK(BM_PlainWriteFsyncRenameFsyncFolder);
BENCHMARK(BM_LoadProfile);
BENCHMARK(BM_PlainOpenReadClose);
BENCHMARK(BM_SaveGame);
BENCHMARK(BM_SaveGamePlainWriteFsyncRename);
BENCHMARK(BM_SaveGamePlainWriteFsyncRenameFsyncFolder);
BENCHMARK(BM_LoadGame)->UseManualTime();
BENCHMARK(BM_LoadGamePlainOpenReadClose)->UseManualTime();
