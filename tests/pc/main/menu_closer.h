// The scripted input of a run that goes through the menus, read from a file under tests/pc/main/input/:
// each statement of the file waits for a gate file ("gate N" in the game's folder) that the run opens once
// the page the gate names has stood on top long enough (or, for a gate without a page, once enough frames
// have passed since the gate before), so a slow run never shortens a page's fade. The script asks for its
// waits' files (dump_follower.h): a run's dump is read by FollowTheDump, which tells the closer each frame.
#pragma once

#include "tests/pc/main/dump_follower.h"
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/object_lines.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// When a gate opens: once `page` has been the page on top for `frames` frames, or, with no page, `frames`
// frames after the gate before.
struct MenuGate
{
    const char* page;
    unsigned frames;
};

class MenuCloser
{
public:
    // The script's name under the input folder and its gates; the script must wait for exactly these.
    MenuCloser(const GameFolder& game, const std::string& script, std::vector<MenuGate> gates);
    // A script made of the parts (paths under the input folder), one after the other, written into the game's
    // folder; each part numbers its "gate N" waits from 0, and the script numbers them through the parts.
    MenuCloser(const GameFolder& game, const std::vector<std::string>& parts, std::vector<MenuGate> gates);

    // The script file (for TVM_INPUT_SCRIPT), written into the game's folder.
    const std::filesystem::path& Script() const { return m_script; }
    // Told each whole frame with the page on top in it ("" for none); opens the next gate when it is due.
    void Advance(unsigned long frame, const std::string& page);
    bool Done() const;
    // The frames the gates opened in, for failure messages.
    const std::string& Gates() const { return m_opened; }

private:
    std::filesystem::path GatePath(std::size_t gate) const;

    const GameFolder& m_game;
    std::filesystem::path m_script;
    std::vector<MenuGate> m_gates;
    std::size_t m_step = 0;
    unsigned long m_gateFrame = 0;
    std::string m_page;
    unsigned long m_pageSince = 0;
    std::string m_opened = "the menu steps' gates opened in frames";
};

// What one run's object dump showed, frame by frame: the page on top (none when absent), the keys of the
// main world's objects listed, and the fields of the lines of the keys asked for.
struct MenuRunFrames
{
    std::map<long, std::string> page;
    std::map<long, std::set<std::string>> objects;
    std::map<long, std::map<std::string, std::vector<std::string>>> lines;
    // The world variants selected in each frame that had any: group (hex) and variant, in turn.
    std::map<long, std::vector<std::string>> variants;
    long last = 0;
    // The file the script waited for after the last frame ("" once it had passed its waits).
    std::string waitingFor;
    // The run's standard error: the debug output, with a line per world loaded.
    std::string err;
};

// The name under which the lines of a copy made at run time from the template (its key as the dump writes it)
// are kept.
std::string CopyOf(const std::string& templateKey);

// Runs the game in its folder with the object dump, fixed frames and the closer's script, opening the
// closer's gates as the frames go by, until `enough` says the frames seen suffice (300 s at most); keeps the
// fields of the dump lines of `keep` (keys as the dump writes them, or CopyOf them); then ends the game with SIGTERM
// and checks that it ended with status 0 and logged no error but a first run's. `more` adds to the game's environment
// (the draw journal).
MenuRunFrames RunThroughTheMenus(const GameFolder& game, MenuCloser& closer,
                                 const std::function<bool(const MenuRunFrames&)>& enough,
                                 const std::set<std::string>& keep = {},
                                 const std::vector<std::pair<std::string, std::string>>& more = {});

// The worlds a run's debug output says were loaded, in order.
std::vector<std::uint32_t> LoadedWorlds(const std::string& err);

// The gates of new_game.txt. A button acts on its key-up, which a page ignores until it has faded in; a page
// change fades the old page out and the new one in over 60 frames.
inline const std::vector<MenuGate> kNewGameGates = {
    {"P_CreateProfile", 5}, {"P_CreateProfile", 36}, {nullptr, 3}, {"P_MainMenu", 63},
    {nullptr, 3},           {"P_StartNewGame", 63},  {nullptr, 3}};

// A kept line of the frame, read as the dump's object (none when the frame did not list it).
std::optional<DumpedObject> LineOf(const MenuRunFrames& frames, long frame, const std::string& key);
