// The end of a fall in the probe room: the landing by strength at its three thresholds, the roll with the
// stick forward, the turn that asks for movement 0, the landing after a jump and its behaviour (the impact,
// the buffered request), the landings of the air attacks, and the push-back's rebound from a wall and its
// landing once its half second is over.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_land.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace scripts;

namespace talvan_land_test
{
// Seconds in one test frame, exact in binary. It is a quarter of the push-back's half second, so a
// single frame leaves timer 13 running.
constexpr float kFrame = 0.125f;

// Puts a living player in state Air above a floor, with a test action kit that decides which
// action item is playing. Tests either call the landing functions directly or place a behaviour on
// track 2 and let RealFrame run it, then read state, step and action.
class TalvanLandTest : public TalvanProbeTest
{
protected:
    TalvanLandTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        // The base SetUp comes first: the list entry and the kit below both need m_player.
        TalvanProbeTest::SetUp();
        List(m_player);
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction();
        // The top of the floor is at z = 0, the height at which the impact test places the player.
        AddFloor({-3.0f, -3.0f, -1.0f}, {3.0f, 3.0f, 0.0f});
        RealFrame(4.0f); // past the input delay of the player's start
        Set(m_instance, Talvan::mi_Life, 100);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mb_InputOn, 1);
        Talvan::fn_SetState(m_ref, Talvan::state::Air);
    }
    // Undoes SetUp in reverse: the reports are dropped while the room still exists, and the kit
    // goes before the base fixture it was built on.
    void TearDown() override
    {
        m_room->world->reportCount = 0;
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // Looks the function up through a one-entry cache; Refresh has to run before index 0 is read.
    // Tests assert that the result is not null before they rely on it.
    static AI_Function* Function(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    // Track 2 runs the function from the next frame on; the other tracks run nothing.
    void OnTrack2(AI_Function* function)
    {
        for (AI_Track& track : m_instance->tracks)
        {
            track = {};
        }
        m_instance->tracks[2].function = function;
        // The cursor is made from the same function, so the track begins at its start.
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(function);
    }
    // The action is current, playing the item of the test's items (a looping one when none is given).
    void Playing(std::int32_t action, std::uint8_t item = 0, std::uint8_t items = 1)
    {
        // Builds as many plain items as asked, with zero flags, and stands at the given index:
        // Playing(486, 1, 2) is action 486 in the second of its two items.
        Talvan::fn_SetAction(m_ref, action);
        m_kit->Play(std::vector<std::pair<std::uint8_t, std::uint16_t>>(items, {0, 0}), item, 0);
        // The player's own record of the current action is written by hand, since a test may call
        // a landing function before a frame could update it.
        Set(m_instance, Talvan::mi_CurrentAction, action);
    }
    // A press is just its time, so of two buttons the one with the later time was pressed last.
    // Nothing has to be released.
    void Press(std::int32_t button) { SetAt(m_instance, Talvan::maf_ButtonPressTime, button, Now()); }
    float Now() const { return static_cast<float>(AI_Time_GetRealTime()); }
    std::int32_t TimedIndex() { return var<std::int32_t>(m_player, "mi_TimedIndex"); }
    std::int32_t State() const { return Get(m_instance, Talvan::mi_State); }
    std::int32_t Step() const { return Get(m_instance, Talvan::mi_SubState); }
    // Compares the low 16 bits of the action value and drops whatever is above them.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanLandTest, TheStrengthChoosesTheDeadlyFallTheHardLandingOrTheLandingAtItsThresholds)
{
    // An action of 0 means the action is not checked for that row; the other fields are compared
    // in every row.
    struct Case
    {
        float strength;
        std::int32_t state;
        std::int32_t action;
        std::int32_t cause;
        float zoneRadius;
        float rumbleSeconds;
    };
    // The rows come in pairs, at a threshold and 0.01 below it, which shows that each threshold
    // belongs to the stronger landing: 8.75 kills while 8.74 is a hard landing, 6.25 is hard while
    // 6.24 is not, and 3.0 gives a zone of radius 5 while 2.99 gives 3.
    const Case cases[] = {
        {8.75f, Talvan::state::Dead, 47, 1, 5.0f, 0.2f},   {8.74f, Talvan::state::Ground, 46, 0, 5.0f, 0.1f},
        {6.25f, Talvan::state::Ground, 46, 0, 5.0f, 0.1f}, {6.24f, Talvan::state::Ground, 0, 0, 5.0f, 0.1f},
        {3.0f, Talvan::state::Ground, 0, 0, 5.0f, 0.1f},   {2.99f, Talvan::state::Ground, 0, 0, 3.0f, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strength);
        Talvan::fn_SetState(m_ref, Talvan::state::Air);
        // The first row kills the player and records cause 1, so cause and life are put back
        // before each landing.
        Set(m_instance, Talvan::mi_DeathCause, 0);
        Set(m_instance, Talvan::mi_Life, 100);
        Playing(44);
        Talvan::fn_Land(m_ref, 0, c.strength);
        EXPECT_EQ(State(), c.state);
        if (c.action != 0)
        {
            EXPECT_EQ(Action(), c.action);
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), c.cause);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.state == Talvan::state::Dead ? 0 : 100)
            << "the hard landing takes no life";
        const std::vector<FreeZoneEntry> zones = LiveFreeZones(m_freeZones);
        const FreeZoneEntry* zone = FindFreeZone(zones, 101);
        // Asserted rather than expected, because the radius is read through the pointer next.
        ASSERT_NE(zone, nullptr);
        EXPECT_FLOAT_EQ(zone->radius, c.zoneRadius);
        // The last rumble queued lasts the landing's seconds, less the frame it was queued in.
        const std::int32_t rumbles = TakeRumbleRequests();
        // The last request is at index rumbles - 1, so there must be at least one.
        ASSERT_GT(rumbles, 0);
        // A rumble of 0.1 seconds queued in a frame of 0.125 would have -0.025 left; the lower
        // bound of 0.0001 applies whenever the frame is longer than the rumble.
        EXPECT_NEAR(GetAt(m_feedbackManager, FX_Manager::maf_Rumble_Remaining, rumbles - 1),
                    std::max(c.rumbleSeconds - TIM_Clock.frameTime, 0.0001f), 1e-5f);
    }
}

TEST_F(TalvanLandTest, AHardLandingRollsWithTheStickForwardAndKillsOnlyALifeAlreadyGone)
{
    struct Case
    {
        const char* what;
        float stickStrength;
        float stickAngle;
        std::int32_t fromJump;
        std::int32_t life;
        std::int32_t action;
        std::int32_t state;
    };
    // The roll needs both a strong push and a small angle: 0.8 at 0.3 rad rolls, 0.8 at 1.2 rad
    // does not, nor does 0.2 straight ahead. Coming from a jump overrides the same stick input and
    // leads to the crouch in state Landing.
    const Case cases[] = {
        {"stick forward: the roll", 0.8f, 0.3f, 0, 100, 45, Talvan::state::Ground},
        {"stick to the side: the hurt", 0.8f, 1.2f, 0, 100, 46, Talvan::state::Ground},
        {"stick barely pushed: the hurt", 0.2f, 0.0f, 0, 100, 46, Talvan::state::Ground},
        {"after a jump no roll: the crouch", 0.8f, 0.3f, 1, 100, 434, Talvan::state::Landing},
        {"no life left: death", 0.0f, 0.0f, 0, 0, 47, Talvan::state::Dead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetState(m_ref, Talvan::state::Air);
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mf_StickStrength, c.stickStrength);
        Set(m_instance, Talvan::mf_StickAngle, c.stickAngle);
        Playing(44);
        // 7.0 lies between the hard threshold 6.25 and the deadly 8.75, so the strength alone does
        // not kill. The dead row dies from its life of 0.
        Talvan::fn_Land(m_ref, c.fromJump, 7.0f);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(State(), c.state);
        // The life after the landing is the life before it in every row, the deadly one included.
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life);
    }
}

TEST_F(TalvanLandTest, ATurnTowardTheStickWiderThan125DegreesLandsInMovement0)
{
    struct Case
    {
        // Radians; 125 degrees is about 2.18. So 2.2 (126 degrees) is beyond the limit on either
        // side and 2.1 (120 degrees) is within it. A movement of -1 stands for any set above 0.
        float turn;
        std::int32_t movement;
    };
    // A pushed stick gives a moving set (above 0) when the landing leaves the choice to it.
    const Case cases[] = {{2.2f, 0}, {-2.2f, 0}, {2.1f, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.turn);
        Talvan::fn_SetState(m_ref, Talvan::state::Air);
        Set(m_instance, Talvan::mf_StickStrength, 0.9f);
        // The same in all rows, so the different outcomes can come only from the turn in
        // mf_StickAngleAlt.
        Set(m_instance, Talvan::mf_StickAngle, 1.5f);
        Set(m_instance, Talvan::mf_StickAngleAlt, c.turn);
        Playing(44);
        // A strength of 1.0 is under all three thresholds, so neither a hard landing nor a death
        // gets in the way of the movement choice.
        Talvan::fn_Land(m_ref, 0, 1.0f);
        EXPECT_EQ(State(), Talvan::state::Ground);
        if (c.movement == 0)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 0);
        }
        else
        {
            EXPECT_GT(Get(m_instance, Talvan::mi_Movement), 0) << "the stick chose";
        }
    }
}

TEST_F(TalvanLandTest, AJumpLandsIntoTheImpactWhichCrouchesOnceTheFeetAreDownOrFallsWithoutGround)
{
    AI_Function* landing = Function(Talvan::kLandingKey);
    ASSERT_NE(landing, nullptr);
    // A known sight to find again after the landing: the check on Sight().x expects this vector.
    setVar<MATH_Vector>(m_player, "mv_LandingSight", {1.0f, 0.0f, 0.0f});
    Playing(484);
    Talvan::fn_Land(m_ref, 1, 2.0f);
    EXPECT_EQ(Action(), 486);
    EXPECT_EQ(State(), Talvan::state::Landing);
    EXPECT_EQ(Step(), 1803);
    EXPECT_EQ(m_instance->tracks[2].function, landing);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f) << "the pushed-back landing faces the sight it kept";

    struct Case
    {
        const char* what;
        std::uint8_t item;
        bool ground;
        std::int32_t state;
        std::int32_t step;
    };
    // The behaviour waits in 1803 while item 0 plays and decides at item 1: with ground below it
    // goes on to 1804, without it back to Air. A step of -1 is not checked.
    const Case cases[] = {
        {"the first item plays: nothing yet", 0, true, Talvan::state::Landing, 1803},
        {"feet down on the ground", 1, true, Talvan::state::Landing, 1804},
        {"no ground below: the fall", 1, false, Talvan::state::Air, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts in a new room, so the floor of the row before cannot hold up the row
        // that must fall.
        NewRoom();
        if (c.ground)
        {
            AddFloor({-3.0f, -3.0f, -1.0f}, {3.0f, 3.0f, 0.0f});
        }
        // Back to the floor's height, in case the frame of an earlier row moved the player.
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Talvan::fn_SetState(m_ref, Talvan::state::Landing);
        Talvan::fn_SetPlayerState(m_ref, 1803);
        // A stale request index; finding -1 after the step to 1804 shows that the impact emptied
        // the buffer before the crouch.
        setVar<std::int32_t>(m_player, "mi_TimedIndex", 5);
        Playing(486, c.item, 2);
        OnTrack2(landing);
        RealFrame(kFrame);
        EXPECT_EQ(State(), c.state);
        if (c.step != -1)
        {
            EXPECT_EQ(Step(), c.step);
        }
        if (c.step == 1804)
        {
            EXPECT_EQ(TimedIndex(), -1);
        }
    }
}

TEST_F(TalvanLandTest, TheCrouchBuffersTheLastButtonAndLeavesOnFootOnButton0)
{
    AI_Function* landing = Function(Talvan::kLandingKey);
    Talvan::fn_SetState(m_ref, Talvan::state::Landing);
    // Starts directly in the crouch step with an empty buffer, so the indexes read below come from
    // the presses made here.
    Talvan::fn_SetPlayerState(m_ref, 1805);
    setVar<std::int32_t>(m_player, "mi_TimedIndex", -1);
    Playing(434);
    OnTrack2(landing);
    Press(2);
    RealFrame(kFrame);
    EXPECT_EQ(TimedIndex(), 2);
    // The frame in between makes this press later than that of button 2, and the later one
    // replaces the buffered index. Button 0 also fills in the communication request, action 1 at
    // position 9.
    Press(0);
    RealFrame(kFrame);
    EXPECT_EQ(TimedIndex(), 0) << "button 0 pressed last wins";
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 9);

    // The end of the action makes the step go back to 1804 with action 470; the buffered request
    // is carried out one frame later, so two frames are needed to reach Ground.
    m_kit->EndAction();
    RealFrame(kFrame);
    EXPECT_EQ(Step(), 1804);
    EXPECT_EQ(Action(), 470);
    RealFrame(kFrame);
    EXPECT_EQ(State(), Talvan::state::Ground) << "the buffered leave request";
}

TEST_F(TalvanLandTest, TheAirAttacksEndTheirLandingsInTheFight)
{
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::uint8_t itemFlags;
        std::int32_t button;
        std::int32_t handled;
        std::int32_t fightAction;
    };
    // Item flag 8 ends in the fight, with 587 if button 3 was just pressed and 594 otherwise. Flag
    // 16 does so for action 631 and not for 70. A plain item is left unhandled even with button 2
    // pressed, and its fightAction of -1 is not checked.
    const Case cases[] = {
        {"the plunge without a target", 600, 8, -1, 1, 594},
        {"a flagged attack item, button 3", 44, 8, 3, 1, 587},
        {"a flagged attack item, nothing pressed", 44, 8, -1, 1, 594},
        {"item flag 16 on 631", 631, 16, -1, 1, 522},
        {"item flag 16 on another action", 70, 16, -1, 0, -1},
        {"a plain fall", 44, 0, 2, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetState(m_ref, Talvan::state::Air);
        Talvan::fn_SetAction(m_ref, c.action);
        // The kit is called directly here because Playing gives its items no flags.
        m_kit->Play({{c.itemFlags, 0}}, 0, 0);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        // Times well in the past count as not pressed, which also wipes a press left by the row
        // before.
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 2, -10.0f);
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 3, -10.0f);
        if (c.button >= 0)
        {
            Press(c.button);
        }
        // -1 is neither answer, so a 0 must have been written by the function.
        std::int32_t handled = -1;
        Talvan::fn_LandFromAttack(m_ref, &handled);
        EXPECT_EQ(handled, c.handled);
        if (c.handled)
        {
            EXPECT_EQ(State(), Talvan::state::Fight);
            EXPECT_EQ(Action(), c.fightAction);
        }
        else
        {
            EXPECT_EQ(State(), Talvan::state::Air);
        }
    }
}

TEST_F(TalvanLandTest, APushBackReboundsFromAWallItFacesAndLandsOnceItsHalfSecondIsOver)
{
    AI_Function* pushBack = Function(Talvan::kPushBackKey);
    ASSERT_NE(pushBack, nullptr);
    ASSERT_NE(Function(Talvan::kPushBackEnterKey), nullptr);
    // Ground well below, for the landing zone the rebound announces.
    AddFloor({-50.0f, -50.0f, -21.0f}, {50.0f, 50.0f, -20.0f});
    Talvan::fn_StartPushBack(m_ref, {0.0f, -1.0f, 0.0f}, kNoObject);
    EXPECT_EQ(Step(), 2901);
    EXPECT_EQ(Action(), 487) << "pushed backward";
    EXPECT_EQ(m_instance->tracks[2].function, pushBack);
    Set(m_instance, Talvan::mi_CurrentAction, 487); // as the upkeep reads it before track 2
    // With no contact reported, the first frame shows the free flight without a rebound.
    m_room->world->reportCount = 0;
    RealFrame(kFrame);
    EXPECT_EQ(Step(), 2901) << "nothing met";
    EXPECT_EQ(Action(), 488) << "the flight goes on once its first action has ended";
    EXPECT_GT(AI_Time_GetTimerLeft(13), 0.0f) << "the enter hook times the flight";
    EXPECT_NEAR(var<MATH_Vector>(m_player, "mv_LandingSight").y, -1.0f, 1e-5f) << "the sight of the backward push";

    // The frame before moved on to 488; the first action is set playing again, at item 0 of three,
    // for the meeting with the wall.
    Playing(487, 0, 3);
    // The wall's normal points along -y, so facing the wall means its opposite: the blend target
    // is expected at y = +1.
    Report(0x80).normal = {0.0f, -1.0f, 0.0f};
    RealFrame(kFrame);
    EXPECT_EQ(Step(), 2903);
    EXPECT_EQ(Action(), 491);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90) << "the light hurt";
    EXPECT_NE(FindFreeZone(LiveFreeZones(m_freeZones), 10), nullptr) << "the landing zone announced";
    EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f, 1e-5f) << "toward the wall";

    // The contact is removed so that the wall is not met again, and the rebound's action ends; the
    // next frame then hands the player over to the fall with action 493.
    m_room->world->reportCount = 0;
    m_kit->EndAction();
    Set(m_instance, Talvan::mi_CurrentAction, 491);
    RealFrame(kFrame);
    EXPECT_EQ(State(), Talvan::state::Air);
    EXPECT_EQ(Action(), 493);

    // Pushed again: a floor under the continued flight lands only once timer 13 has run out.
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Talvan::fn_StartPushBack(m_ref, {0.0f, 1.0f, 0.0f}, kNoObject);
    Playing(485, 2, 3);
    // Ground is reported from the first frame on, so what delays the landing is the timer and not
    // a lack of floor.
    OnGround();
    RealFrame(kFrame); // the hooks listen again, and the enter hook times the flight anew
    EXPECT_EQ(Step(), 2901) << "timer 13 still runs";
    // The frame before used 0.125 seconds at most of the renewed half second. Another 0.5 runs
    // timer 13 out, and the same ground now brings the impact, step 1803 with action 486.
    RealFrame(0.5f);
    EXPECT_EQ(State(), Talvan::state::Landing);
    EXPECT_EQ(Step(), 1803);
    EXPECT_EQ(Action(), 486);
}

} // namespace talvan_land_test
