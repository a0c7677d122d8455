// The current profile and the profile operations that the menus and the scripts use.
#pragma once

#include "pc/app/profiles.h"

void PROF_RefreshProfileList();
std::size_t PROF_GetProfileCount();
PCHD_ProfileEntry* PROF_FindProfile(const WCHAR* name);
bool PROF_ProfileExists(const WCHAR* name);
PCHD_ProfileEntry* PROF_GetCurrentProfile();
// No name or an empty one deselects. A name fails while another profile is current or when it is unknown.
bool PROF_SelectProfile(const WCHAR* name);
// 0 created (not selected), 1 already exists, 2 empty name, 4 folder not created, 5 profile not written.
int PROF_CreateProfile(const WCHAR* name);
bool PROF_DeleteProfile(const WCHAR* name);
bool PROF_LoadProfile(const WCHAR* name, PCHD_LoadFailure* failure = nullptr);
bool PROF_SaveProfile(const WCHAR* name);
// Saves the current profile; false without one.
bool PROF_SaveCurrentProfile();
