// The player's frame update (track 3) and upkeep (track 0) run every frame in the probe room: the records
// of last frame, the idle clock, the carrier, the fall timeout, the services' order, the pushes, the
// still frames, the splash ground, the weapon glow's end, the trap reaction and the hurt reaction that
// follows.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_frameupdate_test
{
constexpr float kFrame = 0.125f; // exact in binary, as the clock's sums are
constexpr auto kCheatProgress = RunOf<std::int32_t>(Talvan::kVars, "mai_CheatProgress");
constexpr auto kCheatPressTime = VarOf<float>(Talvan::kVars, "mf_CheatPressTime");
constexpr auto kHierarchyChecks = VarOf<std::int32_t>(Talvan::kVars, "mi_HierarchyCheckCount");
constexpr std::int32_t kOverAttack = 700; // an attack action the player does not play
constexpr ModelDescription kTrap = OneWordModel("Trap", 0x080013DC, kOwnVariablesFirst + 0x88);

class TalvanFrameTest : public TalvanProbeTest
{
protected:
    TalvanFrameTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&kTrap, &Global::kModel};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        KeyCache<4> keys({{type::Function, Talvan::kUpkeepKey},
                          {type::Function, Talvan::kFrameUpdateKey},
                          {type::Function, Talvan::kGroundMoveKey},
                          {type::Function, Talvan::kHangKey}});
        keys.Refresh();
        m_upkeep = keys.Function(0);
        m_update = keys.Function(1);
        m_ground = keys.Function(2);
        m_hang = keys.Function(3);
        ASSERT_NE(m_upkeep, nullptr);
        ASSERT_NE(m_update, nullptr);
        // The interface object, whose flag the upkeep reads.
        m_global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, m_global);
        List(m_player);
        for (int track = 0; track < AI_kTrackCount; ++track)
        {
            Install(track, nullptr);
        }
        m_kit = std::make_unique<TestActionKit>(m_player);
        RealFrame(4.0f); // past the input delay of the player's start
    }
    void TearDown() override
    {
        m_room->world->reportCount = 0;
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    void Install(int track, AI_Function* function)
    {
        m_instance->tracks[track].function = function;
        m_instance->tracks[track].cursor = function ? AI_Flow_StartCursor(function) : 0;
        m_instance->tracks[track].wait = 0.0f;
    }
    // The track holds the function without running it, as a behaviour the frame update asks about.
    void Asleep(int track, AI_Function* function)
    {
        Install(track, function);
        m_instance->tracks[track].wait = 1000.0f;
    }
    MATH_Vector Speed() const
    {
        MATH_Vector v{};
        AI_Dyn_GetSpeed(m_player, &v);
        return v;
    }

    AI_Function* m_upkeep = nullptr;
    AI_Function* m_update = nullptr;
    AI_Function* m_ground = nullptr;
    AI_Function* m_hang = nullptr;
    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_global = nullptr;
};

TEST_F(TalvanFrameTest, TheFrameUpdateKeepsLastFramesValuesForTheNextFrame)
{
    Install(3, m_update);
    Set(m_instance, Talvan::mf_StickStrength, 0.75f);
    Set(m_instance, Talvan::mv_StickDir, MATH_Vector{0.0f, 1.0f, 0.0f});
    Set(m_instance, Talvan::mf_StickAmount, 0.5f);
    const MATH_Vector speed{1.0f, 2.0f, 0.0f};
    AI_Dyn_SetSpeed(m_player, &speed);
    AI_Act_SetAction(m_player, 9);
    RealFrame(kFrame);
    AI_Act_SetAction(m_player, 10);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CurrentAction), 10);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PrevAction), 9);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PrevStickStrength), 0.75f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_PrevStickDir).y, 1.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PrevStickAmount), 0.5f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_AirLeaveSpeed).y, Speed().y);
}

// The idle clock starts on the first frame the player moves less than 0.05 and keeps that start; a move of
// 0.05 or more stops it.
TEST_F(TalvanFrameTest, TheIdleClockRunsWhileThePlayerMovesLessThanFiveCentimetresAFrame)
{
    Install(3, m_update);
    struct Case
    {
        const char* what;
        float move;
        float idleBefore; // relative to now; 0 for not idle
        bool idle;
        bool keepsStart;
    };
    const Case cases[] = {
        {"a small move starts the clock", 0.04f, 0.0f, true, false},
        {"an idle clock keeps its start", 0.0f, -2.0f, true, true},
        {"exactly 0.05 resets it", 0.05f, -2.0f, false, false},
        {"a larger move resets it", 0.5f, -2.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MATH_Vector start{0.0f, 1.0f, 0.0f};
        Set(m_instance, Talvan::mv_LastPos, start);
        Set(m_instance, Talvan::mf_IdleSince,
            c.idleBefore == 0.0f ? 0.0f : static_cast<float>(AI_Time_GetRealTime()) + c.idleBefore);
        const float stamped = Get(m_instance, Talvan::mf_IdleSince);
        AI_Obj_SetPosition(m_player, {start.x + c.move, start.y, start.z});
        RealFrame(kFrame);
        const float idle = Get(m_instance, Talvan::mf_IdleSince);
        EXPECT_EQ(idle != 0.0f, c.idle);
        if (c.keepsStart)
        {
            EXPECT_FLOAT_EQ(idle, stamped);
        }
        else if (c.idle)
        {
            EXPECT_FLOAT_EQ(idle, static_cast<float>(AI_Time_GetRealTime()));
        }
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_LastPos).x, start.x + c.move);
    }
}

TEST_F(TalvanFrameTest, OnACarrierTheUpdateKeepsItsPositionsOfThisAndLastFrame)
{
    Install(3, m_update);
    OBJ_GameObject* carrier = Actor(kTrap);
    AI_Obj_ChangeExtendedBits(carrier, 0x1, 0);
    AI_Obj_SetPosition(carrier, {0.0f, 0.0f, 1.0f});
    AI_Obj_AttachToFather(m_player, carrier);
    RealFrame(kFrame);
    AI_Obj_SetPosition(carrier, {0.0f, 0.0f, 2.0f});
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_CarrierPos).z, 2.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_CarrierPrevPos).z, 1.0f);

    AI_Obj_ChangeExtendedBits(carrier, 0, 0x1);
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_CarrierPos).z, 0.0f) << "a father that carries nothing";
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_CarrierPrevPos).z, 0.0f);
}

// Falling (action 44 or 433) for 15 s loses the player every frame, and nothing after runs then.
TEST_F(TalvanFrameTest, AfterFifteenSecondsOfFallingThePlayerIsLostEveryFrame)
{
    Install(3, m_update);
    OpenGameMenu();
    for (const std::int32_t action : {44, 433})
    {
        SCOPED_TRACE(action);
        AI_Act_SetAction(m_player, 9);
        RealFrame(kFrame);
        AI_Act_SetAction(m_player, action);
        // An attack that no longer plays is announced over by the frame's closing services.
        Set(m_instance, Talvan::mi_AttackAction, kOverAttack);
        const int pages = GameOverPages();
        RealFrame(14.875f);
        EXPECT_EQ(GameOverPages(), pages) << "short of 15 s";
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), -2);
        Set(m_instance, Talvan::mi_AttackAction, kOverAttack);
        RealFrame(kFrame);
        RealFrame(kFrame);
        EXPECT_EQ(GameOverPages(), pages + 2);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), kOverAttack) << "the frame ends at the loss";
    }
}

TEST_F(TalvanFrameTest, TheFrameUpdateRunsItsClosingServices)
{
    Install(3, m_update);
    setVar<std::int32_t>(m_player, "mi_Life", 10);
    Set(m_instance, Talvan::mi_AttackAction, kOverAttack);
    Talvan::fn_SetFreeZone(m_ref, 1);
    Enemies_FightManager::fn_FreeZone_SetLifetime(m_freeZones, 0, 5.0f);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_AttackAction), -2) << "the attack that ended is announced";
    const std::vector<FreeZoneEntry> zones = LiveFreeZones(m_freeZones);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_FLOAT_EQ(zones[0].lifetime, 0.2f) << "the player's free zone moved with it";
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_CommLife"), 1) << "the life answer is refreshed";
}

// A push adds the strength times the push (per second while animation player 0 plays) on the four behaviours
// that take it; on any other, or with the input locked, the speed stays.
TEST_F(TalvanFrameTest, APushMovesThePlayerOnlyOnTheBehavioursThatTakeIt)
{
    struct Case
    {
        const char* what;
        bool ground; // track 2 runs the ground behaviour, else the hang
        std::int32_t inputOn;
        float addedX;
    };
    const Case cases[] = {
        {"on the ground", true, 1, 2.0f},
        {"while hanging", false, 1, 0.0f},
        {"with the input locked", true, 0, 0.0f},
    };
    Install(3, m_update);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Asleep(2, c.ground ? m_ground : m_hang);
        Set(m_instance, Talvan::mb_InputOn, c.inputOn);
        Set(m_instance, Talvan::mi_PushMode, 1);
        Set(m_instance, Talvan::mv_PushVector, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mf_PushStrength, 2.0f);
        const MATH_Vector zero{};
        AI_Dyn_SetSpeed(m_player, &zero);
        RealFrame(kFrame);
        EXPECT_FLOAT_EQ(Speed().x, c.addedX);
    }
}

TEST_F(TalvanFrameTest, TheUpkeepRunsTheLaterPartsProceduresByTheirConditions)
{
    struct Case
    {
        const char* what;
        std::int32_t flag;
        std::int32_t int3124;
        std::int32_t life;
        bool cheatsRead; // a cheat entry paused too long starts again
        bool timePowers; // the running time power's ramp moved on
    };
    const Case cases[] = {
        {"all of them", 0, 0, 100, true, true},
        {"the interface object's flag holds back B, 3124 C and no life the time powers", 1, 1, 0, false, false},
    };
    Install(0, m_upkeep);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(m_global), Global::mb_Flag, c.flag);
        Set(m_instance, Talvan::mi_Int3124, c.int3124);
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mi_Int5160, 7);
        // The input reading's stick angles take the camera's sight, none here, even with the stick released.
        Set(m_instance, Talvan::mv_CameraSight, MATH_Vector{1.0f, 2.0f, 3.0f});
        Set(m_instance, Talvan::mb_TimePowerOn, 1);
        Set(m_instance, Talvan::mf_TimePowerDuration, 10.0f);
        Set(m_instance, Talvan::mf_TimePowerElapsed, 0.0f);
        SetAt(m_instance, kCheatProgress, 0, 3);
        Set(m_instance, kCheatPressTime, 0.0f);
        const std::int32_t checks = Get(m_instance, kHierarchyChecks);
        RealFrame(kFrame);
        EXPECT_EQ(GetAt(m_instance, kCheatProgress, 0), c.cheatsRead ? 0 : 3);
        EXPECT_EQ(Get(m_instance, kHierarchyChecks), checks + 1) << "the hierarchy check runs every frame";
        EXPECT_EQ(Get(m_instance, Talvan::mf_TimePowerElapsed) > 0.0f, c.timePowers);
        EXPECT_EQ(Get(m_instance, Talvan::mv_CameraSight).y, 0.0f) << "the stick angles were read";
        EXPECT_EQ(Get(m_instance, Talvan::mi_Int5160), 0);
    }
}

// Track 2's stand-in: what the behaviour sees of the stick when it runs.
float g_stickSeen = -1.0f;
int SeeStick()
{
    g_stickSeen = Get(AI_InstanceOfObject(AI_CurObject), Talvan::mf_StickStrength);
    return 1000;
}

TEST_F(TalvanFrameTest, TheUpkeepReadsThePadBeforeTheBehaviourRuns)
{
    Install(0, m_upkeep);
    Install(2, Compiled(SeeStick));
    InputFrame pushed;
    pushed.move[1] = -0.5f;
    PlayInput({pushed, InputFrame{}});
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(g_stickSeen, 0.5f) << "this frame's stick";
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(g_stickSeen, 0.0f) << "released";
}

TEST_F(TalvanFrameTest, TheUpkeepCountsStillFramesAndMarksSplashGround)
{
    Install(0, m_upkeep);
    Set(m_instance, Talvan::mv_LastPos, MATH_Vector{0.005f, 0.0f, 0.0f});
    Set(m_instance, Talvan::mi_StillFrames, 3);
    Report(0x40, 53);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_StillFrames), 4);
    EXPECT_EQ(Get(m_instance, Talvan::mb_MoveSetSpecial), 1);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_EventStampTime), static_cast<float>(AI_Time_GetRealTime()));

    m_room->world->reportCount = 0;
    Report(0x40, 4);
    Set(m_instance, Talvan::mv_LastPos, MATH_Vector{0.02f, 0.0f, 0.0f});
    const float left = Get(m_instance, Talvan::mf_EventStampTime);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_StillFrames), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mb_MoveSetSpecial), 0);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_EventStampTime), left) << "the time it was left";
}

TEST_F(TalvanFrameTest, TheWeaponGlowEndsOnceItsTimerRunsOut)
{
    Install(0, m_upkeep);
    Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Plain()));
    const auto glowing = [&] { return Get(m_instance, Talvan::mi_SecondWeaponFxFlags); };
    Set(m_instance, Talvan::mi_SecondWeaponFxFlags, 0x3);
    RealFrame(kFrame);
    EXPECT_EQ(glowing(), 0x3) << "a timer never started";
    AI_Time_StartRealTimer(11, 0.25f);
    RealFrame(kFrame);
    EXPECT_EQ(glowing(), 0x3) << "time left";
    RealFrame(0.25f);
    EXPECT_EQ(glowing(), 0x2) << "the timer's reason ends, the other holds the glow";
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(11), -10.0f) << "stopped";
    Set(m_instance, Talvan::mi_SecondWeaponFxFlags, 0x3);
    RealFrame(kFrame);
    EXPECT_EQ(glowing(), 0x3);
}

// A trap object pushes along its X axis away from the player's side; a material-15 wall wins with its point
// and normal; without either nothing is applied. The hit is the player's own plain hurt, a repeated one (10
// of life), whose reaction faces against the push, or along it when it comes from behind. The hit flag is
// set every frame.
TEST_F(TalvanFrameTest, TouchingATrapHurtsThePlayerWithTheWallFirst)
{
    OBJ_GameObject* trap = Actor(kTrap);
    AI_Obj_SetPosition(trap, {2.0f, 0.0f, 0.0f});
    struct Case
    {
        const char* what;
        bool object;
        bool wall;
        bool hit;
        MATH_Vector push;
    };
    const Case cases[] = {
        {"the trap object", true, false, true, {-1.0f, 0.0f, 0.0f}},
        {"a trap wall", false, true, true, {0.0f, -1.0f, 0.0f}},
        {"both: the wall", true, true, true, {0.0f, -1.0f, 0.0f}},
        {"neither", false, false, false, {}},
    };
    Install(0, m_upkeep);
    Set(m_instance, Talvan::mb_InputOn, 1);
    setVar<std::int32_t>(m_player, "mi_HangAction144", 144); // the low hang set, as a hang type gives it
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_room->world->reportCount = 0;
        if (c.object)
        {
            Report(0x100000, 0, trap).point = {1.0f, 0.0f, 0.5f};
        }
        if (c.wall)
        {
            COL_Report& r = Report(0x80, 15);
            r.point = {0.0f, 1.0f, 0.5f};
            r.normal = {0.0f, -1.0f, 0.0f};
        }
        AI_Dyn_SetFlags(m_player, 0, 0x800000);
        Talvan::fn_SetState(m_ref, 3);
        Set(m_instance, Talvan::mi_Life, 100);
        Set(m_instance, Talvan::mi_SubState, 300);
        AI_Time_StopTimer(21);
        AI_Time_StopTimer(37);
        const MATH_Vector sight = Sight();
        Install(2, nullptr);
        RealFrame(kFrame);
        EXPECT_NE(AI_Dyn_SetFlags(m_player, 0, 0) & 0x800000, 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.hit ? 90 : 100);
        if (!c.hit)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 300);
            continue;
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 19);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1900);
        const bool behind = sight.x * c.push.x + sight.y * c.push.y + sight.z * c.push.z >= 0.0f;
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0) & 0xFFFF, behind ? 423 : 419);
        const MATH_Vector facing = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
        const float along = behind ? 1.0f : -1.0f;
        EXPECT_NEAR(facing.x, along * c.push.x, 1e-5f);
        EXPECT_NEAR(facing.y, along * c.push.y, 1e-5f);
    }
}

// The hurt reaction on track 2 holds while timer 38 runs and until its action ends (439 not), then goes on
// foot on ground close below or falls without a floor report; 439 hands over with its own transitions.
TEST_F(TalvanFrameTest, TheHurtReactionPlaysThroughThenGoesOnFootOrFalls)
{
    KeyCache<1> keys({{type::Function, Talvan::kHurtReactionKey}});
    keys.Refresh();
    AI_Function* reaction = keys.Function(0);
    ASSERT_NE(reaction, nullptr);
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    struct Case
    {
        const char* what;
        std::int32_t action;
        bool held;
        bool ended;
        bool floor;
        std::int32_t state;
    };
    const Case cases[] = {
        {"held by timer 38", 419, true, true, true, 19},
        {"the action still playing", 419, false, false, true, 19},
        {"ended on the ground", 419, false, true, true, Talvan::state::Ground},
        {"ended without a floor", 419, false, true, false, Talvan::state::Air},
        {"439 at once", 439, false, false, true, Talvan::state::Ground},
        {"439 without a floor", 439, false, false, false, Talvan::state::Air},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Talvan::fn_SetState(m_ref, 19);
        Talvan::fn_SetPlayerState(m_ref, 1900);
        Talvan::fn_SetAction(m_ref, c.action);
        if (c.ended)
        {
            m_kit->EndAction();
        }
        else
        {
            m_kit->Play({{0, 0}}, 0, 0); // a looping item: it plays on
            Set(m_instance, Talvan::mi_CurrentAction, c.action);
        }
        AI_Time_StopTimer(38);
        if (c.held)
        {
            AI_Time_StartRealTimer(38, 1.0f);
        }
        m_room->world->reportCount = 0;
        if (c.floor)
        {
            Report(0x40).point = {0.0f, 0.0f, 0.0f};
        }
        Install(2, reaction);
        RealFrame(kFrame);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.state);
    }
}

} // namespace talvan_frameupdate_test
