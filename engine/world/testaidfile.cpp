/*
 * Finds the output file a test aid is given through an environment variable and appends text to
 * it, opening and closing the file on every call.
 */
#include "engine/world/testaidfile.h"

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/process.h"

std::string ENG_TestAidPath(const char* variable)
{
    char buffer[1024];
    const DWORD length = GetEnvironmentVariableA(variable, buffer, sizeof buffer);
    // A value that does not fit returns the size it needs, at least 1024, and counts as unset.
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

void ENG_AppendToFile(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return;
    }
    // OPEN_ALWAYS starts at the beginning of an existing file, so without this the write would
    // replace old text.
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}
