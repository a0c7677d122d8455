// The saves of the current profile as the save and load pages list them: newest first, with their caption
// and time texts.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct MenuSaveEntry
{
    // The save's index in the profile's list of saves.
    std::int32_t index;
    SYSTEMTIME time;
    std::int32_t place;
    std::int32_t progress;
    std::uint32_t playSeconds;
};

// Every save of the list, newest first to the millisecond (the day of the week is not compared).
std::vector<MenuSaveEntry> MENU_SortedSaves();
// The progress text, a line break and the place text of the AI text banks.
std::u16string MENU_SaveCaption(const MenuSaveEntry& entry);
// "MM/DD/YYYY hh:mm".
std::u16string MENU_SaveTime(const MenuSaveEntry& entry);
// A text of an AI text bank as wide text of at most 511 characters; "" when the bank is not loaded or the
// index lies outside it (indices come from save files).
std::u16string MENU_BankText(std::uint32_t bank, std::int64_t index);
// The bank of the place names.
inline constexpr std::uint32_t kMenuPlaceBank = 0x0B004F7D;
