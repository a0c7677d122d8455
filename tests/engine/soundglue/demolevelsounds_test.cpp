// The demo's sound data heard through the glue as the game plays it: every sound the level asks for, by the
// key its model or the game's code holds, resolves to an event of the demo bank and sounds its own tone,
// from the side of its object when played on one.
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/sound/soundglue.h"
#include "platform/sound_control.h"
#include "tests/engine/soundglue/soundglue_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tools/demo/demolevelsounds.h"
#include "tools/demo/demosound.h"
#include "tools/demo/startworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace demolevelsounds_test
{
constexpr std::uint32_t kSoundEventType = 47;

class DemoLevelSounds : public SoundGlueTest
{
protected:
    void SetUp() override
    {
        SoundGlueTest::SetUp();
        SND_CloseSoundArchives();
        std::filesystem::create_directories(dir.Path() / "Sound");
        tvm_tools::WriteDemoSound(dir.Path());
        // The listener follows the main actor, at the origin.
        AI_GlobalObjects[0] = At(0.0f, 0.0f, 0.0f);
        SNDG_Init(nullptr, nullptr);
        ASSERT_TRUE(SNDG_IsSoundActive());
        // As the engine's sound start leaves it: sound keys resolve to editor ids.
        SNDG_EditorIdMode = 1;
        char set[16];
        std::snprintf(set, sizeof set, "0x%08x", tvm_tools::kDemoRouteList);
        ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd(set), 1);
    }

    // Lets the sound start, then captures 100 ms: its left and right sides.
    std::vector<std::int16_t> Listen()
    {
        Frame(40);
        PLAT_SoundCaptureBegin();
        for (int i = 0; i < 5; ++i)
        {
            Frame(20);
        }
        std::vector<std::int16_t> stereo = PLAT_SoundCaptured();
        PLAT_SoundCaptureEnd();
        SNDG_StopAllChannels();
        Frame(200);
        return stereo;
    }
};

TEST_F(DemoLevelSounds, EachSoundTheLevelAsksForPlaysItsOwnToneFromItsObjectsSide)
{
    std::vector<double> pitches = {660.0, 880.0}; // the menu theme's
    for (const tvm_tools::DemoLevelSound& sound : tvm_tools::DemoLevelSounds())
    {
        pitches.push_back(sound.frequency);
    }
    OBJ_GameObject* beside = At(-5.0f, 0.0f, 0.0f);
    for (const tvm_tools::DemoLevelSound& sound : tvm_tools::DemoLevelSounds())
    {
        SCOPED_TRACE(sound.name);
        const std::uint32_t event = AI_ResolveKey(kSoundEventType, 0xF0000000u | sound.editorId);
        ASSERT_NE(SNDG_PlayEvent(beside, 2, event, 0), -1) << "not in the bank";
        const std::vector<std::int16_t> stereo = Listen();
        const std::vector<float> left = AudioChannel(stereo, 2, 0);
        const std::vector<float> right = AudioChannel(stereo, 2, 1);
        const auto level = [&](double tone)
        {
            return std::max(AudioToneLevel(left, 0, left.size(), tone, 44100.0),
                            AudioToneLevel(right, 0, right.size(), tone, 44100.0));
        };
        ASSERT_GT(level(sound.frequency), 100.0) << "silent";
        for (const double other : pitches)
        {
            if (other != sound.frequency)
            {
                EXPECT_GT(level(sound.frequency), 10.0 * level(other)) << other << " Hz";
            }
        }
        const double sides = AudioRms(left, 0, left.size()) / AudioRms(right, 0, right.size());
        if (sound.onObject)
        {
            EXPECT_GT(std::max(sides, 1.0 / sides), 2.0) << "from its object's side";
        }
        else
        {
            EXPECT_NEAR(sides, 1.0, 0.05) << "in the middle";
        }
    }
}

} // namespace demolevelsounds_test
