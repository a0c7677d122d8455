#include "pc/app/replacefile.h"

#include "platform/files.h"

APP_ReplaceResult APP_WriteReplacing(const std::string& temporary, const std::string& target,
                                     const std::function<bool(HANDLE file)>& write)
{
    // A temporary file of our own, made new: whatever has its name (a stale copy, a planted link) is removed
    // first, never opened, so that no write goes through a link. The rename then replaces the target's entry
    // itself, a link there included, and never writes to what a link names.
    DeleteFileA(temporary.c_str());
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, {});
    if (file == INVALID_HANDLE_VALUE)
    {
        return APP_ReplaceResult::NotCreated;
    }
    bool written = write(file) && FlushFileBuffers(file);
    CloseHandle(file);
    written =
        written && MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written)
    {
        DeleteFileA(temporary.c_str());
        return APP_ReplaceResult::NotWritten;
    }
    return APP_ReplaceResult::Replaced;
}
