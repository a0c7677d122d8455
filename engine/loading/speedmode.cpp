#include "engine/loading/speedmode.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigcomp.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/sortedpairs.h"
#include "platform/dialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
constexpr std::uint32_t kInputWindow = 0x40000;
// Twelve blocks for the largest read, and one more so that a block always fits behind a read's start.
constexpr std::uint32_t kOutputWindow = LOA_kMaxStreamRead + BIGcomp_kMaxDecoded;
constexpr std::uint32_t kLengthWord = 4;
constexpr std::uint32_t kReadModeDirect = 0;
constexpr std::uint32_t kReadModeSpeed = 2;

struct SpeedState
{
    std::uint32_t currentBin;
    bool streaming; // the archive's stream is open on the bin
    bool windowInUse;
    bool failed;
    BIGcomp_Context blocks; // compressed, ended and corrupt flags of the bin
    std::uint8_t* input;
    std::uint32_t inputPosition; // of the next block
    std::uint32_t inputValid;
    std::uint32_t remaining; // stream bytes not yet fetched
    std::uint8_t* output;
    std::uint32_t outputSize;
    std::uint32_t readOffset;
};

SpeedState s_speed{};
std::atomic<bool> s_taken{false}; // some thread streams
// Bumped when the archive closes: a thread that began streaming before then no longer streams, whatever
// its own read mode says.
std::atomic<std::uint32_t> s_generation{0};
thread_local std::uint32_t t_readMode = kReadModeDirect;
thread_local std::uint32_t t_generation = 0;
std::uint32_t s_anyKeyFetch = 0;
std::uint32_t s_fetchKey = LOA_kNone;
std::uint32_t s_streamedKey = LOA_kNone;
// A streamed file's header: size, a word not used, key.
constexpr std::uint32_t kFileHeader = 12;

// The calling thread holds the stream of the current generation.
bool Streams()
{
    return t_readMode == kReadModeSpeed && t_generation == s_generation.load(std::memory_order_acquire);
}

void Refuse(std::uint32_t binKey, const char* reason)
{
    char line[96];
    std::snprintf(line, sizeof line, "Bin 0x%08X not streamed: %s\n", binKey, reason);
    OutputDebugStringA(line);
}

void StopStream()
{
    if (s_speed.streaming)
    {
        BIG_StopStreaming();
        s_speed.streaming = false;
    }
    s_speed.windowInUse = false;
    t_readMode = kReadModeDirect;
}

// Moves the partial block to the start of the input window and fetches what follows it.
bool Fill()
{
    const std::uint32_t partial = s_speed.inputValid - s_speed.inputPosition;
    std::memmove(s_speed.input, s_speed.input + s_speed.inputPosition, partial);
    s_speed.inputPosition = 0;
    s_speed.inputValid = partial;
    const std::uint32_t want = std::min(kInputWindow - partial, s_speed.remaining);
    if (want == 0)
    {
        return false;
    }
    const std::uint32_t got = GetDataFromStreamingBuffer(want, s_speed.input + partial, want);
    s_speed.inputValid += got;
    s_speed.remaining -= got;
    return got == want;
}

bool BlockReady()
{
    const std::uint32_t available = s_speed.inputValid - s_speed.inputPosition;
    const std::uint8_t* block = s_speed.input + s_speed.inputPosition;
    if (!s_speed.blocks.compressed)
    {
        return available > 0;
    }
    std::uint32_t first = 1;
    if (available >= 4)
    {
        std::memcpy(&first, block, 4);
    }
    return first == 0 || BIGcomp_IsBlockComplete(&s_speed.blocks, block, available);
}

void Decode()
{
    s_speed.blocks.source = s_speed.input + s_speed.inputPosition;
    s_speed.blocks.destination = s_speed.output + s_speed.outputSize;
    s_speed.blocks.decoded = 0;
    const std::uint8_t* next = BIGcomp_DecodeAllAvailableBlocks(&s_speed.blocks, s_speed.input + s_speed.inputValid,
                                                                kOutputWindow - s_speed.outputSize);
    s_speed.inputPosition = static_cast<std::uint32_t>(next - s_speed.input);
    s_speed.outputSize += s_speed.blocks.decoded;
}

// The first read of a bin: the first window of the stream, past its length word, decoded.
bool Start()
{
    s_speed.windowInUse = true;
    s_speed.inputPosition = 0;
    s_speed.inputValid = 0;
    s_speed.outputSize = 0;
    s_speed.readOffset = 0;
    if (!Fill())
    {
        return false;
    }
    s_speed.inputPosition = kLengthWord;
    LOA_Yield("BIG_SpeedMode_freadStream", 0);
    Decode();
    LOA_Yield("BIG_SpeedMode_freadStream", 1);
    return true;
}

// Makes n decoded bytes available at the read offset.
bool Ensure(std::uint32_t n)
{
    if (s_speed.failed || n > LOA_kMaxStreamRead || (!s_speed.windowInUse && !Start()))
    {
        s_speed.failed = true;
        return false;
    }
    while (s_speed.outputSize - s_speed.readOffset < n)
    {
        const std::uint32_t kept = s_speed.outputSize - s_speed.readOffset;
        std::memmove(s_speed.output, s_speed.output + s_speed.readOffset, kept);
        s_speed.outputSize = kept;
        s_speed.readOffset = 0;
        if (!BlockReady())
        {
            if (s_speed.blocks.corrupt || !Fill())
            {
                s_speed.failed = true;
                return false;
            }
            LOA_Yield("BIG_SpeedMode_freadStream", 2);
            continue;
        }
        if (s_speed.blocks.ended || s_speed.blocks.corrupt)
        {
            s_speed.failed = true;
            return false;
        }
        Decode();
    }
    return true;
}

void AllocateWindows()
{
    if (!s_speed.input)
    {
        Allocator* allocator = MEM_GetDefaultAllocator();
        s_speed.input = static_cast<std::uint8_t*>(allocator->MallocOrThrow(kInputWindow));
        s_speed.output = static_cast<std::uint8_t*>(allocator->MallocOrThrow(kOutputWindow));
    }
}

// A bin that runs past the archive's end is said once in the log (once for each archive size it is met
// in): the archive was cut short.
void SayCut(std::uint32_t binKey, std::uint32_t position, std::uint32_t length)
{
    static std::mutex lock;
    static std::vector<std::pair<std::uint32_t, std::uint64_t>> said;
    {
        const std::pair<std::uint32_t, std::uint64_t> cut{binKey, BIG_GetArchiveSize()};
        std::lock_guard<std::mutex> hold(lock);
        if (std::find(said.begin(), said.end(), cut) != said.end())
        {
            return;
        }
        said.push_back(cut);
    }
    if (const auto logLine = LOA_GetEngineHooks().logLine)
    {
        char line[192];
        std::snprintf(line, sizeof line,
                      "[Error] LOA_BeginSpeedMode() - Bin 0x%08X (0x%08X bytes at 0x%08X) runs past the end of "
                      "the engine archive (0x%llX bytes)\n",
                      binKey, length, position, static_cast<unsigned long long>(BIG_GetArchiveSize()));
        logLine(line);
    }
}

// Where a bin lies in the open archive (its length from the bin-size table, else from its length word),
// or why it cannot be streamed from there.
const char* BinExtent(std::uint32_t binKey, std::uint32_t* position, std::uint32_t* length)
{
    *position = BIG_GetFilePos(binKey);
    *length = BIG_GetBinSize(binKey);
    std::uint8_t word[kLengthWord];
    if (*position != LOA_kNone && *length == LOA_kNone && BIG_ReadAt(*position, word, kLengthWord))
    {
        *length = LOA_Field32(word);
    }
    if (*position == LOA_kNone)
    {
        return "not in the archive";
    }
    if (*length < kLengthWord || std::uint64_t{*position} + *length > BIG_GetArchiveSize())
    {
        if (std::uint64_t{*position} + std::max(*length, kLengthWord) > BIG_GetArchiveSize())
        {
            SayCut(binKey, *position, *length);
        }
        return "length beyond the archive";
    }
    return nullptr;
}

// The bin key of a key, and whether its bin is compressed; false when there is none to start.
bool BinOf(std::uint32_t key, std::uint32_t* binKey, bool* compressed)
{
    const std::uint32_t top = key >> 24;
    const bool sameBin = key == LOA_kSameBinCompressed || key == LOA_kSameBinUncompressed;
    if (s_speed.currentBin == 0 && (sameBin || top == 0xFE))
    {
        return false;
    }
    *compressed = key != LOA_kSameBinUncompressed;
    if (sameBin)
    {
        *binKey = (s_speed.currentBin & 0x000FFFFF) | key;
    }
    else if (top == 0xFD || top == 0xFE)
    {
        *binKey = key;
    }
    else
    {
        *binKey = 0xFF000000 | LOA_KeyToBin(key);
    }
    return true;
}
} // namespace

void LOA_BeginSpeedMode(std::uint32_t key)
{
    if (!LOA_SpeedModeEnabled)
    {
        return;
    }
    LOA_RunLoaderToIdle();
    std::uint32_t binKey;
    bool compressed;
    if (!BinOf(key, &binKey, &compressed))
    {
        return;
    }
    const bool owner = Streams();
    if (!owner && s_taken.exchange(true))
    {
        Refuse(binKey, "another thread streams");
        return;
    }
    StopStream();
    s_speed.currentBin = binKey;
    s_speed.failed = false;
    s_speed.outputSize = 0;
    s_speed.readOffset = 0;

    std::uint32_t position;
    std::uint32_t length;
    const char* refusal = BinExtent(binKey, &position, &length);
    AllocateWindows();
    if (!refusal && !BIG_StartStreaming(position, length))
    {
        refusal = "the archive has no stream";
    }
    if (refusal)
    {
        if (position != LOA_kNone)
        {
            Refuse(binKey, refusal);
        }
        s_taken.store(false);
        return;
    }
    s_speed.streaming = true;
    s_speed.remaining = length;
    s_speed.blocks = BIGcomp_Context{};
    s_speed.blocks.compressed = compressed;
    t_readMode = kReadModeSpeed;
    t_generation = s_generation.load(std::memory_order_acquire);
    BIG_SetCloseHook(&LOA_CloseSpeedMode);
    if (LOA_GetEngineHooks().enterEditorIdMode)
    {
        LOA_GetEngineHooks().enterEditorIdMode();
    }
}

LOA_BinPlace LOA_PlaceOfBin(std::uint32_t key)
{
    std::uint32_t binKey;
    bool compressed;
    std::uint32_t position;
    std::uint32_t length;
    if (!BinOf(key, &binKey, &compressed))
    {
        return LOA_BinPlace::Absent;
    }
    const char* refusal = BinExtent(binKey, &position, &length);
    return position == LOA_kNone ? LOA_BinPlace::Absent : refusal ? LOA_BinPlace::Broken : LOA_BinPlace::Whole;
}

void LOA_EndSpeedMode()
{
    if (!LOA_SpeedModeEnabled || !Streams())
    {
        // A stream ended by a close belongs to nobody: only this thread's mode is left to clear.
        t_readMode = kReadModeDirect;
        return;
    }
    StopStream();
    s_taken.store(false);
}

bool LOA_IsSpeedMode()
{
    return LOA_SpeedModeEnabled && Streams();
}

bool LOA_IsCompactStream()
{
    return LOA_IsSpeedMode();
}

std::uint32_t LOA_GetCurrentBin()
{
    return s_speed.currentBin;
}

int BIG_SpeedMode_freadStream(const std::uint8_t** pointer, std::uint32_t n)
{
    if (!LOA_IsSpeedMode() || !Ensure(n))
    {
        *pointer = nullptr;
        return 0;
    }
    *pointer = s_speed.output + s_speed.readOffset;
    s_speed.readOffset += n;
    return 1;
}

const std::uint8_t* LOA_PeekStream(std::uint32_t n)
{
    return LOA_IsSpeedMode() && Ensure(n) ? s_speed.output + s_speed.readOffset : nullptr;
}

const std::uint8_t* LOA_GetStreamData(std::uint32_t n)
{
    const std::uint8_t* bytes = nullptr;
    BIG_SpeedMode_freadStream(&bytes, n);
    return bytes;
}

const std::uint8_t* LOA_FetchFile(std::uint32_t* size)
{
    *size = 0;
    if (!LOA_IsSpeedMode())
    {
        return nullptr;
    }
    const std::uint32_t wanted = s_fetchKey != LOA_kNone ? s_fetchKey : s_streamedKey;
    for (;;)
    {
        const std::uint8_t* bytes;
        if (!BIG_SpeedMode_freadStream(&bytes, kFileHeader))
        {
            return nullptr;
        }
        // The header's bytes move with the next read: take its fields first.
        const std::uint32_t fileSize = LOA_Field32(bytes);
        const std::uint32_t key = LOA_Field32(bytes + 8);
        if (!BIG_SpeedMode_freadStream(&bytes, fileSize))
        {
            return nullptr;
        }
        LOA_Yield("LOA_FetchFile", wanted);
        if (key == wanted || s_anyKeyFetch)
        {
            *size = fileSize;
            return bytes;
        }
    }
}

void LOA_SetFetchKey(std::uint32_t key)
{
    s_fetchKey = key;
}

std::uint32_t LOA_GetFetchKey()
{
    return s_fetchKey;
}

std::uint32_t LOA_SetStreamedKey(std::uint32_t key)
{
    const std::uint32_t before = s_streamedKey;
    s_streamedKey = key;
    return before;
}

void LOA_SetAnyKeyFetch(int on)
{
    s_anyKeyFetch = on;
}

std::uint32_t GetDataFromStreamingBuffer(std::uint32_t needed, std::uint8_t* destination, std::uint32_t most)
{
    std::uint32_t got = 0;
    bool stuck = false;
    while (got < needed && !stuck)
    {
        LOA_Yield("GetDataFromStreamingBuffer", 0);
        const std::uint32_t n = BIG_ReadStreamed(destination + got, most - got, &stuck);
        got += n;
        if (n == 0 && !stuck)
        {
            BIG_WaitStreamed();
        }
    }
    return got;
}

void LOA_CloseSpeedMode()
{
    if (s_speed.streaming)
    {
        BIG_StopStreaming();
    }
    MEM_Free(s_speed.input);
    MEM_Free(s_speed.output);
    s_speed = SpeedState{};
    t_readMode = kReadModeDirect;
    // The thread that streamed reads directly from now on; only then may another thread begin.
    s_generation.fetch_add(1, std::memory_order_acq_rel);
    s_taken.store(false);
}
