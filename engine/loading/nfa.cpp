/*
 * Opens a named-file archive, builds a map from name to index entry, and serves each file as a
 * separate memory block with its own read cursor. NFA_Open fills the map and keeps the data file
 * open; NFA_ReadFile then looks up a name, checks the entry against the data file's size and
 * copies the bytes out. Offsets count from a data base that depends on the archive's form. Error
 * codes go through one hook shared by all archives, so it should be installed before the first
 * open if its failures are to be reported.
 */
#include "engine/loading/nfa.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/loaderflags.h"

#include "platform/files.h"
#include "platform/handle.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kCannotOpen = 300;
constexpr std::uint32_t kMalformed = 301;
constexpr std::uint32_t kNameLimit = 256;
constexpr std::uint32_t kEntryBytes = 16;
// The fixed part of an index entry is the 16-byte record plus the 4-byte name length; the name's
// bytes follow.
constexpr std::uint32_t kEntryFixedBytes = kEntryBytes + 4;

void (*s_errorCodeHook)(std::uint32_t code) = nullptr;

void SetErrorCode(std::uint32_t code)
{
    if (s_errorCodeHook)
    {
        s_errorCodeHook(code);
    }
}

HANDLE OpenForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

bool ReadExact(HANDLE file, void* destination, std::uint32_t size)
{
    DWORD read = 0;
    // ReadFile also succeeds with fewer bytes at the end of a file, so the count decides.
    return ReadFile(file, destination, size, &read, nullptr) && read == size;
}

// A little-endian 32-bit field of the file.
bool ReadField(HANDLE file, std::uint32_t* value)
{
    std::uint8_t bytes[4];
    if (!ReadExact(file, bytes, sizeof bytes))
    {
        return false;
    }
    *value = LOA_Field32(bytes);
    return true;
}

// The 16-byte index record, field by field.
bool ReadEntry(HANDLE file, NFA_Entry* entry)
{
    std::uint8_t bytes[kEntryBytes];
    if (!ReadExact(file, bytes, sizeof bytes))
    {
        return false;
    }
    entry->unused = LOA_Field32(bytes);
    entry->offset = LOA_Field32(bytes + 4);
    entry->size = LOA_Field32(bytes + 8);
    entry->reserved = LOA_Field32(bytes + 12);
    return true;
}

std::uint64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size;
    // A failed query counts as size 0, which makes an index look empty and a data file too short
    // for any non-empty entry.
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Reads entries until the index size is consumed; the first failed requirement ends the index.
bool ReadEntries(NFA_Archive* archive, HANDLE index, std::uint64_t indexSize)
{
    for (std::uint64_t consumed = 0; consumed < indexSize;)
    {
        NFA_Entry entry;
        std::uint32_t nameLength;
        // Zero-filled, and lengths of 256 or more are refused, so a 255-byte name still ends in a
        // zero for the string built below.
        char name[kNameLimit] = {};
        if (!ReadEntry(index, &entry) || entry.reserved != 0 || !ReadField(index, &nameLength) ||
            nameLength >= kNameLimit || !ReadExact(index, name, nameLength))
        {
            return false;
        }
        // A 9-byte name consumes 9 + 20 = 29 bytes of the index.
        consumed += nameLength + kEntryFixedBytes;
        // A later entry of the same name replaces the earlier one.
        archive->files.insert_or_assign(std::string(name), entry);
    }
    return true;
}

void ReadIndex(NFA_Archive* archive, bool singleFile)
{
    const HANDLE index = OpenForReading(archive->name + (singleFile ? ".BF" : ".FAT"));
    if (index == INVALID_HANDLE_VALUE)
    {
        SetErrorCode(kCannotOpen);
        return;
    }
    std::uint64_t indexSize = SizeOf(index);
    bool ok = true;
    if (singleFile)
    {
        // The single file starts with its index size, so a stored 100 puts the data base at 104,
        // after the size field and the index. In the two-file form the whole .FAT is index and the
        // base stays 0.
        std::uint32_t storedSize = 0;
        ok = ReadField(index, &storedSize);
        indexSize = storedSize;
        archive->dataBase = std::uint64_t{storedSize} + 4;
    }
    if (!ok || !ReadEntries(archive, index, indexSize))
    {
        SetErrorCode(kMalformed);
    }
    CloseHandle(index);
}
} // namespace

// Returns an archive even when the index or data file fails; the caller releases it with
// NFA_Close.
NFA_Archive* NFA_Open(const char* name, bool singleFile)
{
    NFA_Archive* archive = new NFA_Archive;
    archive->name = name;
    ReadIndex(archive, singleFile);
    // ReadIndex has closed its own handle, so the .BF is opened a second time here for the data.
    archive->data = OpenForReading(archive->name + (singleFile ? ".BF" : ".BIG"));
    if (archive->data == INVALID_HANDLE_VALUE)
    {
        SetErrorCode(kCannotOpen);
    }
    else
    {
        archive->dataSize = SizeOf(archive->data);
    }
    return archive;
}

NFA_File* NFA_ReadFile(NFA_Archive* archive, const char* fileName)
{
    const auto found = archive->files.find(fileName);
    if (found == archive->files.end())
    {
        return nullptr;
    }
    NFA_File* file = new NFA_File{nullptr, 0, 0};
    const NFA_Entry& entry = found->second;
    // Wide arithmetic: base, offset and size must all lie inside the data file.
    const std::uint64_t start = archive->dataBase + entry.offset;
    // With base 104, offset 50 and size 20, the data file must hold at least 174 bytes.
    if (archive->data == INVALID_HANDLE_VALUE || start + entry.size > archive->dataSize)
    {
        SetErrorCode(kMalformed);
        return file;
    }
    std::uint8_t* data = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->Malloc(entry.size ? entry.size : 1));
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(start);
    // All reads of an archive share one handle and its file position, so each one seeks first.
    if (!data || !SetFilePointerEx(archive->data, position, nullptr, FILE_BEGIN) ||
        !ReadExact(archive->data, data, entry.size))
    {
        MEM_Free(data);
        SetErrorCode(kMalformed);
        return file;
    }
    file->data = data;
    file->size = entry.size;
    return file;
}

bool NFA_File_Read(NFA_File* file, std::uint32_t n, void* destination)
{
    // The cursor never passes the size, so this subtraction cannot wrap, whereas cursor + n could.
    // With size 10 and cursor 8, asking for 3 fails and leaves the cursor at 8.
    if (n > file->size - file->cursor)
    {
        return false;
    }
    // A file that failed to load has null data, which memcpy must not be given even for 0 bytes.
    if (n != 0)
    {
        std::memcpy(destination, file->data + file->cursor, n);
        file->cursor += n;
    }
    return true;
}

void NFA_SetErrorCodeHook(void (*hook)(std::uint32_t code))
{
    s_errorCodeHook = hook;
}

void NFA_File_Delete(NFA_File* file)
{
    MEM_Free(file->data);
    delete file;
}

// Files already read own their bytes and stay usable afterwards; each still needs NFA_File_Delete.
void NFA_Close(NFA_Archive* archive)
{
    if (archive->data != INVALID_HANDLE_VALUE)
    {
        CloseHandle(archive->data);
    }
    delete archive;
}
