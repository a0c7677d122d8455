#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndthemetool.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/spartplayer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace sndthemetool_test
{
constexpr std::uint32_t kRate = 22050;
constexpr double kLevel = 0.5 * 32767.0;

std::atomic<int> g_nearEndCalls{0};
std::atomic<int> g_partCalls{0};

struct ToolDeleter
{
    void operator()(CTool* tool) const { SND_DestroyThemeTool(&tool); }
};
using ThemePtr = std::unique_ptr<CTool, ToolDeleter>;

class ThemeToolTest : public SoundLibraryFixture
{
protected:
    SndResource* Tone(std::uint32_t id, std::uint32_t frames, double tone)
    {
        tvm_tools::SoundSampleDescriptor words = Mono(id);
        words.software = true;
        words.decoder = 1;
        words.frequency = kRate;
        return Load(words, frames, tone);
    }
    ThemePtr Make(SndResource* first, SndResource* next)
    {
        CTool* tool = nullptr;
        EXPECT_EQ(SND_CreateThemeTool(&tool, {1, 16, 1, kRate}, first, next, Flat()), 0);
        return ThemePtr(tool);
    }
    // Reads the theme's output for that many frames, in 441-frame blocks.
    static std::vector<float> Read(CTool& tool, std::uint32_t frames)
    {
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> out(441);
        while (all.size() < frames)
        {
            SndReadRequest request{441, out.data()};
            std::uint32_t produced = 0;
            const int status = tool.GetOutput()->ReadFrames(request, produced, nullptr);
            if (status == SND_kReadSilence || produced == 0)
            {
                std::fill(out.begin(), out.end(), 0);
                produced = 441;
            }
            all.insert(all.end(), out.begin(), out.begin() + produced);
        }
        return AudioChannel(all, 1, 0);
    }
};

// Two samples are joined in one sub-tool, without a gap, and the user callbacks wait for the manager's
// step.
TEST_F(ThemeToolTest, PartsOfOneTypeShareASubToolAndCallbacksWaitForTheStep)
{
    Start();
    SndResource* a = Tone(0x00010021, kRate / 2, 440.0);
    SndResource* b = Tone(0x00010022, kRate / 2, 880.0);
    g_nearEndCalls = 0;
    g_partCalls = 0;
    SND_fn_vSetThemeNearEndCallbackSnd([](void*) { ++g_nearEndCalls; });
    SND_fn_vSetThemePartCallbackSnd([](void*) { ++g_partCalls; });
    const std::int32_t before = SND_ThemeSubToolsMade();
    ThemePtr tool = Make(a, b);
    ASSERT_TRUE(tool);
    const std::vector<float> heard = Read(*tool, kRate + kRate / 4);
    EXPECT_EQ(SND_ThemeSubToolsMade() - before, 1);
    EXPECT_NEAR(AudioToneLevel(heard, 2205, 4410, 440.0, kRate), kLevel, kLevel * 0.05);
    EXPECT_NEAR(AudioToneLevel(heard, kRate / 2 + 2205, 4410, 880.0, kRate), kLevel, kLevel * 0.05);
    // No silent gap at the join.
    EXPECT_GT(AudioRms(heard, kRate / 2 - 220, 441), kLevel * 0.5);
    EXPECT_GT(AudioRms(heard, kRate / 2, 441), kLevel * 0.5);
    EXPECT_EQ(g_nearEndCalls, 0);
    EXPECT_EQ(g_partCalls, 0);
    SND_GetManager().RunDeferredCalls();
    EXPECT_GE(g_nearEndCalls, 1);
    SND_fn_vSetThemeNearEndCallbackSnd(nullptr);
    SND_fn_vSetThemePartCallbackSnd(nullptr);
}

// Without a next part the theme's input goes; a part given then starts at once. A part given after the
// near-end notice is prepared at once, in its own sub-tool when its type differs.
TEST_F(ThemeToolTest, TheLastPartEndsAndALatePartIsPreparedAtOnce)
{
    Start();
    SndResource* a = Tone(0x00010023, kRate / 4, 440.0);
    SndResource* b = Tone(0x00010024, 2 * kRate, 660.0);
    // A near-end notice half a buffer before the end.
    b->sample.block.bufferSize = 8192;
    ThemePtr tool = Make(a, nullptr);
    ASSERT_TRUE(tool);
    auto& theme = static_cast<CToolTheme&>(*tool);
    Read(*tool, kRate / 2);
    EXPECT_EQ(theme.current, nullptr);
    EXPECT_EQ(theme.currentPart, nullptr);
    ASSERT_TRUE(theme.SetNextPart(b));
    EXPECT_EQ(theme.currentPart, b);
    const std::vector<float> heard = Read(*tool, kRate / 8);
    EXPECT_NEAR(AudioToneLevel(heard, 0, 2205, 660.0, kRate), kLevel, kLevel * 0.1);
    // Read up to the near-end notice, then hand over a silence.
    for (int i = 0; i < 100 && !theme.nearEnd; ++i)
    {
        Read(*tool, 441);
    }
    ASSERT_TRUE(theme.nearEnd);
    SndResource silence{};
    silence.id = 0x00080001;
    silence.type = 8;
    silence.loaded = 1;
    silence.silence.duration = SND_C_ONE;
    ASSERT_TRUE(theme.SetNextPart(&silence));
    EXPECT_NE(theme.next, nullptr);
    EXPECT_EQ(theme.nextPart, &silence);
}

// A part handed over after the near-end notice is prepared at once: when that fails (its stream cannot be
// opened) the theme says so.
TEST_F(ThemeToolTest, APartThatCannotBePreparedIsRefused)
{
    Start();
    SndResource* a = Tone(0x00010025, 2 * kRate, 440.0);
    a->sample.block.bufferSize = 8192;
    ThemePtr tool = Make(a, nullptr);
    ASSERT_TRUE(tool);
    auto& theme = static_cast<CToolTheme&>(*tool);
    for (int i = 0; i < 200 && !theme.nearEnd; ++i)
    {
        Read(*tool, 441);
    }
    ASSERT_TRUE(theme.nearEnd);
    SndResource missing = *a;
    missing.id = 0x00010026;
    missing.sample.block.streamed = 1;
    std::memcpy(missing.sample.block.fileName, "missing.ogg", sizeof "missing.ogg");
    EXPECT_FALSE(theme.SetNextPart(&missing));
    theme.nextPart = nullptr;
}

// A 2-s fade stops the theme once 2 s of sound were read, then calls its done function.
TEST_F(ThemeToolTest, AFadeStopsTheThemeAndCallsItsDoneFunction)
{
    Start();
    SndResource* a = Tone(0x00010025, 3 * kRate, 440.0);
    ThemePtr tool = Make(a, a);
    ASSERT_TRUE(tool);
    int done = 0;
    tool->FadeVolume(
        2 * SND_C_ONE, 0, SND_C_SILENCE_DB, [](void* flag) { ++*static_cast<int*>(flag); }, &done);
    Read(*tool, 2 * kRate - 4410);
    EXPECT_EQ(done, 0);
    Read(*tool, 8820);
    EXPECT_EQ(done, 1);
    auto& theme = static_cast<CToolTheme&>(*tool);
    EXPECT_EQ(theme.current, nullptr);
    EXPECT_EQ(theme.currentPart, nullptr);
}

} // namespace sndthemetool_test
