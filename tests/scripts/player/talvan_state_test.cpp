// The player's state bookkeeping and single-value procedures, and the input gate its behaviours ask.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace talvan_state_test
{
// Two tests below start timer 37 and one slows time to a tenth. Both are global to the engine's
// time natives rather than fields of the player, so TearDown undoes them; otherwise a later test
// could begin with its input locked or its clock slowed.
class TalvanStateTest : public TalvanTest
{
protected:
    void SetUp() override { TalvanTest::SetUp(); }
    void TearDown() override
    {
        // Timer 37 is the input lock: while it runs, fnb_IsFree and the input gate answer 0.
        AI_Time_StopTimer(37);
        AI_Time_SetTimeScale(1.0f);
        ScriptTest::TearDown();
    }
};

// The step asked for is 1000 in each row, so the outcome depends on the step the player was in
// before. Coming from 1041 touches nothing; coming from 1000 moves the weapon state to 1050, and
// the flags and hits are cleared only if that state was 1004.
TEST_F(TalvanStateTest, LeavingStepThousandSwitchesTheWeaponsOff)
{
    const struct
    {
        const char* name;
        std::int32_t from;
        std::int32_t weaponState;
        // Kept apart from weaponStateAfter because the last row changes the state (1001 to 1050)
        // without clearing anything.
        bool cleaned;
        std::int32_t weaponStateAfter;
    } cases[] = {
        {"from another step", 1041, 1004, false, 1004},
        {"from 1000 with the weapons active", 1000, 1004, true, 1050},
        {"from 1000 with the weapons idle", 1000, 1001, false, 1050},
    };
    OBJ_GameObject* collider = Plain();
    SetAt(m_instance, Talvan::mao_WeaponColliders, 0, RefOf(collider));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (std::int64_t i = 0; i < 3; ++i)
        {
            // Set again for each row, since the second row clears the flags and the third expects
            // to find them still at 1.
            SetAt(m_instance, Talvan::mai_WeaponActive, i, 1);
        }
        std::int32_t added = 0;
        // The list is emptied before the one hit is added, because the first row leaves its hit
        // behind. Each row thus starts at a count of exactly 1, which either stays or drops to 0.
        Talvan::fn_ClearWeaponHitList(m_ref);
        Talvan::fn_AddWeaponHit(m_ref, &added, m_ref, 0);
        setVar<std::int32_t>(m_player, "mi_SubState", c.from);
        setVar<std::int32_t>(m_player, "mi_WeaponState", c.weaponState);
        Talvan::fn_SetPlayerState(m_ref, 1000);
        for (std::int64_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_WeaponActive, i), c.cleaned ? 0 : 1) << "every weapon off";
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_HitCount), c.cleaned ? 0 : 1) << "with its collision";
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_WeaponState"), c.weaponStateAfter);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_SubState"), 1000);
    }
}

// A positive duration starts the ramp: it writes level, hold and fade, sets the ramp time to 0 and
// leaves mf_FightZoneTime alone. A zero or negative duration writes none of these and sets
// mf_FightZoneTime to 0 instead. The fade follows the short flag, 0.1 with it and 0.4 without. The
// level lands in mf_GroundProbeTime, a field shared with other code.
TEST_F(TalvanStateTest, TheEffectRampWritesItsOwnBytesAndTheSharedLevel)
{
    const struct
    {
        float duration;
        std::int32_t isShort;
        float level;
        float hold;
        float fade;
        bool started;
    } cases[] = {
        {0.05f, 1, 1.0f, 0.0f, 0.1f, true},     {0.025f, 0, 0.75f, 0.0f, 0.4f, true},
        {0.3f, 0, 1.0f, 0.05f, 0.4f, true},     {0.0f, 1, -7.0f, -7.0f, -7.0f, false},
        {-1.0f, 0, -7.0f, -7.0f, -7.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.duration);
        for (const char* name : {"mf_GroundProbeTime", "mf_FxRampHold", "mf_FxRampFade", "mf_FxRampTime"})
        {
            // No row expects -7 from a started ramp, so a field that still reads -7 was not
            // written.
            setVar<float>(m_player, name, -7.0f);
        }
        setVar<float>(m_player, "mf_FightZoneTime", 3.0f);
        // The slots the ramp's first bytes would have overwritten.
        setVar<std::int32_t>(m_player, "mi_GrabQuarter", 2);
        setVar<std::int32_t>(m_player, "mi_AttackSector", 3);
        Talvan::fn_StartFxRamp(m_ref, c.duration, c.isShort);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_GroundProbeTime"), c.level);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_FxRampHold"), c.hold);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_FxRampFade"), c.fade);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_FxRampTime"), c.started ? 0.0f : -7.0f);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_FightZoneTime"), c.started ? 3.0f : 0.0f);
        // The flag is not reset between rows, so in a row that starts nothing it still holds an
        // earlier row's value and says nothing about this call.
        if (c.started)
        {
            EXPECT_EQ(var<std::int32_t>(m_player, "mb_FxRampShort"), c.isShort);
        }
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), 2);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_AttackSector"), 3);
    }
}

// An all-zero vector counts as not given, for the position and the direction alike. The world's
// origin therefore can't be used as a target position.
TEST_F(TalvanStateTest, TeleportAndFacePlacesAndTurnsOnlyWhatIsGiven)
{
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    // The first vector is the sight and the second the up axis, whatever the order in the
    // function's name: the sight read back below has y = -1.
    AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    const auto position = [&]
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(m_player, &p);
        return p;
    };
    const auto sight = [&]
    {
        MATH_Vector s{};
        AI_Obj_GetSight(m_player, &s);
        return s;
    };
    // With neither argument given the call still returns the player's reference, but position,
    // sight and turn target stay as they were.
    EXPECT_EQ(Talvan::fn_TeleportAndFace(m_ref, {}, {}), m_ref);
    EXPECT_FLOAT_EQ(position().x, 1.0f);
    EXPECT_NEAR(sight().y, -1.0f, 1e-5f);
    EXPECT_EQ(var<MATH_Vector>(m_player, "mv_TurnTarget").x, 0.0f);
    // A vertical direction has no flat sight: the player is placed and keeps facing his way.
    Talvan::fn_TeleportAndFace(m_ref, {4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, 2.0f});
    EXPECT_FLOAT_EQ(position().x, 4.0f);
    EXPECT_NEAR(sight().y, -1.0f, 1e-5f);
    // The direction loses its z and is brought to length 1: (3, 0, 1) becomes (1, 0, 0). It goes
    // into both the turn start and the turn target, so no turn is left to play out. The position
    // is not given, so x stays at 4 from the call before.
    Talvan::fn_TeleportAndFace(m_ref, {}, {3.0f, 0.0f, 1.0f});
    EXPECT_NEAR(sight().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_TurnTarget").x, 1.0f);
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_TurnStart").x, 1.0f);
    EXPECT_FLOAT_EQ(position().x, 4.0f);
}

// State 3 turns the player, answers 1 and sets the movement to 0. State 10 turns him too, but
// answers 0 and keeps the movement at 2. State 7 does neither.
TEST_F(TalvanStateTest, FacingInWaitTurnsInGroundAndFightButOnlyWaitsOnTheGround)
{
    for (std::int32_t state : {3, 10, 7})
    {
        SCOPED_TRACE(state);
        AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        setVar<std::int32_t>(m_player, "mi_State", state);
        setVar<std::int32_t>(m_player, "mi_Movement", 2);
        // The y of 2 makes the rewrite to 0 visible. It is expected in state 7 as well, so the
        // stick is read even when no turn follows.
        setVar<MATH_Vector>(m_player, "mv_CameraSight", MATH_Vector{1.0f, 2.0f, 3.0f});
        std::int32_t out = -1;
        // (0, 2, 0.5) flattens to +y, the exact opposite of the starting sight, so a turn shows as
        // y going from -1 to 1.
        Talvan::fn_FaceDirectionInWait(m_ref, &out, {0.0f, 2.0f, 0.5f});
        MATH_Vector s{};
        AI_Obj_GetSight(m_player, &s);
        EXPECT_NEAR(s.y, state == 7 ? -1.0f : 1.0f, 1e-5f);
        EXPECT_EQ(out, state == 3);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_Movement"), state == 3 ? 0 : 2);
        EXPECT_EQ(var<MATH_Vector>(m_player, "mv_CameraSight").y, 0.0f) << "the stick angle was read";
    }
    // Straight up: no turn, and the turn starts from the direction itself rather than an older one.
    setVar<std::int32_t>(m_player, "mi_State", 3);
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // A leftover from an earlier turn. It has to be replaced by the vertical direction itself, z
    // included, although the player does not turn.
    setVar<MATH_Vector>(m_player, "mv_TurnStart", {5.0f, 5.0f, 5.0f});
    std::int32_t out = -1;
    Talvan::fn_FaceDirectionInWait(m_ref, &out, {0.0f, 0.0f, 1.0f});
    MATH_Vector s{};
    AI_Obj_GetSight(m_player, &s);
    EXPECT_NEAR(s.y, 1.0f, 1e-5f);
    const MATH_Vector start = var<MATH_Vector>(m_player, "mv_TurnStart");
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(start.y, 0.0f);
    EXPECT_EQ(start.z, 1.0f);
    EXPECT_EQ(var<MATH_Vector>(m_player, "mv_TurnTarget").z, 1.0f);
}

TEST_F(TalvanStateTest, FreeOnlyWithInputAndOutsideTheExcludedActionsStatesAndSteps)
{
    // The loop actions get values that differ from the action the player reads as; a match with
    // one of them would already make him not free.
    setVar<std::int32_t>(m_player, "mi_LoopActionA", 500);
    setVar<std::int32_t>(m_player, "mi_LoopActionB", 501);
    setVar<std::int32_t>(m_player, "mi_LoopActionC", 502);
    setVar<std::int32_t>(m_player, "mi_State", 3);
    setVar<std::int32_t>(m_player, "mi_SubState", 1031);
    std::int32_t out = -1;
    Talvan::fnb_IsFree(m_ref, &out);
    EXPECT_EQ(out, 1) << "standing free";
    struct Case
    {
        const char* variable;
        std::int32_t value;
    };
    const Case cases[] = {
        {"mi_State", 4},       {"mi_State", 5},       {"mi_State", 18},      {"mi_State", 19},  {"mi_State", 21},
        {"mi_SubState", 1034}, {"mi_SubState", 1074}, {"mi_SubState", 1118}, {"mb_InputOn", 0},
    };
    // Each row changes one variable of a player known to be free and puts it back afterwards, so a
    // 0 can come only from that variable.
    for (const Case& c : cases)
    {
        const std::int32_t before = var<std::int32_t>(m_player, c.variable);
        setVar<std::int32_t>(m_player, c.variable, c.value);
        Talvan::fnb_IsFree(m_ref, &out);
        EXPECT_EQ(out, 0) << c.variable << ' ' << c.value;
        setVar<std::int32_t>(m_player, c.variable, before);
    }
    // The player has no action kit, so its action reads as none: each loop action set to it excludes it.
    const std::int32_t action = AI_Act_GetAction(m_player);
    for (const char* loop : {"mi_LoopActionA", "mi_LoopActionB", "mi_LoopActionC"})
    {
        const std::int32_t before = var<std::int32_t>(m_player, loop);
        setVar<std::int32_t>(m_player, loop, action);
        Talvan::fnb_IsFree(m_ref, &out);
        EXPECT_EQ(out, 0) << loop;
        setVar<std::int32_t>(m_player, loop, before);
    }
    // Confirms that the restored values make the player free again, which leaves the timer as the
    // sole cause of the 0 that follows.
    Talvan::fnb_IsFree(m_ref, &out);
    EXPECT_EQ(out, 1);
    AI_Time_StartRealTimer(37, 0.3f);
    Talvan::fnb_IsFree(m_ref, &out);
    EXPECT_EQ(out, 0) << "input lock running";
}

// The answer is 1 only with life above 0, outside states 4 and 21 and with an action other than
// 44. So {3, 44, 10} gives 0 despite a life of 10, and a negative life counts as dead just as 0
// does.
TEST_F(TalvanStateTest, AliveInFreeModeReadsTheLife)
{
    const struct
    {
        std::int32_t state;
        std::int32_t action;
        std::int32_t life;
        std::int32_t alive;
    } cases[] = {{3, 1, 10, 1}, {3, 1, 0, 0}, {4, 1, 10, 0}, {21, 1, 10, 0}, {3, 44, 10, 0}, {7, 2, -3, 0}};
    for (const auto& c : cases)
    {
        setVar<std::int32_t>(m_player, "mi_State", c.state);
        setVar<std::int32_t>(m_player, "mi_CurrentAction", c.action);
        setVar<std::int32_t>(m_player, "mi_Life", c.life);
        std::int32_t out = -1;
        Talvan::fnb_IsAliveInFreeMode(m_ref, &out);
        EXPECT_EQ(out, c.alive) << c.state << ' ' << c.action << ' ' << c.life;
    }
}

// The last argument defers the change. With 1 the recorder is left running; with 0, forbidding
// clears mb_RewindEnded and stops the recorder within the call.
TEST_F(TalvanStateTest, RewindRecordingSwitchesUpdateUnlessDeferred)
{
    VCR_Recorder recorder{};
    VCR_Init(&recorder);
    // The global points at a local of this test, so it has to be set back to null before the
    // recorder is destroyed and goes out of scope.
    ENG_Recorder = &recorder;
    recorder.state = VCR_STATE_RECORDING; // a recorder without entries would not start
    EXPECT_EQ(AI_Vcr_IsRecording(), 1);
    Talvan::fn_AllowRewindRecording(m_ref, 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_RewindEnded"), 1);
    Talvan::fn_ForbidRewindRecording(m_ref, 1);
    EXPECT_EQ(AI_Vcr_IsRecording(), 1) << "deferred: the recorder is left as it is";
    Talvan::fn_ForbidRewindRecording(m_ref, 0);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_RewindEnded"), 0);
    EXPECT_EQ(AI_Vcr_IsRecording(), 0) << "forbidden at once: the recorder stops";
    ENG_Recorder = nullptr;
    VCR_Destroy(&recorder);
}

TEST_F(TalvanStateTest, LinkedObjectsResolveOncePerGeneration)
{
    // Starts as something other than kNoObject, so that the expected result can come only from the
    // procedure writing it.
    ObjRef figure = 7;
    ObjRef partner = 7;
    Talvan::fno_GetLinkedFigure(m_ref, &figure);
    Talvan::fno_GetLinkedPartner(m_ref, &partner);
    EXPECT_EQ(figure, kNoObject) << "a key the archive lacks gives no object";
    EXPECT_EQ(partner, kNoObject);
    // Taken after the first lookups. The repeat must add no fill, which means a failed lookup is
    // remembered as well and not tried again on each call.
    const std::uint64_t fills = KeyFillCount();
    Talvan::fno_GetLinkedFigure(m_ref, &figure);
    Talvan::fno_GetLinkedPartner(m_ref, &partner);
    EXPECT_EQ(KeyFillCount(), fills);
}

// Several procedures use a variable whose name doesn't match their own: fn_SetGrabPoint writes
// mv_AnchorPoint, fn_StampActionTime writes mf_ArmedMoveStart, and fni_GetInt1924 gives the 9 put
// in mi_StrandSwingLevel. Renaming or moving one side needs a look at the other.
TEST_F(TalvanStateTest, SingleValues)
{
    setVar<std::int32_t>(m_player, "mb_InitDone", 1);
    setVar<std::int32_t>(m_player, "mi_CurrentAction", 74);
    setVar<std::int32_t>(m_player, "mb_MoveSetSpecial", 1);
    setVar<std::int32_t>(m_player, "mi_StrandSwingLevel", 9);
    std::int32_t out = -1;
    // The value comes back twice, as the return value and through the out pointer, and both are
    // checked.
    EXPECT_EQ(Talvan::fnb_IsInitialised(m_ref, &out), 1);
    EXPECT_EQ(out, 1);
    Talvan::fnb_ActionDiffersFrom74(m_ref, &out);
    EXPECT_EQ(out, 0);
    Talvan::fnb_IsOnSplashGround(m_ref, &out);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Talvan::fni_GetInt1924(m_ref, &out), 9);
    Talvan::fn_SetGrabPoint(m_ref, {1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_AnchorPoint").z, 3.0f);
    TIM_Clock.realTimeSeconds = 42.0f;
    Talvan::fn_StampActionTime(m_ref);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_ArmedMoveStart"), AI_Time_GetRealTime());
    Talvan::fnb_IsOnCarrier(m_ref, &out);
    EXPECT_EQ(out, 0) << "no father";
    // The channel positions fall back on the player's own.
    AI_Obj_SetPosition(m_player, {5.0f, 6.0f, 7.0f});
    MATH_Vector at{};
    Talvan::fnv_GetChannel1Pos(m_ref, &at);
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    OBJ_GameObject* pelvis = Plain();
    AI_Obj_SetPosition(pelvis, {8.0f, 0.0f, 0.0f});
    // Once the pelvis object is set, channel 3 reports its position (x = 8) and no longer the
    // player's own (x = 5).
    setVar<std::uint32_t>(m_player, "mo_PelvisObject", RefOf(pelvis));
    Talvan::fnv_GetChannel3Pos(m_ref, &at);
    EXPECT_FLOAT_EQ(at.x, 8.0f);
}

// Track 2's function in the lock release test.
int Idle()
{
    return 1000;
}

TEST_F(TalvanStateTest, TheLockIsReleasedOnceTrackTwoRunsTheLockedBehaviour)
{
    // Both wrap the same Idle, so the two differ only as AI_Function objects. The lock must
    // therefore compare the function pointer and not what the function does.
    AI_Function* locked = Compiled(Idle);
    AI_Function* other = Compiled(Idle);
    AI_Instance* instance = AI_InstanceOfObject(m_player);
    Talvan::fn_ForceBehaviour(m_ref, locked);
    // The track is switched by hand, so the test decides what runs on it without the scheduler
    // taking part.
    instance->tracks[2].function = other;
    Talvan::fn_UpdateBehaviourLock(m_ref);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_BehaviourLock"), 1) << "another behaviour runs";
    instance->tracks[2].function = locked;
    Talvan::fn_UpdateBehaviourLock(m_ref);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_BehaviourLock"), 0);
}

TEST_F(TalvanStateTest, TheInputGateAnswersNothingWhileTheLockTimerRuns)
{
    // The two clocks are set far apart so that using the wrong one shows. The stamps of 49.95 are
    // 0.05 s old on the real clock, but against a game time of 5 the age would be -44.95, which
    // would pass even the 0.01 s window below.
    TIM_Clock.realTimeSeconds = 50.0f;
    TIM_Clock.gameTimeSeconds = 5.0f;
    setVar<std::int32_t>(m_player, "mi_StickQuadrant", 3);
    setVar<std::int32_t>(m_player, "mi_StickWorldQuadrant", 1);
    setVar<std::int32_t>(m_player, "mi_LastStickQuadrant", 3);
    setVar<float>(m_player, "mf_StickQuadrantTime", 49.95f);
    // The press times are an array of 4-byte floats, so 2 * 4 is the byte offset of button 2.
    Set(AI_InstanceOfObject(m_player), Var<float>{Offset(m_player, "maf_ButtonPressTime") + 2 * 4}, 49.95f);
    const auto answers = [&]
    {
        // Starting from -1 shows up a procedure that returns without writing its answer.
        std::vector<std::int32_t> out(8, -1);
        Talvan::fn_IsInputAllowed(m_ref, &out[0]);
        Talvan::fn_IsStickQuadrant(m_ref, &out[1], 3);
        Talvan::fn_IsStickQuadrant(m_ref, &out[2], 5);
        Talvan::fn_IsStickQuadrant(m_ref, &out[3], 0);
        Talvan::fn_IsStickWorldQuadrant(m_ref, &out[4], 5);
        Talvan::fn_IsStickQuadrantEnteredWithin(m_ref, &out[5], 0.1f, 3);
        Talvan::fn_WasButtonPressedWithin(m_ref, &out[6], 0, 2, 0.1f);
        // Button 4 is given no press time. The window of 100 s is wider than the 50 s on the
        // clock, so an unset stamp of 0 would look recent if only the age were compared.
        Talvan::fn_WasButtonPressedWithin(m_ref, &out[7], 0, 4, 100.0f);
        return out;
    };
    // At a tenth of the speed: 0.05 real seconds ago is within a 0.1-s window and outside a 0.01-s one,
    // however little the game clock moved.
    AI_Time_SetTimeScale(0.1f);
    // In the order of the calls: input allowed, quadrant 3 matches, 5 matches any held quadrant, 0
    // (released) does not match, the world quadrant matches 5, quadrant entry and button 2 are
    // recent, button 4 is not.
    EXPECT_EQ(answers(), (std::vector<std::int32_t>{1, 1, 1, 0, 1, 1, 1, 0}));
    std::int32_t within = -1;
    Talvan::fn_WasButtonPressedWithin(m_ref, &within, 0, 2, 0.01f);
    EXPECT_EQ(within, 0);
    Talvan::fn_IsStickQuadrantEnteredWithin(m_ref, &within, 0.01f, 3);
    EXPECT_EQ(within, 0);
    AI_Time_StartRealTimer(37, 0.3f);
    // A closed gate writes 0 for each question and does not leave the out value as it was.
    EXPECT_EQ(answers(), std::vector<std::int32_t>(8, 0));
    AI_Time_StopTimer(37);
    EXPECT_EQ(answers()[0], 1);
    setVar<std::int32_t>(m_player, "mi_StickQuadrant", 0);
    EXPECT_EQ(answers()[2], 0) << "any quadrant but released";
    EXPECT_EQ(answers()[3], 1);
    // Switching the input off closes the gate just as the timer does. Even the question for a
    // released stick, answered 1 a moment ago, now gives 0, so a caller can't read that 0 as a
    // stick being held.
    setVar<std::int32_t>(m_player, "mb_InputOn", 0);
    EXPECT_EQ(answers(), std::vector<std::int32_t>(8, 0));
}

} // namespace talvan_state_test
