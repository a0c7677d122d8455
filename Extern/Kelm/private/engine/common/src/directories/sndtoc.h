// The project's table of contents of data files: for each file name it knows, whether the file lives in
// the language sub-folder. 256 buckets keyed by a small hash of the lower-cased name. The tick reads it
// (a streamed part's next file) while the main thread loads or frees it, so every access takes the
// directory lock.
#pragma once

#include <cstddef>
#include <cstdint>

// Stored and in-memory entry: name (40 bytes, zero-terminated unless it fills them), localised flag.
inline constexpr std::size_t SND_kSndTocNameSize = 40;
inline constexpr std::size_t SND_kSndTocEntrySize = 44;
inline constexpr std::size_t SND_kSndTocBuckets = 256;

// Lookup results.
inline constexpr std::int32_t SND_kSndTocUnusable = 0;
inline constexpr std::int32_t SND_kSndTocLocalised = 1;
inline constexpr std::int32_t SND_kSndTocCommon = 2;
inline constexpr std::int32_t SND_kSndTocUnknown = 3;

extern "C"
{
// 0 to 255, or -1 for a null name or a character above 127.
std::int32_t SND_fn_lGenerateSndTocKey(const char* name);
std::int32_t SND_fn_lFindInSndToc(const char* name);
std::int32_t SND_fn_bInitSndToc();
void SND_fn_vFreeSndToc();
void SND_fn_vDesInitSndToc();
}

// Fills the buckets from their stored form (256 records of a count n and n entries), which must lie
// within `size` bytes. False, with the table left empty, when a record runs past them.
bool SND_LoadSndToc(const std::uint8_t* stored, std::size_t size);
bool SND_IsSndTocLoaded();
