// INI files with the Windows rules: "[section]" lines open sections, "key=value" lines hold values, lines
// starting with ";" are comments; section and key names are compared without regard to ASCII case and
// the first section and the first key of a name win; names and values are trimmed, and quotes around a
// whole value are removed. File names go through the path model (a bare name is in the current folder).
#pragma once

#include "platform/wintypes.h"

// Copies the value, or the default (trailing blanks removed) when the file, section or key is missing,
// cut to size - 1 characters. Returns the characters copied. Section and key are required.
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName);
// The value's leading decimal digits (after an optional sign); the default when the key is missing or
// empty, 0 when the value starts with anything else.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, int defaultValue, LPCSTR fileName);
// Sets the key, creating the file, the section or the key as needed and keeping every other line as it
// was. FALSE when the file cannot be written (read-only, missing folder, no room); the file is then
// unchanged.
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR string, LPCSTR fileName);
