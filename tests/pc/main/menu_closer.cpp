/*
 * Joins input scripts into one whose waits are numbered straight through, then runs the game on it
 * and collects what the object dump shows. The constructor has to come before the launch, since it
 * writes the script and clears old gate files. During the run each dumped frame goes first to
 * Advance, which may open a gate, then into the collected maps, and last to the caller's test for
 * stopping. A closer serves one run, as its step never goes back.
 */
#include "tests/pc/main/menu_closer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace
{
// The dump's lines of objects name a key (the listener's and the camera's name themselves).
const std::regex kObjectKey("[0-9a-f]{8}");
} // namespace

MenuCloser::MenuCloser(const GameFolder& game, const std::string& script, std::vector<MenuGate> gates)
    : MenuCloser(game, std::vector<std::string>{script}, std::move(gates))
{
}

// Keeps a reference to the game folder, which must therefore outlive the closer.
MenuCloser::MenuCloser(const GameFolder& game, const std::vector<std::string>& parts, std::vector<MenuGate> gates)
    : m_game(game), m_gates(std::move(gates))
{
    const std::filesystem::path folder = std::filesystem::path(TVM_TESTS_DIR) / "pc/main/input";
    // Each part numbers its gates from 0, in order; in the whole script they follow the parts before.
    std::string text = AskStatement(game) + "\n";
    std::size_t waits = 0;
    static const std::regex wait("wait gate (\\d+)");
    for (const std::string& part : parts)
    {
        std::ifstream in(folder / part);
        EXPECT_TRUE(in) << folder / part;
        // The waits counted in the parts before: if they held 7, this part's "wait gate 0" becomes
        // "wait gate 7".
        const std::size_t first = waits;
        for (std::string line; std::getline(in, line);)
        {
            std::smatch match;
            // Only a line that is wholly a gate wait is renumbered and counted; other lines are
            // copied as they stand.
            if (std::regex_match(line, match, wait))
            {
                EXPECT_EQ(std::stoul(match[1].str()), waits - first) << part << ": " << line;
                line = "wait gate " + std::to_string(waits++);
            }
            text += line + "\n";
        }
    }
    m_script = game.Path() / "menu_input.txt";
    std::ofstream(m_script) << text;
    EXPECT_EQ(waits, m_gates.size()) << m_script;
    // A run before in the same folder left its gates open: this script's waits would pass at once.
    for (std::size_t gate = 0; gate < m_gates.size(); ++gate)
    {
        std::filesystem::remove(GatePath(gate));
    }
}

void MenuCloser::Advance(unsigned long frame, const std::string& page)
{
    // The count restarts at each change of page, so a page that leaves and comes back has to stand
    // its full time again.
    if (page != m_page)
    {
        m_page = page;
        m_pageSince = frame;
    }
    // Past the last gate there is no entry at m_step to read.
    if (Done())
    {
        return;
    }
    const MenuGate& gate = m_gates[m_step];
    // A page's frames count from its arrival, not from the gate before: with gates of 5 and 36 on
    // one page that came at frame 100, they open at 105 and 136. A pageless gate of 3 after them
    // opens at 139. As the first gate it would count from frame 0.
    const bool due =
        gate.page ? m_page == gate.page && frame >= m_pageSince + gate.frames : frame >= m_gateFrame + gate.frames;
    if (!due)
    {
        return;
    }
    // Creating the file is the signal, so it stays empty. At most one gate opens per call, even if
    // the next is already due.
    std::ofstream(GatePath(m_step)).flush();
    m_gateFrame = frame;
    m_opened += " " + std::to_string(frame);
    ++m_step;
}

std::filesystem::path MenuCloser::GatePath(std::size_t gate) const
{
    return m_game.Path() / ("gate " + std::to_string(gate));
}

bool MenuCloser::Done() const
{
    return m_step == m_gates.size();
}

std::string CopyOf(const std::string& templateKey)
{
    return "copy of " + templateKey;
}

MenuRunFrames RunThroughTheMenus(const GameFolder& game, MenuCloser& closer,
                                 const std::function<bool(const MenuRunFrames&)>& enough,
                                 const std::set<std::string>& keep,
                                 const std::vector<std::pair<std::string, std::string>>& more)
{
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    // Otherwise the lines of an earlier run in this folder could be taken for this run's.
    std::filesystem::remove(dump);
    std::vector<std::pair<std::string, std::string>> environment = {{"TVM_OBJECT_DUMP", dump.string()},
                                                                    {"TVM_FIXED_FRAME", "1"},
                                                                    {"TVM_DEBUG_OUTPUT", "1"},
                                                                    {"TVM_INPUT_SCRIPT", closer.Script().string()}};
    environment.insert(environment.end(), more.begin(), more.end());
    RunningProgram launcher(game.Path(), game.Launch(true, {}, environment));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    MenuRunFrames frames;
    const auto take = [&](const DumpFrame& frame)
    {
        closer.Advance(static_cast<unsigned long>(frame.number), PageOf(frame));
        for (const std::vector<std::string>& f : frame.lines)
        {
            // The code below reads the fields up to f[3].
            if (f.size() < 4)
            {
                continue;
            }
            if (f[2] == "menu")
            {
                frames.page[frame.number] = f[3];
            }
            else if (f[2] == "variants")
            {
                // The list starts at the fourth field; a second such line in the same frame would
                // replace the first.
                frames.variants[frame.number].assign(f.begin() + 3, f.end());
            }
            else if (std::regex_match(f[2], kObjectKey))
            {
                // Here the key goes in as dumped, so all copies made at run time share the one
                // entry "ffffffff".
                frames.objects[frame.number].insert(f[2]);
                // A copy made at run time has no key of its own: it is kept under its template's.
                const std::string kept = f[2] == "ffffffff" ? CopyOf(f[3]) : f[2];
                // Two copies of one template in the same frame share a name, and the later line
                // replaces the earlier.
                if (keep.count(kept))
                {
                    frames.lines[frame.number][kept] = f;
                }
            }
        }
        frames.last = frame.number;
        frames.waitingFor = frame.waitingFor;
        // False ends the following; the test sees this frame's data already stored.
        return !enough(frames);
    };
    const ProgramRun run = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    frames.err = run.err;
    return frames;
}

// Keeps the order of the output and its repeats: a world loaded twice is listed twice. "Loading
// world: 0x0000001F" gives 31.
std::vector<std::uint32_t> LoadedWorlds(const std::string& err)
{
    std::vector<std::uint32_t> worlds;
    static const std::regex line("Loading world: 0x([0-9A-F]{8})");
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
    {
        worlds.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
    }
    return worlds;
}

std::optional<DumpedObject> LineOf(const MenuRunFrames& frames, long frame, const std::string& key)
{
    const auto at = frames.lines.find(frame);
    if (at == frames.lines.end())
    {
        return std::nullopt;
    }
    const auto line = at->second.find(key);
    if (line == at->second.end())
    {
        return std::nullopt;
    }
    std::vector<std::string> f = line->second;
    // A run-time copy's line holds "ffffffff" here, so the name asked for is put in its place to
    // match the key passed below. The change is made on a copy, leaving the collected frames as
    // they were.
    f[2] = key;
    return DumpedObjectOf(f, {key});
}
