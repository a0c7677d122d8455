// Folders, the current folder and the drives. The Linux root is drive C:, the only drive there is.
#pragma once

#include "platform/wintypes.h"

inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_FIXED = 3;

// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when the folder above is missing,
// ERROR_INVALID_NAME when the name is a device name.
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
// Fails with ERROR_DIR_NOT_EMPTY while the folder holds anything.
BOOL RemoveDirectoryA(LPCSTR pathName);

// The current folder is the process's; it is read back in the "C:\..." form.
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// The length written (without the terminator), or the size needed (with it) when the buffer is too small;
// 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// Bit 2: drive C.
DWORD GetLogicalDrives();
// DRIVE_FIXED for drive C ("C:\", "c:/", "C:") and for NULL (the current drive), else DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeA(LPCSTR rootPathName);
