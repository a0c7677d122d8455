// The camera's shakes and the services around them: the extended shake's envelope, who may start a shake,
// both shakes sharing one elapsed time, the plain shake's roll that flips every frame, the zone's pendulum
// request, the post effect's strength and the camera's own sounds.
#include "scripts/camera/camera_shake.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjplace.h"
#include "pc/render/renderoptions.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_sound.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_shake_test
{
// The fixture loads the cinematic under this key and InCinematic finds the placed object by it, so
// both must use the same value.
constexpr std::uint32_t kCinematicKey = 0x5C001030;

// The tests call the camera's shake procedures directly and run no frame after SetUp, so the state
// a test writes into cam stays as written until the procedure under test changes it.
class CameraShakeTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {}, {{.key = kCinematicKey, .model = &Cinematic::kModel}});
        Frames(10);
        cam = AI_InstanceOfObject(camera);
        // Each direct call of an update then advances a shake by 0.1 s, which is what the expected
        // times and amplitudes below count in. It is written after the ten frames because those
        // run the camera's own code.
        Set(cam, Camera::mf_RealFrameTime, 0.1f);
        // The scene's camera has used the free look; the extended shake waits while it does.
        Set(cam, Camera::mb_FreeLookUsed, 0);
    }
    // Starting from 0 makes a call that writes no answer read as a refusal.
    bool Allowed()
    {
        std::int32_t ok = 0;
        Camera::fnb_Shake_Allowed(Ref(camera), &ok);
        return ok != 0;
    }
    // The fixed arguments are a peak roll of 2, a peak amplitude of 100, no forcing, a fade-in of
    // 0.2 s and a fade-out of 0.3 s. The expected values of the envelope test are fractions of
    // these peaks.
    void StartEx(float duration) { Camera::fn_Shake_StartEx(Ref(camera), duration, 2.0f, 100.0f, 0, 0.2f, 0.3f); }
    // The camera in a cinematic: the manager in mode 4 with the cinematic, the fixed camera on track 2.
    void InCinematic(std::int32_t allowShake)
    {
        OBJ_GameObject* cinematic = Placed(kCinematicKey);
        setVar<std::int32_t>(cinematic, "mb_AllowShake", allowShake);
        setVar<std::int32_t>(manager, "mi_RequestedMode", Camera::kModeResume);
        setVar<ObjRef>(manager, "mo_Cinematic", Ref(cinematic));
        // The function of track 2 is written directly from its key, so the camera counts as fixed
        // without a frame that would switch its mode.
        cam->tracks[2].function = ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, Camera::kModeFixedKey));
    }

    AI_Instance* cam = nullptr;
};

// The envelope is the share of the peak at time t: 0.1 / 0.2 gives 0.5 in the fade-in, (1 - 0.85)
// / 0.3 gives 0.5 in the fade-out, and between them it is 1. A fade of 0 means no ramp, so t = 0
// already gives 1 and a time past the duration gives 0. A negative fade-in counts as none too:
// -0.1 / -1 would be 0.1, but 1 is expected.
TEST(CameraShakeEnvelope, RisesHoldsAndFallsWithZeroFadesAtTheirLimits)
{
    const struct
    {
        float t, duration, fadeIn, fadeOut, k;
    } cases[] = {
        {0.1f, 1.0f, 0.2f, 0.3f, 0.5f},   {0.5f, 1.0f, 0.2f, 0.3f, 1.0f}, {0.85f, 1.0f, 0.2f, 0.3f, 0.5f},
        {0.0f, 1.0f, 0.0f, 0.3f, 1.0f},   {0.5f, 1.0f, 0.0f, 0.0f, 1.0f}, {1.2f, 1.0f, 0.2f, 0.0f, 0.0f},
        {-0.1f, 1.0f, -1.0f, 0.3f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.fadeIn << " " << c.fadeOut);
        const float k = Camera::ShakeEnvelope(c.t, c.duration, c.fadeIn, c.fadeOut);
        // A zero fade used as a divisor at t = 0 would be 0 / 0, which is NaN; this check tells
        // that case from a merely wrong value.
        EXPECT_TRUE(std::isfinite(k));
        EXPECT_NEAR(k, c.k, 1e-5f);
    }
}

// Each condition is set alone and removed before the next, so that every refusal has exactly one
// cause. A new condition must be undone in the same way or the later checks prove nothing.
TEST_F(CameraShakeTest, AShakeStartsOnlyWhenNoneRunsNoCutRunsAndNoAlternateShows)
{
    EXPECT_TRUE(Allowed());
    Camera::fn_Shake_StartEx(Ref(camera), 1.0f, 2.0f, 3.0f, 0, 0.5f, 0.25f);
    EXPECT_EQ(Get(cam, Camera::mb_ShakeEx_Running), 1);
    // All the numbers differ from the first start, so a restart would show as a duration of 9
    // instead of 1. The plain shake is tried as well, because a running extended shake must keep
    // it out too.
    Camera::fn_Shake_StartEx(Ref(camera), 9.0f, 9.0f, 9.0f, 1, 9.0f, 9.0f);
    Camera::fn_Shake_Start(Ref(camera), 9.0f, 9.0f, 9.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_Duration), 1.0f) << "forced or not, a running shake is kept";
    EXPECT_EQ(Get(cam, Camera::mb_Shake_Running), 0);
    // No update runs here to end the shake, so its flag is cleared by hand; otherwise it would
    // refuse everything below.
    Set(cam, Camera::mb_ShakeEx_Running, 0);

    Set(cam, Camera::mi_SubMode, Camera::kSubAlternate);
    EXPECT_FALSE(Allowed()) << "an alternate camera";
    Set(cam, Camera::mi_SubMode, Camera::kSubZone);
    Set(cam, Camera::mb_Place_Active, 1);
    EXPECT_FALSE(Allowed()) << "a special cut";
    Set(cam, Camera::mb_Place_Active, 0);
    Set(cam, Camera::mb_AttackShake_Running, 1);
    EXPECT_FALSE(Allowed()) << "the attack shake";
    Set(cam, Camera::mb_AttackShake_Running, 0);

    InCinematic(0);
    EXPECT_FALSE(Allowed()) << "a cinematic that forbids it";
    InCinematic(1);
    // This is the same sub-mode that was refused above in the zone mode; with a cinematic that
    // allows shakes it no longer matters.
    Set(cam, Camera::mi_SubMode, Camera::kSubAlternate);
    EXPECT_TRUE(Allowed()) << "the cinematic decides, whatever the sub-mode";
}

// The extended shake jitters the sight by the envelope; outside the zone mode, with no cinematic allowing
// it, its time still runs out.
TEST_F(CameraShakeTest, TheExtendedShakeFollowsItsEnvelopeAndEndsOnTime)
{
    setVar<std::int32_t>(manager, "mi_RequestedMode", Camera::kModeZone);
    Set(cam, Camera::mv_ShakeEx_SightOffset, MATH_Vector{0.0f, 0.0f, 1.0f});
    StartEx(1.0f);
    // The sight starts exactly along y, so any x after the update can only come from the shake.
    Set(cam, Camera::mv_LastSight, MATH_Vector{0.0f, 1.0f, 0.0f});
    Camera::fn_UpdateShake(Ref(camera));
    // One update puts the time at 0.1 s, half of the 0.2 s fade-in, so the amplitude is 0.5 x 100
    // and the roll below 0.5 x 2.
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_ShakeEx_CurrentAmplitude), 50.0f) << "half the fade-in";
    const MATH_Vector sight = Get(cam, Camera::mv_LastSight);
    EXPECT_NE(sight.x, 0.0f) << "the sight jitters";
    EXPECT_LE(std::fabs(sight.x), 0.5f) << "by at most 0.01 x the amplitude before it is normalised";
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_ShakeEx_CurrentRoll), 1.0f);
    // Eight more updates reach 0.9 s, where (1 - 0.9) / 0.3 leaves a third of the peak. The tenth
    // update, after this loop, reaches the full second and ends the shake.
    for (int frame = 0; frame < 8; ++frame)
    {
        Camera::fn_UpdateShake(Ref(camera));
    }
    EXPECT_NEAR(Get(cam, Camera::mf_ShakeEx_CurrentAmplitude), 100.0f / 3.0f, 1e-3f) << "0.9 s into the fade-out";
    Camera::fn_UpdateShake(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mb_ShakeEx_Running), 0);
    const MATH_Vector offset = Get(cam, Camera::mv_ShakeEx_SightOffset);
    EXPECT_EQ(offset.z, 0.0f) << "the end clears the sight offset";

    setVar<std::int32_t>(manager, "mi_RequestedMode", Camera::kModeResume);
    StartEx(0.25f);
    // Three updates add 0.3 s, which is past the duration of 0.25 s.
    for (int frame = 0; frame < 3; ++frame)
    {
        Camera::fn_UpdateShake(Ref(camera));
    }
    EXPECT_EQ(Get(cam, Camera::mb_ShakeEx_Running), 0);
    EXPECT_EQ(Get(cam, Camera::mf_ShakeEx_CurrentAmplitude), 0.0f) << "it never applied";
}

// Both shakes advance the one elapsed time, so it runs twice as fast; the plain shake's roll flips sign
// every frame and stops when its time is up.
TEST_F(CameraShakeTest, ThePlainShakeRollsBackAndForthOnTheSharedTime)
{
    setVar<std::int32_t>(manager, "mi_RequestedMode", Camera::kModeZone);
    // Both running flags are written directly, since a start is refused while the other shake
    // runs. The duration of 10 s keeps either from ending during the first check.
    Set(cam, Camera::mb_ShakeEx_Running, 1);
    Set(cam, Camera::mf_Shake_Duration, 10.0f);
    Set(cam, Camera::mb_Shake_Running, 1);
    Set(cam, Camera::mf_Shake_Elapsed, 0.0f);
    Set(cam, Camera::mf_Shake_RollAmplitude, 0.1f);
    Set(cam, Camera::mf_Shake_Factor, 1.0f);
    Camera::fn_UpdateShake(Ref(camera));
    Camera::fn_UpdateRollWobble(Ref(camera));
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_Elapsed), 0.2f);

    Set(cam, Camera::mb_ShakeEx_Running, 0);
    // The time stands at 0.2 s, so the two updates in the loop reach 0.3 and 0.4 s and the shake
    // goes on; the third reaches 0.5 s, past 0.45, and ends it.
    Set(cam, Camera::mf_Shake_Duration, 0.45f);
    float previous = Get(cam, Camera::mf_RollSign);
    for (int frame = 0; frame < 2; ++frame)
    {
        Camera::fn_UpdateRollWobble(Ref(camera));
        const float sign = Get(cam, Camera::mf_RollSign);
        EXPECT_EQ(std::fabs(sign), 1.0f);
        // The sign is the opposite of the last one, and a sign of 0, which has no opposite,
        // becomes -1.
        EXPECT_EQ(sign, -previous + (previous == 0.0f ? -1.0f : 0.0f));
        previous = sign;
    }
    EXPECT_EQ(Get(cam, Camera::mb_Shake_Running), 1);
    Camera::fn_UpdateRollWobble(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mb_Shake_Running), 0);
    EXPECT_EQ(Get(cam, Camera::mf_RollSign), previous) << "no roll once the time is up";
}

// The cases depend on their order: each begins with the pattern that the one before left on the
// camera. That is how the second asks for a pattern already running, and why the third and fourth
// still expect it although their zone has none.
TEST_F(CameraShakeTest, AZoneStartsKeepsAndEndsThePendulum)
{
    const ObjRef pattern = Ref(actor);
    const MATH_Vector swing{1.0f, 2.0f, 3.0f};
    const struct
    {
        const char* what;
        std::int32_t effect;
        ObjRef pattern;
        ObjRef after;
        bool restarted;
        int reports;
    } cases[] = {
        {"pendulum with a pattern", 2, pattern, pattern, true, 0},
        {"the running pattern again", 2, pattern, pattern, false, 0},
        {"pendulum without a pattern", 2, kNoObject, pattern, false, 2},
        {"another effect", 1, kNoObject, pattern, false, 0},
        {"the pendulum's end", 3, pattern, kNoObject, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_diagnostics.clear();
        // A swing is planted before each call, so a start or an end shows as its y going from 2 to
        // 0, while a request that changes nothing leaves the 2.
        Set(cam, Camera::mv_Pendulum_A, swing);
        setVar<std::int32_t>(zoneA, "mi_SpecialEffect", c.effect);
        setVar<ObjRef>(zoneA, "mo_PendulumPattern", c.pattern);
        Camera::fn_SetZoneSpecialEffects(Ref(camera), Ref(zoneA));
        EXPECT_EQ(Get(cam, Camera::mo_Pendulum_Pattern), c.after);
        EXPECT_EQ(Get(cam, Camera::mv_Pendulum_A).y, c.restarted ? 0.0f : swing.y);
        EXPECT_EQ(Diagnosed("Camera::fn_SetZoneSpecialEffects : Pendula effect asked but pattern is NULL"), c.reports);
    }
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisZ(actor, &axis);
    // The last case cleared the pattern, so it is set again before the setup takes its axis from
    // the actor's z axis.
    Set(cam, Camera::mo_Pendulum_Pattern, pattern);
    Camera::fn_Pendulum_Setup(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mv_Pendulum_Axis).z, axis.z) << "the pattern's rest";
}

// The flag and the strength are separate: a strength of -1 still turns the option on but is raised
// to 0, and switching off resets the strength to 0 even though 0.7 is passed along.
TEST_F(CameraShakeTest, ThePostEffectTakesNoStrengthBelowZero)
{
    StoredPostEffects effects;
    Camera::fn_PostEffect_Set(Ref(camera), 1, -1.0f);
    EXPECT_EQ(DISP_IsRenderOptionOn(4), 1);
    EXPECT_EQ(DISP_GetRenderOptionParam(4, 0), 0.0f);
    Camera::fn_PostEffect_Set(Ref(camera), 1, 0.7f);
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(4, 0), 0.7f);
    Camera::fn_PostEffect_Set(Ref(camera), 0, 0.7f);
    EXPECT_EQ(DISP_IsRenderOptionOn(4), 0);
    EXPECT_EQ(DISP_GetRenderOptionParam(4, 0), 0.0f);
}

// Sound is off in these tests: a played sound's handle is the glue's -1, "none" is -2.
TEST_F(CameraShakeTest, TheCameraPlaysItsSoundsOnlyWithASourceAndAKnownType)
{
    // The ray caster doubles as the sound source, so without it the first play would fail for the
    // wrong reason. Type 2 then stores a loop handle, which gives the unknown type 5 something to
    // stop.
    ASSERT_NE(Get(cam, Camera::mo_RayCaster), kNoObject);
    Camera::fn_Sound_Play(Ref(camera), 2, -1.0f);
    EXPECT_EQ(Get(cam, Camera::mi_LoopSoundId), -1);
    Camera::fn_Sound_Play(Ref(camera), 5, 1.0f);
    EXPECT_EQ(Get(cam, Camera::mi_LoopSoundId), Camera::kNoLoopSound) << "the loop stopped, nothing played";

    Set(cam, Camera::mo_RayCaster, kNoObject);
    m_diagnostics.clear();
    Camera::fn_Sound_Play(Ref(camera), 1, -1.0f);
    EXPECT_EQ(Get(cam, Camera::mi_LoopSoundId), Camera::kNoLoopSound);
    EXPECT_EQ(Diagnosed("Camera::fn_Sound_Play : No Sound Source Object"), 2);
}

} // namespace camera_shake_test
