// The beam walk and its mount in the probe room, driven by pad 0 through the input reading on track 0,
// on a beam along y at the player's feet: the mount onto a beam or a walkable edge (or none at 80 degrees),
// the walk by the stick and its idle short of an end that nothing continues, the turn round, the balance
// pushed by a stick held across until the player drops to hang on that side, the fall when the beam is
// gone, the walk's two hooks, and the whole walk from the ground onto the beam until it falls off to hang.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_beamwalk_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kBeam = 0x400;
constexpr std::uint32_t kWalkableEdge = 0x2;

// Track 0's stand-in for the upkeep: the input reading, once a frame before the behaviour.
int ReadInput()
{
    Talvan::fn_ReadInput(RefOf(AI_CurObject));
    return 1000;
}

int Nothing()
{
    return 1000;
}

// Track 3's stand-in for the frame update: the action of this frame, as the behaviours read it next frame.
int RecordAction()
{
    AI_Instance* instance = AI_InstanceOfObject(AI_CurObject);
    Set(instance, Talvan::mi_CurrentAction, AI_Act_GetAction(AI_CurObject));
    return 1000;
}

// The beam walk's enter and leave hooks, recorded.
int g_enters = 0;
int g_leaves = 0;
int Enter()
{
    ++g_enters;
    return 1000;
}
int Leave()
{
    ++g_leaves;
    return 1000;
}
constexpr KeyRow kHookKeys[] = {{0x3D000A7E, "beam walk enter"}, {0x3D000A7F, "beam walk leave"}};
constexpr ModelDescription kHooks =
    OneWordModel("BeamHooks", kOwnKeyFirst + 0x88, kOwnVariablesFirst + 0x88, kHookKeys);

class TalvanBeamTest : public TalvanProbeTest
{
protected:
    TalvanBeamTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&kHooks};
        m_testRows = {{kAnyPosition, 0x3D000A7E, Enter}, {kAnyPosition, 0x3D000A7F, Leave}};
        g_enters = 0;
        g_leaves = 0;
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        ASSERT_NE(Actor(kHooks, false), nullptr);
        KeyCache<6> keys({{type::Function, Talvan::kBeamWalkKey},
                          {type::Function, Talvan::kMountBeamOrEdgeKey},
                          {type::Function, Talvan::kOrientToObjectKey},
                          {type::Function, Talvan::kHangKey},
                          {type::Function, Talvan::kAirKey},
                          {type::Function, Talvan::kGroundMoveKey}});
        keys.Refresh();
        m_beamWalk = keys.Function(0);
        m_mount = keys.Function(1);
        m_orient = keys.Function(2);
        m_hang = keys.Function(3);
        m_air = keys.Function(4);
        m_ground = keys.Function(5);
        ASSERT_NE(m_beamWalk, nullptr);
        ASSERT_NE(m_mount, nullptr);
        m_kit = std::make_unique<TestActionKit>(m_player);
        List(m_player);
        RealFrame(4.0f); // the clock starts past 0, where a stamp counts as never made
        Install(0, Compiled(ReadInput));
        Install(3, Compiled(RecordAction));
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    void Install(int track, AI_Function* function)
    {
        m_instance->tracks[track].function = function;
        m_instance->tracks[track].cursor = AI_Flow_StartCursor(function);
    }
    // A beam of the flags from y0 to y1 along x = 0 at the feet.
    void Beam(float y0, float y1, std::uint32_t flags = kBeam)
    {
        AddEdges({Edge({0.0f, y0, 0.0f}, {0.0f, y1, 0.0f}, {0.0f, 0.0f, 1.0f}, flags)});
    }
    // On foot at the near end of a beam ahead, the mount on track 1.
    void BeforeABeam()
    {
        Beam(6.0f, -0.3f);
        Install(1, m_mount);
        Install(2, m_ground);
        Talvan::fn_SetState(m_ref, 3);
        Talvan::fn_SetPlayerState(m_ref, 1031);
    }
    // On the beam in the beam walk.
    void OnBeam()
    {
        Install(2, m_beamWalk);
        Talvan::fn_SetPlayerState(m_ref, 1501);
    }
    // Frames of pad 0 with the stick pushed by the amount at the angle from the sight (the stick angle
    // the input reading keeps).
    void Hold(float amount, float angle, float seconds, std::uint32_t buttons = 0)
    {
        CameraAlongWorld();
        // The pad's stick is the reading's stick reversed.
        const MATH_Vector stick = StickAtAngle(angle);
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        std::vector<InputFrame> input(static_cast<std::size_t>(frames));
        for (InputFrame& in : input)
        {
            in.move[0] = -amount * stick.x;
            in.move[1] = -amount * stick.y;
            in.buttons = buttons;
        }
        PlayInput(input);
        for (int i = 0; i < frames; ++i)
        {
            RealFrame(kFrame);
        }
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_beamWalk = nullptr;
    AI_Function* m_mount = nullptr;
    AI_Function* m_orient = nullptr;
    AI_Function* m_hang = nullptr;
    AI_Function* m_air = nullptr;
    AI_Function* m_ground = nullptr;
};

TEST_F(TalvanBeamTest, WalkingOntoABeamMountsItAndTheBeamWalkTakesOver)
{
    BeforeABeam();
    Hold(1.0f, 0.0f, kFrame);
    EXPECT_EQ(Track2(), m_orient) << "one orient step onto the beam";
    EXPECT_EQ(Action(), 348);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1501);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 15);
    const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_NEAR(target.y, 0.75f - 0.3f, 1e-4f) << "0.75 from the near end";
    Install(1, Compiled(Nothing)); // mounted: the walk is the beam walk's from here
    Hold(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(Track2(), m_beamWalk) << "the step ends in the beam walk";
    EXPECT_EQ(Action(), 339);
    Hold(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Action(), 340) << "the walk speeds up with the full stick";
    Hold(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Action(), 341);
    EXPECT_GT(Get(m_instance, Talvan::mf_BeamAnimFrequency), 45.0f);
}

TEST_F(TalvanBeamTest, TheMountTakesBeamsWithinEightyDegreesAndWalkableEdgesAtTheirFirstPoint)
{
    struct Case
    {
        const char* name;
        MATH_Vector a;
        MATH_Vector b;
        std::uint32_t flags;
        bool mounts;
        MATH_Vector target;
        std::int32_t action;
        std::uint32_t next;
    };
    const Case cases[] = {
        {"short beam: its midpoint",
         {0.0f, 0.8f, 0.0f},
         {0.0f, -0.4f, 0.0f},
         kBeam,
         true,
         {0.0f, 0.2f, 0.0f},
         348,
         Talvan::kBeamWalkKey},
        {"beam across at 80 degrees", {-3.0f, -0.5289f, 0.0f}, {3.0f, 0.5289f, 0.0f}, kBeam, false, {}, 0, 0},
        {"walkable edge: the first point, not the nearest",
         {0.3f, 4.0f, 0.0f},
         {0.3f, -0.5f, 0.0f},
         kWalkableEdge,
         true,
         {0.3f, -0.5f, 0.0f},
         220,
         Talvan::kWallRunKey},
        {"edge of neither kind", {0.0f, 4.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, 0x1, false, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRoom();
        AddEdges({Edge(c.a, c.b, {-1.0f, 0.0f, 0.0f}, c.flags)});
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Install(1, m_mount);
        Install(2, m_ground);
        Talvan::fn_ResetOrientSteps(m_ref);
        Hold(1.0f, 0.0f, kFrame);
        if (!c.mounts)
        {
            EXPECT_NE(Track2(), m_orient);
            continue;
        }
        ASSERT_EQ(Track2(), m_orient);
        EXPECT_EQ(Action(), c.action);
        const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
        EXPECT_NEAR(target.x, c.target.x, 1e-4f);
        EXPECT_NEAR(target.y, c.target.y, 1e-4f);
        KeyCache<1> key({{type::Function, c.next}});
        key.Refresh();
        EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), ADDR32_FromPtr(key.Function(0)));
    }
}

TEST_F(TalvanBeamTest, AStickHeldAcrossSwaysToTheEndAndTheWalkerDropsToHangOnItsSide)
{
    struct Case
    {
        float angle;
        float sway;
        std::int32_t action;
    };
    for (const Case& c : {Case{1.6f, -1.0f, 156}, Case{-1.6f, 1.0f, 155}})
    {
        SCOPED_TRACE(c.angle);
        NewRoom();
        Beam(-4.0f, 4.0f);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mf_BeamSway, 0.0f);
        OnBeam();
        Hold(1.0f, c.angle, 0.5f);
        EXPECT_NEAR(Get(m_instance, Talvan::mf_BeamSway), c.sway * 0.5f, 0.05f) << "a frame time per frame";
        EXPECT_EQ(Track2(), m_beamWalk);
        Hold(1.0f, c.angle, 0.5f + kFrame);
        EXPECT_EQ(Track2(), m_hang) << "fallen off to hang from the beam";
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
    }
}

TEST_F(TalvanBeamTest, TheStickBackTurnsRoundAndTheWalkStopsShortOfAnEndNothingContinues)
{
    struct Case
    {
        const char* name;
        float y;
        float angle;
        std::int32_t action;
    };
    const Case cases[] = {
        {"pushed back past 135 degrees", 0.0f, 2.5f, 346},
        {"0.4 before the end", 3.6f, 0.0f, 339},
        {"well before the end", 0.0f, 0.0f, 341},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRoom();
        Beam(-4.0f, 4.0f);
        AI_Obj_SetPosition(m_player, {0.0f, c.y, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(m_instance, Talvan::mf_BeamSway, 0.0f);
        Set(m_instance, Talvan::mf_WalkBlend, 1.0f);
        OnBeam();
        Hold(1.0f, c.angle, kFrame);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Track2(), m_beamWalk);
    }
}

// What the walk meets at the end ahead is what joins the beam there, never what joins it behind: a beam
// going on ahead walks on past the idle point, one joined behind leaves the end with nothing, and a plain
// wall top ahead is stepped off onto within 0.5 of the end.
TEST_F(TalvanBeamTest, AtTheEndAheadTheWalkGoesOnStopsOrStepsOffByWhatJoinsThere)
{
    constexpr std::uint32_t kWallTop = 0x1;
    struct Case
    {
        const char* name;
        MATH_Vector a, b;
        std::uint32_t flags;
        std::int32_t action;
        bool stepsOff;
    };
    const Case cases[] = {
        {"a beam going on ahead", {0.0f, 4.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, kBeam, 341, false},
        {"a beam joined behind", {0.0f, -4.0f, 0.0f}, {0.0f, -8.0f, 0.0f}, kBeam, 339, false},
        {"a wall top ahead", {0.0f, 4.0f, 0.0f}, {0.0f, 6.0f, 0.0f}, kWallTop, 350, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewRoom();
        AddEdges({Edge({0.0f, -4.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, kBeam),
                  Edge(c.a, c.b, {0.0f, 0.0f, 1.0f}, c.flags)});
        AI_Obj_SetPosition(m_player, {0.0f, 3.6f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(m_instance, Talvan::mf_BeamSway, 0.0f);
        Set(m_instance, Talvan::mf_WalkBlend, 1.0f);
        OnBeam();
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        Hold(1.0f, 0.0f, kFrame);
        const bool movement = Get(m_instance, Talvan::mi_State) == 3;
        EXPECT_EQ(movement, c.stepsOff);
        if (!c.stepsOff)
        {
            EXPECT_EQ(Action(), c.action);
            EXPECT_EQ(Track2(), m_beamWalk);
            continue;
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "movement entered";
        EXPECT_EQ(Action(), 350);
        EXPECT_NE(FindFreeZone(LiveFreeZones(m_freeZones), 8), nullptr) << "room kept at the end";
    }
}

TEST_F(TalvanBeamTest, TheHooksListenOnceAndTheEnterAndLeaveRunOncePerWalk)
{
    Beam(-4.0f, 4.0f);
    OnBeam();
    Hold(0.0f, 0.0f, 0.25f);
    EXPECT_EQ(m_instance->listenerCount, 2u) << "registered every frame, listening once";
    EXPECT_EQ(g_enters, 1);
    EXPECT_EQ(g_leaves, 0);
    NewRoom();
    Hold(0.0f, 0.0f, 0.25f);
    EXPECT_EQ(Track2(), m_air) << "the beam gone, the player falls";
    EXPECT_EQ(g_enters, 1);
    EXPECT_EQ(g_leaves, 1);
}

TEST_F(TalvanBeamTest, WithNoBeamUnderThePlayerItFalls)
{
    AddFloor({-10.0f, -10.0f, -6.0f}, {10.0f, 10.0f, -5.0f});
    OnBeam();
    Hold(0.0f, 0.0f, kFrame);
    EXPECT_EQ(Track2(), m_air);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
}

// The beam walk from the ground: walked onto, mounted in one step, stood on, walked along, swayed by a
// stick held across until the walker falls off to hang from the beam on that side; each hook once.
TEST_F(TalvanBeamTest, TheWalkFromTheGroundMountsTheBeamWalksItAndSwaysOffToHang)
{
    BeforeABeam();
    Set(m_instance, Talvan::mf_BeamSway, 0.0f);
    Hold(1.0f, 0.0f, kFrame);
    ASSERT_EQ(Track2(), m_orient) << "the mount's step";
    EXPECT_EQ(Action(), 348);
    Install(1, Compiled(Nothing));
    Hold(0.0f, 0.0f, 1.0f);
    ASSERT_EQ(Track2(), m_beamWalk);
    EXPECT_EQ(Action(), 339) << "standing on the beam";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1501);
    EXPECT_EQ(g_enters, 1);
    Hold(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Action(), 340) << "walking along it";
    EXPECT_NEAR(Get(m_instance, Talvan::mf_BeamSway), 0.0f, 0.01f) << "a stick along the beam keeps the balance";
    Hold(1.0f, 1.6f, 0.5f);
    EXPECT_EQ(Track2(), m_beamWalk);
    EXPECT_NEAR(Get(m_instance, Talvan::mf_BeamSway), -0.5f, 0.05f) << "swaying to the stick's side";
    Hold(1.0f, 1.6f, 0.5f + kFrame);
    EXPECT_EQ(Track2(), m_hang) << "fallen off to hang from the beam";
    EXPECT_EQ(Action(), 156);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
    Hold(0.0f, 0.0f, kFrame); // the leave hook runs as the hang's first frame starts
    EXPECT_EQ(g_enters, 1);
    EXPECT_EQ(g_leaves, 1);
}

} // namespace talvan_beamwalk_test
