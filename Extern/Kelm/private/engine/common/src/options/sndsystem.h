// Tests of the processor and the system, the busy-driver question, the version text and the exported
// functions kept with empty or constant bodies.
#pragma once

#include "platform/mmsystem.h"

#include <cstdint>

inline constexpr const char* SND_C_VERSION = "18.9.1";

extern "C"
{
std::int32_t SND_fn_bTestSnd_Pentium();
std::int32_t SND_fn_bTestSnd_MMX();
std::int32_t SND_Is_SSE_Supported();
std::int32_t SND_fn_bTestSnd_Win32();
std::int32_t SND_fn_bTestSnd_WinNT4();
std::int32_t SND_fn_bTestSnd_WinMM(const WAVEFORMATEX* format);
std::int32_t SND_fn_iSoundDriverBusy(std::int32_t unused);
std::int32_t SND_fn_vParseVersionSnd(std::int32_t* first, std::int32_t* second, std::int32_t* third,
                                     const char* text);
std::int32_t SND_fn_lAtoiSnd(const char* text);
void SND_fn_vInitErrorSnd(const void* startParameters);
void SND_fn_vDesInitErrorSnd();
void _snd_assert(const char* condition, const char* file, std::uint32_t line);
void _snd_assert_message(const char* condition, const char* file, std::uint32_t line, const char* message);
void SND_fn_vDesInitMallocSnd();
void SND_fn_vDesInitStreamAsyncSnd();
void SND_fn_vSynchroTimer();
std::int32_t SND_fn_bInitMallocSnd();
}

// The text the assert hooks format (and then drop), for tests.
const char* SND_LastAssertText();
