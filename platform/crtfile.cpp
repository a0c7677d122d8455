/*
 * Implements C-style streams over stdio, with opening done through the layer's own path and file
 * calls. crt_fopen parses the mode, maps the path, opens a descriptor and wraps it in a FILE; the
 * resulting CRT_FILE lives until crt_fclose deletes it. Text mode affects only crt_fread, while
 * writes, seeks and positions work on the raw bytes.
 */
#include "platform/crtfile.h"

#include "platform/fileerror.h"
#include "platform/filemode.h"
#include "platform/fileopen.h"
#include "platform/files.h"
#include "platform/pathmodel.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

struct CRT_FILE
{
    FILE* stream;
    bool text;
    // A 0x1A byte was met in text mode: reads give nothing until the next seek.
    bool endMark;
};

namespace
{
constexpr int kEndOfFileMark = 0x1A;

struct Mode
{
    DWORD access;
    DWORD disposition;
    bool append;
    bool text;
    // Must agree with access, because fdopen wraps a descriptor that was already opened with those
    // rights.
    const char* posixMode;
};

// Turns "r+b" into read and write access, OPEN_EXISTING, binary and "r+". On false, mode is left
// untouched.
bool ParseMode(const char* text, Mode& mode)
{
    bool update = false, textMode = true;
    // A null mode string becomes the zero character and is refused below, before text + 1 is used.
    const char kind = text ? text[0] : '\0';
    if (kind != 'r' && kind != 'w' && kind != 'a')
    {
        return false;
    }
    // When both b and t appear, the last one wins.
    for (const char* c = text + 1; *c; ++c)
    {
        switch (*c)
        {
        case '+':
            update = true;
            break;
        case 'b':
            textMode = false;
            break;
        case 't':
            textMode = true;
            break;
        case 'S':
            break;
        default:
            return false;
        }
    }
    switch (kind)
    {
    case 'r':
        mode = {GENERIC_READ | (update ? GENERIC_WRITE : 0), OPEN_EXISTING, false, textMode, update ? "r+" : "r"};
        break;
    case 'w':
        mode = {GENERIC_WRITE | (update ? GENERIC_READ : 0), CREATE_ALWAYS, false, textMode, update ? "w+" : "w"};
        break;
    default:
        mode = {GENERIC_WRITE | (update ? GENERIC_READ : 0), OPEN_ALWAYS, true, textMode, update ? "a+" : "a"};
        break;
    }
    return true;
}

// Text-mode reading: CR LF pairs become LF, a lone CR stays, 0x1A ends the data.
std::size_t ReadText(unsigned char* out, std::size_t total, CRT_FILE* stream)
{
    std::size_t got = 0;
    while (got < total && !stream->endMark)
    {
        int c = getc(stream->stream);
        if (c == EOF)
        {
            break;
        }
        if (c == kEndOfFileMark)
        {
            // Pushing the mark back leaves the stream position in front of it, so crt_ftell does
            // not count it as read.
            ungetc(c, stream->stream);
            stream->endMark = true;
            break;
        }
        if (c == '\r')
        {
            // A CR needs one byte of look-ahead. Any byte but LF goes back to be read normally: CR
            // CR LF yields CR, then LF.
            const int next = getc(stream->stream);
            if (next == '\n')
            {
                c = '\n';
            }
            else if (next != EOF)
            {
                ungetc(next, stream->stream);
            }
        }
        out[got++] = static_cast<unsigned char>(c);
    }
    return got;
}
// A failed write, flush or close tells its cause as the other file calls do (a full disk: 39).
void SetStreamError()
{
    // Takes the cause from errno, so call it straight after the failing stdio call.
    PLAT_SetFileError(errno, std::string());
}
} // namespace

CRT_FILE* crt_fopen(const char* fileName, const char* mode)
{
    Mode parsed;
    if (!ParseMode(mode, parsed))
    {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path;
    if (!PLAT_ToNativePath(fileName, path))
    {
        return nullptr;
    }
    const int fd = PLAT_OpenNative(path, parsed.access, parsed.disposition, 0);
    if (fd < 0)
    {
        return nullptr;
    }
    if (parsed.append)
    {
        // With O_APPEND the kernel puts each write at the current end of the file, even after a
        // seek. The existing flags are read first so that they are kept.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
    }
    FILE* stream = fdopen(fd, parsed.posixMode);
    if (!stream)
    {
        // The error is recorded before close, which may change errno. The descriptor is still ours
        // here; once fdopen succeeds, fclose closes it.
        PLAT_SetFileError(errno, path);
        close(fd);
        return nullptr;
    }
    return new CRT_FILE{stream, parsed.text, false};
}

std::size_t crt_fread(void* buffer, std::size_t size, std::size_t count, CRT_FILE* stream)
{
    std::size_t total = 0;
    // A product that overflows reads nothing, rather than passing a wrapped, too small total to
    // ReadText.
    if (size == 0 || count == 0 || __builtin_mul_overflow(size, count, &total))
    {
        return 0;
    }
    if (!stream->text)
    {
        return std::fread(buffer, size, count, stream->stream);
    }
    // Counts whole items only: 10 bytes with size 4 return 2, though the last 2 bytes are in the
    // buffer too.
    return ReadText(static_cast<unsigned char*>(buffer), total, stream) / size;
}

std::size_t crt_fwrite(const void* buffer, std::size_t size, std::size_t count, CRT_FILE* stream)
{
    const std::size_t written = std::fwrite(buffer, size, count, stream->stream);
    if (written != count)
    {
        SetStreamError();
    }
    return written;
}

int crt_fseek(CRT_FILE* stream, LONGLONG offset, int origin)
{
    if (fseeko(stream->stream, offset, origin) != 0)
    {
        return -1;
    }
    // Cleared only after a successful seek; a failed one leaves reading stopped at the mark.
    stream->endMark = false;
    return 0;
}

LONGLONG crt_ftell(CRT_FILE* stream)
{
    return ftello(stream->stream);
}

int crt_fflush(CRT_FILE* stream)
{
    const int result = std::fflush(stream->stream);
    if (result != 0)
    {
        SetStreamError();
    }
    return result;
}

int crt_fclose(CRT_FILE* stream)
{
    // fclose writes out what is still buffered, so a full disk may show up only here. The stream
    // is gone even on failure, hence the delete in both cases.
    const int result = std::fclose(stream->stream);
    if (result != 0)
    {
        SetStreamError();
    }
    delete stream;
    return result;
}

int crt_chmod(const char* fileName, int mode)
{
    std::string path;
    if (!PLAT_ToNativePath(fileName, path))
    {
        errno = ENOENT;
        return -1;
    }
    // Only the write bit of mode counts: without CRT_S_IWRITE the file becomes read-only. The call
    // returns 0 or an errno value.
    if (const int error = PLAT_SetReadOnly(path, (mode & CRT_S_IWRITE) == 0))
    {
        errno = error;
        PLAT_SetFileError(error, path);
        return -1;
    }
    return 0;
}
