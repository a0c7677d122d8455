/*
 * Renders a screen effect frame by frame and checks the render options it writes, the locks it
 * holds on them and the moment it reports its end. The fixture clears the options and fixes the
 * frame time, then tests set style, strength and request on the effect's record and call Render. A
 * result of 1 means the effect goes on, 0 that it has ended. Values are computed from the effect's
 * clock as it stood before the render, so tests read elapsed first and compare afterwards.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/collision/zoneoptions.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/screeneffect.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "pc/render/renderoptions.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace screeneffect_test
{
constexpr float kFrame = 0.05f;

// Frame time and render options are global state, so the constructor resets them before creating
// the effect and the destructor restores the saved frame time.
class ScreenEffect : public ::testing::Test
{
protected:
    ScreenEffect() : m_savedFrameTime(TIM_Clock.frameTime)
    {
        TIM_Clock.frameTime = kFrame;
        for (int option = 0; option < 31; ++option)
        {
            DISP_SetRenderOption(option, 0);
            for (int p = 0; p < 8; ++p)
            {
                DISP_SetRenderOptionParam(option, p, 0.0f);
            }
        }
        MDF_LockRenderOptionBlend(-1, 0);
        m_data = static_cast<GFX_ScreenEffect*>(GFX_CreateScreenEffect(nullptr));
    }
    ~ScreenEffect() override
    {
        if (m_data)
        {
            // Two separate steps: GFX_FreeScreenEffect puts the options back but leaves the block
            // usable, and the allocator then releases the block.
            GFX_FreeScreenEffect(nullptr, m_data);
            MEM_GetDefaultAllocator()->Free(m_data);
        }
        MDF_LockRenderOptionBlend(-1, 0);
        TIM_Clock.frameTime = m_savedFrameTime;
    }

    // One render; with echo the option set reports the requested step of option 21 as its current step.
    int Render()
    {
        // The effect reads its current step from parameter 7 of option 21 and writes the wanted
        // one to parameter 8. Copying 8 to 7 after the render lets the next render go one step
        // further.
        const int result = GFX_RenderScreenEffect(nullptr, m_data);
        if (m_echo)
        {
            DISP_SetRenderOptionParam(21, 7, DISP_GetRenderOptionParam(21, 8));
        }
        return result;
    }

    static float P(int option, int parameter) { return DISP_GetRenderOptionParam(option, parameter); }

    // Declared first: the options keep what the effect writes from construction to destruction.
    StoredPostEffects m_effects;
    GFX_ScreenEffect* m_data;
    bool m_echo = true;
    float m_savedFrameTime;
};

TEST_F(ScreenEffect, TheWarpStepsOptionTwentyOneDownRampsHoldsAndRampsOut)
{
    m_data->strength = 0.5f;
    // Starting at step 3 gives three renders, requesting 2, 1 and 0, before the ramp begins.
    DISP_SetRenderOptionParam(21, 7, 3.0f);
    // One step down per render.
    for (const float step : {2.0f, 1.0f, 0.0f})
    {
        EXPECT_EQ(Render(), 1);
        EXPECT_EQ(P(21, 8), step);
    }
    EXPECT_TRUE(MDF_IsRenderOptionLocked(17) && MDF_IsRenderOptionLocked(21) && MDF_IsRenderOptionLocked(24));
    // The ramp-in at t = 0.05, 0.10, ... up to 0.4.
    for (int i = 1; i * kFrame < 0.4f - 1e-4f; ++i)
    {
        const float t = m_data->elapsed;
        EXPECT_EQ(Render(), 1);
        EXPECT_FLOAT_EQ(P(17, 5), 0.75f * t) << t;
        EXPECT_FLOAT_EQ(P(21, 5), 112.5f * t) << t;
        EXPECT_FLOAT_EQ(P(24, 5), 450.0f * t) << t;
        EXPECT_TRUE(DISP_IsRenderOptionOn(17));
    }
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(m_data->state, 1);
    // Held: the sines at the effect's clock.
    for (int i = 0; i < 4; ++i)
    {
        const float t = m_data->elapsed;
        EXPECT_EQ(Render(), 1);
        EXPECT_NEAR(P(17, 5), std::sin(5 * t) * 0.15f + 0.3f, 1e-5f);
        EXPECT_NEAR(P(21, 5), std::sin(3 * t) * 10 + 45, 1e-4f);
        EXPECT_NEAR(P(24, 7), std::sin(0.25f * t) * 6.2832f, 1e-5f);
    }
    m_data->request = 2;
    int renders = 0;
    // Counts only renders that return 1; the cap of 100 ends the loop if the effect never
    // finishes.
    while (Render() == 1 && renders < 100)
    {
        ++renders;
    }
    EXPECT_LT(renders, 20);
    EXPECT_EQ(P(21, 7), 4.0f) << "stepped back up to 4";
    EXPECT_FALSE(DISP_IsRenderOptionOn(17));
    EXPECT_FALSE(DISP_IsRenderOptionOn(24));
    EXPECT_FALSE(MDF_IsRenderOptionLocked(21));
}

TEST_F(ScreenEffect, AnOptionSetThatNeverEchoesTheStepStillLetsTheWarpFinish)
{
    // Parameter 7 now stays at 2 whatever the effect requests, so waiting for the step to arrive
    // would never end.
    m_echo = false;
    DISP_SetRenderOptionParam(21, 7, 2.0f);
    int renders = 0;
    while (renders < 200 && Render() == 1)
    {
        // The ramp-out is requested after 21 renders, so the bound of 60 below covers both the way
        // in and the way out.
        if (renders == 20)
        {
            m_data->request = 2;
        }
        ++renders;
    }
    EXPECT_LT(renders, 60);
    EXPECT_FALSE(MDF_IsRenderOptionLocked(17));
    EXPECT_FALSE(MDF_IsRenderOptionLocked(21));
    EXPECT_FALSE(MDF_IsRenderOptionLocked(24));
}

TEST_F(ScreenEffect, APulsePeaksHalfWayAndEndsAfterAThirdOfASecond)
{
    m_data->request = 5;
    float peak = 0.0f, peakTime = 0.0f;
    int result = 1;
    float lastTime = 0.0f;
    // The limit of one second ends the loop even if the pulse does not, and the check on result
    // then fails.
    while (result == 1 && m_data->elapsed < 1.0f)
    {
        lastTime = m_data->elapsed;
        result = Render();
        if (result == 1 && P(17, 2 + 7) > peak)
        {
            peak = P(17, 9);
            peakTime = lastTime;
        }
    }
    EXPECT_EQ(result, 0);
    // The pulse ends on the first render whose clock has passed 0.3, at most one frame later.
    EXPECT_GT(lastTime, 0.3f);
    EXPECT_LE(lastTime, 0.3f + kFrame + 1e-4f);
    EXPECT_NEAR(peakTime, 0.15f, 1e-4f);
    EXPECT_NEAR(peak, 200.0f, 1e-2f);
    EXPECT_FALSE(MDF_IsRenderOptionLocked(17));
}

TEST_F(ScreenEffect, RedFlashARisesAndFallsOverTheTint)
{
    m_data->style = 2;
    m_data->request = 1;
    // Twelve renders are 0.6 seconds, time for the tint to settle at state 1 before the flash is
    // added.
    for (int i = 0; i < 12; ++i)
    {
        Render();
    }
    EXPECT_EQ(m_data->state, 1);
    EXPECT_FLOAT_EQ(P(5, 0), 0.1f);
    EXPECT_EQ(P(29, 0), 170.0f);
    m_data->request = 3;
    struct Sample
    {
        float flash;
    };
    // Samples are 0.05 seconds apart: the flash gains 0.2 per frame, peaks at 0.6 after 0.15
    // seconds and is gone at 0.3. On top of the tint's 0.1 the peak reads 0.7.
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
    for (const float f : expected)
    {
        Render();
        EXPECT_NEAR(P(5, 0), 0.1f + f, 1e-5f);
    }
}

TEST_F(ScreenEffect, APulseRequestTurnsAGreyTintIntoAWarpPulse)
{
    m_data->style = 1;
    m_data->request = 5;
    Render();
    // The style itself is rewritten by the first render, so the pulse runs as style 0.
    EXPECT_EQ(m_data->style, 0);
    EXPECT_EQ(m_data->state, 3);
    EXPECT_TRUE(DISP_IsRenderOptionOn(17));
}

TEST_F(ScreenEffect, AStyleOutsideTheThreeNeverEnds)
{
    m_data->style = 3;
    for (const int request : {1, 2, 5, 0})
    {
        m_data->request = request;
        // Twenty renders per request make one second, longer than the 0.4 second ramp or the 0.3
        // second pulse of the warp.
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_EQ(Render(), 1);
        }
    }
}

TEST_F(ScreenEffect, FreeingPutsTheOptionsBack)
{
    // Style 0: holds released, options off, option 21 back to its resting values.
    Render();
    GFX_FreeScreenEffect(nullptr, m_data);
    for (const int option : {17, 21, 24})
    {
        EXPECT_FALSE(MDF_IsRenderOptionLocked(option)) << option;
        EXPECT_FALSE(DISP_IsRenderOptionOn(option)) << option;
    }
    EXPECT_EQ(P(21, 0), 1.0f);
    EXPECT_EQ(P(21, 5), 128.0f);
    EXPECT_EQ(P(21, 8), 4.0f);

    // Style 2: option 29's colour and on-state as found.
    DISP_SetRenderOption(29, 1);
    // Distinct values set before the first style 2 render, so the effect finds them and must bring
    // back each one.
    DISP_SetRenderOptionParam(29, 0, 10);
    DISP_SetRenderOptionParam(29, 1, 20);
    DISP_SetRenderOptionParam(29, 2, 30);
    m_data->style = 2;
    m_data->request = 1;
    Render();
    Render();
    // Shows that the effect had overwritten the colour; otherwise the checks after the free would
    // prove nothing.
    EXPECT_NE(P(29, 1), 20.0f);
    GFX_FreeScreenEffect(nullptr, m_data);
    EXPECT_TRUE(DISP_IsRenderOptionOn(29));
    EXPECT_EQ(P(29, 0), 10.0f);
    EXPECT_EQ(P(29, 1), 20.0f);
    EXPECT_EQ(P(29, 2), 30.0f);
    EXPECT_FALSE(DISP_IsRenderOptionOn(5));
}

TEST_F(ScreenEffect, ZonesLeaveAHeldOptionAlone)
{
    Render();
    // Without the lock the zone would be free to blend, so the test stops here if it is not held.
    ASSERT_TRUE(MDF_IsRenderOptionLocked(21));
    DISP_SetRenderOptionParam(21, 3, 7.0f);
    const COL_ZoneOption21 zone{0x7, {1, 2, 3, 4, 5}};
    COL_BlendZoneOption21(&zone, 1.0f);
    EXPECT_EQ(P(21, 3), 7.0f);
}

} // namespace screeneffect_test
