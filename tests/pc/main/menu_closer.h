// The scripted input of a run that goes through the menus, read from a file under tests/pc/main/input/:
// each statement of the file waits for a gate file ("gate N" in the game's folder) that the run opens once
// the game is far enough past the gate before, counted in frames from the first frame a menu page stood
// open, so a slow run never shortens a page's fade.
#pragma once

#include "tests/pc/main/game_folder.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class MenuCloser
{
public:
    // The script's name under the input folder, and per gate how many frames after the one before it
    // opens (the first: after the first page stood open). The script must wait for exactly these gates.
    MenuCloser(const GameFolder& game, const std::string& script, std::vector<unsigned> gaps);

    // The script file (for TVM_INPUT_SCRIPT).
    const std::filesystem::path& Script() const { return m_script; }
    // Opens the next gate when the run, now at the frame, is far enough past the last one; no gate opens
    // before a page has stood open.
    void Advance(unsigned long frame, bool pageOpen);
    bool Done() const;
    // The frames the gates opened in, for failure messages.
    const std::string& Gates() const { return m_gates; }

private:
    const GameFolder& m_game;
    std::filesystem::path m_script;
    std::vector<unsigned> m_gaps;
    std::size_t m_step = 0;
    long m_gateFrame = -1;
    std::string m_gates = "the menu steps' gates opened in frames";
};

// The gaps of new_game.txt: a button acts on its key-up, which a page ignores until it has faded in; each
// page change fades out and in over 60 frames.
inline const std::vector<unsigned> kNewGameGaps = {5, 31, 3, 63, 3, 63, 3};
