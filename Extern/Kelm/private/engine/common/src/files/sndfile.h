// Reading sound data files, loose in the file system (only while the shell's archive-only flag is 0) or
// as entries of the main sound archive. Reads block until their bytes have arrived or the data ends.
#pragma once

#include <cstdint>

class Win32File;
struct SND_DiskFile;
namespace cvn
{
class AsyncReadStream;
}

struct SndFileHandle
{
    Win32File* file;              // a loose file, else NULL
    SND_DiskFile* entry;          // an archive entry, else NULL
    cvn::AsyncReadStream* stream; // the loose file's read stream, else NULL
    std::uint32_t position;
};

// What a failed open answers: all bits set, pointer-sized.
inline SndFileHandle* const SND_kInvalidFileHandle = reinterpret_cast<SndFileHandle*>(~std::uintptr_t{0});

extern "C"
{
// The name is lower-cased in place on the archive path; it must be writable.
SndFileHandle* SND_fn_hOpenFileReadSnd(char* name);
// The name is rewritten in place ('\\' to '/', lower case).
std::int32_t SND_fn_bTestFileExistSnd(char* name);
std::uint32_t SND_fn_ulReadFileSnd(SndFileHandle* handle, std::uint32_t count, void* destination);
// Origins 0 start, 1 current, 2 back from the end; any other origin, or no handle, answers 0xFFFFFFFF.
std::uint32_t SND_fn_ulSeekFileSnd(SndFileHandle* handle, std::int32_t offset, std::int32_t origin);
void SND_fn_vCloseFileSnd(SndFileHandle* handle);
char SND_fn_cGetDirectorySeparator();
}
