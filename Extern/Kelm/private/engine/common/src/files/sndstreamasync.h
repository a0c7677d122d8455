// Streams that read a range of a sound file ahead without blocking: a loose file (while the shell's
// archive-only flag is 0) or an entry of the main or, failing that, the localised sound archive. The
// synch call hands out what has arrived with a code that says whether more will come.
#pragma once

#include <cstdint>

class Win32File;
struct SND_DiskFile;
namespace cvn
{
class AsyncReadStream;
}

struct SndStreamAsync
{
    SND_DiskFile* entry;          // an archive entry, else NULL
    std::uint8_t waitForAll;      // 1: a synch call delivers the whole count or nothing
    Win32File* file;              // the loose file, else NULL
    cvn::AsyncReadStream* stream; // the loose file's read stream, else NULL
};

inline SndStreamAsync* const SND_kInvalidStreamAsync = reinterpret_cast<SndStreamAsync*>(~std::uintptr_t{0});

// The buffer size that means: take what has arrived, with a buffer of 102400 bytes.
inline constexpr std::int32_t SND_kStreamTakeWhatIsThere = -2;

// Synch results.
inline constexpr std::int32_t SND_kStreamMore = 0;
inline constexpr std::int32_t SND_kStreamDone = 1;
inline constexpr std::int32_t SND_kStreamPartial = 2;
inline constexpr std::int32_t SND_kStreamEndedShort = 3;
inline constexpr std::int32_t SND_kStreamNotReady = 4;

extern "C"
{
std::int32_t SND_fn_bInitStreamAsyncSnd(std::int32_t maxStreams, float time);
// On the archive path the name is lower-cased and slashed in place; it must be writable.
SndStreamAsync* SND_fn_hCreateStreamAsyncSnd(char* name, std::int32_t bufferSize);
void SND_fn_vStartStreamAsyncSnd(SndStreamAsync* handle, std::uint32_t offset, std::uint32_t length);
std::int32_t SND_fn_eSynchStreamAsyncSnd(SndStreamAsync* handle, std::uint32_t count, void* buffer,
                                         std::uint32_t* got);
std::int32_t SND_fn_bIsLastStreamAsyncDoneSnd(SndStreamAsync* handle);
void SND_fn_vAbortLastStreamAsyncSnd(SndStreamAsync* handle);
void SND_fn_vDestroyStreamAsyncSnd(SndStreamAsync* handle);
}

// The bytes the stream's file (or archive entry) holds; 0 for an invalid handle.
std::uint64_t SND_GetStreamAsyncSize(const SndStreamAsync* handle);
