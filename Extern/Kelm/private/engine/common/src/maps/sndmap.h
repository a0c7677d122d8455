// Maps of load mode 1: a map's events and resources live in a map block of a Maps file, its sample data
// in submaps loaded as the player moves. Two slots (the current map and the fixed map) of two halves each
// (common, localised: the two Maps files). Everything a block holds is checked against the block before
// use, every file range against its file: a failure is "ERROR: Maps file is corrupted.".
#pragma once

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"

#include <cstddef>
#include <cstdint>

struct SndEvent;
struct SndResource;

inline constexpr std::uint32_t SND_kMapsVersion = (18u << 16) + 9;
inline constexpr std::size_t SND_kMapsHeaderSize = 12;
inline constexpr std::size_t SND_kMapDescriptorSize = 52;
inline constexpr std::size_t SND_kMapNameSize = 36;
inline constexpr std::size_t SND_kSubmapEntrySize = 20;
inline constexpr std::size_t SND_kMapBindingSize = 8;
inline constexpr std::size_t SND_kMapSubBlockSize = 16;
inline constexpr std::int32_t SND_kNoMap = -2;
inline constexpr std::int32_t SND_kSubmapFix = -1;

struct SndMapDescriptor
{
    std::uint32_t fixed;
    std::int32_t id;
    std::uint32_t blockOffset;
    std::uint32_t blockSize;
    char name[SND_kMapNameSize + 1]; // cut to leave a terminator
};

// A sub-block list of a loaded submap: {id, size, address} as the bank's.
struct SndSubBlockList
{
    SndSubBlock* entries;
    std::uint32_t count;
};

struct SndMapHalf
{
    std::int32_t mapId;
    std::int32_t submapId;
    std::int32_t fixLoaded;
    std::uint8_t* block;
    std::uint32_t blockSize;
    bool callerBlock;
    // The block's sections, checked at load.
    SndEvent* events;
    std::uint32_t eventCount;
    const std::uint8_t* descriptors;
    std::uint32_t descriptorCount;
    const std::uint8_t* submaps;
    std::uint32_t submapCount;
    const std::uint8_t* extra;
    std::uint32_t extraSize;
    SndResource* instances;
    std::uint32_t instanceCount;
    SndSubBlockList fixList;
    SndSubBlockList subList;
};

struct SndMapSlot
{
    SndMapHalf halves[2]; // common, localised
    std::int32_t loaded;
    char name[SND_kBankNameLimit + 1];
};

// The current map slot (fixed false) or the fixed map slot.
SndMapSlot& SND_GetMapSlot(bool fixed);
void SND_ResetMapSlots();

// The Maps file's descriptors, read once and cached; null after the report when it cannot be read.
const SndMapDescriptor* SND_GetMapDescriptors(bool localised, std::uint32_t* count);
const SndMapDescriptor* SND_FindMapDescriptor(bool localised, const char* name);
void SND_EmptyMapCaches();

bool SND_LoadMapBlock(const SndMapDescriptor* descriptor, bool localised, std::uint8_t* buffer,
                      std::uint32_t bufferSize);
bool SND_UnLoadMapBlock(const SndMapDescriptor* descriptor, bool localised, bool keepBlock);
bool SND_LoadSubmap(std::int32_t id, SndMapSlot& slot, bool localised);
bool SND_UnLoadSubmap(std::int32_t id, SndMapSlot& slot, bool localised);
void SND_StopSubmapSounds(std::int32_t id, SndMapHalf& half);
void SND_StopHalfSounds(SndMapHalf& half);

// Load mode 1's binary id: bit 31 the fixed slot, bit 30 the localised half, bits 0 to 15 the index.
inline bool SND_IsFixedSlotId(std::uint32_t id) { return (id & 0x80000000u) != 0; }
inline bool SND_IsLocalisedHalfId(std::uint32_t id) { return (id & 0x40000000u) != 0; }
inline std::uint32_t SND_MapIndexOfId(std::uint32_t id) { return id & 0xFFFFu; }
