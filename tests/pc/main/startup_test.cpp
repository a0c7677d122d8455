// The start-up table: the real game (through its launcher where the row says so) in a folder of its own.
#include "tests/pc/main/game_folder.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_lines.h"

#include "tools/archive/filebytes.h"
#include "tools/archive/patch.h"
#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace startup_test
{
// Runs the installed game once per table row and compares what it leaves behind with what the row
// expects. A test lists StartCase rows that name just their differences from a normal run, and
// Check takes them one at a time: it builds a new folder, lets the row damage or rename files,
// starts the program, ends it as the row says and then inspects the results. Those results are the
// exit status, the dialogs, the log, the error file, the TalvanSM marker and the named mutexes.
// The archive helpers at the top make TVMData.BF files that are wrong in one chosen place.
const char* const kAlreadyRunning = "The game is already running";
const char* const kNoLauncher = "You must start the game with TalvanOfMeravo.exe";
const char* const kSafeModeQuestion = "The game did not end normally last time. Start with the safe mode settings?";
const std::string kVersionLine = "Version: 1.00.999 demo\n";
// A fresh demo folder has no default profile (it is written then) and never a safe-mode profile.
const std::string kNoDefaultProfile = kNoDefaultProfileLines;
const std::string kNoSafeProfile = "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
                                   "[Error] Error while loading the safe mode profile\n";
// The missing safe profile is expected twice, before and after the device lines, while the missing
// default profile is expected once. This string is joined from the ones above, so it has to stay
// below them: constants in one file are initialised from top to bottom.
const std::string kSafeFirstRun = kNoDefaultProfile + kNoSafeProfile + kDeviceLogLines + kNoSafeProfile;

// Patches go in after the layout is finished, so nothing is recomputed around them: a patched
// field contradicts the rest of the archive, which is what the damaged rows need.
std::vector<std::uint8_t> DataArchiveBytes(const tvm_tools::NamedArchive& archive,
                                           const std::vector<tvm_tools::Patch>& patches = {})
{
    std::vector<std::uint8_t> bytes = tvm_tools::LayOutNamed(archive, tvm_tools::NamedForm::SingleFile).indexFile;
    tvm_tools::ApplyPatches(bytes, patches);
    return bytes;
}

// The offset comes from a fresh layout of the unchanged demo archive, entry 0, so the patch fits
// bytes laid out from that same archive. Applied to an archive with other names or files it could
// land on a different field.
tvm_tools::Patch DataEntryPatch(tvm_tools::NamedEntryField field, std::uint32_t value)
{
    const tvm_tools::NamedLayout layout =
        tvm_tools::LayOutNamed(tvm_tools::DemoDataArchive(), tvm_tools::NamedForm::SingleFile);
    return tvm_tools::U32Patch(layout.Entry(0, field), value);
}

void WriteDataArchive(const GameFolder& game, const std::vector<std::uint8_t>& bytes)
{
    tvm_tools::SaveFile(game.Path() / "TVMData.BF", bytes);
}

enum class Ending
{
    ByItself,     // start-up stops: no loop
    TermToGame,   // SIGTERM to the game's process
    TermToLaunch, // SIGTERM to the launcher, which passes it on
    IntToGroup,   // Ctrl-C: SIGINT to the whole process group
};

// The rows use designated initialisers, which must follow the order of declaration, so moving a
// field here breaks rows that set it. The defaults describe a normal run: through the launcher,
// ended by SIGTERM, status 0, no dialog, no error file and no marker left.
struct StartCase
{
    const char* name;
    std::string installFolder = "";
    // A do-nothing default lets Check call it unconditionally; calling an empty std::function
    // would throw.
    std::function<void(GameFolder&)> setUp = [](GameFolder&) {};
    bool throughLauncher = true;
    std::vector<std::string> arguments = {};
    // When empty, TVM_DIALOG_ANSWERS is not added to the environment at all.
    std::string answers = "";
    Ending ending = Ending::TermToGame;
    // Without a value the row demands that no dialog appeared, so an unexpected question fails it.
    std::optional<std::string> box = std::nullopt;
    // The log after the two banners; nothing when the banners themselves must be absent.
    std::string log = kVersionLine + kNoDefaultProfile + kDeviceLogLines;
    std::optional<std::uint32_t> errorCode = std::nullopt;
    // An exit status keeps the low eight bits of the error code, so rows give both: 300 - 256 =
    // 44, 301 - 256 = 45, 1000 - 3 * 256 = 232, while 101 fits unchanged.
    int status = 0;
    bool markerAfterwards = false;
};

// A failed ASSERT returns from this function alone, so the calling loop still goes on to the next
// row.
void Check(const StartCase& row)
{
    SCOPED_TRACE(row.name);
    GameFolder game(row.installFolder);
    row.setUp(game);
    std::vector<std::pair<std::string, std::string>> environment;
    if (!row.answers.empty())
    {
        environment.emplace_back("TVM_DIALOG_ANSWERS", row.answers);
    }
    RunningProgram program(game.Path(), game.Launch(row.throughLauncher, row.arguments, environment));
    ASSERT_TRUE(program.Started());
    // A row that stops by itself never reaches the running state, so it skips the wait and the
    // signals and goes straight to Finish.
    if (row.ending != Ending::ByItself)
    {
        ASSERT_TRUE(game.WaitUntilRunning(program)) << "start-up did not complete";
        // Has to be looked at before the signal: a normal end removes the marker, as the check
        // after Finish expects by default.
        EXPECT_TRUE(game.Exists("TalvanSM"));
        if (row.ending == Ending::TermToGame)
        {
            // Through the launcher the started process is the launcher and the game is its child;
            // started directly, the process is the game itself.
            const pid_t gamePid = row.throughLauncher ? ChildOf(program.Pid()) : program.Pid();
            // Guards the kill below: a pid of 0 would signal the test's own process group, and -1
            // every process it may signal.
            ASSERT_GT(gamePid, 0);
            kill(gamePid, SIGTERM);
        }
        else if (row.ending == Ending::TermToLaunch)
        {
            // Just the launcher gets the signal, so a clean result here depends on it ending the
            // game too.
            program.Signal(SIGTERM);
        }
        else
        {
            // Launcher and game both receive the signal, as they would from a terminal.
            program.SignalGroup(SIGINT);
        }
    }
    // The checks below read the folder and the mutexes, so they must wait until the program is
    // over and its files are final.
    const ProgramRun run = program.Finish();
    EXPECT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, row.status) << run.err;
    // An ASSERT rather than an EXPECT, since dialogs[0] is read next and must exist.
    ASSERT_EQ(run.dialogs.size(), row.box ? 1u : 0u) << run.err;
    if (row.box)
    {
        EXPECT_EQ(run.dialogs[0].text, *row.box);
        EXPECT_EQ(run.dialogs[0].caption, "Talvan of Meravo");
    }
    EXPECT_EQ(game.LogAfterBanners(), row.log) << game.Read("TVM.LOG");
    EXPECT_EQ(game.ErrorFileCode(), row.errorCode);
    // Ties the file's presence to the code: a row without an error code accepts no TVMError.DAT of
    // any content.
    EXPECT_EQ(game.Exists("TVMError.DAT"), row.errorCode.has_value());
    EXPECT_EQ(game.Exists("TalvanSM"), row.markerAfterwards);
    EXPECT_FALSE(game.Exists("Crash.log"));
    EXPECT_TRUE(game.PauseIsSet());
    // Both names must be free again however the run ended, including when start-up stopped early.
    EXPECT_FALSE(NamedMutexHeld("TVM_Game"));
    EXPECT_FALSE(NamedMutexHeld("TVM5Launcher"));
}

TEST(GameStartUp, NormalRunsEndWithStatusZero)
{
    const StartCase cases[] = {
        {.name = "SIGTERM to the game", .ending = Ending::TermToGame},
        {.name = "SIGTERM to the launcher", .ending = Ending::TermToLaunch},
        {.name = "Ctrl-C to the process group", .ending = Ending::IntToGroup},
        {.name = "names in other letter cases",
         .setUp =
             [](GameFolder& game)
         {
             std::filesystem::rename(game.Path() / "TVMData.BF", game.Path() / "tvmdata.bf");
             std::filesystem::rename(game.Path() / "Talvan.bf", game.Path() / "TALVAN.BF");
             // The file is renamed before its folder: once Sound has become sound, this path no
             // longer exists where letter case matters.
             std::filesystem::rename(game.Path() / "Sound/Sound.BIG", game.Path() / "Sound/SOUND.big");
             std::filesystem::rename(game.Path() / "Sound", game.Path() / "sound");
         }},
        {.name = "a sound archive file missing",
         .setUp = [](GameFolder& game) { game.Remove("Sound/SoundLocal.FAT"); }},
    };
    for (const StartCase& row : cases)
    {
        Check(row);
    }
}

TEST(GameStartUp, InstallFoldersWithUnusualNamesOrLongPaths)
{
    // These rows keep the default log and status, so the folder name must leave no trace in
    // either. The last path is split because a single name is commonly limited to 255 bytes; its
    // parts add up to 100 + 1 + 100 + 1 + 100 = 302 characters.
    const StartCase cases[] = {
        {.name = "José", .installFolder = "José"},
        {.name = "Jürgen", .installFolder = "Jürgen"},
        {.name = "Øyvind", .installFolder = "Øyvind"},
        {.name = "naïve", .installFolder = "naïve"},
        {.name = "capitals with accents", .installFolder = "ÉCOLE ÀÔ/ÑANDÚ"},
        {.name = "Cyrillic", .installFolder = "Юрий"},
        {.name = "CJK", .installFolder = "游戏"},
        {.name = "a folder path of about 243 characters", .installFolder = std::string(222, 'l')},
        {.name = "a folder path of over 300 characters",
         .installFolder = std::string(100, 'a') + "/" + std::string(100, 'B') + "/" + std::string(100, 'c')},
    };
    for (const StartCase& row : cases)
    {
        Check(row);
    }
}

// The expected log shows how far start-up got: empty when the data archive cannot be opened or its
// index is refused, a version line once the settings have been read. The rows go through the
// launcher, so the status they expect is the one it hands on.
TEST(GameStartUp, BadDataArchiveStopsStartUp)
{
    const StartCase cases[] = {
        {.name = "no TVMData.BF",
         .setUp = [](GameFolder& game) { game.Remove("TVMData.BF"); },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 300,
         .status = 44},
        {.name = "TVMData.BF is a folder",
         .setUp =
             [](GameFolder& game)
         {
             // The file must go first, because a folder cannot be created over it.
             game.Remove("TVMData.BF");
             std::filesystem::create_directory(game.Path() / "TVMData.BF");
         },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 300,
         .status = 44},
        {.name = "TVMData.BF is a named pipe",
         .setUp =
             [](GameFolder& game)
         {
             game.Remove("TVMData.BF");
             // Opening a pipe for reading normally blocks until a writer comes, and none does
             // here. The row therefore expects the same prompt stop as for a missing file, not a
             // hang.
             ASSERT_EQ(mkfifo((game.Path() / "TVMData.BF").c_str(), 0600), 0);
         },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 300,
         .status = 44},
        {.name = "two bytes",
         .setUp = [](GameFolder& game) { game.Write("TVMData.BF", "\x01\x02"); },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 301,
         .status = 45},
        {.name = "a name length of 256",
         .setUp =
             [](GameFolder& game)
         {
             WriteDataArchive(game, DataArchiveBytes(tvm_tools::DemoDataArchive(),
                                                     {DataEntryPatch(tvm_tools::NamedEntryField::NameLength, 256)}));
         },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 301,
         .status = 45},
        {.name = "a reserved field not 0",
         .setUp =
             [](GameFolder& game)
         {
             WriteDataArchive(game, DataArchiveBytes(tvm_tools::DemoDataArchive(),
                                                     {DataEntryPatch(tvm_tools::NamedEntryField::Reserved, 1)}));
         },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 301,
         .status = 45},
        {.name = "the settings entry reaches past the file",
         .setUp =
             [](GameFolder& game)
         {
             // The size is close to the 32-bit limit, so a sum of offset and size can wrap: 0x20 +
             // 0xFFFFFFF0 gives 0x10 in 32 bits, which would look like it lies inside the file.
             // The index itself is accepted, so the log already has a version line, but a blank
             // one.
             WriteDataArchive(game, DataArchiveBytes(tvm_tools::DemoDataArchive(),
                                                     {DataEntryPatch(tvm_tools::NamedEntryField::Size, 0xFFFFFFF0u)}));
         },
         .ending = Ending::ByItself,
         .log = "Version:  \n",
         .errorCode = 301,
         .status = 45},
        {.name = "no tvm4pclocal.dat in the archive",
         .setUp =
             [](GameFolder& game)
         {
             tvm_tools::NamedArchive archive = tvm_tools::DemoDataArchive();
             // Renamed before the layout instead of patched afterwards, so the archive is well
             // formed and just lacks the entry; hence error 1000 and not 301.
             archive.files[0].name = "other.dat";
             WriteDataArchive(game, DataArchiveBytes(archive));
         },
         .ending = Ending::ByItself,
         .log = "Unable to initialize the local settings manager\n",
         .errorCode = 1000,
         .status = 232},
        {.name = "no Talvan.bf",
         .setUp = [](GameFolder& game) { game.Remove("Talvan.bf"); },
         .ending = Ending::ByItself,
         .log = kVersionLine + "[Fatal] APP_Init() - Unable to open the engine archive 'Talvan.bf'\n",
         .errorCode = 300,
         .status = 44},
        {.name = "Talvan.bf is a named pipe",
         .setUp =
             [](GameFolder& game)
         {
             // The data archive is intact in this row, so the real version line comes before the
             // fatal one.
             game.Remove("Talvan.bf");
             ASSERT_EQ(mkfifo((game.Path() / "Talvan.bf").c_str(), 0600), 0);
         },
         .ending = Ending::ByItself,
         .log = kVersionLine + "[Fatal] APP_Init() - Unable to open the engine archive 'Talvan.bf'\n",
         .errorCode = 300,
         .status = 44},
    };
    for (const StartCase& row : cases)
    {
        Check(row);
    }
}

TEST(GameStartUp, LauncherAndCrashMarkerChecks)
{
    // The rows also fix an order of checks. A missing launcher or data archive stops the run
    // before an old marker is asked about or removed, and -safe is decided before the marker, so
    // no question appears. The match is a case-sensitive search inside the arguments: x-safex
    // counts, -SAFE gives a normal run. Answering No logs the choice and then continues like a
    // normal first run.
    const StartCase cases[] = {
        {.name = "without the launcher",
         .throughLauncher = false,
         .ending = Ending::ByItself,
         .box = kNoLauncher,
         .log = "",
         .errorCode = 101,
         .status = 101},
        {.name = "without the launcher, an old crash marker is kept",
         .setUp = [](GameFolder& game) { game.Write("TalvanSM", ""); },
         .throughLauncher = false,
         .ending = Ending::ByItself,
         .box = kNoLauncher,
         .log = "",
         .errorCode = 101,
         .status = 101,
         .markerAfterwards = true},
        {.name = "no data, an old crash marker is kept",
         .setUp =
             [](GameFolder& game)
         {
             // With both faults present, no box is expected and the marker must survive, so the
             // next start can still ask its question.
             game.Write("TalvanSM", "");
             game.Remove("TVMData.BF");
         },
         .ending = Ending::ByItself,
         .log = "",
         .errorCode = 300,
         .status = 44,
         .markerAfterwards = true},
        {.name = "-safe",
         .arguments = {"-safe"},
         .log = kVersionLine + "Running with the -safe command line\n" + kSafeFirstRun},
        {.name = "-safe inside a word",
         .arguments = {"x-safex"},
         .log = kVersionLine + "Running with the -safe command line\n" + kSafeFirstRun},
        {.name = "-SAFE is not -safe", .arguments = {"-SAFE"}},
        {.name = "-safe wins over the crash marker",
         .setUp = [](GameFolder& game) { game.Write("TalvanSM", ""); },
         .arguments = {"-safe"},
         .log = kVersionLine + "Running with the -safe command line\n" + kSafeFirstRun},
        {.name = "crash marker, answer Yes",
         .setUp = [](GameFolder& game) { game.Write("TalvanSM", ""); },
         .answers = "yes",
         .box = kSafeModeQuestion,
         .log = kVersionLine + "Last execution crashed: User choosed to load the safe mode profile\n" + kSafeFirstRun},
        {.name = "crash marker, answer No",
         .setUp = [](GameFolder& game) { game.Write("TalvanSM", ""); },
         .answers = "no",
         .box = kSafeModeQuestion,
         .log = kVersionLine + "Last execution crashed: User choosed not to load the safe mode profile\n" +
                kNoDefaultProfile + kDeviceLogLines},
    };
    for (const StartCase& row : cases)
    {
        Check(row);
    }
}

} // namespace startup_test
