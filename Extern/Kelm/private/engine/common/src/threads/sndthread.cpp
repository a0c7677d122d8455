/*
 * Keeps the two process-wide mutexes, sound and tool, and the record of who last took each. Init
 * creates both already owned by its thread; from then on callers enter and quit through the C
 * functions or a scope object, which all end in Take and Release. The handles are atomics, so a
 * thread can look them up without a lock. A null handle means the layer is not running: entering
 * then reports an error and returns without a lock, and quitting does nothing.
 */
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "platform/handle.h"
#include "platform/sync.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace
{
struct ThreadLayer
{
    std::atomic<HANDLE> soundMutex{nullptr};
    std::atomic<HANDLE> toolMutex{nullptr};
    std::atomic<bool> ready{false};
    SndThreadTrace trace{};
};

ThreadLayer g_layer;

#ifndef NDEBUG
// Depth of each mutex held by this thread, for the lock-order check.
thread_local int t_soundDepth = 0;
thread_local int t_toolDepth = 0;
#endif

struct MutexInfo
{
    std::atomic<HANDLE>& handle;
    const char* missing;
};

MutexInfo Info(SndMutex which)
{
    if (which == SndMutex::Sound)
    {
        return {g_layer.soundMutex, "g_hMutexSnd is NULL; maybe KELM is currenlty not initialized."};
    }
    return {g_layer.toolMutex, "g_hMutexTool is NULL; maybe KELM is currenlty not initialized."};
}

// Counts this thread's holds and checks the lock order in debug builds; with NDEBUG it does
// nothing. Taking sound, tool and sound again passes because the sound depth is already 1, while
// tool and then sound from depth 0 fires the assertion.
void NoteTaken(SndMutex which, int change)
{
#ifndef NDEBUG
    if (which == SndMutex::Sound)
    {
        assert(change < 0 || t_soundDepth > 0 || t_toolDepth == 0);  // sound after tool: lock-order fault
        t_soundDepth += change;
    }
    else
    {
        t_toolDepth += change;
    }
#else
    (void)which;
    (void)change;
#endif
}

void Take(SndMutex which)
{
    if (!g_layer.ready.load())
    {
        SND_fn_vDisplayError(4, "");
    }
    const MutexInfo info = Info(which);
    const HANDLE mutex = info.handle.load();
    if (!mutex)
    {
        SND_fn_vDisplayError(31, info.missing);
        return;
    }
    // Noted before the wait, so a wrong lock order asserts here instead of showing up as a
    // deadlock.
    NoteTaken(which, 1);
    const DWORD result = WaitForSingleObject(mutex, INFINITE);
    if (result == WAIT_OBJECT_0)
    {
        return;
    }
    char text[512];
    if (which == SndMutex::Sound)
    {
        std::snprintf(text, sizeof text, "Last call by thread %x (line %d of %s)", g_layer.trace.soundThread,
                      g_layer.trace.soundLine, g_layer.trace.soundFile);
    }
    else
    {
        std::snprintf(text, sizeof text, "Last call by thread %x (line %d of %s)", g_layer.trace.toolThread,
                      g_layer.trace.toolLine, g_layer.trace.toolText);
    }
    SND_fn_vDisplayError(2, text);
    // An abandoned mutex already belongs to this thread: waiting again would take it twice and the
    // caller's one release would leave it held for ever.
    if (result != WAIT_ABANDONED)
    {
        WaitForSingleObject(mutex, INFINITE);
    }
}

void Release(SndMutex which)
{
    const HANDLE mutex = Info(which).handle.load();
    if (mutex)
    {
        NoteTaken(which, -1);
        ReleaseMutex(mutex);
    }
}
}

// Both mutexes are created owned by the calling thread, so other threads block until it quits each
// one once. The ready flag is set last, so whoever sees it set also sees both handles.
extern "C" void SND_fn_vInitThreadSnd()
{
    g_layer.soundMutex.store(CreateMutexA(nullptr, TRUE, nullptr));
    g_layer.toolMutex.store(CreateMutexA(nullptr, TRUE, nullptr));
    NoteTaken(SndMutex::Sound, 1);
    NoteTaken(SndMutex::Tool, 1);
    g_layer.ready.store(true);
}

// The exchange takes each handle out in one step, so a second call finds null and closes nothing
// twice. The release gives back one hold of the calling thread on the sound mutex, so the caller
// comes in holding it.
extern "C" void SND_fn_vDesInitThreadSnd()
{
    const HANDLE mutex = g_layer.soundMutex.exchange(nullptr);
    if (mutex)
    {
        NoteTaken(SndMutex::Sound, -1);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    // The tool mutex goes too, so a later start does not leak the old one.
    if (const HANDLE tool = g_layer.toolMutex.exchange(nullptr))
    {
        CloseHandle(tool);
    }
    g_layer.ready.store(false);
}

extern "C" void SND_fn_vMouchardThreadsnd(const char* file, std::int32_t line)
{
    std::snprintf(g_layer.trace.soundFile, sizeof g_layer.trace.soundFile, "%s", file ? file : "");
    g_layer.trace.soundLine = line;
    g_layer.trace.soundThread = GetCurrentThreadId();
}

extern "C" void MouchardThreadTool(const char* file, std::int32_t line)
{
    std::snprintf(g_layer.trace.toolText, sizeof g_layer.trace.toolText, "Enter: %s Line %d\n", file ? file : "",
                  line);
    g_layer.trace.toolLine = line;
    g_layer.trace.toolThread = GetCurrentThreadId();
}

extern "C" void SND_fn_vEnterCriticalSectionThreadSnd_()
{
    Take(SndMutex::Sound);
}

extern "C" void SND_fn_vQuitCriticalSectionThreadSnd()
{
    Release(SndMutex::Sound);
}

extern "C" void EnterCriticalSectionTool_()
{
    Take(SndMutex::Tool);
}

extern "C" void QuitCriticalSectionTool()
{
    Release(SndMutex::Tool);
}

SndMutexScope::SndMutexScope(SndMutex which, const char* file, int line) : which_(which)
{
    Take(which);
    // The position is recorded only after the mutex is taken, so a thread still waiting does not
    // overwrite the holder's trace.
    if (which == SndMutex::Sound)
    {
        SND_fn_vMouchardThreadsnd(file, line);
    }
    else
    {
        MouchardThreadTool(file, line);
    }
}

SndMutexScope::~SndMutexScope()
{
    Release(which_);
}

SndThreadTrace SND_GetThreadTrace()
{
    return g_layer.trace;
}
