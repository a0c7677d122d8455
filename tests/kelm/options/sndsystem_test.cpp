/*
 * Checks the library's questions about its surroundings: version texts, wave formats, processor
 * and system, a busy driver, and the text of a failed assertion. Most checks are direct calls
 * compared with fixed answers. The format test first makes sure that the wave mapper offers the
 * twelve basic formats, and the driver test scripts the answers to a message box.
 */
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"

#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

namespace sndsystem_test
{
TEST(SndSystem, VersionTexts)
{
    // Each of the first two numbers is stored only once the dot after it is found. "18" has no dot
    // and gives 0, 0, 0, while "1.2" keeps the 1 and loses the 2. The result is 1 only when all
    // three numbers are read.
    const struct
    {
        const char* text;
        std::int32_t first, second, third, result;
    } cases[] = {
        {"18.9.1", 18, 9, 1, 1},
        {"18", 0, 0, 0, 0},
        {"1.2", 1, 0, 0, 0},
        {"7.-3.x", 7, -3, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The 9s make sure that the zeros expected for missing parts are written by the parser and
        // not left over.
        std::int32_t a = 9;
        std::int32_t b = 9;
        std::int32_t d = 9;
        EXPECT_EQ(SND_fn_vParseVersionSnd(&a, &b, &d, c.text), c.result) << c.text;
        EXPECT_EQ(a, c.first) << c.text;
        EXPECT_EQ(b, c.second) << c.text;
        EXPECT_EQ(d, c.third) << c.text;
    }
    EXPECT_EQ(SND_fn_lAtoiSnd("-42x"), -42);
    EXPECT_EQ(SND_fn_lAtoiSnd(""), 0);
    // The text is 2 to the power 32, plus 1, so the low 32 bits leave 1.
    EXPECT_EQ(SND_fn_lAtoiSnd("4294967297"), 1); // wraps, no overflow
}

TEST(SndSystem, WaveFormatFlags)
{
    // Covers each mix of channels and sample size at low, middle and high rates. 8000, 16000 and
    // 48000 are not standard flag rates, so they show that a rate need not match one exactly.
    const struct
    {
        DWORD rate;
        WORD channels;
        WORD bits;
    } formats[] = {{11025, 1, 8},  {11025, 2, 8},  {8000, 1, 16}, {11025, 2, 16}, {22050, 1, 8},  {22050, 2, 8},
                   {16000, 1, 16}, {22050, 2, 16}, {44100, 1, 8}, {48000, 2, 8},  {44100, 1, 16}, {44100, 2, 16}};
    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), 0u);
    EXPECT_EQ(caps.dwFormats & 0xFFF, 0xFFFu);
    for (const auto& f : formats)
    {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = f.channels;
        format.nSamplesPerSec = f.rate;
        format.wBitsPerSample = f.bits;
        EXPECT_EQ(SND_fn_bTestSnd_WinMM(&format), 1) << f.rate << " " << f.channels << " " << f.bits;
    }
    EXPECT_EQ(SND_fn_bTestSnd_WinMM(nullptr), 0);
}

TEST(SndSystem, ProcessorAndSystem)
{
    EXPECT_EQ(SND_fn_bTestSnd_Pentium(), 1);
    EXPECT_EQ(SND_fn_bTestSnd_MMX(), 1);
    EXPECT_EQ(SND_Is_SSE_Supported(), 1);
    EXPECT_EQ(SND_fn_bTestSnd_Win32(), 1);
    EXPECT_EQ(SND_fn_bTestSnd_WinNT4(), 0);
}

TEST(SndSystem, BusyDriverQuestion)
{
    {
        // The inner block ends this script before the next one is made, so the two do not overlap.
        DialogScript script({IDRETRY});
        EXPECT_EQ(SND_fn_iSoundDriverBusy(0), 2);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].caption, "Cannot initialize Sound Driver");
    }
    DialogScript script;
    // With no answer scripted the result is 3, against 2 for a retry.
    EXPECT_EQ(SND_fn_iSoundDriverBusy(0), 3);
}

TEST(SndSystem, AssertText)
{
    // The fourth argument does not appear in the text expected below.
    _snd_assert_message("p != 0", "voice.cpp", 77, "ignored");
    EXPECT_STREQ(SND_LastAssertText(), "Sound Error : \"p != 0\"\nFile : voice.cpp\nLine : 77");
}

} // namespace sndsystem_test
