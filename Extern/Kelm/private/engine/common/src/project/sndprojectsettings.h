// The project's settings, kept after its data block is freed: each is stored by the project load from
// its header word and read through a small getter. Ready from the library's start to its shutdown.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

// Header words of the settings, by their byte offset in the project header.
inline constexpr std::int32_t SND_kSettingReserved20 = 20;
inline constexpr std::int32_t SND_kSettingMaxStreams = 24;
inline constexpr std::int32_t SND_kSettingObstructionRatio = 28; // a 32-bit float
inline constexpr std::int32_t SND_kSettingStreamTime = 64;
inline constexpr std::int32_t SND_kSettingDefaultsFirst = 136;  // the six times, then at 160 their words
inline constexpr std::int32_t SND_kSettingEventNames = 200;

extern "C"
{
std::int32_t SND_fn_bInitProjectSettings();
// Frees the project's tables and forgets every setting.
void SND_fn_vDesInitProjectSettings();
// Stores the header word at that offset (20 to 64, the defaults at 136 to 180, 200), under the rules of
// each word: most store only while the store is ready, some also mark the word as set.
void SND_fn_vSetProjectSetting(std::int32_t word, std::uint32_t value);
// 0 unless a project set it.
std::int32_t SND_fn_lGetMaxStreamCount();
// 0 unless a project set the maximum stream count.
std::int32_t SND_fn_lGetStreamTime();
// Reported when never set.
float SND_fn_fGetObstructionLFRatio();
std::int32_t SND_fn_bGetEventNamesInBinary();
}

// Default pair 1 to 6: its time (16.16) and its second word.
SndReal SND_GetProjectDefaultTime(std::int32_t pair);
std::int32_t SND_GetProjectDefaultWord(std::int32_t pair);
