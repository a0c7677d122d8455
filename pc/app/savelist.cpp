/*
 * Copies the live saves into sorted records and builds the texts shown for them. The records
 * remain readable after the save list is freed, but their index is valid only for the list they
 * were taken from.
 */
#include "pc/app/savelist.h"

#include "engine/ai/natives/aitext.h"
#include "pc/app/savegames.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace
{
constexpr std::uint32_t kProgressBank = 0xAC008878;
constexpr std::size_t kTextLength = 511;

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (std::size_t i = 0; text[i] && i < kTextLength; ++i)
        wide += PLAT_AnsiCharToWide(text[i]);
    return wide;
}

// Equal times must give false in both directions, as the sort requires; such saves keep their list
// order.
bool Newer(const MenuSaveEntry& a, const MenuSaveEntry& b)
{
    const auto key = [](const SYSTEMTIME& t)
    { return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds); };
    return key(a.time) > key(b.time);
}
} // namespace

std::vector<MenuSaveEntry> MENU_SortedSaves()
{
    std::vector<MenuSaveEntry> entries;
    const int count = PCHD_GetSaveCount();
    for (int i = 0; i < count; ++i)
    {
        MenuSaveEntry entry{i, {}, 0, 0, 0};
        if (PCHD_GetSaveInfo(i, &entry.place, &entry.progress, &entry.playSeconds, &entry.time))
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), Newer);
    return entries;
}

std::u16string MENU_SaveCaption(const MenuSaveEntry& entry)
{
    // Progress p shows text p + 1, so 0 reads text 1. The addition is made in 64 bits because the
    // largest 32-bit progress would overflow.
    return MENU_BankText(kProgressBank, static_cast<std::int64_t>(entry.progress) + 1) + u"\n" +
           MENU_BankText(kMenuPlaceBank, entry.place);
}

std::u16string MENU_SaveTime(const MenuSaveEntry& entry)
{
    // Large enough even for damaged times: five fields of up to 5 digits, 4 separators and the
    // terminator make 30.
    char time[32];
    std::snprintf(time, sizeof time, "%02d/%02d/%04d %02d:%02d", entry.time.wMonth, entry.time.wDay, entry.time.wYear,
                  entry.time.wHour, entry.time.wMinute);
    return Widen(time);
}

std::u16string MENU_BankText(std::uint32_t bank, std::int64_t index)
{
    AI_TextRef ref{};
    if (index < 0 || index > 0xFFFFFFFF || AI_Txt_MakeRef(bank, static_cast<std::uint32_t>(index), &ref) < 0)
        return {};
    const char* text = AI_Txt_GetString(ref);
    return text ? Widen(text) : std::u16string();
}
