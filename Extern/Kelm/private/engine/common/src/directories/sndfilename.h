// Turning a data file's name into its path across the data directories, with the table of contents
// deciding whether it lives in the language sub-folder. Names come from data: one that climbs out of the
// data directories (a ".." component, a leading separator, a drive letter) is never found.
#pragma once

#include <cstdint>

extern "C"
{
// The output is cleared and holds at most size - 2 characters: the path found, or the name unchanged
// after a not-found report (nothing for a name that climbs out).
void SND_fn_vResolveFileName(const char* name, char* output, std::uint32_t size);
// Master directory and name, or the name after a not-found report.
void SND_fn_vResolveInMasterDirectory(const char* name, char* output, std::uint32_t size);
// Directory (at most 255 characters), the language folder when asked, and the name: false when the whole
// passes 255 characters.
std::int32_t SND_fn_bBuildDataPath(const char* directory, const char* name, std::int32_t withLanguage,
                                   char* output);
// True when the master or a partial directory holds the name (no language folder is tried).
std::int32_t SND_fn_bFileNameExist(const char* name);
// Reads count bytes at offset of the file named as it is (no directory search): true only when all came.
std::int32_t SND_fn_bLoadDataInMem(void* buffer, std::uint32_t count, const char* name, std::uint32_t offset);
}

bool SND_IsContainedName(const char* name);
