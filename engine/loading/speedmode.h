// Speed mode: a whole bin (a group of items stored one after the other in compressed blocks) is streamed
// from the archive through the asynchronous reader, decoded into a window in memory, and each file is
// handed out in place as the loaders ask for it in stream order.
//
// A bin's stream: u32 length of the whole stream (this word included; the bin-size table's value replaces
// it), then blocks (bigcomp.h). The decoded bytes are the bin's files one after the other, each a 12-byte
// header {size, not used, key} and its bytes.
//
// Speed mode belongs to the thread that began it: on any other thread the loader reads directly and the
// typed readers see the full form of the data. One thread streams at a time.
#pragma once

#include <cstdint>

// Same bin as the current one, compressed or uncompressed; bins given as they stand have top byte 0xFD
// or 0xFE; any other key names the bin of that item.
inline constexpr std::uint32_t LOA_kSameBinCompressed = 0xFF800000;
inline constexpr std::uint32_t LOA_kSameBinUncompressed = 0xFF400000;
// The largest single read of the stream.
inline constexpr std::uint32_t LOA_kMaxStreamRead = 0x180000;

// Starts streaming the bin of the key. Nothing when the streaming flag is clear, when another thread
// streams, or when the bin is not in the archive or its length does not fit the file: reads stay direct.
void LOA_BeginSpeedMode(std::uint32_t key);
void LOA_EndSpeedMode();
// Whether the open archive lists the bin of the key, and holds it whole: a bin whose length runs past the
// archive's end (an archive cut short) is broken, which the log is told once a bin.
enum class LOA_BinPlace
{
    Absent,
    Whole,
    Broken,
};
LOA_BinPlace LOA_PlaceOfBin(std::uint32_t key);
// The calling thread streams a bin.
bool LOA_IsSpeedMode();
// Whether the data being read is in its compact (streamed) form, the one whose streamed-absent fields
// are missing: that is the form speed mode hands out.
bool LOA_IsCompactStream();
// The key of the bin last begun (0 before the first).
std::uint32_t LOA_GetCurrentBin();
// The next streamed file of the fetch key (else of the key the load request ring is serving), passing
// over files of other keys; NULL (size 0) outside speed mode, and when the bin ends or breaks before the
// key comes.
const std::uint8_t* LOA_FetchFile(std::uint32_t* size);
// The key that LOA_FetchFile waits for; 0xFFFFFFFF stands for the key being served.
void LOA_SetFetchKey(std::uint32_t key);
std::uint32_t LOA_GetFetchKey();
// The load request ring's key while it serves a request (0xFFFFFFFF between requests); returns the one
// before, which the ring puts back afterwards.
std::uint32_t LOA_SetStreamedKey(std::uint32_t key);
// When on, LOA_FetchFile takes the next file whatever its key.
void LOA_SetAnyKeyFetch(int on);
// In speed mode, the next n bytes of the decoded stream; NULL otherwise or when they cannot be had.
const std::uint8_t* LOA_GetStreamData(std::uint32_t n);
// Makes n bytes available and points at them in place, valid until the next stream read: 1, or 0 (NULL)
// outside speed mode, when n is above LOA_kMaxStreamRead or when the stream ends or breaks before them.
int BIG_SpeedMode_freadStream(const std::uint8_t** pointer, std::uint32_t n);
// The next n bytes without taking them; NULL when they cannot be had.
const std::uint8_t* LOA_PeekStream(std::uint32_t n);
// Waits until at least needed bytes of the stream have come into the destination, taking at most most;
// returns the count, below needed when the stream can give no more.
std::uint32_t GetDataFromStreamingBuffer(std::uint32_t needed, std::uint8_t* destination, std::uint32_t most);
// Ends speed mode, whichever thread holds it, and frees the windows; installed as the archive's close
// hook once a bin has been begun. The thread that held it reads directly afterwards. It must not run
// while that thread is inside a read.
void LOA_CloseSpeedMode();
