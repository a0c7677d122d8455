// The sound project: one file of settings and global tables, loaded once at start-up from the master
// directory, that decides whether the sound data comes in banks (load mode 0) or maps (load mode 1).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SND_kProjectHeaderSize = 204;
inline constexpr std::uint32_t SND_kProjectVersion = (18u << 16) + 9;
inline constexpr std::int32_t SND_kLoadModeBanks = 0;
inline constexpr std::int32_t SND_kLoadModeMaps = 1;

extern "C"
{
std::int32_t SND_fn_bLoadProjectSnd(const char* name);
// True only when the data scheme unloaded and the tables were released; the project is gone either way.
std::int32_t SND_fn_bUnLoadProjectSnd();
std::int32_t SND_fn_bReleaseProjectTables();
// Through the loaded maps' event names; -1 after a report when the project has none or the name is unknown.
std::uint32_t SND_fn_ulGetEditorIdFromSoundEventName(const char* name);
// After a language change: a localised project's banks come again from the new language folder.
void SND_fn_vReloadLocalisedDataSnd();
}

bool SND_IsProjectInitialised();
// The loaded project's localised flag.
bool SND_IsProjectLocalised();
// As the last successful load set it; -1 before any.
std::int32_t SND_GetProjectLoadMode();
// As given to the last load (the event name table is named after it).
const char* SND_GetProjectLoadName();
