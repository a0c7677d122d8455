// The hot-spot grab and the interaction, the splash phase's emissions, the particles where the player hits
// the ground, and the contact object's sounds.
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_hotspot_test
{
// Places edges, floors and ground reports in the probe room, calls a player function directly and
// reads the outcome from the instance's variables or from the particle entries. Taking the entries
// also empties them, so the particle tests take them once before the call and count only what the
// call adds. The splash test depends on time stamps instead, and moves the clock itself in small
// real frames. The sound test needs no room geometry, only an object whose variable block holds
// three sounds.
constexpr std::uint32_t kThinHangEdge = 0x0A;
// The tests' edges lie ahead of the player on +y, so a normal along -y points back at the player.
// Hanging there turns the sight against it, to +y.
constexpr MATH_Vector kFacingPlayer{0.0f, -1.0f, 0.0f};

// A movable object's block with its three sounds.
constexpr VarRow kMovableVars[] = {{"stop", type::Int, 204}, {"start", type::Int, 224}, {"loop", type::Int, 364}};
// The block ends right after its last variable: loop is a 4-byte int at 364, and 364 + 4 = 368.
constexpr ModelDescription kMovable = {.name = "MovableSounds",
                                       .key = kOwnKeyFirst + 0x83,
                                       .variablesKey = kOwnVariablesFirst + 0x83,
                                       .blockSize = 368,
                                       .vars = kMovableVars,
                                       .keys = {},
                                       .data = {}};

class TalvanHotSpotTest : public TalvanProbeTest
{
protected:
    TalvanHotSpotTest() { m_otherModels = {&kMovable, &Global::kModel}; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        ParticleGlobal();
        RealFrame(1.0f); // a stamp at clock 0 would count as never made
    }
    void TearDown() override { TalvanProbeTest::TearDown(); }
    // A ground report under the player on a material of the flags and byte.
    void Ground(std::uint32_t flags, std::uint8_t byte)
    {
        // The whole material is reset first, so nothing of an earlier case's ground stays in the
        // fields not set here.
        m_material = {};
        m_material.flags = flags;
        m_material.byte = byte;
        OnGround(&m_material);
    }
    // OnGround is given this material's address. As a member it stays valid for the whole test,
    // which a local in Ground would not.
    COL_SurfaceMaterial m_material{};
};

TEST_F(TalvanHotSpotTest, AThinEdgeAtThePlayerHangsItThereAndOnlyAFallLeavesParticles)
{
    // sideAction follows the sign of the stick angle: 0.5 gives 215, while -0.5 and a centred
    // stick give 214. landing marks the case that should leave particles and run the foot probe.
    struct Case
    {
        const char* what;
        std::int32_t mode;
        float stickAngle;
        std::int32_t sideAction;
        bool landing;
    };
    const Case cases[] = {
        {"on foot, stick to the left", 1, 0.5f, 215, false},
        {"on foot, stick to the right", 1, -0.5f, 214, false},
        {"arriving from a fall", 4, 0.0f, 214, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        // Footstep index 3 in the material byte: the landing's particles have a generator.
        AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, -0.5f}, 7, 3);
        // The edge runs from x -1 to 1 at y 0.2, so its point nearest a player at x 0 is (0, 0.2,
        // 0), the blend target checked below.
        AddEdges({Edge({-1.0f, 0.2f, 0.0f}, {1.0f, 0.2f, 0.0f}, kFacingPlayer, kThinHangEdge)});
        TakeParticleEntries();
        Set(m_instance, Talvan::mi_State, c.mode);
        Set(m_instance, Talvan::mf_StickAngle, c.stickAngle);
        // 0.5 is only a mark: if the value has changed after the grab, the foot probe ran, which
        // is expected for the fall alone.
        Set(m_instance, Talvan::mf_GroundProbeTime, 0.5f);
        // The 17 should turn up again as the blend slot's second action, which shows that the step
        // ends in the move action and not in a fixed one.
        Set(m_instance, Talvan::mi_Movement, 17);
        std::int32_t out = 0;
        Talvan::fn_GrabNearbyHotSpot(m_ref, &out);
        ASSERT_EQ(out, 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 8);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1081);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunAction), c.sideAction);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), c.sideAction);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0), 17) << "the step ends in the move action";
        const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
        EXPECT_NEAR(target.y, 0.2f, 1e-5f) << "the edge's point nearest the player";
        EXPECT_NEAR(target.x, 0.0f, 1e-5f);
        EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f, 1e-5f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_FigureIdleRow), 4);
        EXPECT_EQ(TakeParticleEntries().empty(), !c.landing);
        EXPECT_EQ(Get(m_instance, Talvan::mf_GroundProbeTime) != 0.5f, c.landing) << "the foot probe";
    }
}

TEST_F(TalvanHotSpotTest, NoThinEdgeWithinReachGrabsNothing)
{
    // Each edge fails for one reason. The first has the right flags but lies at 0.5, out of reach;
    // the second lies at the 0.2 that is near enough in the test above, but its 0x10 shares no bit
    // with 0x0A.
    AddEdges({Edge({-1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}, kFacingPlayer, kThinHangEdge),
              Edge({-1.0f, 0.2f, 0.0f}, {1.0f, 0.2f, 0.0f}, kFacingPlayer, 0x10)});
    Set(m_instance, Talvan::mi_State, 1);
    // The result starts at the opposite of what is expected, so a call that never wrote it would
    // fail the check.
    std::int32_t out = 1;
    Talvan::fn_GrabNearbyHotSpot(m_ref, &out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 1);
}

TEST_F(TalvanHotSpotTest, TheInteractionAnswersWhetherADrinkOrPushStarted)
{
    std::int32_t out = 1;
    Talvan::fn_bTryInteract(m_ref, &out, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(out, 0);
    // The same call is made twice and only this edge is added between them, so the change of the
    // answer from 0 to 1 is due to the edge.
    AddEdges({Edge({-0.5f, 0.6f, 0.8f}, {0.5f, 0.6f, 0.8f}, kFacingPlayer, 0x200000)});
    Talvan::fn_bTryInteract(m_ref, &out, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LoopActionC), 401);
}

// The splash emissions come at most every 0.2 s at the start of the phase, 1.0 s by its end, and stop
// ten seconds after the player last acted on splash ground.
TEST_F(TalvanHotSpotTest, SplashesThinOutOverTenSecondsAfterTheLastSplashingAction)
{
    Set(m_instance, Talvan::mb_MoveSetSpecial, 1);
    Set(m_instance, Talvan::mi_CurrentAction, 27);
    Talvan::fn_SplashWhileActing(m_ref);
    const float start = Get(m_instance, Talvan::mf_StampA);
    EXPECT_EQ(Get(m_instance, Talvan::mf_StampC), start) << "the first emission at once";
    // Action 1 no longer renews stamp A, so the ten seconds count from start while the emissions
    // go on.
    Set(m_instance, Talvan::mi_CurrentAction, 1);
    std::vector<float> emissions;
    // 1200 frames of 0.01 s make 12 s, two seconds past the end of the phase, so an emission that
    // came too late would be seen.
    for (int i = 0; i < 1200; ++i)
    {
        RealFrame(1.0f / 100.0f);
        const float before = Get(m_instance, Talvan::mf_StampC);
        Talvan::fn_SplashWhileActing(m_ref);
        // Stamp C moves only when a splash is emitted, so comparing it around the call finds each
        // emission. The time is stored relative to the start of the phase.
        if (Get(m_instance, Talvan::mf_StampC) != before)
        {
            emissions.push_back(Get(m_instance, Talvan::mf_StampC) - start);
        }
    }
    // This must be an assertion, since front() and back() below are not defined on an empty
    // vector.
    ASSERT_GE(emissions.size(), 10u);
    EXPECT_NEAR(emissions.front(), 0.2f, 0.02f);
    EXPECT_LT(emissions.back(), 10.0f);
    // An emission at 8.5 s would be followed by another after (0.2 + 0.08 x 8.5) / 0.92 = 0.96 s,
    // still within the phase, so the last one has to come later than that.
    EXPECT_GT(emissions.back(), 8.5f);
    float previous = 0.0f;
    for (std::size_t i = 0; i < emissions.size(); ++i)
    {
        // Due once the gap reaches 0.2 + 0.8 x the phase's part at that moment: g = 0.2 + 0.08 (previous + g).
        const float gap = emissions[i] - previous;
        // Solved for g: 0.92 g = 0.2 + 0.08 previous. After the start the gap is 0.217 s, after an
        // emission at 5 s it is 0.652 s, and at 9 s it reaches 1.0 s.
        const float expected = (0.2f + 0.08f * previous) / 0.92f;
        // An emission can only fall on a frame, up to 0.01 s after it is due, and the tolerance
        // covers that. The lateness does not add up, because each gap is worked out from the
        // measured time before it.
        EXPECT_NEAR(gap, expected, 0.015f) << i;
        previous = emissions[i];
    }
}

TEST_F(TalvanHotSpotTest, GroundImpactsPuffByMaterialAndSplashMaterialMakesNoParticles)
{
    struct Case
    {
        const char* what;
        bool report;
        std::uint32_t flags;
        std::size_t particles;
    };
    const Case cases[] = {
        {"no ground report", false, 0, 0},
        {"splash material", true, 0x10, 0},
        {"ordinary ground, a fall of 5", true, 0x100, 1 + 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        if (c.report)
        {
            Ground(c.flags, 4);
        }
        TakeParticleEntries();
        Talvan::fn_GroundImpactEffects(m_ref, 5.0f);
        const std::vector<ParticleEntry> dust = TakeParticleEntries();
        ASSERT_EQ(dust.size(), c.particles);
        for (const ParticleEntry& entry : dust)
        {
            EXPECT_EQ(entry.kind, 0) << "footsteps";
            EXPECT_EQ(entry.index, 4) << "the report's material byte";
        }
    }
}

TEST_F(TalvanHotSpotTest, PushingStartsTheLoopOnceAndTheStopSoundEndsIt)
{
    OBJ_GameObject* movable = Actor(kMovable, false);
    setVar<std::int32_t>(movable, "start", 0);
    setVar<std::int32_t>(movable, "loop", 33);
    setVar<std::int32_t>(movable, "stop", 11);
    Set(m_instance, Talvan::mo_HangObject, RefOf(movable));

    // -2 stands for no loop running. The push type alone differs between the two start calls, so
    // it decides whether the loop begins.
    Set(m_instance, Talvan::mi_PushPullType, 0);
    Talvan::fn_StartContactSounds(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ContactLoopSound), -2) << "not pushing";
    Set(m_instance, Talvan::mi_PushPullType, 1);
    Talvan::fn_StartContactSounds(m_ref);
    EXPECT_NE(Get(m_instance, Talvan::mi_ContactLoopSound), -2) << "the loop's id is kept";
    Talvan::fn_StopContactSounds(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ContactLoopSound), -2);

    // The id is written by hand, so this part does not depend on a sound having started. With stop
    // at 0 the call leaves the id alone, where a stop of 11 reset it to -2 above.
    Set(m_instance, Talvan::mi_ContactLoopSound, 5);
    setVar<std::int32_t>(movable, "stop", 0);
    Talvan::fn_StopContactSounds(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ContactLoopSound), 5) << "no stop sound";
}

} // namespace talvan_hotspot_test
