// Folder searches with Windows wildcards: "*" and "?" match without regard to case (names folded as
// platform/pathmodel.h says), a pattern ending
// in ".*" also matches the names without that extension (so "*.*" matches every name), and "." and ".."
// are listed as Windows lists them (in every folder but the root). Entries come in the order of their
// case-folded names, the order a Windows disk gives.
#pragma once

#include "platform/wintypes.h"

// 100-nanosecond intervals since 1601-01-01 (UTC).
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
static_assert(sizeof(WIN32_FIND_DATAA) == 320);

// The first entry of the folder that matches the pattern (the last component of the path), or
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matches) or ERROR_PATH_NOT_FOUND (no such folder).
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);
