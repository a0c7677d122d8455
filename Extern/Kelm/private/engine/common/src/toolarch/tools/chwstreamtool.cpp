/*
 * Streams a node's 16-bit mono or stereo output into a looping device buffer, one locked chunk at
 * a time. Open binds the node and creates the buffer. After that, repeated Fill calls move the
 * tool from starting to running and, once it is draining, to finished. While it runs,
 * GetBlocksToWrite sets how many chunks an update writes, from how far the device's write cursor
 * jumps between updates. Those measurements live in one record shared by all tools, so a long jump
 * seen by one raises the lead the others keep.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/chwstreamtool.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
SndStreamLatency g_latency{};
}

SndStreamLatency& SND_StreamLatency()
{
    return g_latency;
}

void* CHWStreamTool::operator new(std::size_t size)
{
    return SND_fn_pvMallocSnd(size);
}

void CHWStreamTool::operator delete(void* block)
{
    SND_fn_vFreeSnd(block);
}

std::uintptr_t CHWStreamTool::Open(SSource* node, void* resourceRecord, std::int32_t toolPriority)
{
    // A tool takes one input only: Open on a tool that already has one is refused and leaves it
    // unchanged.
    if (node == nullptr || input != nullptr || node->format.tag != 1 || node->format.bits != 16 ||
        (node->format.channels != 1 && node->format.channels != 2))
    {
        return SND_kInvalidStreamTool;
    }
    bits = node->format.bits;
    channels = node->format.channels;
    frequency = node->format.rate;
    input = node;
    resource = resourceRecord;
    priority = toolPriority;
    bytesPerFrame = channels * 2;
    // At 44100 Hz stereo this is 44100 * 4 * 0.001 = 176.4 bytes per millisecond, the factor that
    // turns ring distances into times below.
    bytesPerMs = static_cast<float>(frequency * bytesPerFrame) * 0.001f;
    if (!CreateSoundBuffer())
    {
        return SND_kInvalidStreamTool;
    }
    state = SND_kStreamToolStarting;
    return reinterpret_cast<std::uintptr_t>(this);
}

std::uint32_t CHWStreamTool::GetBlocksToWrite()
{
    if (state != SND_kStreamToolRunning)
    {
        return 0;
    }
    DWORD play = 0;
    DWORD write = 0;
    if (buffer == nullptr || FAILED(buffer->GetCurrentPosition(&play, &write)))
    {
        return 0;
    }
    const float lead = static_cast<float>(SND_RingDistance(write, play, bufferBytes)) / bytesPerMs;
    // A cursor that has not moved gives no new measurement; averaging in a zero advance would pull
    // the shared target down.
    if (write == lastWriteCursor)
    {
        return 0;
    }
    SndStreamLatency& shared = g_latency;
    const float advance = static_cast<float>(SND_RingDistance(write, lastWriteCursor, bufferBytes)) / bytesPerMs;
    lastAdvance = advance;
    // An average of 0 means nothing has been measured yet, so the first advance is taken whole.
    // Later ones weigh 2 percent each, which lets a single odd update shift the average only
    // slightly.
    shared.averageAdvance =
        shared.averageAdvance == 0.0f ? advance : 0.02f * advance + 0.98f * shared.averageAdvance;
    const float deviation = std::fabs(advance - shared.averageAdvance);
    shared.averageDeviation =
        shared.averageDeviation == 0.0f ? deviation : 0.98f * shared.averageDeviation + 0.02f * deviation;
    lastWriteCursor = write;
    // With an average advance of 10 ms and a deviation of 4 ms the estimate is 5 * 4 + 3 * 10 = 50
    // ms.
    const float estimate = 5.0f * shared.averageDeviation + 3.0f * shared.averageAdvance;
    const float now = SND_StreamToolClock();
    shared.target = std::max(shared.target, estimate);
    // One jump longer than the whole target would have overrun the written data, so the target
    // rises to it at once and the trim timer restarts.
    if (shared.target < advance)
    {
        shared.target = advance;
        shared.raisedAt = now;
    }
    shared.target = std::max(shared.target, 40.0f);
    // The cap comes after the 40 ms floor and so wins over it in a small buffer: the lead cannot
    // exceed what the buffer holds beyond the play-to-write gap.
    shared.target = std::min(shared.target, bufferMs - lead);
    // The target otherwise only grows; it may fall back to the estimate once 3 seconds have passed
    // since the last raise or trim.
    if (now - shared.raisedAt > 3.0f)
    {
        shared.target = std::min(shared.target, estimate);
        shared.raisedAt = now;
    }
    const float ahead = static_cast<float>(SND_RingDistance(writePosition, write, bufferBytes)) / bytesPerMs;
    const float need = shared.target - ahead;
    if (need <= 0.0f)
    {
        return 0;
    }
    // The division rounds down, but any shortfall gives at least one chunk: with 20 ms chunks, 50
    // ms needed gives 2 and 5 ms gives 1.
    std::uint32_t chunks = std::max<std::uint32_t>(static_cast<std::uint32_t>(need / chunkMs), 1);
    // Room is the part of the ring holding neither data still to be played nor the play-to-write
    // gap. In a 200 ms buffer with 150 ms ahead and a 30 ms gap it is 20 ms, so two 20 ms chunks
    // are cut to one.
    const float room = bufferMs - (ahead + lead);
    if (static_cast<float>(chunks) * chunkMs > room)
    {
        chunks = room > 0.0f ? static_cast<std::uint32_t>(room / chunkMs) : 0;
    }
    return chunks;
}

std::int32_t CHWStreamTool::Fill()
{
    if (input == nullptr || state < SND_kStreamToolFinished || state > SND_kStreamToolRunning)
    {
        return 0;
    }
    if (state == SND_kStreamToolFinished)
    {
        return 1;
    }
    const std::uint32_t chunks = state == SND_kStreamToolRunning ? GetBlocksToWrite() : 1;
    for (std::uint32_t n = 0; n < chunks; ++n)
    {
        if (buffer == nullptr || !LockChunk())
        {
            return 0;
        }
        SndReadRequest request{};
        GetChunkRequest(request);
        std::uint32_t produced = 0;
        // A draining tool reads nothing, so this status with zero frames produced makes the switch
        // below clear the whole chunk.
        int status = SND_kReadEnded;
        if (state == SND_kStreamToolDraining)
        {
            // Silence until a whole buffer has passed since the stop, then the tool is over.
            if (drained >= bufferBytes)
            {
                state = SND_kStreamToolFinished;
                // The chunk is already locked at this point and has to be unlocked on this way out
                // too.
                return UnlockChunk() ? 1 : 0;
            }
            drained += chunkBytes;
        }
        else
        {
            status = input->ReadFrames(request, produced, nullptr);
        }
        auto* bytes = static_cast<std::uint8_t*>(request.buffer);
        const std::uint32_t total = request.count * bytesPerFrame;
        switch (status)
        {
        case SND_kReadPaused:
        case SND_kReadEnded:
        case SND_kReadEndNow:
        case SND_kReadNotReady:
        {
            // Frames delivered before the stop are kept and only the rest is cleared: 100 of 256
            // stereo frames keep 400 bytes and zero 624. The minimum keeps the length from
            // wrapping if more frames are reported than requested.
            const std::uint32_t kept = std::min(produced * bytesPerFrame, total);
            std::memset(bytes + kept, 0, total - kept);
            break;
        }
        case SND_kReadSilence:
        case SND_kReadEndNowSilent:
        case SND_kReadNearEndSilent:
            if (produced != 0)
            {
                std::memset(bytes, 0, total);
            }
            break;
        default:
            break;
        }
        if (!UnlockChunk())
        {
            return 0;
        }
        writePosition = (writePosition + chunkBytes) % bufferBytes;
        // The device starts only after the first chunk is in the buffer. If Play fails the state
        // stays at starting, so the next Fill writes one more chunk and tries again.
        if (state == SND_kStreamToolStarting)
        {
            if (!Play())
            {
                return 0;
            }
            state = SND_kStreamToolRunning;
        }
    }
    return 1;
}
