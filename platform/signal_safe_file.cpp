/*
 * Thin wrappers over open, write and close for use inside a signal handler.
 */
#include "platform/signal_safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
int PLAT_SignalSafeCreate(const char* nativePath)
{
    return open(nativePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}

void PLAT_SignalSafeWrite(int file, const char* bytes, std::size_t length)
{
    // A short write advances the pointer and goes round again; an error other than EINTR drops the
    // rest.
    while (length > 0)
    {
        const ssize_t written = write(file, bytes, length);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void PLAT_SignalSafeClose(int file)
{
    if (file >= 0)
    {
        close(file);
    }
}
