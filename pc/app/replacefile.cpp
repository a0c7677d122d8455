#include "pc/app/replacefile.h"

#include "platform/files.h"

APP_ReplaceResult APP_WriteReplacing(const std::string& temporary, const std::string& target,
                                     const std::function<bool(HANDLE file)>& write)
{
    HANDLE file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, {});
    if (file == INVALID_HANDLE_VALUE)
    {
        return APP_ReplaceResult::NotCreated;
    }
    bool written = write(file) && FlushFileBuffers(file);
    CloseHandle(file);
    written = written && MoveFileExA(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written)
    {
        DeleteFileA(temporary.c_str());
        return APP_ReplaceResult::NotWritten;
    }
    return APP_ReplaceResult::Replaced;
}
