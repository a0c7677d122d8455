// stand-in: profile storage (profile folders, "DefaultProfile.DAT", "SafeProfile.DAT", chunks guarded by
// CRC-32) is not built yet; the default and safe-mode profiles load and save nothing.
#pragma once

// The list of known profiles, built by static initialisation.
class PCHD_ProfileList
{
public:
    PCHD_ProfileList() = default;
    virtual ~PCHD_ProfileList() = default;
    PCHD_ProfileList(const PCHD_ProfileList&) = delete;
    PCHD_ProfileList& operator=(const PCHD_ProfileList&) = delete;
};

extern PCHD_ProfileList g_ProfileList;

bool PCHD_LoadDefaultProfile();
bool PCHD_LoadSafeProfile();
bool PCHD_SaveDefaultProfile();
