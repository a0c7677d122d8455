// The player on strands. The slide down an object with a strand descent (its band and band fraction set
// through the descent's run); the hang, climb and air catch, the ride and the settle on a rope of eight
// half-unit segments hanging from its owner at the origin, caught at its fourth segment.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/modifiers/rope.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "tests/engine/ai/rope_rig.h"
#include "tests/engine/ai/strand_rig.h"
#include "tests/scripts/player/talvan_fightfixture.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_strands_test
{
// Drives the player's strand behaviours one run at a time and checks the action, sub-state, place
// and speed that a run leaves behind. The other fixtures build on this one, which sets the frame
// time and ages old button presses: the slide adds a strand descent, the hang a rope, and the ride
// and swing a held segment at a chosen swing angle. A case writes the player's variables and the
// descent's or rope's fields, calls Run and reads the results back. Run itself steps no frame, so
// the frame time is that of the last Step, 0.05 s after SetUp.
class TalvanStrandTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        Set(m_instance, Talvan::mi_PadIndex, 0);
        for (int button = 0; button < 4; ++button)
        {
            // A press time 100 s before zero is far outside the half second in which a press still
            // counts, so no button seems freshly pressed until a case calls Press.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
        Step(0.05f);
    }
    // RealFrame takes unscaled time. Dividing by the time scale first makes the scaled frame come
    // out as dt, whatever scale is set.
    void Step(float dt) { RealFrame(dt / AI_Time_GetTimeScale()); }
    // The behaviours take no arguments and find the player through these two globals, so both are
    // set again before each call.
    int Run(int (*behaviour)())
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    // Only the low 16 bits are compared with the action numbers; the mask drops whatever the upper
    // half holds.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    // The action played and taken as the current one, as the frame update takes it.
    void Playing(std::int32_t action)
    {
        // Both steps matter: the first changes the action that Action() reads, the second the
        // variable from which the behaviours tell what was playing. With only one of them a case
        // would start from two different actions.
        Talvan::fn_SetAction(m_ref, action);
        Set(m_instance, Talvan::mi_CurrentAction, action);
    }
};

// The strand descent's object at (1, 2, 3) facing +y; the player grabbed it at the origin.
class TalvanStrandSlideTest : public TalvanStrandTest
{
protected:
    // Sub-state 2701 is the attach, which blends the player from the entry's start place to the
    // strand; 2702 is the slide that follows. The start place set here is the origin, and the
    // blend is measured from it, not from where the player happens to stand.
    void SetUp() override
    {
        TalvanStrandTest::SetUp();
        m_strand = std::make_unique<StrandScene>();
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_strand->owner));
        setVar<MATH_Vector>(m_player, "mv_EntryStartPos", {0.0f, 0.0f, 0.0f});
        setVar<MATH_Vector>(m_player, "mv_EntryStartSight", {0.0f, 1.0f, 0.0f});
        setVar<MATH_Vector>(m_player, "mv_EntryEndSight", {1.0f, 0.0f, 0.0f});
        setVar<MATH_Vector>(m_player, "mv_StrandEntry", {0.0f, 0.0f, 0.3f});
        Set(m_instance, Talvan::mi_SubState, 2701);
        m_kit->Play({{0, 0}}, 0);
    }
    void TearDown() override
    {
        // The strand goes first, in the reverse order of SetUp, while the base fixture it was
        // added to is still up.
        m_strand.reset();
        TalvanStrandTest::TearDown();
    }
    MDF_StrandDescent& Descent() { return m_strand->S()->descent; }
    // The ride at the ratio run of the descent.
    void RideAt(float ratio)
    {
        // With a distance of 10 the ratio is simply travelled / 10: RideAt(0.3) has gone 3 of 10.
        // The active flag is set as well, so a case that wants a finished ride must clear it after
        // this call.
        Descent().active = 1;
        Descent().distance = 10.0f;
        Descent().travelled = ratio * 10.0f;
    }
    std::int32_t SoundId() { return var<std::int32_t>(m_player, "mi_SlideSoundId"); }

    std::unique_ptr<StrandScene> m_strand;
};

TEST_F(TalvanStrandSlideTest, TheAttachFollowsTheGrabsFramesAndStartsTheSlideAtItsEnd)
{
    m_kit->PlayTrack(100, 0.0f);
    // This place is deliberately far from the entry's start. At ratio 0 the player stays here,
    // while the next run, at ratio 0.5, blends from the origin and takes no account of it.
    AI_Obj_SetPosition(m_player, {5.0f, 5.0f, 5.0f});
    Run(Talvan::bhv_StrandSlide);
    ExpectVectorEq(Position(), {5.0f, 5.0f, 5.0f});
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2701) << "a ratio of 0 moves nothing";

    // Without a track the attach point is the strand's own place: the target lies half its sight ahead
    // (its sight is -y), the grab's height below.
    AI_Ani_SetFrame(m_player, 0, 50.0f, 0);
    Run(Talvan::bhv_StrandSlide);
    ExpectVectorEq(Position(), {0.5f, 0.75f, (3.0f - 0.861f) / 2.0f});
    // -2 is the value of the handle while no slide sound is held; the attach alone starts none.
    EXPECT_EQ(SoundId(), -2);

    Set(m_instance, Talvan::mi_CurrentAction, 884);
    // The track now stands at its last frame, so this one run ends the attach, picks the slide
    // action from the entry action 884, replaces the entry speed 0.3 by 1.5 and hands that to the
    // descent.
    m_kit->PlayTrack(100, 100.0f);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2702);
    EXPECT_EQ(Action(), 878);
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_StrandEntry").z, 1.5f);
    EXPECT_FLOAT_EQ(Descent().startSpeed, 1.5f);
    const std::int32_t sound = SoundId();
    EXPECT_NE(sound, -2);

    // Started again (as after a new grab), the handle kept is not replaced.
    Set(m_instance, Talvan::mi_SubState, 2701);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(SoundId(), sound);
}

TEST_F(TalvanStrandSlideTest, TheSpeedGivenIsAtLeastOneOrFourAfterAnEntryIntoTheLastBand)
{
    m_kit->PlayTrack(100, 100.0f);
    // The entry action picks the set (872, 873 and 875 lead to the band set, 900 to the plain one)
    // and the band picks the action within it. Bands 0 and 1 set 1.5 whatever the entry speed,
    // even -7. Band 3 takes the larger of 4 and the entry speed: 2 becomes 4, 6 stays 6.
    const struct
    {
        const char* what;
        std::int32_t band, entry;
        float entrySpeed, speed;
        std::int32_t action;
    } cases[] = {
        {"an early band sets 1.5", 0, 875, -7.0f, 1.5f, 878},
        {"the last band raises to 4", 3, 872, 2.0f, 4.0f, 876},
        {"and keeps a faster one", 3, 873, 6.0f, 6.0f, 876},
        {"a plain entry slides on the plain set", 1, 900, 0.0f, 1.5f, 881},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each run ends the attach and moves on to 2702, so the sub-state has to be put back for
        // the next case.
        Set(m_instance, Talvan::mi_SubState, 2701);
        setVar<std::int32_t>(m_player, "mi_StrandBand", c.band);
        setVar<MATH_Vector>(m_player, "mv_StrandEntry", {0.0f, 0.0f, c.entrySpeed});
        Set(m_instance, Talvan::mi_CurrentAction, c.entry);
        Run(Talvan::bhv_StrandSlide);
        EXPECT_FLOAT_EQ(Descent().startSpeed, c.speed);
        EXPECT_EQ(Action(), c.action);
    }
}

TEST_F(TalvanStrandSlideTest, TheBandActionsChangeOnlyWithTheBandAndTheJumpOffWaitsForTheSecondBand)
{
    m_kit->PlayTrack(100, 0.0f);
    Set(m_instance, Talvan::mi_SubState, 2702);
    setVar<std::int32_t>(m_player, "mi_StrandBand", 3);
    Playing(878);
    // Ratio 0.1 lies half way through band 0. The fraction 0.5 gives a height of 2 - (1.945 -
    // 0.542) = 0.597 and puts the track of 100 frames at frame 50. The band kept from before was
    // 3, so this run also counts as a change of band.
    RideAt(0.1f);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Action(), 878) << "entering band 0 changes no action";
    EXPECT_NEAR(Position().z, 2.0f - (1.945f - 0.5f * 1.084f), 1e-4f) << "band 0 lifts by its fraction";
    EXPECT_FLOAT_EQ(AI_Ani_GetFrame(m_player, 0), 50.0f);

    Press(0);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2702) << "no jump off in band 0";

    // The press refused in band 0 must be aged, or it would still be fresh in band 1 and could set
    // off the jump there.
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, -100.0f);
    RideAt(0.3f);
    Playing(886);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Action(), 882) << "the band changed: the plain set's band 1 after another action";
    // The band is still 1, so the run has no reason to replace 886. The press is fresh and the
    // band allows the jump, which leaves the playing action as the only thing that holds it back.
    Playing(886);
    Press(0);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2702) << "no jump off during the end transition";
    EXPECT_EQ(Action(), 886);

    // The test has stepped no frame since the press, so it still counts. Only the action differs
    // from the refused run, and now the jump off goes through: it stops the descent and gives the
    // sound handle back.
    Playing(879);
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Action(), 889);
    EXPECT_EQ(Descent().active, 0u);
    EXPECT_EQ(SoundId(), -2);
}

TEST_F(TalvanStrandSlideTest, ARideThatRunsOutFallsWithItsSpeed)
{
    Set(m_instance, Talvan::mi_SubState, 2702);
    setVar<std::int32_t>(m_player, "mi_StrandBand", 2);
    RideAt(0.9f);
    // This has to follow RideAt, which sets the flag. A descent no longer active in sub-state 2702
    // is how the slide learns that the strand has run out; its speed of 3.5 along the strand then
    // becomes a fall of 3.5 downward.
    Descent().active = 0;
    Descent().speed = 3.5f;
    Run(Talvan::bhv_StrandSlide);
    EXPECT_EQ(Action(), 877) << "the transition into the fall";
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(m_player, &speed);
    EXPECT_FLOAT_EQ(speed.z, -3.5f);
}

// The rope's owner at the origin: its lower end 4 below, the hang's heights within [-4.419, -2.419].
class TalvanStrandHangTest : public TalvanStrandTest
{
protected:
    // The player's place is 1.419 below the grip, and the grip keeps a metre from either end of
    // the rope. That gives the range: -1 - 1.419 = -2.419 at the top and -4 + 1 - 1.419 = -4.419
    // at the bottom. The start at -3 lies between them, with no climb speed yet.
    void SetUp() override
    {
        TalvanStrandTest::SetUp();
        m_rope = std::make_unique<RopeRig>();
        Set(m_instance, Talvan::mo_StrandSegment, RefOf(m_rope->segments[3]));
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_rope->owner));
        AI_Obj_SetPosition(m_player, {0.0f, 0.2f, -3.0f});
        setVar<MATH_Vector>(m_player, "mv_StrandHangPos", Position());
        setVar<float>(m_player, "mf_StrandClimbSpeed", 0.0f);
        Set(m_instance, Talvan::mi_SubState, 1096);
        m_kit->Play({{0, 0}}, 0);
    }
    void TearDown() override
    {
        m_rope.reset();
        TalvanStrandTest::TearDown();
    }
    // Quadrant 1 climbs and quadrant 2 slides down in the cases below.
    void Stick(std::int32_t worldQuadrant) { Set(m_instance, Talvan::mi_StickWorldQuadrant, worldQuadrant); }
    float Speed() { return var<float>(m_player, "mf_StrandClimbSpeed"); }

    std::unique_ptr<RopeRig> m_rope;
};

TEST_F(TalvanStrandHangTest, TheClimbAndTheSlideAreCappedAndTheHeightStaysBetweenTheEnds)
{
    Stick(1);
    // From -3 the top is 0.581 away. At no more than 0.9 a second and 0.05 s a run that takes at
    // least 13 runs, so 40 leave room for the speed to build up and for the stop.
    for (int frame = 0; frame < 40; ++frame)
    {
        Run(Talvan::bhv_StrandHang);
        EXPECT_LE(Speed(), 0.9f);
        EXPECT_LE(Position().z, -2.419f + 1e-5f);
    }
    EXPECT_NEAR(Position().z, -2.419f, 1e-4f) << "held a metre below the anchor";
    EXPECT_EQ(Action(), 908) << "stopped at the top";
    EXPECT_EQ(Speed(), 0.0f);

    Stick(2);
    // The lowest speed is collected over the whole slide, because the speed after the last run
    // need not be the one the cap of -7 was reached at.
    float slowest = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        Run(Talvan::bhv_StrandHang);
        slowest = std::min(slowest, Speed());
        EXPECT_GE(Position().z, -4.419f - 1e-5f);
    }
    EXPECT_FLOAT_EQ(slowest, -7.0f);
    EXPECT_NEAR(Position().z, -4.419f, 1e-4f) << "a metre above the lower end";
}

TEST_F(TalvanStrandHangTest, TheJumpOffWinsOverTheLetGo)
{
    Press(0);
    Press(1);
    Run(Talvan::bhv_StrandHang);
    EXPECT_EQ(Action(), 916);
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1096);
}

TEST_F(TalvanStrandHangTest, NoInputIsReadWhileTheItemSettles)
{
    // With this item playing, the stick and the press below are both ignored: the speed stays 0
    // and the action stays. The height still moves, from -3 half of the way to -4, so the hang's
    // placing does not wait for the input.
    m_kit->Play({{2, 0}}, 0);
    const std::int32_t before = Action();
    Stick(1);
    Press(0);
    Run(Talvan::bhv_StrandHang);
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_EQ(Action(), before);
    EXPECT_NEAR(Position().z, -3.5f, 1e-4f) << "drawn half way (10 x 0.05) toward a metre down";
}

TEST_F(TalvanStrandHangTest, AnAirCatchCapsAtOneAndAnyOtherCatchSwingsTheOtherWay)
{
    setVar<MATH_Vector>(m_player, "mv_StrandCatchFrom", {0.0f, 0.0f, -3.0f});
    setVar<MATH_Vector>(m_player, "mv_StrandCatchTo", {0.0f, 1.0f, -3.0f});
    setVar<float>(m_player, "mf_StrandCatchProgress", 0.0f);
    setVar<MATH_Vector>(m_player, "mv_StrandAxis", {1.0f, 0.0f, 0.0f});
    Set(m_instance, Talvan::mi_CurrentAction, 892);
    // Frames of 0.03 s place the end of the blend between two runs: it is under 1 after three
    // (0.09 s) and would pass 1 in the fourth (0.12 s) but for the cap. The exact comparison with
    // 1.0 below relies on that cap.
    Step(0.03f);
    const std::int32_t before = Action();
    for (int frame = 0; frame < 3; ++frame)
    {
        Run(Talvan::bhv_StrandAirCatch);
        EXPECT_EQ(Action(), before) << "still blending";
    }
    Run(Talvan::bhv_StrandAirCatch);
    EXPECT_EQ(var<float>(m_player, "mf_StrandCatchProgress"), 1.0f);
    ExpectVectorEq(Position(), {0.0f, 1.0f, -3.0f});
    EXPECT_EQ(Action(), 905);
    // The catch from action 892 goes straight into the full swing: level 2 with the limit
    // 0.698132, which is 40 degrees, and a ratio on the negative side.
    EXPECT_EQ(var<float>(m_player, "mf_SwingRatio"), -1.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_StrandCaught"), 0);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_StrandSwingLevel"), 2);
    EXPECT_FLOAT_EQ(m_rope->R()->swing.amplitude, 0.698132f);
}

// The swing's measure at the held fourth segment (2 below the root) is 2 sin of the swing's angle.
class TalvanStrandRideTest : public TalvanStrandHangTest
{
protected:
    void SetUp() override
    {
        TalvanStrandHangTest::SetUp();
        m_rope->R()->segments[3].kind = MDF_RS_HELD;
        // With the previous place equal to the present one the held segment carries no movement
        // over from the last frame.
        m_rope->R()->segments[3].previous = *MDF_Rope_Position(&m_rope->R()->segments[3]);
        m_rope->R()->grabDistance = 2.0f;
        m_rope->R()->heldPlaced = 1; // this frame's swing step is done: the measure stays as the test sets it
    }
    // The grip update of every run moves the held segment to the hands (none in this scene): each case
    // holds the fourth again.
    void Swing(float measure)
    {
        for (std::uint32_t i = 0; i < m_rope->R()->segmentCount; ++i)
        {
            m_rope->R()->segments[i].kind = i == 3 ? MDF_RS_HELD : MDF_RS_FREE;
        }
        m_rope->R()->swing.value = std::asin(measure / 2.0f);
        m_rope->R()->swing.previous = m_rope->R()->swing.value;
    }
};

TEST_F(TalvanStrandRideTest, TheSwingActionChangesBelowTheLevelsLimitAndTheRideHandsOverBelowAStillSwing)
{
    const struct
    {
        std::int32_t level;
        float measure;
        std::int32_t action;
    } cases[] = {{2, 1.4f, 921}, {0, 1.4f, 920}, {0, 0.45f, 921}, {1, 0.9f, 921}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        setVar<std::int32_t>(m_player, "mi_StrandSwingLevel", c.level);
        Swing(c.measure);
        Playing(920);
        Run(Talvan::bhv_StrandRide);
        EXPECT_EQ(Action(), c.action);
    }
    Swing(0.05f);
    Playing(921);
    Run(Talvan::bhv_StrandRide);
    EXPECT_EQ(Action(), 924) << "exactly 0.05 still rides";
    // Just under 0.05 the swing counts as still. The ride then plays 922 and sets the catch
    // progress back to 0, from which the settle's blend begins.
    Swing(0.04f);
    Playing(921);
    Run(Talvan::bhv_StrandRide);
    EXPECT_EQ(Action(), 922) << "handed over to the settle";
    EXPECT_EQ(var<float>(m_player, "mf_StrandCatchProgress"), 0.0f);
}

TEST_F(TalvanStrandRideTest, WithoutARopeTheRideNeverHandsOver)
{
    // An object without a rope gives no swing to measure, and that must not pass for a swing below
    // 0.05.
    Set(m_instance, Talvan::mo_StrandSegment, RefOf(Plain()));
    Playing(920);
    for (int frame = 0; frame < 5; ++frame)
    {
        Run(Talvan::bhv_StrandRide);
    }
    EXPECT_EQ(Action(), 920);
}

TEST_F(TalvanStrandRideTest, TheSettleReachesTheCatchPointOnItsFourthRunAndWaitsForTheAction)
{
    setVar<MATH_Vector>(m_player, "mv_StrandCatchFrom", {0.0f, 0.0f, -2.0f});
    setVar<MATH_Vector>(m_player, "mv_StrandCatchTo", {0.0f, 0.2f, -2.0f});
    setVar<float>(m_player, "mf_StrandCatchProgress", 0.0f);
    m_kit->Play({{0, 0}}, 0);
    for (int run = 1; run <= 4; ++run)
    {
        Run(Talvan::bhv_StrandSettle);
        // Checks both sides at once: the end is not reached in runs 1 to 3 and is reached exactly
        // in run 4. The exact comparison holds only if the blend ends on the catch point itself.
        EXPECT_EQ(Position().y == 0.2f, run == 4) << run;
    }
    EXPECT_FLOAT_EQ(Position().z, -2.0f - 1.419f);
    // Reaching the place is not enough to go back to the hang. This fifth run is already there but
    // still waits, and 908 comes only after the action has ended.
    Run(Talvan::bhv_StrandSettle);
    EXPECT_NE(Action(), 908) << "the hand-over action still plays";
    m_kit->EndAction();
    Run(Talvan::bhv_StrandSettle);
    EXPECT_EQ(Action(), 908);
}

// The swing at 10 degrees just started from the hang, on the held fourth segment.
class TalvanStrandSwingTest : public TalvanStrandRideTest
{
protected:
    void SetUp() override
    {
        TalvanStrandRideTest::SetUp();
        m_rope->R()->swing.amplitude = 0.174533f;
        setVar<std::int32_t>(m_player, "mi_StrandSwingLevel", 0);
        Playing(898);
        Swing(1.0f);
        // Side() reads the rope's present angle, so this must come after Swing. Equal signs mean
        // that the first run sees no pass through the middle.
        setVar<float>(m_player, "mf_SwingRatio", Side());
    }
    float Side() { return AI_Math_SignFloat(AI_Mdf_GetRopeSwingRatio(m_rope->segments[3])); }
    void Signals(std::int32_t jump, std::int32_t stop)
    {
        setVar<std::int32_t>(m_player, "mb_AnimSignal271", jump);
        setVar<std::int32_t>(m_player, "mb_AnimSignal272", stop);
    }
    void HoldButton5(bool held)
    {
        // The frame stepped here lets the input be read. It also ages an earlier press by 1/60 s,
        // so one made 0.3 s before is about 0.317 s old when the swing runs.
        PlayInput({InputFrame{.buttons = held ? 1u << 5 : 0u}});
        Step(1.0f / 60.0f);
    }
    // One frame of the swing after the last frame's ratio lay on the other side of the middle.
    void PassTheMiddle()
    {
        // The angle is set again because the run before it has moved the grip. The opposite sign
        // kept as the last ratio is what makes the next run see a pass.
        Swing(1.0f);
        setVar<float>(m_player, "mf_SwingRatio", -Side());
        Run(Talvan::bhv_StrandSwing);
    }
    std::int32_t Level() { return var<std::int32_t>(m_player, "mi_StrandSwingLevel"); }
};

TEST_F(TalvanStrandSwingTest, TheLimitGrowsFromTenToFortyDegreesAtTheFirstTwoPassesThenTheActionsAlternate)
{
    Run(Talvan::bhv_StrandSwing);
    EXPECT_FLOAT_EQ(m_rope->R()->swing.amplitude, 0.174533f) << "no pass: the start's limit";
    EXPECT_EQ(Level(), 0);

    // The limits are 10, 25 and 40 degrees (0.174533, 0.436332 and 0.698132). Each of the first
    // two passes goes up one level; from level 2 on a pass only switches between 904 and 905.
    PassTheMiddle();
    EXPECT_FLOAT_EQ(m_rope->R()->swing.amplitude, 0.436332f);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Action(), 898) << "the first pass keeps the action";

    Playing(901);
    PassTheMiddle();
    EXPECT_FLOAT_EQ(m_rope->R()->swing.amplitude, 0.698132f);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Action(), 904);

    for (const std::int32_t next : {905, 904, 905})
    {
        // Takes the action chosen by the last pass as the current one. Otherwise the next pass
        // would choose its partner from an outdated action and the two would not alternate.
        Playing(Action());
        PassTheMiddle();
        EXPECT_EQ(Action(), next);
        EXPECT_EQ(Level(), 2) << "the level stays at full swing";
        EXPECT_FLOAT_EQ(m_rope->R()->swing.amplitude, 0.698132f);
    }
}

TEST_F(TalvanStrandSwingTest, TheStopNeedsButtonFiveUpAndWinsOverTheJumpOff)
{
    const struct
    {
        const char* what;
        std::int32_t jump, stop;
        bool held;
        float pressedAgo;
        std::int32_t action; // 0: the swing goes on
    } cases[] = {
        {"the stop offered while button 5 is held swings on", 0, 1, true, 100.0f, 0},
        {"the stop offered with button 5 up stops", 0, 1, false, 100.0f, 920},
        {"both offered, button 5 up: the stop wins", 1, 1, false, 0.1f, 920},
        {"a jump pressed 0.6 s before the signal is not taken", 1, 0, true, 0.6f, 0},
        {"a jump pressed within 0.5 s jumps off", 1, 0, true, 0.3f, 906},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The swing runs by the test alone: the ride a stop switched to stays off.
        m_instance->tracks[2] = {};
        // A jump off lets go of the segment and a stop slides the grip down, so the segment here
        // and the grab distance below are restored for each case.
        Set(m_instance, Talvan::mo_StrandSegment, RefOf(m_rope->segments[3]));
        Press(0);
        // Ages the press: 0.3 s is within the half second and jumps, 0.6 s is not, and 100 s
        // amounts to no press.
        Step(c.pressedAgo);
        HoldButton5(c.held);
        Swing(1.0f);
        m_rope->R()->grabDistance = 2.0f;
        // The ratio keeps the side the rope is on, so no pass happens and a change from 904 can
        // only come from the signals.
        setVar<float>(m_player, "mf_SwingRatio", Side());
        Playing(904);
        Signals(c.jump, c.stop);
        Run(Talvan::bhv_StrandSwing);
        EXPECT_EQ(Action(), c.action == 0 ? 904 : c.action);
        if (c.action == 920)
        {
            EXPECT_GT(m_rope->R()->grabDistance, 2.0f) << "the grip slid down before the stop";
        }
        if (c.action == 0)
        {
            EXPECT_EQ(var<std::int32_t>(m_player, "mb_AnimSignal271"), 0) << "the signals live one frame";
            EXPECT_EQ(var<std::int32_t>(m_player, "mb_AnimSignal272"), 0);
        }
        // Of the three outcomes only the jump off lets go of the rope; the stop and the swing that
        // goes on both keep the segment.
        EXPECT_EQ(Get(m_instance, Talvan::mo_StrandSegment) == kNoObject, c.action == 906);
    }
}

} // namespace talvan_strands_test
