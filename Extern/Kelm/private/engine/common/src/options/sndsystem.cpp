/*
 * Answers questions about the processor, the Windows version and the wave output device, and
 * parses numbers and version texts. The processor tests build on each other, from CPUID being
 * present to MMX to SSE, so a later one is true only if the earlier ones are. The assert hooks
 * format into one shared buffer, which SND_LastAssertText returns and the next assert overwrites.
 */
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"

#include "platform/dialog.h"
#include "platform/process.h"

#include <cpuid.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
char g_assertText[1024];

bool CpuidEdxBit(unsigned bit)
{
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    // The call returns 0 when the processor does not offer leaf 1, and the bit then counts as
    // clear.
    return __get_cpuid(1, &a, &b, &c, &d) && ((d >> bit) & 1u);
}

bool Version(OSVERSIONINFOA& info)
{
    info = {};
    // Windows reads this size to tell which structure it was given, and the call fails if it is
    // not set.
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) != FALSE;
}

std::int32_t Number(const char* begin, const char* end)
{
    const std::string part(begin, end);
    return SND_fn_lAtoiSnd(part.c_str());
}
}

extern "C" std::int32_t SND_fn_bTestSnd_Pentium()
{
    return __get_cpuid_max(0, nullptr) != 0;
}

extern "C" std::int32_t SND_fn_bTestSnd_MMX()
{
    return SND_fn_bTestSnd_Pentium() && CpuidEdxBit(23);
}

extern "C" std::int32_t SND_Is_SSE_Supported()
{
    // On x86_64 SSE is part of the architecture: the instruction probes cannot fail.
    return SND_fn_bTestSnd_MMX() && CpuidEdxBit(25);
}

extern "C" std::int32_t SND_fn_bTestSnd_Win32()
{
    OSVERSIONINFOA info;
    // Platform 0 is Win32s, the 32-bit layer on 16-bit Windows.
    return Version(info) && info.dwPlatformId != 0;
}

extern "C" std::int32_t SND_fn_bTestSnd_WinNT4()
{
    OSVERSIONINFOA info;
    return Version(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 4;
}

extern "C" std::int32_t SND_fn_bTestSnd_WinMM(const WAVEFORMATEX* format)
{
    WAVEOUTCAPSA caps{};
    if (!format || waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps) != 0)
    {
        return 0;
    }
    const int rateClass = format->nSamplesPerSec <= 11025 ? 0 : format->nSamplesPerSec <= 22050 ? 1 : 2;
    const int shape = (format->wBitsPerSample == 16 ? 2 : 0) + (format->nChannels == 2 ? 1 : 0);
    // The format flags come in groups of four per rate: 8-bit mono, 8-bit stereo, 16-bit mono,
    // 16-bit stereo. For 22050 Hz, 16-bit stereo, the class is 1 and the shape 3, giving bit 7.
    // Rates above 22050 are tested as the 44100 Hz class.
    const DWORD flag = DWORD{1} << (rateClass * 4 + shape);
    return (caps.dwFormats & flag) != 0;
}

extern "C" std::int32_t SND_fn_iSoundDriverBusy(std::int32_t)
{
    const int answer = MessageBoxA(nullptr,
                                   "Your Sound-Driver is currently used by an other application.\nClose any "
                                   "application using your Sound-Driver and try again ...\nelse you'll not be "
                                   "able to hear any sounds or musics.",
                                   "Cannot initialize Sound Driver", MB_RETRYCANCEL | MB_TOPMOST);
    // Anything but Retry gives 3, including a message box that could not be shown.
    return answer == IDRETRY ? 2 : 3;
}

// Returns the third number, so "18.9.1" stores 18, 9 and 1 and returns 1. With one dot only the
// first number is stored, and with none all three stay 0.
extern "C" std::int32_t SND_fn_vParseVersionSnd(std::int32_t* first, std::int32_t* second, std::int32_t* third,
                                                const char* text)
{
    *first = 0;
    *second = 0;
    *third = 0;
    // Text beyond 15 characters is cut off before parsing.
    char copy[16] = {};
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    const char* dot = std::strchr(copy, '.');
    if (!dot)
    {
        return 0;
    }
    *first = Number(copy, dot);
    const char* rest = dot + 1;
    const char* secondDot = std::strchr(rest, '.');
    if (!secondDot)
    {
        return 0;
    }
    *second = Number(rest, secondDot);
    *third = SND_fn_lAtoiSnd(secondDot + 1);
    return *third;
}

// Reads an optional minus and then digits up to the first other character. Leading spaces or a
// plus sign are not skipped, so " 5" gives 0.
extern "C" std::int32_t SND_fn_lAtoiSnd(const char* text)
{
    if (!text)
    {
        return 0;
    }
    const bool negative = *text == '-';
    text += negative ? 1 : 0;
    // Accumulated unsigned: long digit runs wrap instead of overflowing.
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    // Negated while still unsigned, so "-2147483648" comes out right without signed overflow.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

extern "C" void SND_fn_vInitErrorSnd(const void*) {}

extern "C" void SND_fn_vDesInitErrorSnd() {}

// Only records the text, cut to the buffer, and returns to the caller; execution is not stopped.
extern "C" void _snd_assert(const char* condition, const char* file, std::uint32_t line)
{
    std::snprintf(g_assertText, sizeof g_assertText, "Sound Error : \"%s\"\nFile : %s\nLine : %u",
                  condition ? condition : "", file ? file : "", line);
}

extern "C" void _snd_assert_message(const char* condition, const char* file, std::uint32_t line, const char*)
{
    _snd_assert(condition, file, line);
}

extern "C" void SND_fn_vDesInitMallocSnd() {}

extern "C" void SND_fn_vDesInitStreamAsyncSnd() {}

extern "C" void SND_fn_vSynchroTimer() {}

extern "C" std::int32_t SND_fn_bInitMallocSnd()
{
    return 1;
}

const char* SND_LastAssertText()
{
    return g_assertText;
}
