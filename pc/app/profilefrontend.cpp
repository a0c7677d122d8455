/*
 * Remembers which entry of the profile list is current and passes create, load, save and delete
 * requests to the profile layer. The list owns the entries and the current pointer only borrows
 * one, so refreshing and deleting have to renew or clear it. Creating or loading a profile does
 * not select it; the caller does that separately.
 */
#include "pc/app/profilefrontend.h"

#include "platform/widetext.h"

#include <string>

namespace
{
PCHD_ProfileEntry* g_current = nullptr;
} // namespace

void PROF_RefreshProfileList()
{
    // The current entry is freed with the list: found again by name afterwards, or none.
    const std::u16string current = g_current ? std::u16string(g_current->name) : std::u16string();
    g_current = nullptr;
    g_ProfileList.Clear();
    PCHD_EnumerateProfiles();
    if (!current.empty())
    {
        g_current = g_ProfileList.Find(current.c_str());
    }
}

std::size_t PROF_GetProfileCount()
{
    return g_ProfileList.Count();
}

PCHD_ProfileEntry* PROF_FindProfile(const WCHAR* name)
{
    return g_ProfileList.Count() == 0 || !name ? nullptr : g_ProfileList.Find(name);
}

bool PROF_ProfileExists(const WCHAR* name)
{
    return PROF_FindProfile(name) != nullptr;
}

PCHD_ProfileEntry* PROF_GetCurrentProfile()
{
    return g_current;
}

bool PROF_SelectProfile(const WCHAR* name)
{
    if (!name || name[0] == 0)
    {
        g_current = nullptr;
        return true;
    }
    // Even the current profile's own name is refused here, so a caller deselects with null before
    // choosing again.
    if (g_current)
    {
        return false;
    }
    g_current = PROF_FindProfile(name);
    return g_current != nullptr;
}

int PROF_CreateProfile(const WCHAR* name)
{
    if (PROF_ProfileExists(name))
    {
        return 1;
    }
    if (!name || name[0] == 0)
    {
        return 2;
    }
    return PCHD_CreateNewProfile(name);
}

bool PROF_DeleteProfile(const WCHAR* name)
{
    PCHD_ProfileEntry* entry = PROF_FindProfile(name);
    // The entry leaves the list only after the profile layer reports success; a failed deletion
    // keeps both the entry and the selection.
    if (!entry || !PCHD_DeleteProfile(name))
    {
        return false;
    }
    // The current profile never points at a freed entry.
    if (g_current == entry)
    {
        g_current = nullptr;
    }
    g_ProfileList.Remove(entry);
    return true;
}

bool PROF_LoadProfile(const WCHAR* name, PCHD_LoadFailure* failure)
{
    return PCHD_LoadProfile(name, failure);
}

bool PROF_SaveProfile(const WCHAR* name)
{
    return PCHD_SaveProfile(name, false);
}

bool PROF_SaveCurrentProfile()
{
    return g_current && PROF_SaveProfile(g_current->name);
}
