/*
 * Answers each library request with failure and an error code, without looking at the arguments.
 */
#include "platform/library.h"

HMODULE LoadLibraryA(LPCSTR name)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
