#include "engine/loading/nfa.h"

#include "pc/app/errorcode.h"

#include "platform/files.h"
#include "platform/handle.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr int kCannotOpen = 300;
constexpr int kMalformed = 301;
constexpr std::uint32_t kNameLimit = 256;
constexpr std::uint32_t kEntryFixedBytes = 20;

HANDLE OpenForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool ReadExact(HANDLE file, void* destination, std::uint32_t size)
{
    DWORD read = 0;
    return ReadFile(file, destination, size, &read, nullptr) && read == size;
}

std::uint64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Reads entries until the index size is consumed; the first failed requirement ends the index.
bool ReadEntries(NFA_Archive* archive, HANDLE index, std::uint64_t indexSize)
{
    for (std::uint64_t consumed = 0; consumed < indexSize;)
    {
        NFA_Entry entry;
        std::uint32_t nameLength;
        char name[kNameLimit] = {};
        if (!ReadExact(index, &entry, sizeof entry) || entry.reserved != 0 ||
            !ReadExact(index, &nameLength, sizeof nameLength) || nameLength >= kNameLimit ||
            !ReadExact(index, name, nameLength))
        {
            return false;
        }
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
        APP_SetErrorCode(kCannotOpen);
        return;
    }
    std::uint64_t indexSize = SizeOf(index);
    bool ok = true;
    if (singleFile)
    {
        std::uint32_t storedSize;
        ok = ReadExact(index, &storedSize, sizeof storedSize);
        indexSize = storedSize;
        archive->dataBase = std::uint64_t{storedSize} + 4;
    }
    if (!ok || !ReadEntries(archive, index, indexSize))
    {
        APP_SetErrorCode(kMalformed);
    }
    CloseHandle(index);
}
} // namespace

NFA_Archive* NFA_Open(const char* name, bool singleFile)
{
    NFA_Archive* archive = new NFA_Archive;
    archive->name = name;
    ReadIndex(archive, singleFile);
    archive->data = OpenForReading(archive->name + (singleFile ? ".BF" : ".BIG"));
    if (archive->data == INVALID_HANDLE_VALUE)
    {
        APP_SetErrorCode(kCannotOpen);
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
    if (archive->data == INVALID_HANDLE_VALUE || start + entry.size > archive->dataSize)
    {
        APP_SetErrorCode(kMalformed);
        return file;
    }
    std::uint8_t* data = static_cast<std::uint8_t*>(std::malloc(entry.size ? entry.size : 1));
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(start);
    if (!data || !SetFilePointerEx(archive->data, position, nullptr, FILE_BEGIN) ||
        !ReadExact(archive->data, data, entry.size))
    {
        std::free(data);
        APP_SetErrorCode(kMalformed);
        return file;
    }
    file->data = data;
    file->size = entry.size;
    return file;
}

bool NFA_File_Read(NFA_File* file, std::uint32_t n, void* destination)
{
    if (n > file->size - file->cursor)
    {
        return false;
    }
    if (n != 0)
    {
        std::memcpy(destination, file->data + file->cursor, n);
        file->cursor += n;
    }
    return true;
}

void NFA_File_Delete(NFA_File* file)
{
    std::free(file->data);
    delete file;
}

void NFA_Close(NFA_Archive* archive)
{
    if (archive->data != INVALID_HANDLE_VALUE)
    {
        CloseHandle(archive->data);
    }
    delete archive;
}
