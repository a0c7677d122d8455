/*
 * Groups the lines of a running game's dump into frames by their leading number and hands the
 * finished ones to a callback. Game and reader meet at one file in the game's folder: its presence
 * is the ask, its second line names the file waited for, and removing it is the answer. A frame is
 * handed out when a line with another number arrives or an ask shows it is written to the end; one
 * still being gathered when the loop stops is dropped.
 */
#include "tests/pc/main/dump_follower.h"

#include "tests/engine/world/modifierdump.h"
#include "tests/support/line_follower.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

namespace
{
std::filesystem::path AskFile(const GameFolder& game)
{
    return game.Path() / "asked";
}

bool Asked(const GameFolder& game)
{
    std::error_code error;
    return std::filesystem::exists(AskFile(game), error);
}

// The file the script waits for, as its ask names it after the frame's number.
std::string AskedFor(const GameFolder& game)
{
    std::ifstream in(AskFile(game));
    std::string frame, gate;
    std::getline(in, frame);
    std::getline(in, gate);
    return gate;
}

void Answer(const GameFolder& game)
{
    std::error_code error;
    std::filesystem::remove(AskFile(game), error);
}
} // namespace

std::string AskStatement(const GameFolder& game)
{
    Answer(game);
    return "ask " + AskFile(game).string();
}

ProgramRun FollowTheDump(RunningProgram& running, const GameFolder& game, const std::filesystem::path& dump,
                         const std::function<bool(const DumpFrame&)>& whole, std::chrono::seconds limit)
{
    LineFollower follower(dump);
    std::optional<DumpFrame> reading;
    bool more = true;
    // Clears the frame so that the next line opens a new one, and leaves the callback's answer in
    // `more` for both loops.
    const auto give = [&]
    {
        more = whole(*reading);
        reading.reset();
    };
    const auto until = std::chrono::steady_clock::now() + limit;
    while (more && running.Running() && std::chrono::steady_clock::now() < until)
    {
        // Looked at before the lines are read: the game asks once it has written its frames.
        const bool asked = Asked(game);
        for (const std::string& text : follower.NewLines())
        {
            std::vector<std::string> f = DumpFields(text);
            if (f.size() < 3)
            {
                continue;
            }
            const long number = std::stol(f[0]);
            // With frame 7 gathered, the first line of frame 8 gives out 7 and then starts 8
            // below; further lines of 8 are just appended.
            if (reading && reading->number != number)
            {
                give();
                if (!more)
                {
                    break;
                }
            }
            if (!reading)
            {
                reading = DumpFrame{number, {}};
            }
            reading->lines.push_back(std::move(f));
        }
        // An ask seen before the read means the last frame's lines are all in. The answer follows
        // the callback, so the gates it makes exist before the game goes on.
        if (more && asked)
        {
            if (reading)
            {
                reading->waitingFor = AskedFor(game);
                give();
            }
            Answer(game);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    running.Signal(SIGTERM);
    // Its shutdown may step frames with a wait due. (Finish kills it past its own limit.)
    const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running.Running() && std::chrono::steady_clock::now() < ended)
    {
        Answer(game);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return running.Finish();
}

std::string PageOf(const DumpFrame& frame)
{
    for (const std::vector<std::string>& f : frame.lines)
    {
        // The page is a fourth field, one more than the gathering loop guarantees.
        if (f[2] == "menu" && f.size() > 3)
        {
            return f[3];
        }
    }
    return {};
}

std::vector<DumpedObject> DumpedObjectsOf(const DumpFrame& frame, const std::vector<std::string>& names)
{
    std::vector<DumpedObject> objects;
    for (const std::vector<std::string>& fields : frame.lines)
    {
        if (std::optional<DumpedObject> line = DumpedObjectOf(fields, names))
        {
            objects.push_back(*line);
        }
    }
    return objects;
}
