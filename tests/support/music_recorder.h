// A music manager that journals the messages it is sent instead of playing them ("row event part", the
// event in hexadecimal, then the note when one is set), installed as the manager for the life of the scope:
// the tests of the manager's callers see what they posted, and with the note what held when they posted it.
#pragma once

#include "engine/sound/musicmanager.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class RecordingMusicManager : public MusicManager
{
public:
    std::int32_t HandleMessage(std::int32_t row, std::uint32_t event, std::int32_t part, const OBJ_GameObject*) override
    {
        char line[48];
        std::snprintf(line, sizeof line, "%d %#x %d", static_cast<int>(row), static_cast<unsigned>(event),
                      static_cast<int>(part));
        journal.emplace_back(note ? std::string(line) + " " + note() : std::string(line));
        return answer;
    }

    std::vector<std::string> journal;
    std::int32_t answer = 1;
    std::function<std::string()> note;
};

class MusicRecorderScope
{
public:
    MusicRecorderScope() { MUS_SetManager(&manager_); }
    ~MusicRecorderScope() { MUS_SetManager(nullptr); }
    MusicRecorderScope(const MusicRecorderScope&) = delete;
    MusicRecorderScope& operator=(const MusicRecorderScope&) = delete;

    std::vector<std::string>& Journal() { return manager_.journal; }
    RecordingMusicManager& Manager() { return manager_; }

private:
    RecordingMusicManager manager_;
};
