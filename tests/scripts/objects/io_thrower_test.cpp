// The thrower: activated at a mount it idles a random time, winds up (never while the interface object
// holds), aims towards the player, and lobs its projectile on a curve through a point 10 above the middle of
// its path to where the player stood, making an impact copy where it lands; a stop lets the cycle end. In one
// run over a real floor with a falling box beside it, the floor's geometry ends the flight where it lands.
#include "scripts/objects/io_thrower.h"

#include "scripts/objects/io_fallingbox.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/ray_ground.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace scripts;

namespace io_thrower_test
{
constexpr float kStep = 1.0f / 20.0f;
const auto kMounts = RunOf<ObjRef>(IO_Thrower::kVars, "mao_Mounts");
const auto kLaunchPoints = RunOf<ObjRef>(IO_Thrower::kVars, "mao_LaunchPoints");

class ThrowerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_Thrower::kModel, &IO_FallingBox::kModel, &Global::kModel}, {Global::kObjectKey});
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        UseTestWorld(); // the impact copies are made in it
        AI_Obj_SetPosition(Puppet(), {10.0f, 0.0f, 0.0f});
        mount = Plain();
        AI_Obj_SetPosition(mount, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetSight(mount, {1.0f, 0.0f, 0.0f});
        launch = Plain();
        projectile = Plain(OBJ_ID_ANIMATED | OBJ_ID_EIGHT_LAYERS);
        TestActionKit::EndAction(projectile); // its player, with the eight layers the aim weighs
        impact = Plain();
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        kit.reset();
        ScriptTest::TearDown();
    }
    // A thrower whose mount 1 stands at the origin looking along +x, launching from there.
    OBJ_GameObject* Thrower(std::int32_t startActive = 0)
    {
        OBJ_GameObject* thrower = Actor(IO_Thrower::kModel, false, OBJ_ID_ANIMATED | OBJ_ID_EIGHT_LAYERS);
        kit = std::make_unique<TestActionKit>(thrower);
        // Its player, with the eight layers the aim weighs, playing an action that has not ended.
        TestActionKit::EndAction(thrower);
        ANI_Get(thrower)->players[0]->flags &= static_cast<std::uint8_t>(~ANI_PF_FINISHED);
        AI_Instance* self = AI_InstanceOfObject(thrower);
        AI_Obj_SetPosition(thrower, {-5.0f, 3.0f, 0.0f});
        SetAt(self, kMounts, 1, RefOf(mount));
        SetAt(self, kLaunchPoints, 1, RefOf(launch));
        setVar<ObjRef>(thrower, "mo_Projectile", RefOf(projectile));
        setVar<ObjRef>(thrower, "mo_ImpactTemplate", RefOf(impact));
        setVar<float>(thrower, "mf_ProjectileSpeed", 5.0f);
        setVar<float>(thrower, "mf_IdleMin", 0.2f);
        setVar<float>(thrower, "mf_IdleMax", 0.2f);
        setVar<std::int32_t>(thrower, "mi_StartActive", startActive);
        AI_RaiseEvent(thrower, kEventInit);
        AI_RaiseEvent(thrower, kEventStart);
        return thrower;
    }
    void Tell(OBJ_GameObject* thrower, std::int32_t code, std::int32_t value)
    {
        AI_Message message = objects::EventMessage(0, code, value);
        AI_Msg_Send(thrower, &message);
        Frame(kStep);
    }
    // The interface object's hold, which keeps throwers from winding up.
    void SetHold(std::int32_t value) { setVar<std::int32_t>(global, "mi_Hold", value); }
    static float Weight(OBJ_GameObject* object, int layer)
    {
        return ANI_Get(object)->players[0]->controller.layers[layer].weight;
    }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    static AI_Function* Track(OBJ_GameObject* object, int track)
    {
        return AI_InstanceOfObject(object)->tracks[track].function;
    }

    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* mount = nullptr;
    OBJ_GameObject* launch = nullptr;
    OBJ_GameObject* projectile = nullptr;
    OBJ_GameObject* impact = nullptr;
    std::unique_ptr<TestActionKit> kit;
};

TEST_F(ThrowerTest, ActivatedAtAMountItIdlesThenWindsUpWithTheProjectileLoadedUnlessHeld)
{
    OBJ_GameObject* thrower = Thrower();
    EXPECT_TRUE(Hidden(thrower)) << "inactive from the start";
    EXPECT_TRUE(Hidden(projectile));
    SetHold(1);
    Tell(thrower, objects::kMsgSwitchOn, 1);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Active"), 1);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Mount"), 1);
    EXPECT_EQ(PositionOf(RefOf(thrower)).x, 0.0f) << "at mount 1";
    EXPECT_FALSE(Hidden(thrower));
    Frames(10, kStep);
    EXPECT_EQ(AI_Act_GetAction(thrower), 0) << "no wind-up while held";
    SetHold(0);
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(thrower), 2) << "the wind-up";
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Loaded"), 1);
    EXPECT_FALSE(Hidden(projectile));
    EXPECT_EQ(var<MATH_Vector>(thrower, "mv_AimPoint").x, 10.0f) << "where the player stands";
    kit->EndAction();
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(thrower), 8) << "the aim, the player straight ahead";

    Tell(thrower, objects::kMsgSwitchOn, 3);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Mount"), 1) << "mount 3 does not exist: it stays";
    Tell(thrower, objects::kMsgSwitchOff, 0);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Active"), 0);
    EXPECT_TRUE(Hidden(thrower));
    EXPECT_TRUE(Hidden(projectile));
    EXPECT_EQ(Track(thrower, 2), nullptr);
}

TEST_F(ThrowerTest, AimingBlendsTheLayerOfThePlayersSideByTheAngleAndNotBehind)
{
    // Layer weights 0.25 stand for "untouched".
    struct Case
    {
        const char* what;
        MATH_Vector player;
        std::int32_t action;
        float layer1;
        float layer2;
    };
    const Case cases[] = {
        {"30 degrees to the left", {8.660254f, 5.0f, 0.0f}, 8, 0.666667f, 0.0f},
        {"30 degrees to the right", {8.660254f, -5.0f, 0.0f}, 8, 0.0f, 0.666667f},
        {"45 degrees and beyond", {5.0f, 8.660254f, 0.0f}, 8, 1.0f, 0.0f},
        {"exactly behind", {-10.0f, 0.0f, 0.0f}, 0, 0.25f, 0.25f},
        {"just past a quarter turn", {-0.1f, 10.0f, 0.0f}, 0, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* thrower = Thrower(1);
        Tell(thrower, objects::kMsgSwitchOn, 1);
        AI_Act_SetAction(thrower, 0);
        for (OBJ_GameObject* object : {thrower, projectile})
        {
            AI_Ani_SetLayerWeight(object, 1, 0.25f);
            AI_Ani_SetLayerWeight(object, 2, 0.25f);
        }
        AI_Obj_SetPosition(Puppet(), c.player);
        IO_Thrower::fn_Aim(RefOf(thrower));
        EXPECT_EQ(AI_Act_GetAction(thrower), c.action);
        for (OBJ_GameObject* object : {thrower, projectile})
        {
            EXPECT_NEAR(Weight(object, 1), c.layer1, 1e-5f);
            EXPECT_NEAR(Weight(object, 2), c.layer2, 1e-5f);
        }
    }
}

TEST_F(ThrowerTest, FromTheWindUpItLaunchesPastFrameEightAndAHalfAndTheLandingStartsTheNextCycle)
{
    AI_Obj_SetPosition(Puppet(), {8.660254f, 5.0f, 0.0f});
    OBJ_GameObject* thrower = Thrower();
    Tell(thrower, objects::kMsgSwitchOn, 1);
    Frames(5, kStep);
    ASSERT_EQ(AI_Act_GetAction(thrower), 2) << "the wind-up after the idle wait";
    kit->EndAction();
    kit->PlayTrack(30, 0.0f);
    Frame(kStep);
    EXPECT_EQ(AI_Act_GetAction(thrower), 8) << "the throw aims";
    EXPECT_NEAR(Weight(thrower, 1), 0.666667f, 1e-5f);
    kit->PlayTrack(30, 8.5f);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Thrown"), 0) << "not before frame 8.5 is passed";
    kit->PlayTrack(30, 9.0f);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Thrown"), 1);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_InFlight"), 1);
    EXPECT_FLOAT_EQ(var<float>(thrower, "mf_FlightTime"), 2.0f) << "ten units at speed five";
    const MATH_Vector end = var<MATH_Vector>(thrower, "mv_FlightEnd");
    EXPECT_FLOAT_EQ(end.y, 5.0f) << "where the player stood at the wind-up";
    Frames(42, kStep);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_InFlight"), 0) << "landed";
    OBJ_GameObject* copy = ObjectOf(var<ObjRef>(thrower, "mo_Impact"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(PositionOf(RefOf(copy)).y, 5.0f, 0.2f);
    EXPECT_NE(Track(thrower, 2), nullptr) << "idle or taunt: the next cycle";
}

TEST_F(ThrowerTest, ALevelTenUnitThrowAtSpeedFiveRisesFiveAtItsMiddleAndLeavesAnImpactWhereItLands)
{
    OBJ_GameObject* thrower = Thrower();
    Tell(thrower, objects::kMsgSwitchOn, 1);
    IO_Thrower::fn_LoadProjectile(RefOf(thrower));
    IO_Thrower::fn_Launch(RefOf(thrower));
    EXPECT_FLOAT_EQ(var<float>(thrower, "mf_FlightTime"), 2.0f);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_InFlight"), 1);
    float highest = 0.0f;
    float atHighest = 0.0f;
    for (int frame = 1; frame <= 38; ++frame)
    {
        Frame(kStep);
        const MATH_Vector at = PositionOf(RefOf(projectile));
        if (at.z > highest)
        {
            highest = at.z;
            atHighest = at.x;
        }
    }
    EXPECT_NEAR(highest, 5.0f, 0.01f);
    EXPECT_NEAR(atHighest, 5.0f, 0.3f) << "at the middle";
    Frames(4, kStep);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_InFlight"), 0) << "landed";
    EXPECT_EQ(Track(thrower, 3), nullptr);
    OBJ_GameObject* copy = ObjectOf(var<ObjRef>(thrower, "mo_Impact"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, impact);
    EXPECT_NEAR(PositionOf(RefOf(copy)).x, 10.0f, 0.3f) << "where it landed";
    EXPECT_TRUE(Hidden(projectile));
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Loaded"), 0);
    EXPECT_NE(Track(thrower, 2), nullptr) << "idle or taunt: the next cycle";
}

TEST_F(ThrowerTest, AStopAfterTheCycleEndsItOnTheNextIdleFrame)
{
    OBJ_GameObject* thrower = Thrower(1);
    Tell(thrower, objects::kMsgSwitchOff, 1);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_StopPending"), 1);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Active"), 1);
    Frame(kStep);
    EXPECT_EQ(Track(thrower, 2), nullptr) << "the idle stopped";
    Frames(10, kStep);
    EXPECT_NE(AI_Act_GetAction(thrower), 2) << "no wind-up";
    Tell(thrower, objects::kMsgSwitchOn, 1);
    EXPECT_NE(Track(thrower, 2), nullptr) << "a new activation idles again";
}

TEST_F(ThrowerTest, TheReconciliationShowsTheProjectileAsItsStateSays)
{
    OBJ_GameObject* thrower = Thrower(1);
    setVar<std::int32_t>(thrower, "mi_Loaded", 1);
    AI_RaiseEvent(thrower, kEventRewind);
    EXPECT_FALSE(Hidden(projectile));
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_LoadedApplied"), 1);
    setVar<std::int32_t>(thrower, "mi_InFlightApplied", 1);
    AI_RaiseEvent(thrower, kEventRewind);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_InFlightApplied"), 0);
}

constexpr std::int32_t kOwner = 0x5C00F001;
constexpr std::int32_t kLandId = 302;
// The player's step: a box a unit high whose top holds him at 10 units from the launch point, 30 degrees
// to the thrower's left.
const MATH_Vector kPlayerAt{8.660254f, 5.0f, 1.0f};
const auto kLandIds = RunOf<std::int32_t>(IO_FallingBox::kVars, "mai_LandMsgId");
const auto kLandTargets = RunOf<ObjRef>(IO_FallingBox::kVars, "mao_LandTargets");

// The thrower's scene on a floor whose geometry ends the flights; its mount and launch point a unit above
// the floor, level with the player on his step.
class ThrowAndFallScene : public ThrowerTest
{
protected:
    void SetUp() override
    {
        ThrowerTest::SetUp();
        AddRayGround(World(), Puppet(), {{{7.66f, 4.0f, 0.0f}, {9.66f, 6.0f, 1.0f}}});
        AI_Obj_SetPosition(Puppet(), kPlayerAt);
        AI_Obj_SetPosition(mount, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(launch, {0.0f, 0.0f, 1.0f});
        receiver = Receiver();
    }
    // A box of the owner hanging at z 5 above the floor, falling at 2 a second to its rest copy on the
    // floor, one landing receiver.
    OBJ_GameObject* Box(OBJ_GameObject* rest)
    {
        OBJ_GameObject* box = Actor(IO_FallingBox::kModel, false);
        AI_Obj_SetPosition(box, {-5.0f, -5.0f, 5.0f});
        setVar<float>(box, "mf_Speed", 2.0f);
        setVar<ObjRef>(box, "mo_Rest", RefOf(rest));
        setVar<std::int32_t>(box, "mk_owner", kOwner);
        SetAt(AI_InstanceOfObject(box), kLandIds, 0, kLandId);
        SetAt(AI_InstanceOfObject(box), kLandTargets, 0, RefOf(receiver));
        AI_RaiseEvent(box, kEventInit);
        AI_RaiseEvent(box, kEventStart);
        return box;
    }
    int Landings() const
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            n += r.receiver == receiver && r.message.id == kLandId;
        }
        return n;
    }
    static MATH_Vector At(OBJ_GameObject* object) { return PositionOf(RefOf(object)); }

    OBJ_GameObject* receiver = nullptr;
};

TEST_F(ThrowAndFallScene, TheThrowLandsOnTheStepAndTheBoxOnTheFloorInOneRun)
{
    OBJ_GameObject* thrower = Thrower();
    OBJ_GameObject* rest = Plain();
    AI_Obj_SetPosition(rest, {-5.0f, -5.0f, 0.5f});
    OBJ_GameObject* box = Box(rest);
    Tell(thrower, objects::kMsgSwitchOn, 1);
    Frames(4, kStep);
    ASSERT_EQ(AI_Act_GetAction(thrower), 2) << "the wind-up after the idle wait";
    kit->EndAction();
    kit->PlayTrack(30, 0.0f);
    Frame(kStep);
    ASSERT_EQ(AI_Act_GetAction(thrower), 8) << "the throw aims";
    EXPECT_NEAR(Weight(thrower, 1), 0.666667f, 1e-5f) << "30 degrees to the left";
    kit->PlayTrack(30, 8.5f);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(thrower, "mi_Thrown"), 0) << "not before frame 8.5 is passed";

    // From the launch on both fall, frame by frame: the projectile along its curve until the step ends its
    // flight (the next cycle's throw is not followed), the box, started in the same frame, at 2 a second
    // until the frame that finds it at its drop, where it stays.
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    kit->PlayTrack(30, 9.0f);
    float highest = 0.0f;
    float travelledAtHighest = 0.0f;
    OBJ_GameObject* copy = nullptr;
    bool hidden = false;
    int drops = 0;
    bool landed = false;
    for (int frame = 0; frame <= 60 && (!copy || !landed); ++frame)
    {
        const float boxZ = At(box).z;
        Frame(kStep);
        if (frame == 0)
        {
            ASSERT_EQ(var<std::int32_t>(thrower, "mi_InFlight"), 1) << "launched";
            EXPECT_FLOAT_EQ(var<float>(thrower, "mf_FlightTime"), 2.0f) << "ten units at speed five";
        }
        if (!copy && var<std::int32_t>(thrower, "mi_InFlight") != 0)
        {
            const MATH_Vector p = At(projectile);
            if (p.z > highest)
            {
                highest = p.z;
                travelledAtHighest = std::hypot(p.x, p.y);
            }
        }
        else if (!copy)
        {
            copy = ObjectOf(var<ObjRef>(thrower, "mo_Impact"));
            hidden = Hidden(projectile);
            EXPECT_LT(frame, 40) << "before the end of the flight's time";
        }
        if (!landed)
        {
            landed = Hidden(box);
            EXPECT_NEAR(boxZ - At(box).z, landed ? 0.0f : 2.0f * kStep, 1e-4f) << "frame " << frame;
            drops += landed ? 0 : 1;
        }
    }
    EXPECT_NEAR(highest, 6.0f, 0.01f) << "5 above the launch at the middle";
    EXPECT_NEAR(travelledAtHighest, 5.0f, 0.3f);
    ASSERT_NE(copy, nullptr) << "no impact copy";
    const MATH_Vector where = At(copy);
    EXPECT_LT(std::hypot(where.x - kPlayerAt.x, where.y - kPlayerAt.y), 0.6f) << "on the step by the player";
    EXPECT_GT(where.z, kPlayerAt.z);
    EXPECT_LT(where.z - kPlayerAt.z, 0.5f) << "the step's top ended the flight";
    EXPECT_TRUE(hidden) << "the projectile hidden at the landing";

    // 4.5 to drop at 0.1 a frame: 45 drops, one more when the sum falls short in floats.
    ASSERT_TRUE(landed);
    EXPECT_GE(drops, 45);
    EXPECT_LE(drops, 46);
    EXPECT_FALSE(Hidden(rest)) << "the rest copy takes the box's place";
    AI_Msg_SendId(box, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    EXPECT_EQ(Landings(), 1);

    // Set up again, as after a reload, a box of the owner shows its rest copy at once and tells no one.
    AI_Obj_SetUpdateDisabled(rest, 1);
    OBJ_GameObject* again = Box(rest);
    EXPECT_TRUE(Hidden(again));
    EXPECT_FALSE(Hidden(rest));
    EXPECT_EQ(var<std::int32_t>(again, "mi_Landed"), 1);
    Frames(5, kStep);
    EXPECT_EQ(Landings(), 1) << "no landing told again";
}

} // namespace io_thrower_test
