// The sound library's two locks: the sound mutex guards the public interface, the tool mutex the manager,
// its tools and voices. Order: sound before tool; a thread that holds the tool mutex never waits for the
// sound mutex (checked in debug builds). Each taker records its source position for diagnostics.
#pragma once

#include <cstdint>

extern "C"
{
void SND_fn_vInitThreadSnd();
void SND_fn_vDesInitThreadSnd();
void SND_fn_vMouchardThreadsnd(const char* file, std::int32_t line);
void SND_fn_vEnterCriticalSectionThreadSnd_();
void SND_fn_vQuitCriticalSectionThreadSnd();
void EnterCriticalSectionTool_();
void QuitCriticalSectionTool();
void MouchardThreadTool(const char* file, std::int32_t line);
}

enum class SndMutex
{
    Sound,
    Tool,
};

// Takes a mutex and records the caller's position; releases it on every way out of the scope.
class SndMutexScope
{
public:
    SndMutexScope(SndMutex which, const char* file, int line);
    ~SndMutexScope();
    SndMutexScope(const SndMutexScope&) = delete;
    SndMutexScope& operator=(const SndMutexScope&) = delete;

private:
    SndMutex which_;
};

#define SND_M_LOCK_SOUND() SndMutexScope sndSoundLock_(SndMutex::Sound, __FILE__, __LINE__)
#define SND_M_LOCK_TOOL() SndMutexScope sndToolLock_(SndMutex::Tool, __FILE__, __LINE__)

// The recorded traces, for diagnostics and tests.
struct SndThreadTrace
{
    char soundFile[128];
    std::int32_t soundLine;
    std::uint32_t soundThread;
    char toolText[256];
    std::int32_t toolLine;
    std::uint32_t toolThread;
};
SndThreadTrace SND_GetThreadTrace();
