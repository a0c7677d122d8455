// The project's global tables, copied out of its data block: reverb effects and occlusion materials for
// the EAX renderer, MultiTrack channels with their per-track state, and sound textures. The tick reads
// the MultiTrack channels at a part change while a project load may replace them: that table is read and
// written under the shared-state lock.
#pragma once

#include <cstddef>
#include <cstdint>

struct SndResource;

inline constexpr std::size_t SND_kReverbEntrySize = 236;
inline constexpr std::size_t SND_kOcclusionEntrySize = 20;
inline constexpr std::size_t SND_kMttChannelEntrySize = 260;
inline constexpr std::size_t SND_kSoundTextureEntrySize = 20;
inline constexpr std::size_t SND_kReverbPropertiesSize = 232;
inline constexpr std::size_t SND_kMttChannelNameSize = 256;

struct SndReverbEffect
{
    std::int32_t id;
    std::uint8_t properties[SND_kReverbPropertiesSize];
};

struct SndOcclusionMaterial
{
    std::int32_t id;
    std::int32_t occlusion; // hundredths of dB
    float lowFrequencyRatio;
    float roomRatio;
    float directRatio;
};

struct SndSoundTexture
{
    std::int32_t id;
    std::uint32_t editorId; // of its sample resource
    SndResource* resource;  // bound after every bank or map change
    float rate;
    float damping;
};

// A channel's per-track volume targets.
struct SndMttChannelState
{
    std::int32_t* targets;
    std::uint32_t count;
};

struct SndMttChannel
{
    std::int32_t id;
    char name[SND_kMttChannelNameSize];
    SndMttChannelState state;
};

struct SndSoundTextureList
{
    SndSoundTexture* textures;
    std::uint32_t count;
};

extern "C"
{
// Each replaces its table with a copy of count stored entries (none for a null source or no count).
void SND_fn_vLoadReverbTable(const std::uint8_t* stored, std::uint32_t count);
void SND_fn_vLoadOcclusionTable(const std::uint8_t* stored, std::uint32_t count);
void SND_fn_vLoadSoundTextureTable(const std::uint8_t* stored, std::uint32_t count);
void SND_fn_vLoadMttChannelTable(const std::uint8_t* stored, std::uint32_t count);

// First entry of that id, or null.
const SndReverbEffect* SND_fn_pstGetReverbEffect(std::int32_t id);
const SndOcclusionMaterial* SND_fn_pstGetOcclusionMaterial(std::int32_t id);
const SndSoundTexture* SND_fn_pstGetSoundTexture(std::int32_t id);
SndMttChannelState* SND_fn_pstGetMttChannelState(std::int32_t id);
const SndSoundTextureList* SND_fn_pstGetSoundTextureList();
// Points every sound texture at the loaded resource of its editor id (null when none is loaded); after
// every bank load or unload.
void SND_fn_vBindSoundTextures();

// What the library does not support by name: groups, sections, texture names.
std::int32_t SND_fn_lGetSoundTextureId(const char* name);
std::int32_t SND_fn_bGetSoundEventNameFromEditorId(std::uint32_t editorId, char* name, std::uint32_t size);
std::int32_t SND_fn_lGetSoundTextureName(std::int32_t id, char* name, std::uint32_t size);
std::uint32_t SND_fn_ulGetListOfSoundEventNameInGroup(const char* group, char** names, std::uint32_t size);
std::int32_t SND_fn_lGetSoundTextureIdArray(std::int32_t* ids, std::uint32_t size);
std::uint32_t SND_fn_ulGetListOfSoundEventGroupName(char** names, std::uint32_t size);
void* SND_fn_hGetSoundEventHandleFromSectionName(const char* section);
std::uint32_t SND_fn_ulGetNumberOfSoundEventInGroup(const char* group);
std::int32_t SND_fn_bIsScriptModeUsed();
std::int32_t SND_fn_lGetSoundTextureCount();
std::uint32_t SND_fn_ulGetNumberOfSoundEventGroup();
}

// Empties the four tables (the project's release and the library's shutdown).
void SND_FreeProjectTables();
