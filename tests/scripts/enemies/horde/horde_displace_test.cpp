// The Horde's displacements: a glide reaches its end point when its time runs out, ends at once when the
// actor stands there, and does not move in a frame whose time passes below 0; a slide moves the square of
// its capped step and, without a horizontal direction, neither moves nor ends; the timed push and the
// side-step end checks; the way out of a free zone.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_events.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_displace_test
{
using namespace horde_fixture;

class HordeDisplaceTest : public EngagedHordeTest
{
protected:
    MATH_Vector Position()
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(hordeObject, &p);
        return p;
    }
    // The displacement update alone, with the frame time given.
    void Step(float dt)
    {
        TIM_Clock.frameTime = dt;
        Set(b, H::mv_Position, Position());
        H::fn_Push_Update(horde);
    }
    // A frame of the free-zone exit, the displacement and the fight manager's ageing of its zones.
    void ZoneFrame(float dt)
    {
        TIM_Clock.frameTime = dt;
        Set(b, H::mv_Position, Position());
        H::fn_FreeZone_Update(horde);
        Set(b, H::mv_Position, Position());
        H::fn_Push_Update(horde);
        Enemies_FightManager::fn_FreeZones_Update(RefOf(fightObject));
    }
    void Zone(std::int32_t id, float leaveTime)
    {
        Enemies_FightManager::fn_FreeZone_Insert(RefOf(fightObject), kNoObject, kNoObject,
                                                 Enemies_FightManager::kZoneSphere, id, {-0.5f, 0.0f, 0.0f}, 2.0f, {},
                                                 0.0f, 5.0f, leaveTime);
    }
    std::int32_t ZoneHolding()
    {
        std::int32_t zone = -2;
        Enemies_FightManager::fni_FreeZone_IsIn(RefOf(fightObject), &zone, Enemies_FightManager::kAnyZone, horde, 0.0f,
                                                0);
        return zone;
    }
};

TEST_F(HordeDisplaceTest, AGlideReachesItsEndWhenItsTimeRunsOutAndEnds)
{
    AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, 0.0f});
    Set(b, H::mv_Position, MATH_Vector{});
    H::fn_Push_StartToPoint(horde, {2.0f, 0.0f, 0.0f}, 0.4f);
    std::int32_t active = 0;
    H::fni_Push_IsActive(horde, &active);
    EXPECT_EQ(active, 1);
    Step(0.1f);
    EXPECT_NEAR(Position().x, 0.5f, 1e-4f) << "a quarter of the time, a quarter of the way";
    Step(0.3f);
    EXPECT_NEAR(Position().x, 2.0f, 1e-4f) << "landing exactly on 0 reaches the end";
    H::fni_Push_IsActive(horde, &active);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(Get(b, H::mi_Push_Kind), 0);
    // A time passing below 0 in a frame: no move, the glide ends.
    AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, 0.0f});
    Set(b, H::mv_Position, MATH_Vector{});
    H::fn_Push_StartToPoint(horde, {2.0f, 0.0f, 0.0f}, 0.1f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Get(b, H::mi_Push_Kind), 0);
    // Standing at the end point already: it ends at once.
    H::fn_Push_StartToPoint(horde, {0.0f, 0.0f, 0.0f}, 1.0f);
    Step(0.1f);
    EXPECT_EQ(Get(b, H::mi_Push_Kind), 0);
}

TEST_F(HordeDisplaceTest, ASlideMovesTheSquareOfItsCappedStepAndWithoutADirectionStaysActive)
{
    AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, 0.0f});
    Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
    H::Reaction_Slide(horde, 1, 3, {}, 0.5f, 20.0f, 20.0f);
    Set(b, H::mf_Push_Speed, 20.0f);
    Step(1.0f / 30.0f);
    EXPECT_NEAR(Position().x, 0.01f, 1e-5f) << "a step of 0.667 capped at 0.1, squared";
    // Kind 1 without an object: no move, no reset; its time still runs out.
    H::Reaction_Slide(horde, 1, 1, {}, 0.05f, 20.0f, 20.0f);
    Set(b, H::mo_Push_Toward, kNoObject);
    const float before = Position().x;
    for (int i = 0; i < 5; ++i)
    {
        Step(1.0f / 30.0f);
    }
    EXPECT_FLOAT_EQ(Position().x, before);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Duration), 0.0f);
    std::int32_t active = 0;
    H::fni_Push_IsActive(horde, &active);
    EXPECT_EQ(active, 1) << "until something resets it";
}

TEST_F(HordeDisplaceTest, TheTimedPushRampsItsSpeedAndOnlyClearsItsFlagAtTheEnd)
{
    Set(b, H::mb_TimedPush, 1);
    Set(b, H::mf_TimedPush_Timer, 0.2f);
    Set(b, H::mf_TimedPush_Speed, 6.0f);
    Set(b, H::mf_TimedPush_Ramp, 0.0f);
    Set(b, H::mv_TimedPush_Dir, MATH_Vector{0.0f, 2.0f, 0.0f});
    TIM_Clock.frameTime = 0.05f;
    H::fn_TimedPush_Update(horde);
    EXPECT_FLOAT_EQ(Get(b, H::mf_TimedPush_Ramp), 0.5f);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(hordeObject, &speed);
    EXPECT_NEAR(speed.y, 0.05f * 6.0f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Get(b, H::mv_TimedPush_Dir).y, 2.0f) << "its direction is copied, not changed";
    TIM_Clock.frameTime = 0.2f;
    H::fn_TimedPush_Update(horde);
    EXPECT_EQ(Get(b, H::mb_TimedPush), 0);
    Set(b, H::mi_Bump_State, 2);
    Set(b, H::mi_Avoid_State, 2);
    kit->EndAction();
    H::fn_Bump_CheckEnd(horde);
    H::fn_Avoid_CheckEnd(horde);
    EXPECT_EQ(Get(b, H::mi_Bump_State), 0);
    EXPECT_EQ(Get(b, H::mi_Avoid_State), 0);
    float shortest = 0.0f;
    H::fnf_Move_GetShortest(horde, &shortest, 3);
    EXPECT_FLOAT_EQ(shortest, 9999.0f);
}

// Inside a zone of ids 1 to 20 the actor glides toward the border in nine tenths of the zone's leave time.
// A glide whose time passes below 0 in a frame does not move, so the last step is left to the next glide,
// and by the end of the leave time the actor stands at the border, outside the zone.
TEST_F(HordeDisplaceTest, AFreeZoneIsLeftByAGlideToItsBorder)
{
    constexpr float kFrame = 1.0f / 60.0f;
    AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, 0.0f});
    Zone(5, 0.5f);
    ZoneFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Push_Duration), 0.45f);
    EXPECT_NEAR(Position().x, 1.5f / 27.0f, 1e-4f) << "the first frame of the glide";
    for (int i = 1; i < 13; ++i)
    {
        ZoneFrame(kFrame);
    }
    EXPECT_NEAR(Position().x, 1.5f * 13.0f / 27.0f, 1e-3f) << "half way after half the time";
    float furthest = 0.0f;
    for (int i = 13; i < 31; ++i)
    {
        ZoneFrame(kFrame);
        furthest = std::max(furthest, Position().x);
    }
    EXPECT_GT(Position().x, 1.44f) << "near the border after 0.45 s";
    EXPECT_LE(furthest, 1.5f + 1e-4f) << "never past it";
    ZoneFrame(kFrame);
    EXPECT_NEAR(Position().x, 1.5f, 1e-4f) << "at the border once the leave time is over";
    EXPECT_EQ(ZoneHolding(), -1) << "outside the zone";
    std::int32_t active = 1;
    H::fni_Push_IsActive(horde, &active);
    EXPECT_EQ(active, 0);
}

TEST_F(HordeDisplaceTest, OnlyALiveActorOffTheWallLeavesAZoneOfIdsOneToTwenty)
{
    struct Case
    {
        const char* what;
        std::int32_t id;
        float leaveTime;
        std::int32_t hitPoints;
        std::int32_t surface;
        float x; // after one frame
    };
    const Case cases[] = {
        {"no leave time: put at the border at once", 5, 0.0f, 10, 0, 1.5f},
        {"a zone of another class stays", 60, 0.0f, 10, 0, 0.0f},
        {"a dead actor stays", 5, 0.0f, 0, 0, 0.0f},
        {"an actor on a wall stays", 5, 0.0f, 10, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        Enemies_FightManager::fn_FreeZone_Clear(RefOf(fightObject), -1);
        H::fn_Push_Reset(horde);
        AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, 0.0f});
        Set(b, H::mi_HitPoints, c.hitPoints);
        Set(b, H::mi_Surface, c.surface);
        Zone(c.id, c.leaveTime);
        ZoneFrame(1.0f / 60.0f);
        EXPECT_NEAR(Position().x, c.x, 1e-4f) << c.what;
    }
}

} // namespace horde_displace_test
