/*
 * Holds four project tables in file-wide arrays, converting each stored entry into its in-memory
 * struct and finding entries by a linear search on id. The reverb, occlusion and texture loaders
 * rebuild their global table in place, while the channel loader builds a new table apart and swaps
 * it in under the shared-state lock. Sound textures need a second step: loading leaves their
 * resource pointers null until SND_fn_vBindSoundTextures resolves the editor ids. The lookups by
 * id hand out pointers into the tables, so reloading a table ends the life of every entry pointer
 * taken from it.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"

#include "Extern/Kelm/private/engine/common/src/directories/sndsharedlock.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstring>
#include <new>

namespace
{
template <typename Entry>
struct Table
{
    Entry* entries;
    std::uint32_t count;
};

Table<SndReverbEffect> g_reverbs{};
Table<SndOcclusionMaterial> g_occlusions{};
Table<SndMttChannel> g_channels{};
SndSoundTextureList g_textures{};

// The copy through memcpy works at any alignment, and the bytes are taken in the machine's own
// order.
std::int32_t Signed(const std::uint8_t* at)
{
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

float Float(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Takes both fields by reference so that pointer and count are reset together; a second call then
// finds null and frees nothing.
template <typename Entry>
void Free(Entry*& entries, std::uint32_t& count)
{
    if (entries != nullptr)
    {
        SND_fn_vFreeSnd(entries);
    }
    entries = nullptr;
    count = 0;
}

// The stored entries converted one by one into a new table.
template <typename Entry, typename Convert>
void Load(Entry*& entries, std::uint32_t& count, const std::uint8_t* stored, std::uint32_t storedCount,
          std::size_t storedSize, Convert convert)
{
    // The old table goes first, so a null or empty source leaves an empty table rather than the
    // previous one.
    Free(entries, count);
    if (stored == nullptr || storedCount == 0)
    {
        return;
    }
    entries = static_cast<Entry*>(SND_fn_pvMallocSnd(sizeof(Entry) * storedCount));
    for (std::uint32_t i = 0; i < storedCount; ++i)
    {
        // The allocation is raw memory, so each entry is constructed in place. Entry i starts at
        // storedSize * i: with 20-byte entries, entry 3 is read from byte 60.
        new (&entries[i]) Entry(convert(stored + storedSize * i));
    }
    // Set only after the loop, so the count never covers an entry that has not been constructed.
    count = storedCount;
}

template <typename Entry>
Entry* Find(Entry* entries, std::uint32_t count, std::int32_t id)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (entries[i].id == id)
        {
            return &entries[i];
        }
    }
    return nullptr;
}

void ReleaseChannelStates(SndMttChannel* channels, std::uint32_t count)
{
    // Each channel's targets array is an allocation of its own that Free does not reach, so this
    // has to run before the table itself is freed.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (channels[i].state.targets != nullptr)
        {
            SND_fn_vFreeSnd(channels[i].state.targets);
        }
    }
}
} // namespace

extern "C" void SND_fn_vLoadReverbTable(const std::uint8_t* stored, std::uint32_t count)
{
    Load(g_reverbs.entries, g_reverbs.count, stored, count, SND_kReverbEntrySize, [](const std::uint8_t* at) {
        SndReverbEffect effect{Signed(at), {}};
        // The properties are the rest of the entry after the id: 4 + 232 makes the 236 bytes of a
        // stored entry.
        std::memcpy(effect.properties, at + 4, sizeof effect.properties);
        return effect;
    });
}

extern "C" void SND_fn_vLoadOcclusionTable(const std::uint8_t* stored, std::uint32_t count)
{
    Load(g_occlusions.entries, g_occlusions.count, stored, count, SND_kOcclusionEntrySize,
         [](const std::uint8_t* at) {
             return SndOcclusionMaterial{Signed(at), Signed(at + 4), Float(at + 8), Float(at + 12), Float(at + 16)};
         });
}

extern "C" void SND_fn_vLoadSoundTextureTable(const std::uint8_t* stored, std::uint32_t count)
{
    // The stored resource word is an address of the editor's: it is bound after every bank change.
    Load(g_textures.textures, g_textures.count, stored, count, SND_kSoundTextureEntrySize,
         [](const std::uint8_t* at) {
             return SndSoundTexture{Signed(at), static_cast<std::uint32_t>(Signed(at + 4)), nullptr, Float(at + 12),
                                    Float(at + 16)};
         });
}

extern "C" void SND_fn_vBindSoundTextures()
{
    for (std::uint32_t i = 0; i < g_textures.count; ++i)
    {
        g_textures.textures[i].resource = SND_fn_pstGetResFromEdIdSnd(g_textures.textures[i].editorId);
    }
}

extern "C" void SND_fn_vLoadMttChannelTable(const std::uint8_t* stored, std::uint32_t count)
{
    // Conversion and allocation happen in a local table outside the lock, so a reader waits only
    // for the swap below.
    SndMttChannel* fresh = nullptr;
    std::uint32_t freshCount = 0;
    Load(fresh, freshCount, stored, count, SND_kMttChannelEntrySize, [](const std::uint8_t* at) {
        // The id follows the name, at byte 256. The empty braces zero the whole name, and the copy
        // below stops at 255 bytes, so the last byte stays zero and the name is terminated even
        // when the stored one fills its field.
        SndMttChannel channel{Signed(at + SND_kMttChannelNameSize), {}, {nullptr, 0}};
        std::memcpy(channel.name, at, SND_kMttChannelNameSize - 1);
        return channel;
    });
    Table<SndMttChannel> previous{};
    {
        SndSharedStateLock lock;
        // Pointer and count change together under the lock, so a search that holds it sees either
        // the old table or the new one, not a mixture.
        previous = g_channels;
        g_channels = {fresh, freshCount};
    }
    ReleaseChannelStates(previous.entries, previous.count);
    Free(previous.entries, previous.count);
}

extern "C" const SndReverbEffect* SND_fn_pstGetReverbEffect(std::int32_t id)
{
    return Find(g_reverbs.entries, g_reverbs.count, id);
}

extern "C" const SndOcclusionMaterial* SND_fn_pstGetOcclusionMaterial(std::int32_t id)
{
    return Find(g_occlusions.entries, g_occlusions.count, id);
}

extern "C" const SndSoundTexture* SND_fn_pstGetSoundTexture(std::int32_t id)
{
    return Find(g_textures.textures, g_textures.count, id);
}

extern "C" SndMttChannelState* SND_fn_pstGetMttChannelState(std::int32_t id)
{
    // The lock covers the search. The returned state lies inside the table and is freed with it by
    // the next channel load.
    SndSharedStateLock lock;
    SndMttChannel* channel = Find(g_channels.entries, g_channels.count, id);
    return channel != nullptr ? &channel->state : nullptr;
}

extern "C" const SndSoundTextureList* SND_fn_pstGetSoundTextureList()
{
    return &g_textures;
}

// This and the queries after it answer with constants and write nothing to the caller's buffers,
// so a caller must go by the returned value and not read its buffer.
extern "C" std::int32_t SND_fn_lGetSoundTextureId(const char*)
{
    return -2;
}

extern "C" std::int32_t SND_fn_bGetSoundEventNameFromEditorId(std::uint32_t, char*, std::uint32_t)
{
    return 0;
}

extern "C" std::int32_t SND_fn_lGetSoundTextureName(std::int32_t, char*, std::uint32_t)
{
    return 0;
}

extern "C" std::uint32_t SND_fn_ulGetListOfSoundEventNameInGroup(const char*, char**, std::uint32_t)
{
    return 0;
}

extern "C" std::int32_t SND_fn_lGetSoundTextureIdArray(std::int32_t*, std::uint32_t)
{
    return 0;
}

extern "C" std::uint32_t SND_fn_ulGetListOfSoundEventGroupName(char**, std::uint32_t)
{
    return 0;
}

extern "C" void* SND_fn_hGetSoundEventHandleFromSectionName(const char*)
{
    return nullptr;
}

extern "C" std::uint32_t SND_fn_ulGetNumberOfSoundEventInGroup(const char*)
{
    return 0;
}

extern "C" std::int32_t SND_fn_bIsScriptModeUsed()
{
    return 0;
}

extern "C" std::int32_t SND_fn_lGetSoundTextureCount()
{
    return 0;
}

extern "C" std::uint32_t SND_fn_ulGetNumberOfSoundEventGroup()
{
    return 0;
}

void SND_FreeProjectTables()
{
    // Loading from null empties a table. For the channels this path also takes the lock and frees
    // the targets arrays, which freeing the table alone would leave behind.
    SND_fn_vLoadMttChannelTable(nullptr, 0);
    SND_fn_vLoadReverbTable(nullptr, 0);
    SND_fn_vLoadSoundTextureTable(nullptr, 0);
    SND_fn_vLoadOcclusionTable(nullptr, 0);
}
