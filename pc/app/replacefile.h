// Files that are never half-written: the new contents go to a temporary file in the target's folder, are
// flushed to disk and renamed over the target in one step. A failure removes only the temporary file, so
// the previous target stays as it was.
#pragma once

#include "platform/handle.h"

#include <functional>
#include <string>

enum class APP_ReplaceResult
{
    Replaced,
    // The temporary file could not be created; the system's last error tells why.
    NotCreated,
    // The writer failed, or the flush or the rename did.
    NotWritten,
};

// The writer writes the whole contents and returns false when it could not.
APP_ReplaceResult APP_WriteReplacing(const std::string& temporary, const std::string& target,
                                     const std::function<bool(HANDLE file)>& write);
