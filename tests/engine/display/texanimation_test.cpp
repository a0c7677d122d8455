/*
 * Tests animated textures: a record steps through its frames as clock time passes and writes the
 * current frame's texture index into wordB of the texture it animates. Step sets the global
 * clock's frame time and then advances the animations once. Records, texture table and clock are
 * global, so the fixture frees or restores them around each test.
 */
#include "engine/display/texanimation.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/display/texblock.h"
#include "engine/display/texture.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace texanimation_test
{
class TexAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TEX_FreeAnimations();
        std::vector<TEX_Texture> textures(6);
        for (TEX_Texture& texture : textures)
        {
            // The bits under 0x1FFFFFFF hold a count that starts at 3, so one release shows as 2
            // and a second one would show as 1.
            texture.state = 0x20000000 | 3;
        }
        TextureTable_Set(textures);
        m_savedFrameTime = TIM_Clock.frameTime;
    }
    void TearDown() override
    {
        TEX_FreeAnimations();
        TextureTable_Set({});
        TIM_Clock.frameTime = m_savedFrameTime;
    }

    // Frames of textures 1, 2, 3 with the durations given (engine memory, owned by the record).
    static TEX_AnimationFrame* Frames(std::vector<std::uint16_t> durations)
    {
        auto* frames = static_cast<TEX_AnimationFrame*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(TEX_AnimationFrame) * durations.size()));
        for (std::size_t i = 0; i < durations.size(); ++i)
        {
            frames[i] = {0x100 + static_cast<std::uint32_t>(i), durations[i], static_cast<std::int16_t>(1 + i)};
        }
        return frames;
    }

    static void Step(float seconds)
    {
        TIM_Clock.frameTime = seconds;
        TEX_StepAnimations();
    }

    float m_savedFrameTime = 0.0f;
};

TEST_F(TexAnimationTest, AddingShowsFrameZero)
{
    TEX_AddAnimation(0, 3, 7, Frames({2, 2, 2}));
    const TEX_Animation* animation = TEX_FindAnimation(0);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->currentFrame, 0);
    EXPECT_EQ(animation->timeLeft, 2);
    EXPECT_EQ(animation->period, 7);
    EXPECT_EQ(TEX_GetTexture(0)->wordB, 1);
    // With no frames there is no texture to show: the current frame reads 255 and wordB becomes
    // -1.
    TEX_AddAnimation(4, 0, 0, nullptr);
    EXPECT_EQ(TEX_FindAnimation(4)->currentFrame, 255);
    EXPECT_EQ(TEX_GetTexture(4)->wordB, -1);
}

TEST_F(TexAnimationTest, StepsCountWholeTicksAndCarryTheRest)
{
    TEX_AddAnimation(0, 3, 0, Frames({1, 1, 1}));
    // A tick is 1/60 s, so 0.01 s is 0.6 of a tick. Two such steps add up to 1.2, which takes one
    // tick off timeLeft and leaves the frame unchanged.
    Step(0.01f);
    EXPECT_EQ(TEX_FindAnimation(0)->currentFrame, 0) << "below 1/60 s nothing moves";
    EXPECT_EQ(TEX_FindAnimation(0)->timeLeft, 1);
    Step(0.01f);
    EXPECT_EQ(TEX_FindAnimation(0)->timeLeft, 0) << "the carried time makes one tick";
    // 1-tick frames advance one frame per step however many ticks passed.
    Step(0.5f);
    EXPECT_EQ(TEX_FindAnimation(0)->currentFrame, 1);
    EXPECT_EQ(TEX_GetTexture(0)->wordB, 2);
    // From frame 1, two more steps lead to frame 2 and then back to frame 0.
    Step(0.5f);
    Step(0.5f);
    EXPECT_EQ(TEX_FindAnimation(0)->currentFrame, 0) << "wraps";
    EXPECT_EQ(TEX_GetTexture(0)->wordB, 1);
}

TEST_F(TexAnimationTest, ReleaseFreesTheRecordForReuseAndReleasesEachFrameOnce)
{
    TEX_AddAnimation(0, 3, 0, Frames({1, 1, 1}));
    TEX_AddAnimation(5, 1, 0, Frames({1}));
    TEX_ReleaseAnimation(0);
    EXPECT_EQ(TEX_FindAnimation(0), nullptr);
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(TEX_GetTexture(i)->state & 0x1FFFFFFF, 2u) << i;
    }
    // The texture no longer has a record, so this call must leave the frame counts alone.
    TEX_ReleaseAnimation(0);
    EXPECT_EQ(TEX_GetTexture(1)->state & 0x1FFFFFFF, 2u) << "released once";
    TEX_AddAnimation(4, 1, 0, Frames({3}));
    // Textures 0 and 5 took two records; texture 4 takes the one texture 0 gave back, so the count
    // stays at 2.
    EXPECT_EQ(TEX_AnimationCount(), 2) << "the freed record is reused";
    EXPECT_NE(TEX_FindAnimation(4), nullptr);
}

TEST_F(TexAnimationTest, TheArrayGrowsBySixteen)
{
    // Forty records need three lots of sixteen, so the array has to grow while it holds live
    // records.
    for (std::int16_t i = 0; i < 40; ++i)
    {
        TEX_AddAnimation(static_cast<std::int16_t>(100 + i), 1, 0, Frames({1}));
    }
    EXPECT_EQ(TEX_AnimationCount(), 40);
    EXPECT_EQ(TEX_FindAnimation(139)->frames[0].index, 1);
}

} // namespace texanimation_test
