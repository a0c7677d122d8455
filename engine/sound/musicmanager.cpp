// stand-in: see musicmanager.h.
#include "engine/sound/musicmanager.h"

#include <cstdio>

void MusicManager::HandleMessage(std::int32_t row, std::uint32_t event, std::int32_t, std::int32_t)
{
    char line[32];
    std::snprintf(line, sizeof line, "%d %#x", static_cast<int>(row), static_cast<unsigned>(event));
    journal.emplace_back(line);
}

MusicManager* MUS_GetManager()
{
    static MusicManager manager;
    return &manager;
}

int MusicManager::Request(std::int32_t row, std::uint32_t event, std::int32_t mode, const void*)
{
    char line[48];
    std::snprintf(line, sizeof line, "request %d %#x %d", static_cast<int>(row), static_cast<unsigned>(event),
                  static_cast<int>(mode));
    journal.emplace_back(line);
    return 1;
}
