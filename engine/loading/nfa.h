// The named-file archive: files addressed by name, read whole into memory and then read in order. It is
// either one file name + ".BF" that carries its index at its start, or an index name + ".FAT" beside the
// data name + ".BIG". Failures set the application's error code through the hook the shell installs: 300
// when a file cannot be opened, 301 when the index or a file's data is short or malformed.
#pragma once

#include "engine/loading/nocase.h"

#include "platform/wintypes.h"

#include <cstdint>
#include <map>
#include <string>

// The index record of one file (16 bytes in the archive).
struct NFA_Entry
{
    std::uint32_t unused;
    std::uint32_t offset; // from the data base
    std::uint32_t size;
    std::uint32_t reserved; // must be 0
};

struct NFA_Archive
{
    std::string name; // without extension
    std::map<std::string, NFA_Entry, LOA_NoCaseLess> files;
    HANDLE data = INVALID_HANDLE_VALUE;
    std::uint64_t dataBase = 0;
    std::uint64_t dataSize = 0;
};

struct NFA_File
{
    std::uint8_t* data;
    std::uint32_t size;
    std::uint32_t cursor;
};

// The shell's error-code setter; without one, failures show only in what the calls return.
void NFA_SetErrorCodeHook(void (*hook)(std::uint32_t code));
// Reads the index; the entries read before a failure are kept.
NFA_Archive* NFA_Open(const char* name, bool singleFile);
// NULL, without an error code, when the name is absent. A file whose data cannot be had whole (short,
// outside the data file, or too large to allocate) has size 0 and sets 301. The data is engine memory.
NFA_File* NFA_ReadFile(NFA_Archive* archive, const char* fileName);
// False, with nothing read, when fewer than n bytes are left.
bool NFA_File_Read(NFA_File* file, std::uint32_t n, void* destination);
void NFA_File_Delete(NFA_File* file);
// Closes the data file and frees the archive.
void NFA_Close(NFA_Archive* archive);
