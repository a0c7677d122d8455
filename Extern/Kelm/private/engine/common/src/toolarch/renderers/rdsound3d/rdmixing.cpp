/*
 * Keeps a looping DirectSound buffer filled ahead of its write cursor. A thread arms a one-shot
 * multimedia timer; the tick mixes under the tool lock, then steps the manager and arms its
 * successor while the renderer is still the published one. Mixing pulls fixed-size blocks from the
 * input into a software ring as long as the DirectSound buffer, then copies them across at the
 * same offsets. Clearing g_running or g_renderer ends the chain of ticks.
 */
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdglobals.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

std::atomic<RDSound3D*> g_renderer{nullptr};
IDirectSound8* g_dsObject = nullptr;
std::atomic<bool> g_running{false};
std::int32_t g_software3D = 0;
std::int32_t g_legacy = 0;
// No virtualisation until the audio settings choose (the process starts with it, before any setting).
GUID g_algorithm3D PLAT_STATIC_STEP(PLAT_kStepAlgorithm3D) = DS3DALG_NO_VIRTUALIZATION;

namespace
{
PLAT_STATIC_MARK(g_algorithm3DMark, PLAT_kStepAlgorithm3D);
constexpr std::uint32_t kBlock = 1024;
constexpr UINT kTickMilliseconds = 10;

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

// One-shot rather than periodic: the next tick is armed when the previous one has done its work,
// so a slow mix delays the chain instead of piling up callbacks. Returns 0 when the timer could
// not be set.
MMRESULT ArmTick(RDSound3D* renderer)
{
    return timeSetEvent(kTickMilliseconds, 0, Tick, reinterpret_cast<DWORD_PTR>(renderer), TIME_ONESHOT);
}

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* renderer = reinterpret_cast<RDSound3D*>(user);
    if (renderer == nullptr)
    {
        return;
    }
    // From here on each way out must pass through SND_EndTickInFlight.
    SND_BeginTickInFlight();
    // A tick armed before the last renderer went may come after the library's locks are gone.
    if (!g_running.load())
    {
        SND_EndTickInFlight();
        return;
    }
    {
        SND_M_LOCK_TOOL();
        // The renderer is only touched while it is still the instance: its destruction clears that under
        // this same mutex, so a tick armed before it finds it gone and leaves the graph alone.
        if (g_running.load() && g_renderer.load() == renderer)
        {
            renderer->MixTick();
        }
    }
    // The manager's step runs after the block that holds the tool lock. The state is tested again
    // afterwards because the renderer may have gone during the step; the pointer is compared here,
    // not dereferenced.
    if (g_running.load())
    {
        SND_fn_vManagerStepSnd();
        if (g_running.load() && g_renderer.load() == renderer)
        {
            ArmTick(renderer);
        }
    }
    SND_EndTickInFlight();
}
}

bool SND_IsRendererRunning()
{
    return g_running.load();
}

DWORD SND_RendererThread(LPVOID parameter)
{
    auto* renderer = static_cast<RDSound3D*>(parameter);
    MSG message{};
    // Makes Windows create this thread's message queue before g_running announces the thread,
    // since a message posted to a thread without a queue is lost.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    g_running.store(true);
    g_running.notify_all();
    if (ArmTick(renderer) != 0)
    {
        // Nothing is dispatched, because the mixing happens in the timer's callback; the thread
        // just waits for its exit message. GetMessageA gives 0 on WM_QUIT and -1 on an error, and
        // both end the loop too.
        while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != renderer->exitMessage)
        {
        }
    }
    g_running.store(false);
    return 0;
}

void RDSound3D::StopThread()
{
    if (thread == nullptr)
    {
        return;
    }
    // Cleared before the wait, so that ticks stop re-arming while the thread is still winding
    // down.
    g_running.store(false);
    PostThreadMessageA(threadId, exitMessage, 0, 0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}

void RDSound3D::MixTick()
{
    WaitForSingleObject(mutex, INFINITE);
    try
    {
        SwitchToLoops();
        SND_ServeStreamTools(SND_kStreamToolRunning);
        MixToolBuffer();
    }
    catch (const cvn::MemoryException&)
    {
        // An exception must not cross the timer's callback: this tick is skipped.
        SND_fn_vDisplayError(10, "Out of Memory!");
    }
    ReleaseMutex(mutex);
}

void RDSound3D::PullBlocks(std::uint32_t blocks)
{
    for (std::uint32_t n = 0; n < blocks; ++n)
    {
        // A whole block fits before the ring's end: fillPosition moves in steps of kBlock, and
        // ringBytes is a multiple of it for 16-bit mono and stereo.
        std::uint8_t* block = ring + fillPosition;
        SndReadRequest request{kBlock / bytesPerFrame, block};
        std::uint32_t produced = 0;
        const int status = input != nullptr ? input->ReadFrames(request, produced, nullptr) : SND_kReadSilence;
        switch (status)
        {
        case SND_kReadPaused:
        case SND_kReadEnded:
        case SND_kReadEndNow:
        case SND_kReadNotReady:
        {
            // Keeps the frames that were produced and silences the rest: at 4 bytes per frame, 100
            // frames keep 400 bytes and clear 624.
            const std::uint32_t kept = std::min(produced * bytesPerFrame, kBlock);
            std::memset(block + kept, 0, kBlock - kept);
            break;
        }
        case SND_kReadSilence:
            std::memset(block, 0, kBlock);
            break;
        default:
            break;
        }
        fillPosition = (fillPosition + kBlock) % ringBytes;
        // Equal positions could mean empty or full; a block has just been added, so here they mean
        // full.
        ringLevel = fillPosition == copyPosition ? ringBytes : SND_RingDistance(fillPosition, copyPosition, ringBytes);
    }
}

int RDSound3D::MixToolBuffer()
{
    DWORD play = 0;
    DWORD write = 0;
    if (FAILED(toolBuffer->GetCurrentPosition(&play, &write)))
    {
        return 0;
    }
    const std::uint32_t gap = SND_RingDistance(write, play, ringBytes);
    // The cursor has not moved since the last tick, so there is no step to measure.
    if (write == lastWriteCursor)
    {
        return 0;
    }
    const std::uint32_t step = SND_RingDistance(write, lastWriteCursor, ringBytes);
    driverStep = step;
    // Running mean with a weight of 2% for the new step. Zero means no measurement yet, so the
    // first step seeds it.
    smoothedStep = smoothedStep == 0.0f ? static_cast<float>(step) : 0.02f * step + 0.98f * smoothedStep;
    const float deviation = std::fabs(static_cast<float>(step) - std::trunc(smoothedStep));
    smoothedDeviation = smoothedDeviation == 0.0f ? deviation : 0.02f * deviation + 0.98f * smoothedDeviation;
    ++tickCounter;
    const bool lag = writePosition > lastWriteCursor && writePosition <= write;
    lastWriteCursor = write;
    // Three mean steps plus five mean deviations: a step of 1764 bytes with a deviation of 100
    // gives 5792. The target rises to this at once but comes down to it only in the check made
    // after 1000 ticks.
    const float estimate = 3.0f * smoothedStep + 5.0f * smoothedDeviation;
    targetLatency = std::max(targetLatency, static_cast<std::uint32_t>(estimate));
    if (targetLatency < step)
    {
        targetLatency = step;
        tickCounter = 0;
    }
    // Never below 75 ms here, 13230 bytes at 176400 bytes per second, and never more than the ring
    // less the stretch between the play and write cursors, which must not be written.
    targetLatency = std::max(targetLatency, static_cast<std::uint32_t>(bytesPerSecond * 0.075f));
    targetLatency = std::min(targetLatency, ringBytes - gap);
    if (tickCounter > 1000)
    {
        if (static_cast<float>(targetLatency) > estimate)
        {
            targetLatency = static_cast<std::uint32_t>(estimate);
        }
        tickCounter = 0;
    }
    std::uint32_t ahead = 0;
    if (lag)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Lag in RDSound3D tool buffer Driver:%d, Renderer:%d\n",
                      static_cast<int>(step), static_cast<int>(targetLatency));
        OutputDebugStringA(text);
        // Rounding down to a block boundary keeps fillPosition on the multiples of kBlock that
        // PullBlocks needs: a write cursor of 5000 gives 4096.
        const std::uint32_t position = (write / kBlock * kBlock) % ringBytes;
        fillPosition = copyPosition = writePosition = lastWriteCursor = position;
    }
    else
    {
        ahead = SND_RingDistance(copyPosition, write, ringBytes);
    }
    if (targetLatency < ahead)
    {
        return 1;
    }
    // With a target of 13230 and 4096 bytes already ahead, 9134 / 1024 gives 8 blocks. A shortfall
    // under one block still asks for one.
    std::uint32_t blocks = std::max<std::uint32_t>((targetLatency - ahead) / kBlock, 1);
    // Excludes both the queued bytes and the cursor gap. The min keeps the unsigned subtraction
    // from wrapping below zero.
    const std::uint32_t room = ringBytes - std::min(ringBytes, ahead + gap);
    if (blocks * kBlock > room)
    {
        blocks = room / kBlock;
    }
    if (blocks == 0)
    {
        return 1;
    }
    PullBlocks(blocks);
    const DWORD bytes = blocks * kBlock;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    HRESULT result = toolBuffer->Lock(writePosition, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (result == DSERR_BUFFERLOST)
    {
        toolBuffer->Restore();
        result = toolBuffer->Lock(writePosition, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (FAILED(result))
    {
        return 0;
    }
    // The ring and the DirectSound buffer share offsets, so the first part is copied from
    // writePosition and a wrapped second part from the ring's start.
    std::memcpy(part1, ring + writePosition, bytes1);
    if (part2 != nullptr)
    {
        std::memcpy(part2, ring, bytes2);
    }
    writePosition = copyPosition = (writePosition + bytes) % ringBytes;
    ringLevel = SND_RingDistance(fillPosition, writePosition, ringBytes);
    // Blocks were just written, so a fill position back at the play cursor is a full ring, not an empty one.
    outputLatency = fillPosition == play ? ringBytes : SND_RingDistance(fillPosition, play, ringBytes);
    return SUCCEEDED(toolBuffer->Unlock(part1, bytes1, part2, bytes2)) ? 1 : 0;
}
