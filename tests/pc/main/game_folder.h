// The game installed in a temporary folder for black-box runs: the demo data set, the game and its
// launcher, a private runtime folder for the named mutexes and events (so tests in parallel never meet),
// and the watchdog events opened by the test before the game starts, so that their state outlives it.
#pragma once

#include "tests/support/draw_journal_reader.h"
#include "tests/support/program_run.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

#include "platform/wintypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where a run begins: in the demo room's worlds, for the runs of what the room holds (no menu opens), as
// the game does, with the start-up and the main menu in front of the level, or in the level itself (the
// room's set with the level's list as its start list).
enum class GameStart
{
    Room,
    Menu,
    Level,
};

class GameFolder
{
public:
    // Installed in the temporary folder itself, or in a folder of that name (a path, perhaps) under it.
    explicit GameFolder(const std::string& installFolder = "", GameStart start = GameStart::Room);
    explicit GameFolder(GameStart start) : GameFolder("", start) {}
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    void Write(const std::string& relative, const std::string& bytes) const
    {
        m_folder.Write((m_install / relative).string(), bytes);
    }
    std::string Read(const std::string& relative) const { return m_folder.Read((m_install / relative).string()); }
    // The private runtime folder the game's named objects live in.
    std::filesystem::path RuntimePath() const { return m_runtime.Path(); }
    bool Exists(const std::string& relative) const;
    void Remove(const std::string& relative) const;

    // The launcher (or the game alone) with the arguments and extra environment.
    ProgramLaunch Launch(bool throughLauncher, const std::vector<std::string>& arguments = {},
                         const std::vector<std::pair<std::string, std::string>>& environment = {}) const;

    // True once the game cleared the watchdog's pause event (start-up complete); false when the program
    // ended first.
    bool WaitUntilRunning(RunningProgram& program) const;
    bool PauseIsSet() const;
    // Before a later run: a game that crashed left the pause event clear, and WaitUntilRunning must wait
    // for the next start-up.
    void SetPause() const;
    bool BeatIsSet() const;
    void ResetBeat() const;
    // True once the main event is set again (the one-second timer beat); false when the program ended.
    bool WaitForBeat(RunningProgram& program) const;

    // The log after the two start banners (which must be there), without the line of the start list that
    // the first frame loads; nothing when the banners are not there.
    std::optional<std::string> LogAfterBanners() const;
    // The 32-bit code of "TVMError.DAT", or nothing when the file is absent or not 4 bytes long.
    std::optional<std::uint32_t> ErrorFileCode() const;

private:
    TempDir m_folder;
    std::filesystem::path m_install;
    std::filesystem::path m_path;
    RuntimeDirScope m_runtime;
    HANDLE m_beat = nullptr;
    HANDLE m_pause = nullptr;
};

// The draws of a run of the game through its launcher, headless with fixed 1/60 s frames, ended by SIGTERM
// once its draw journal is past the frame; the run must end with status 0 (a test failure otherwise).
std::vector<JournalDraw> JournalledDraws(const GameFolder& game, unsigned lastFrame);

// The first child process of a process (the launcher's game), or -1.
pid_t ChildOf(pid_t parent);
// The arguments a running process was started with, argv[0] included.
std::vector<std::string> CommandLineOf(pid_t process);

// No "[Error]" line in the game's log but the two of a first run without a profile (a test failure per
// other line).
void ExpectNoErrorButTheFirstRunOnes(const GameFolder& game);

// Whether the named mutex exists (some process holds it), without keeping it.
bool NamedMutexHeld(const char* name);
