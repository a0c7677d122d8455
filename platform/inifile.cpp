/*
 * Reads and writes single values of INI text files through the Windows private-profile calls. Both
 * getters go through Lookup, which loads the whole file, splits it into lines and finds the
 * section and then the key; nothing is cached between calls. The writer uses the same line search,
 * builds the complete new text in memory and replaces the file by a rename. Lines and parsed names
 * are views, so the bytes they were cut from must outlive them.
 */
#include "platform/inifile.h"

#include "platform/fileerror.h"
#include "platform/filemode.h"
#include "platform/fileopen.h"
#include "platform/files.h"
#include "platform/pathmodel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Text and ending of all lines, joined in order, give back the file's bytes exactly, so WithKey
// can keep the lines it does not touch byte for byte.
struct Line
{
    std::string_view text;   // without its end
    std::string_view ending; // "\n", "\r\n" or nothing on a last line
};

enum class LineKind
{
    // Blank lines, lines starting with ';' and lines without '='.
    Other,
    Section,
    Key,
};

struct ParsedLine
{
    // For a section header the name is the text between the brackets and the value stays empty.
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// The first section of a name: its header line and the line after its last line.
struct SectionSpan
{
    std::size_t header;
    // Equals the number of lines when the section is the file's last.
    std::size_t end;
};

// Without the npos check, all-blank text would reach substr with a start past its end, which
// throws.
std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "a\r\nb" gives "a" with "\r\n" and "b" with no ending. Empty input gives no lines, and a final
// line break does not start another, empty line.
std::vector<Line> SplitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos)
        {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        // The test against start keeps the look back inside this line: a file that begins with
        // "\n" has no byte before it.
        const bool crlf = newline > start && bytes[newline - 1] == '\r';
        const std::size_t textEnd = crlf ? newline - 1 : newline;
        lines.push_back({bytes.substr(start, textEnd - start), bytes.substr(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

// The views returned point into the given line. `Size = "a b"` gives the key Size with the value a
// b, the blanks inside the quotes kept.
ParsedLine Parse(std::string_view line)
{
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';')
    {
        return {};
    }
    if (text.front() == '[')
    {
        const std::size_t close = text.find(']');
        // For "[Video] x" the bracket is at 6, so 5 characters from 1 give Video. Without a
        // closing bracket the rest of the line is the name.
        return {LineKind::Section, Trim(text.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
    {
        return {};
    }
    std::string_view value = Trim(text.substr(equals + 1));
    // The size check keeps a lone quote from counting as both ends. Only one matching pair is
    // taken off.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    {
        value = value.substr(1, value.size() - 2);
    }
    return {LineKind::Key, Trim(text.substr(0, equals)), value};
}

// The first section of that name wins, ignoring case; a later one with the same name is never
// looked into.
std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const ParsedLine header = Parse(lines[i].text);
        if (header.kind != LineKind::Section || !PLAT_EqualNoCase(header.name, section))
        {
            continue;
        }
        std::size_t end = i + 1;
        while (end < lines.size() && Parse(lines[end].text).kind != LineKind::Section)
        {
            ++end;
        }
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

// The first of duplicate keys wins. Reading and writing both search here, so a write changes the
// very line a later read returns.
std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i)
    {
        const ParsedLine line = Parse(lines[i].text);
        if (line.kind == LineKind::Key && PLAT_EqualNoCase(line.name, key))
        {
            return i;
        }
    }
    return std::nullopt;
}

// The whole file; false, with the last error set, when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        PLAT_SetFileError(errno, path);
        return false;
    }
    char chunk[4096];
    for (;;)
    {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
        {
            break;
        }
        if (got < 0 && errno != EINTR)
        {
            // Saved first, since close may change errno.
            const int error = errno;
            close(fd);
            PLAT_SetFileError(error, path);
            return false;
        }
        // An interrupted read gives -1, which is clamped to 0: nothing is appended and the loop
        // reads again.
        bytes.append(chunk, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    close(fd);
    return true;
}

// The value of the key, or nothing when the file, the section or the key is missing.
std::optional<std::string> Lookup(LPCSTR section, LPCSTR key, LPCSTR fileName)
{
    std::string path, bytes;
    if (!section || !key || !PLAT_ToNativePath(fileName, path) || !ReadWholeFile(path, bytes))
    {
        return std::nullopt;
    }
    const std::vector<Line> lines = SplitLines(bytes);
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span)
    {
        return std::nullopt;
    }
    const std::optional<std::size_t> line = FindKey(lines, *span, key);
    if (!line)
    {
        return std::nullopt;
    }
    // Copied, because the parsed value points into bytes, which ends with this function.
    return std::string(Parse(lines[*line].text).value);
}

// The file's text with the key set; new lines take the line end the file already uses (CR LF for a new file).
std::string WithKey(std::string_view bytes, std::string_view section, std::string_view key, std::string_view value)
{
    std::vector<Line> lines = SplitLines(bytes);
    // The first line decides for a file with mixed line ends; a single line without an end counts
    // as CR LF.
    const std::string_view eol = lines.empty() || lines.front().ending != "\n" ? "\r\n" : "\n";
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    std::size_t insertAt = lines.size();
    std::vector<std::string> added;
    if (const std::optional<SectionSpan> span = FindSection(lines, section))
    {
        if (const std::optional<std::size_t> found = FindKey(lines, *span, key))
        {
            // The whole line is replaced, with its old spacing and quotes, but its ending stays.
            // The view refers to keyLine, which lives until the text is built.
            lines[*found].text = keyLine;
        }
        else
        {
            // After the section's last line that is not blank, so that blank lines keep separating sections.
            insertAt = span->header + 1;
            // With lines "[a]", "x=1", "" and "[b]", a new key of a goes to index 2, before the
            // blank line.
            for (std::size_t i = span->header + 1; i < span->end; ++i)
            {
                if (!Trim(lines[i].text).empty())
                {
                    insertAt = i + 1;
                }
            }
            added.push_back(keyLine);
        }
    }
    else
    {
        added.push_back("[" + std::string(section) + "]");
        added.push_back(keyLine);
    }
    std::string out;
    // Runs one step past the last line, so that an insertion at the end of the file is reached.
    for (std::size_t i = 0; i <= lines.size(); ++i)
    {
        if (i == insertAt)
        {
            // A last line without an end gets one first, or the added text would join it. This
            // also happens when a key was replaced and nothing is added.
            if (i > 0 && lines[i - 1].ending.empty())
            {
                out += eol;
            }
            for (const std::string& line : added)
            {
                out += line;
                out += eol;
            }
        }
        if (i < lines.size())
        {
            out += lines[i].text;
            out += lines[i].ending;
        }
    }
    return out;
}

// A write may take only part of the bytes, so it goes on from where the last one stopped. On
// false, errno holds the reason.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put <= 0)
        {
            if (put == 0)
            {
                // A write of 0 bytes sets no errno; a leftover 0 would look like success to
                // ReplaceFile, which would then put a short file in place.
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes the new text beside the file and puts it in place, so a failed write leaves the file as it was.
bool ReplaceFile(const std::string& path, const std::string& bytes, const struct stat* previous)
{
    // A fresh name of our own: a link planted under the temporary name is removed, never written through.
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());
    const int fd = PLAT_OpenNative(temporary, GENERIC_WRITE, CREATE_NEW, 0);
    if (fd < 0)
    {
        return false;
    }
    int error = 0;
    // The chain stops at the first failure, so errno belongs to that step. The new file takes over
    // the old one's permission bits, and its data is flushed before the rename makes it visible
    // under the real name.
    if (!WriteAll(fd, bytes) || (previous && fchmod(fd, previous->st_mode & 07777) != 0) || fsync(fd) != 0)
    {
        error = errno;
    }
    // Closed on failure too, but an earlier error is the one reported.
    if (close(fd) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = errno;
    }
    if (error == 0)
    {
        return true;
    }
    unlink(temporary.c_str());
    PLAT_SetFileError(error, path);
    return false;
}
} // namespace

// Returns the characters copied, without the terminator. A longer value is cut: "window" with size
// 5 gives "wind" and 4. A key present with an empty value gives the empty string, not the default.
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName)
{
    if (!returnedString || size == 0)
    {
        return 0;
    }
    if (!appName || !keyName)
    {
        // Listing sections or keys is not offered.
        returnedString[0] = '\0';
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::string> value = Lookup(appName, keyName, fileName);
    if (!value)
    {
        const std::string_view fallback = defaultValue ? defaultValue : "";
        // For a default that is empty or all spaces, npos + 1 wraps to 0 and the result is empty.
        value = std::string(fallback.substr(0, fallback.find_last_not_of(' ') + 1));
    }
    const std::size_t length = std::min<std::size_t>(value->size(), size - 1);
    std::memcpy(returnedString, value->data(), length);
    returnedString[length] = '\0';
    return static_cast<DWORD>(length);
}

// Digits are read up to the first other character: "12abc" gives 12, and text without leading
// digits gives 0, not the default. The default is for a missing or empty value.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, int defaultValue, LPCSTR fileName)
{
    const std::optional<std::string> value = Lookup(appName, keyName, fileName);
    if (!value || value->empty())
    {
        return static_cast<UINT>(defaultValue);
    }
    std::size_t i = 0;
    const bool negative = (*value)[0] == '-';
    if (negative || (*value)[0] == '+')
    {
        ++i;
    }
    UINT number = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
    {
        // Unsigned, so too many digits wrap around instead of being undefined; "-5" comes back as
        // the UINT that converts to the int -5.
        number = number * 10 + static_cast<UINT>((*value)[i] - '0');
    }
    return negative ? 0u - number : number;
}

BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR string, LPCSTR fileName)
{
    if (!appName || !keyName || !string)
    {
        // Deleting keys and sections is not offered.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A line break would add lines to the file, and so change other keys.
    for (const std::string_view text : {appName, keyName, string})
    {
        if (text.find_first_of("\r\n") != std::string_view::npos)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    std::string path;
    if (!PLAT_ToNativePath(fileName, path))
    {
        return FALSE;
    }
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    std::string bytes;
    if (exists)
    {
        // Asked here because a rename needs no write permission on the file it replaces, so a
        // read-only file would otherwise be overwritten.
        if (S_ISDIR(info.st_mode) || PLAT_IsReadOnlyMode(info.st_mode))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (!ReadWholeFile(path, bytes))
        {
            return FALSE;
        }
    }
    else if (errno != ENOENT)
    {
        PLAT_SetFileError(errno, path);
        return FALSE;
    }
    // A missing file starts from empty text, so it is created with just the section header and the
    // key line.
    return ReplaceFile(path, WithKey(bytes, appName, keyName, string), exists ? &info : nullptr) ? TRUE : FALSE;
}
