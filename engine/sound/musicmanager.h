// stand-in: the interactive music manager is not built yet: its message handler only records what it is
// sent, for the menus' music and interface sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MusicManager
{
public:
    void HandleMessage(std::int32_t row, std::uint32_t event, std::int32_t object, std::int32_t flag);
    void PostMessage(std::int32_t row, std::uint32_t event) { HandleMessage(row, event, -1, 0); }
    void ClearMessage(std::int32_t row) { HandleMessage(row, 0, -1, 0); }
    // Serves request row (0 to 29) with the event, the mode and the object: journalled as
    // "request row event mode"; answers 1.
    int Request(std::int32_t row, std::uint32_t event, std::int32_t mode, const void* object);

    // "row event" per message, in order (the event in hexadecimal).
    std::vector<std::string> journal;
};

MusicManager* MUS_GetManager();
