// Black-box runs of the default profile: written at the first run's shutdown, loaded silently at the next,
// and rewritten whole when it is damaged.
#include "tests/pc/main/game_folder.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace
{
const std::string kVersionLine = "Version: 1.00.999 demo\n";
const std::string kDefaultProfile = "TVMSBProfiles/DefaultProfile.DAT";

// The default profile that the demo "Hardware.INI" gives (shadows enabled, 800 x 600 listed) when no
// profile ever changed a setting: the record's defaults, VSync off stored as 0, the audio defaults.
std::string ExpectedDefaultProfile()
{
    std::int32_t fields[30];
    DefaultVideoFields(fields);
    const std::string video = ChunkBodyBytes(261, VideoChunkWords261(fields, 1));
    const std::string audio =
        ChunkBodyBytes(256, {FloatWord(1.0f), FloatWord(1.0f), FloatWord(1.0f), 1, 1, 0});
    return ProfileFileBytes(u"Default", {{2, video}, {4, audio}});
}

// Starts the game through its launcher, ends it with SIGTERM once started; the exit status.
int RunOnce(const GameFolder& game)
{
    RunningProgram launcher(game.Path(), game.Launch(true));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited) << run.err;
    return run.status;
}
} // namespace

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
