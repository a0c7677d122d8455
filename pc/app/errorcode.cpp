#include "pc/app/errorcode.h"

#include "pc/app/shell.h"
#include "platform/files.h"

#include <cstdio>

namespace
{
std::uint32_t g_errorCode = 0;
constexpr const char* kErrorFile = "TVMError.DAT";
constexpr const char* kErrorFileNew = "TVMError.DAT.new";

// Whole or not at all: the code goes to a new file (never through a link planted under its name), which
// then takes the place of the old one in one step. A failed write or rename leaves the previous file.
bool StoreErrorCode(std::uint32_t code)
{
    DeleteFileA(kErrorFileNew);
    HANDLE file = CreateFileA(kErrorFileNew, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    const BYTE bytes[4] = {static_cast<BYTE>(code), static_cast<BYTE>(code >> 8), static_cast<BYTE>(code >> 16),
                           static_cast<BYTE>(code >> 24)};
    DWORD written = 0;
    const bool complete = WriteFile(file, bytes, sizeof bytes, &written, nullptr) && written == sizeof bytes;
    if (!CloseHandle(file) || !complete)
    {
        DeleteFileA(kErrorFileNew);
        return false;
    }
    if (!MoveFileExA(kErrorFileNew, kErrorFile, MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileA(kErrorFileNew);
        return false;
    }
    return true;
}
} // namespace

void APP_KeepErrorCode(std::uint32_t code)
{
    g_errorCode = code;
}

void APP_SetErrorCode(std::uint32_t code)
{
    APP_KeepErrorCode(code);
    if (code != 0 && !StoreErrorCode(code))
    {
        std::fprintf(stderr, "%s: the error code %u could not be stored in %s\n", APP_TITLE,
                     static_cast<unsigned>(code), kErrorFile);
    }
}

std::uint32_t APP_GetErrorCode()
{
    return g_errorCode;
}
