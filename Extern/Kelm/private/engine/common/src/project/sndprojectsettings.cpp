/*
 * Keeps the project settings that must outlive the data block, addressed by the byte offset of
 * their header word. The project load writes them through one setter, which sorts each word into
 * the plain slots, the default pairs or the event name flag; small getters read them back. Plain
 * words are accepted only between init and shutdown, so the init must come before a project load.
 * The maximum stream count is also held in an atomic, apart from the rest, for the mixing tick.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"

#include <array>
#include <atomic>
#include <cstring>

namespace
{
constexpr std::int32_t kFirstWord = 20;
constexpr std::int32_t kLastWord = 64;
constexpr std::size_t kDefaultPairs = 6;

// Words 20 to 36 also mark themselves as set; 40 to 52 and 64 are only stored.
constexpr bool SetsFlag(std::int32_t word)
{
    // Callers pass setting words only, so this singles out 20 to 36.
    return word <= 36;
}

// The header words 20 to 64 that are settings; the words between 52 and 64 are the data block's.
constexpr bool IsSettingWord(std::int32_t word)
{
    return (word >= kFirstWord && word <= 52 && word % 4 == 0) || word == kLastWord;
}

struct Settings
{
    bool ready;
    // Twelve slots: word 24 is slot 1 and word 64 is slot 11. Slots 9 and 10 belong to words 56
    // and 60, which the setter refuses.
    std::array<std::uint32_t, (kLastWord - kFirstWord) / 4 + 1> words; // by (word - 20) / 4
    std::array<bool, (kLastWord - kFirstWord) / 4 + 1> set;
    std::array<std::int32_t, kDefaultPairs> defaultTimes;
    std::array<std::int32_t, kDefaultPairs> defaultWords;
    std::int32_t eventNames;
};

Settings g_settings{};
// Read by the mixing tick while a project load may change it.
std::atomic<std::int32_t> g_maxStreams{0};

std::size_t Slot(std::int32_t word)
{
    return static_cast<std::size_t>((word - kFirstWord) / 4);
}

bool IsSet(std::int32_t word)
{
    return g_settings.set[Slot(word)];
}
} // namespace

extern "C" std::int32_t SND_fn_bInitProjectSettings()
{
    // A repeated call keeps the values already stored.
    if (!g_settings.ready)
    {
        for (const std::int32_t word : {64, 24, 20, 32})
        {
            g_settings.words[Slot(word)] = 0;
        }
        for (const std::int32_t word : {20, 24, 32, 36})
        {
            g_settings.set[Slot(word)] = false;
        }
        g_maxStreams = 0;
        g_settings.ready = true;
    }
    return 1;
}

extern "C" void SND_fn_vDesInitProjectSettings()
{
    SND_FreeProjectTables();
    // A later start begins as the library's first: nothing set.
    g_settings = {};
    // The atomic lies outside g_settings and needs its own reset.
    g_maxStreams = 0;
}

extern "C" void SND_fn_vSetProjectSetting(std::int32_t word, std::uint32_t value)
{
    const std::int32_t pairWord = word - SND_kSettingDefaultsFirst;
    if (pairWord >= 0 && pairWord < 48 && pairWord % 4 == 0)
    {
        // The remainder folds both runs of six onto one index: 140 gives 1 in the times, and 164
        // gives 7 % 6 = 1 in the words, together default pair 2. Neither these nor the event name
        // flag wait for the store to be ready.
        const std::size_t pair = static_cast<std::size_t>(pairWord / 4) % kDefaultPairs;
        (pairWord < 24 ? g_settings.defaultTimes : g_settings.defaultWords)[pair] =
            static_cast<std::int32_t>(value);
        return;
    }
    if (word == SND_kSettingEventNames)
    {
        g_settings.eventNames = static_cast<std::int32_t>(value);
        return;
    }
    if (!IsSettingWord(word) || !g_settings.ready)
    {
        return;
    }
    g_settings.words[Slot(word)] = value;
    if (SetsFlag(word))
    {
        g_settings.set[Slot(word)] = true;
    }
    if (word == SND_kSettingMaxStreams)
    {
        g_maxStreams = static_cast<std::int32_t>(value);
    }
}

extern "C" std::int32_t SND_fn_lGetMaxStreamCount()
{
    return g_maxStreams.load();
}

extern "C" std::int32_t SND_fn_lGetStreamTime()
{
    // Word 64 has no mark of its own, so the mark of word 24 stands for both. The load stores 64
    // before 24, so the time is in place once the mark is up.
    return g_settings.ready && IsSet(SND_kSettingMaxStreams)
               ? static_cast<std::int32_t>(g_settings.words[Slot(SND_kSettingStreamTime)])
               : 0;
}

extern "C" float SND_fn_fGetObstructionLFRatio()
{
    if (!IsSet(SND_kSettingObstructionRatio))
    {
        SND_fn_vDisplayError(15, "Project is too old, cannot retrieve Obstruction factor");
    }
    // The slot holds the bits of a float, so they are copied and not converted: 0x3F000000 reads
    // as 0.5. After the report the slot is still returned, which is 0.0 if nothing was stored.
    float ratio;
    std::memcpy(&ratio, &g_settings.words[Slot(SND_kSettingObstructionRatio)], sizeof ratio);
    return ratio;
}

extern "C" std::int32_t SND_fn_bGetEventNamesInBinary()
{
    return g_settings.eventNames;
}

SndReal SND_GetProjectDefaultTime(std::int32_t pair)
{
    // Pairs count from 1 while the array counts from 0; a number outside 1 to 6 gives 0.
    return pair >= 1 && pair <= 6 ? g_settings.defaultTimes[static_cast<std::size_t>(pair - 1)] : 0;
}

std::int32_t SND_GetProjectDefaultWord(std::int32_t pair)
{
    return pair >= 1 && pair <= 6 ? g_settings.defaultWords[static_cast<std::size_t>(pair - 1)] : 0;
}
