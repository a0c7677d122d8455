// A Pouncer's hurts and death as the frames bring them, after its arrival: a hit of 70 leaves it weak at
// 39 in its reaction (sped up for one frame in the player's slow motion), a kill-flagged hit kills it
// with its doubles, the end of the death action drops its weapon and tells its spawner, and it is
// destroyed 10.6 s later.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aitime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pouncer_hurt_scene_test
{
using namespace pouncer_scene;

class PouncerHurtScene : public PouncerScene
{
protected:
    void SetUp() override
    {
        PouncerScene::SetUp();
        g_puppet.answers[0x10000000 | 4] = 0;
        g_puppet.answers[0x10000000 | 3] = 1;
        Start();
    }
    void HurtFromPuppet(float damage, std::int32_t word, std::int32_t kill)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(puppet);
        hurt.f1 = damage;
        hurt.i1 = word;
        hurt.i2 = kill;
        AI_Msg_Send(pouncer, &hurt);
    }
    std::int32_t CameraCount(std::int32_t id) const
    {
        const auto requests = CameraRequests();
        return static_cast<std::int32_t>(
            std::count_if(requests.begin(), requests.end(), [id](const auto& r) { return r.first == id; }));
    }

    OBJ_GameObject* pouncer = nullptr;
};

TEST_F(PouncerHurtScene, AfterItsArrivalTwoHitsLeaveItWeakThenKillIt)
{
    pouncer = MakePouncer({5.5f, 5.5f, 0.0f});
    AI_Instance* self = Block(pouncer);
    OBJ_GameObject* spawner = QuietActor(Enemies_Spawner::kModel);
    Set(self, P::mo_Spawner, RefOf(spawner));
    Set(self, P::mi_AlliedType, 1);
    OBJ_GameObject* weapon = MakeWeapon(12);
    Set(self, P::mo_Weapon, RefOf(weapon));
    Set(self, P::mo_BodyTemplate, RefOf(Plain()));
    Set(self, P::mo_RemainsTemplate, RefOf(Plain()));
    LurkUntilItLeaps(pouncer);
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Leap));
    EndAction(pouncer);
    Frame();
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Fight));
    PlayItem(pouncer, 0);

    // The player's slow motion runs: the hurt's phase speeds the Pouncer up for one frame.
    Set(Self(), mi_SlowMotionActive, 1);
    Set(Self(), mo_SlowMotionOwner, RefOf(puppet));
    Frame();
    HurtFromPuppet(70.0f, 0, 0);
    Frame();
    EXPECT_EQ(Get(self, P::mi_HP), 39);
    EXPECT_TRUE(Flags(pouncer) & 0x20) << "weak";
    EXPECT_EQ(Mode(pouncer), 59);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Reaction));
    EXPECT_NEAR(AI_Obj_GetTimeFactor(pouncer), 3.752f, 1e-3f);
    Frame();
    EXPECT_NEAR(AI_Obj_GetTimeFactor(pouncer), 1.02f, 1e-4f) << "for one frame";
    Set(Self(), mi_SlowMotionActive, 0);

    // A kill-flagged hit of attack type 1.
    const std::int32_t kills = Get(Self(), mi_Counter);
    Camera::RequestLog().clear();
    HurtFromPuppet(5.0f, 1 << 11, 1);
    Frames(2);
    EXPECT_EQ(Mode(pouncer), 72);
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    EXPECT_EQ(Get(Self(), mi_Counter), kills + 1) << "the kill counted";
    EXPECT_NE(Get(self, P::mo_BodyDouble), kNoObject) << "blood off: the body double";
    EXPECT_NE(Get(self, P::mo_RemainsDouble), kNoObject) << "and the remains";
    const auto requests = CameraRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::pair<std::int32_t, std::int32_t>{10, 15}),
              requests.end());
    EXPECT_EQ(CameraCount(11), 0);

    EndAction(pouncer);
    Frames(2);
    EXPECT_TRUE(Flags(pouncer) & 0x4) << "killed";
    EXPECT_EQ(CameraCount(11), 1) << "the death's end told to the camera";
    EXPECT_TRUE(std::find(m_diagnostics.begin(), m_diagnostics.end(), ": killed") != m_diagnostics.end())
        << "the spawner told";
    EXPECT_EQ(Get(self, P::mo_Weapon), kNoObject) << "the weapon dropped";
    EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
    MATH_Vector dropped{};
    AI_Obj_GetPosition(weapon, &dropped);
    const MATH_Vector at = Get(self, P::mv_Pos);
    EXPECT_NEAR(dropped.x, at.x, 1e-4f);
    EXPECT_NEAR(dropped.y, at.y, 1e-4f);
    Frames(600);
    EXPECT_FALSE(AI_Obj_WasDestroyed(pouncer));
    Frames(60);
    EXPECT_TRUE(AI_Obj_WasDestroyed(pouncer)) << "10.6 s after its death action";
    Frames(10);
}

// Its hurt handler does not react while it clings: a killing hit takes its life, and it dies when the
// clinging action ends.
TEST_F(PouncerHurtScene, KilledWhileClingingItDiesWhenTheClingEnds)
{
    pouncer = MakePouncer({0.5f, -0.5f, 0.0f}, false);
    AI_Instance* self = Block(pouncer);
    Set(self, P::mo_Target, RefOf(puppet));
    Set(self, P::mi_AlliedType, 1);
    Set(self, P::mi_Flags, 0x4000);
    Set(self, P::mi_FlagsApplied, 0x4000);
    P::fn_SetMode(RefOf(pouncer), 16);
    RunBehaviour(pouncer, P::Behaviour::Reaction);
    PlayItem(pouncer, 0);
    HurtFromPuppet(1.0f, 1, 0);
    Frames(2);
    EXPECT_EQ(Get(self, P::mi_HP), 0);
    EXPECT_EQ(Mode(pouncer), 16) << "still clinging";
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Reaction));
    PlayItem(pouncer, 0x10);
    EndAction(pouncer);
    Frame();
    EXPECT_TRUE(Runs(pouncer, P::Behaviour::Death));
    EXPECT_EQ(Flags(pouncer) & 0x4001, 0x1) << "off the target's back";
}

} // namespace pouncer_hurt_scene_test
