#include "pc/app/errorcode.h"

#include "platform/files.h"

namespace
{
std::uint32_t g_errorCode = 0;
}

void APP_KeepErrorCode(std::uint32_t code)
{
    g_errorCode = code;
}

void APP_SetErrorCode(std::uint32_t code)
{
    APP_KeepErrorCode(code);
    if (code == 0)
    {
        return;
    }
    HANDLE file =
        CreateFileA("TVMError.DAT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return;
    }
    const BYTE bytes[4] = {static_cast<BYTE>(code), static_cast<BYTE>(code >> 8),
                           static_cast<BYTE>(code >> 16), static_cast<BYTE>(code >> 24)};
    DWORD written = 0;
    WriteFile(file, bytes, sizeof bytes, &written, nullptr);
    CloseHandle(file);
}

std::uint32_t APP_GetErrorCode()
{
    return g_errorCode;
}
