// The base of a hardware stream tool: streams a node's output into a looping 3-D buffer of its own, in
// chunks, keeping a controlled lead ahead of the device's write cursor. The platform side supplies the
// buffer through the slots below.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"

#include <cstddef>
#include <cstdint>

// States.
inline constexpr std::int32_t SND_kStreamToolFinished = 1;
inline constexpr std::int32_t SND_kStreamToolDraining = 2;
inline constexpr std::int32_t SND_kStreamToolStarting = 3;
inline constexpr std::int32_t SND_kStreamToolRunning = 4;

inline constexpr std::uintptr_t SND_kInvalidStreamTool = 0xFFFF;

class CHWStreamTool
{
public:
    CHWStreamTool() = default;
    CHWStreamTool(const CHWStreamTool&) = delete;
    CHWStreamTool& operator=(const CHWStreamTool&) = delete;
    virtual ~CHWStreamTool() = default;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // Readies the buffer for the sound's parameters (once, before the first update).
    virtual bool PrepareBufferParam(const SndPar& par) = 0;
    virtual bool CreateSoundBuffer() = 0;
    virtual bool Play() = 0;
    virtual void GetChunkRequest(SndReadRequest& out) = 0;
    virtual bool LockChunk() = 0;
    virtual bool UnlockChunk() = 0;

    // The tool itself as its handle, or SND_kInvalidStreamTool.
    std::uintptr_t Open(SSource* node, void* resourceRecord, std::int32_t toolPriority);
    std::uint32_t GetBlocksToWrite();
    // 1 when the chunks due were written (or nothing was due), 0 when the device or the state refused.
    std::int32_t Fill();

    DSBufferEx* buffer = nullptr;
    std::uint32_t bits = 0;
    std::uint32_t channels = 0;
    std::uint32_t frequency = 0;
    SSource* input = nullptr;
    void* resource = nullptr;
    std::uint32_t writePosition = 0;
    std::uint32_t lastWriteCursor = 0;
    float lastAdvance = 0.0f;
    std::uint32_t bufferBytes = 0;
    float bufferMs = 0.0f;
    std::uint32_t chunkBytes = 0;
    float chunkMs = 0.0f;
    std::uint32_t drained = 0;
    std::uint32_t bytesPerFrame = 0;
    float bytesPerMs = 0.0f;
    std::int32_t state = SND_kStreamToolFinished;
    std::int32_t priority = 0;
    std::int32_t prepared = 0;
};

// The latency control that all hardware stream tools share (guarded by the tool mutex).
struct SndStreamLatency
{
    float averageAdvance; // ms
    float averageDeviation;
    float target;
    float raisedAt; // s, on the renderer's stream timer
};
SndStreamLatency& SND_StreamLatency();
// Seconds on the clock that the latency control measures its trims with.
float SND_StreamToolClock();
