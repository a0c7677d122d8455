// Where the Brute throws its rider: a throw target on the throw's curve (once, for a one-shot target),
// else the freest of front, left and right on the grid, the one blocked farthest when none is free.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/io_throwtarget.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brute_fixture;

namespace
{

// What the rider (the main actor) hears through the combat manager.
std::vector<AI_Message> g_riderHeard;
void RiderHears(scripts::ObjRef, AI_Message* answer, AI_Message* request)
{
    g_riderHeard.push_back(*request);
    answer->id = 1;
}
constexpr scripts::DispatchRow<Combat_Manager::CommFn> kRiderRows[] = {{scene_models::kReceiver.key, RiderHears}};

class BruteThrowTest : public BruteTest
{
protected:
    void SetUp() override
    {
        g_riderHeard.clear();
        extraModels.push_back(&scene_models::kReceiver);
        puppetModel = &scene_models::kReceiver;
        extraModels.push_back(&scripts::IO_Manager::kModel);
        extraModels.push_back(&scripts::IO_ThrowTarget::kModel);
        extraModels.push_back(&scripts::Camera::kModel);
        extraKeys.push_back(scripts::IO_Manager::kObjectKey);
        extraKeys.push_back(scripts::Camera::kObjectKey);
        BruteTest::SetUp();
        registry = StartManager(scripts::IO_Manager::kModel, scripts::IO_Manager::kObjectKey);
        MapObject(scripts::Camera::kObjectKey, QuietActor(scripts::Camera::kModel));
        Start();
        Frames(2);
        b = Block();
        Face();
        m_diagnostics.clear();
    }
    // The Brute at (0.5, 0.5) looking along x: left is y, right minus y.
    void Face()
    {
        AI_Obj_SetPosition(bruteObject, {0.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        B::fn_History_Init(brute);
    }
    OBJ_GameObject* Target(const MATH_Vector& at, bool oneShot)
    {
        OBJ_GameObject* target = Actor(scripts::IO_ThrowTarget::kModel, false);
        AI_Obj_SetPosition(target, at);
        AI_Instance* t = AI_InstanceOfObject(target);
        scripts::Set(t, scripts::VarOf<std::int32_t>(scripts::IO_ThrowTarget::kVars, "_i_ActiveStatus"), 1);
        scripts::Set(t, scripts::VarOf<std::int32_t>(scripts::IO_ThrowTarget::kVars, "mi_SingleUse"), oneShot ? 1 : 0);
        scripts::IO_Manager::fn_AddTypedIO(RefOf(registry), 15, RefOf(target));
        return target;
    }
    std::int32_t Throw(std::int32_t hand = 1)
    {
        std::int32_t direction = -1;
        B::fni_Action_GetBest_ThrowDirection(brute, &direction, hand);
        return direction;
    }
    void Wall(float x, float y)
    {
        const MATH_Vector at{x, y, 0.0f};
        AI_Grid_SetCellAtPoint(&at, 0x20);
    }

    AI_Instance* b = nullptr;
    OBJ_GameObject* registry = nullptr;
    scripts::TestRows<scripts::DispatchTable<Combat_Manager::CommFn>> rider{Combat_Manager::CommunicationTable(),
                                                                            kRiderRows};
};

TEST_F(BruteThrowTest, AOneShotTargetOnTheCurveIsChosenOnceAndSwitchedOff)
{
    // 10 ahead, before the front curve's start distance: height 2.98 + 0.8 for the left hand.
    OBJ_GameObject* target = Target({10.5f, 0.5f, 3.78f}, true);
    EXPECT_EQ(Throw(), 0);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Throw_Target).x, 10.5f);
    EXPECT_EQ(scripts::Get(AI_InstanceOfObject(target),
                           scripts::VarOf<std::int32_t>(scripts::IO_ThrowTarget::kVars, "_i_ActiveStatus")),
              0);
    EXPECT_EQ(Throw(), 0) << "switched off: the grid's front is free";
    EXPECT_FLOAT_EQ(Get(b, B::mv_Throw_Target).z, -1.0f) << "no target";
}

TEST_F(BruteThrowTest, OnlyTargetsSixToFourteenAwayAtTheCurvesHeightCount)
{
    Target({5.4f, 0.5f, 3.78f}, false); // 4.9 ahead: too near
    Target({10.5f, 0.5f, 5.0f}, false); // too high for the curve
    Target({0.5f, 14.6f, 0.0f}, false); // 14.1 to the left: too far
    EXPECT_EQ(Throw(), 0);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Throw_Target).z, -1.0f);
    // A side target only when no front one: 9 to the right, where the right side's curve (left hand) has
    // fallen to 1.43.
    Target({0.5f, -8.5f, 1.43f}, false);
    EXPECT_EQ(Throw(), 2);
    Target({10.5f, 0.5f, 3.78f}, false);
    EXPECT_EQ(Throw(), 0) << "front candidates win";
}

TEST_F(BruteThrowTest, WithoutATargetTheFirstFreeDirectionOrTheOneBlockedFarthest)
{
    Wall(3.4f, 0.5f);
    EXPECT_EQ(Throw(), 1) << "front blocked: left";
    Wall(0.5f, 3.4f);
    Wall(0.5f, -7.4f);
    EXPECT_EQ(Throw(), 2) << "blocked farther right than ahead or left";
    EXPECT_TRUE(Reported("fni_Action_GetBest_ThrowDirection() : Could not find a valid throw direction"));
    EXPECT_TRUE(Reported("--------ALTERNATE Throw Direction:: C_RODEO_PITCH_RIGHT"));
    Wall(0.5f, -2.4f);
    EXPECT_EQ(Throw(), 0) << "all blocked at the first probe: front";
}

// The rodeo's throw through real frames: the rider grabbed by the left hand on side 1 is thrown at once,
// the Brute turning toward the throw's way while the throw plays, the throw direction left for the rider.
TEST_F(BruteThrowTest, TheRodeoThrowsTheGrabbedRiderTowardTheTargetOrTheFreeSide)
{
    struct Case
    {
        const char* what;
        bool target;
        std::int32_t action;
        std::int32_t throwCode;
        MATH_Vector way;
    };
    const Case cases[] = {
        {"a one-shot target 10 ahead", true, 66, 164, {1.0f, 0.0f, 0.0f}},
        {"no target, walls ahead and left", false, 57, 166, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Face();
        g_riderHeard.clear();
        scripts::Camera::RecordRequests(true);
        OBJ_GameObject* target = nullptr;
        if (c.target)
        {
            target = Target({10.5f, 0.5f, 3.78f}, true);
        }
        else
        {
            Wall(3.4f, 0.5f);
            Wall(0.5f, 3.4f);
        }
        Set(b, B::mo_Enemy, kMainActor);
        Set(b, B::mi_Foot_Side, 1);
        RunOnTrack2(B::mfn_FootBroken);
        Set(b, B::mi_State, 155);
        Playing(38, true);
        Frame();
        EXPECT_EQ(Get(b, B::mi_State), 156);
        ASSERT_EQ(Action(), c.action);
        if (target)
        {
            EXPECT_EQ(scripts::Get(AI_InstanceOfObject(target),
                                   scripts::VarOf<std::int32_t>(scripts::IO_ThrowTarget::kVars, "_i_ActiveStatus")),
                      0)
                << "the one-shot target is used up";
        }
        for (int frame = 0; frame < 120 && Get(b, B::mi_State) != 158; ++frame)
        {
            KitFrame();
        }
        ASSERT_EQ(Get(b, B::mi_State), 158);
        EXPECT_EQ(Action(), c.action + 2);
        MATH_Vector sight{};
        AI_Obj_GetSight(bruteObject, &sight);
        EXPECT_NEAR(sight.x, c.way.x, 0.05f) << "turned toward the throw's way";
        EXPECT_NEAR(sight.y, c.way.y, 0.05f);
        MATH_Vector direction{};
        B::fnv_Throw_GetDirection(brute, &direction);
        const MATH_Vector stored = Get(b, B::mv_Throw_Direction);
        EXPECT_EQ(direction.x, stored.x);
        EXPECT_EQ(direction.y, stored.y);
        const MATH_Vector unit = scripts::FlatUnit(direction);
        EXPECT_NEAR(unit.x, c.way.x, 0.2f) << "the rider goes the throw's way";
        EXPECT_NEAR(unit.y, c.way.y, 0.2f);
        // The rider heard the left hand's grab, then the throw with its damage.
        ASSERT_EQ(g_riderHeard.size(), 2u);
        EXPECT_EQ(g_riderHeard[0].id, 0x100000 | 162);
        EXPECT_EQ(g_riderHeard[0].sender, brute);
        EXPECT_EQ(g_riderHeard[1].id, 0x100000 | c.throwCode);
        EXPECT_FLOAT_EQ(g_riderHeard[1].f1, 15.0f);
        // The camera was asked to frame the throw along its way, for the left hand.
        const std::vector<AI_Message>& asked = scripts::Camera::RequestLog();
        const auto shot = std::find_if(asked.begin(), asked.end(), [](const AI_Message& m) { return m.id == 207; });
        ASSERT_NE(shot, asked.end());
        EXPECT_EQ(shot->i1, 1);
        const MATH_Vector shotWay = scripts::FlatUnit(shot->vec2);
        EXPECT_NEAR(shotWay.x, c.way.x, 0.05f);
        EXPECT_NEAR(shotWay.y, c.way.y, 0.05f);
        scripts::Camera::RecordRequests(false);
    }
}

TEST_F(BruteThrowTest, TheRiderIsThrownAlongTheThrowDirection)
{
    Set(b, B::mv_Throw_Direction, MATH_Vector{0.0f, -1.0f, 0.0f});
    MATH_Vector direction{};
    B::fnv_Throw_GetDirection(brute, &direction);
    EXPECT_EQ(direction.y, -1.0f);
    B::fnv_Throw_GetDirection(RefOf(Plain()), &direction);
    EXPECT_EQ(direction.y, 0.0f) << "no Brute: zero";
}

} // namespace
