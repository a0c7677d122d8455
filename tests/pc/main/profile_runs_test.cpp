// Black-box runs of the shared profiles: the default profile written at the first run's shutdown, loaded
// silently at the next, rewritten whole when it is damaged, kept where "Profiles_Path" says; the safe-mode
// profile only ever read.
#include "tests/pc/main/game_folder.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include "platform/sync.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace profile_runs_test
{
const std::string kVersionLine = "Version: 1.00.999 demo\n";
const std::string kDefaultProfile = "TVMSBProfiles/DefaultProfile.DAT";
const std::string kSafeProfile = "TVMSBProfiles/SafeProfile.DAT";
const std::string kWriteError = "[Error] PCHD_SaveProfileFile() - Unable to create the profile file [3]\n"
                                "[Error] Error while writing the default profile\n";
const std::string kNoDisplayMode =
    "[Fatal] GameSettingsMgr::FindAvailableDisplayMode() - Unable to find a display mode\n";

// The default profile that the demo "Hardware.INI" gives (shadows enabled, 800 x 600 listed) when no
// profile ever changed a setting: the record's defaults, VSync off stored as 0, the audio defaults.
std::string ExpectedDefaultProfile()
{
    std::int32_t fields[30];
    DefaultVideoFields(fields);
    const std::string video = ChunkBodyBytes(261, VideoChunkWords261(fields, 1));
    const std::string audio = ChunkBodyBytes(256, {FloatWord(1.0f), FloatWord(1.0f), FloatWord(1.0f), 1, 1, 0});
    return ProfileFileBytes(u"Default", {{2, video}, {4, audio}});
}

// A video-only profile as "SafeProfile.DAT" holds it: a window of 1024 x 768.
std::string SafeProfileBytes()
{
    std::int32_t fields[30];
    DefaultVideoFields(fields);
    fields[0] = 1024;
    fields[1] = 768;
    fields[2] = 0;
    return ProfileFileBytes(u"Safe", {{2, ChunkBodyBytes(261, VideoChunkWords261(fields, 1))}});
}

// Starts the game through its launcher, ends it with SIGTERM once started; the exit status.
int RunOnce(const GameFolder& game, const std::vector<std::string>& arguments = {},
            const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    RunningProgram launcher(game.Path(), game.Launch(true, arguments, environment));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited) << run.err;
    return run.status;
}

TEST(ProfileRuns, TheFirstRunWritesTheDefaultProfileAndTheNextLoadsIt)
{
    GameFolder game;
    EXPECT_EQ(RunOnce(game), 0);
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines);
    const std::string written = game.Read(kDefaultProfile);
    EXPECT_EQ(written.size(), 202u);
    EXPECT_EQ(written, ExpectedDefaultProfile());

    EXPECT_EQ(RunOnce(game), 0);
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kDeviceLogLines);
    EXPECT_EQ(game.Read(kDefaultProfile), written);
}

TEST(ProfileRuns, ADamagedDefaultProfileIsReportedAndRewritten)
{
    const std::string readError = "[Error] PCHD_LoadProfileFile() - Error while reading the file\n"
                                  "[Error] Error while loading the default profile\n";
    std::string flipped = ExpectedDefaultProfile();
    flipped[26 + 12 + 40] ^= 0x04;
    struct Row
    {
        const char* name;
        std::string bytes;
        std::string log;
    };
    const Row rows[] = {
        {"a flipped body byte", flipped, "[Error] PCHD_ParseChunks() - Chunk is not valid\n" + readError},
        {"cut inside a chunk", ExpectedDefaultProfile().substr(0, 100),
         "[Error] PCHD_ParseChunks() - Chunk is not valid\n" + readError},
        {"cut inside the header", ExpectedDefaultProfile().substr(0, 20),
         "[Error] PCHD_LoadProfileFile() - Invalid profile file\n"
         "[Error] Error while loading the default profile\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameFolder game;
        game.Write(kDefaultProfile, row.bytes);
        EXPECT_EQ(RunOnce(game), 0);
        EXPECT_EQ(game.LogAfterBanners(), kVersionLine + row.log + kDeviceLogLines);
        EXPECT_EQ(game.Read(kDefaultProfile), ExpectedDefaultProfile());
    }
}

TEST(ProfileRuns, WithoutTheProfilesFolderTheDefaultProfileIsNeitherLoadedNorWritten)
{
    GameFolder game;
    game.Remove("TVMSBProfiles");
    EXPECT_EQ(RunOnce(game), 0);
    // Steps 17 and 20 each load and then try to write; shutdown tries to write once more.
    const std::string loadAndWrite = kNoDefaultProfileLines + kWriteError;
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + loadAndWrite + kDeviceLogLines + loadAndWrite + kWriteError);
    EXPECT_FALSE(game.Exists("TVMSBProfiles"));
}

TEST(ProfileRuns, WithoutADisplayModeTheStartUpStopsWithError1001)
{
    struct Row
    {
        const char* name;
        bool throughLauncher;
        std::optional<std::string> hardwareIni; // none: no file
    };
    // The launcher writes a "Hardware.INI" when there is none, so the game meets a missing file only when
    // started without it (the test then holds the launcher's mutex); through the launcher, files whose
    // modes are all unusable.
    const Row rows[] = {
        {"no Hardware.INI", false, std::nullopt},
        {"no X8R8G8B8 adapter format", true,
         "[VIDEO]\r\nResolutions=800,600,32,1024,768,32\r\nAdapterFormats=D3DFMT_R5G6B5\r\n"},
        {"no resolution", true, "[VIDEO]\r\nResolutions=\r\nAdapterFormats=D3DFMT_X8R8G8B8\r\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameFolder game;
        game.Remove("Hardware.INI");
        if (row.hardwareIni)
        {
            game.Write("Hardware.INI", *row.hardwareIni);
        }
        HANDLE launcherMutex = row.throughLauncher ? nullptr : CreateMutexA(nullptr, TRUE, "TVM5Launcher");
        const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(row.throughLauncher));
        if (launcherMutex)
        {
            CloseHandle(launcherMutex);
        }
        EXPECT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 1001 & 0xFF) << run.err;
        EXPECT_EQ(game.ErrorFileCode(), 1001u);
        // The failed load of step 17 writes the default profile; its load at step 20 validates the
        // full-screen record against the empty mode list, and the error code ends the run before the main
        // loop.
        EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines + kNoDisplayMode);
        EXPECT_TRUE(game.Exists(kDefaultProfile));
    }
}

TEST(ProfileRuns, TheProfilesPathOfTheRegistryHoldsTheDefaultProfile)
{
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\n";
    TempDir elsewhere;
    std::filesystem::create_directory(elsewhere.Path() / "TVMSBProfiles");
    struct Row
    {
        const char* name;
        std::string folder; // the value of "Profiles_Path"
        bool elsewhere;     // the profile goes there, else to the program folder
    };
    const Row rows[] = {
        {"an existing folder", WindowsPath(elsewhere.Path()), true},
        {"a missing folder", WindowsPath(elsewhere.Path() / "gone"), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(elsewhere.Path() / kDefaultProfile);
        const std::filesystem::path registry = elsewhere.Write("registry", key + "Profiles_Path=" + row.folder + "\n");
        GameFolder game;
        EXPECT_EQ(RunOnce(game, {}, {{"TVM_REGISTRY_FILE", registry.string()}}), 0);
        EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines);
        EXPECT_EQ(elsewhere.Read(kDefaultProfile), row.elsewhere ? ExpectedDefaultProfile() : "");
        EXPECT_EQ(game.Read(kDefaultProfile), row.elsewhere ? "" : ExpectedDefaultProfile());
        EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "gone"));
    }
}

TEST(ProfileRuns, TheSafeModeProfileIsOnlyRead)
{
    std::string flipped = SafeProfileBytes();
    flipped[26 + 12 + 10] ^= 0x01;
    const std::string safeError = "[Error] Error while loading the safe mode profile\n";
    struct Row
    {
        const char* name;
        std::optional<std::string> bytes; // none: no file
        std::string lines;                // at steps 17 and 20
        std::string mode;                 // of the device
    };
    const Row rows[] = {
        {"a flipped body byte", flipped,
         "[Error] PCHD_ParseChunks() - Chunk is not valid\n"
         "[Error] PCHD_LoadProfileFile() - Error while reading the file\n" +
             safeError,
         "800x600 [D3DFMT_A8R8G8B8] (fullscreen)"},
        {"cut inside the header", SafeProfileBytes().substr(0, 25),
         "[Error] PCHD_LoadProfileFile() - Invalid profile file\n" + safeError,
         "800x600 [D3DFMT_A8R8G8B8] (fullscreen)"},
        {"none", std::nullopt, "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n" + safeError,
         "800x600 [D3DFMT_A8R8G8B8] (fullscreen)"},
        {"a whole one", SafeProfileBytes(), "", "1024x768 [D3DFMT_A8R8G8B8] (windowed)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameFolder game;
        game.Write(kDefaultProfile, ExpectedDefaultProfile());
        if (row.bytes)
        {
            game.Write(kSafeProfile, *row.bytes);
        }
        EXPECT_EQ(RunOnce(game, {"-safe"}), 0);
        EXPECT_EQ(game.LogAfterBanners(), kVersionLine + "Running with the -safe command line\n" + row.lines +
                                              DeviceLogLines(row.mode) + row.lines);
        EXPECT_EQ(game.Exists(kSafeProfile), row.bytes.has_value());
        if (row.bytes)
        {
            EXPECT_EQ(game.Read(kSafeProfile), *row.bytes);
        }
    }
}

} // namespace profile_runs_test
