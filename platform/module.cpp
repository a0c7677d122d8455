#include "platform/module.h"

// The linker's symbol for the start of the executable's image.
extern "C" char __executable_start;

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return &__executable_start;
}
