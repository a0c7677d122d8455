// Whole runs of an Assassin set up by the combat manager: on a flat wall it leaps at the rising target,
// strikes with its weapon's damage and dies of a harmless hit; at an edge it slides out towards the target
// and back; what it holds may vanish while the frames go on.
#include "tests/scripts/enemies/assassin/assassin_scene.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/world/objflags.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace assassin_scene_test
{
using namespace assassin_scene;

constexpr MATH_Vector kAlongY{0.0f, 1.0f, 0.0f};

// Adds a spawner and a weapon to the base scene and parks the target out of range, so each test
// decides by its own Locate, AddWall or AddEdge call what the Assassin finds on its first frame.
// Behaviour is then stepped by hand: the kit ends or plays an action, Frame lets the Assassin
// react, and the action number or behaviour function is checked.
class AssassinSceneTest : public AssassinScene
{
protected:
    void SetUp() override
    {
        // Must be filled before the base SetUp, which appends its own models to this list and then
        // opens the scene with it.
        extraModels = {&Enemies_Spawner::kModel};
        AssassinScene::SetUp();
        Start();
        spawner = QuietActor(Enemies_Spawner::kModel);
        weapon = QuietActor(Weapon::kModel);
        setVar<std::int32_t>(weapon, "mi_ThrowDamage", 12);
        Combat_Manager::fn_Setup_Actor_Spawner(manager, me, RefOf(spawner));
        // Adds the dynamic flag to whatever the target already has; the leap test later gives it a
        // speed through the dynamics natives.
        OBJ_ChangeIdentityFlags(puppet, puppet->identityFlags | OBJ_ID_DYNAMIC, puppet->identityFlags);
        // 40 units along +y is outside both zones' boxes, so the target triggers nothing until a
        // test moves it.
        AI_Obj_SetPosition(puppet, {0.0f, 40.0f, 0.0f});
    }
    std::int32_t Life() const
    {
        // Starts at -1 so that a query nobody answers cannot be mistaken for the 0 of a dead
        // Assassin.
        std::int32_t out = -1;
        Combat_Manager::fni_GetActorHP(manager, &out, me);
        return out;
    }
    void Event(std::int32_t code, std::int32_t parameter)
    {
        AI_Message event{};
        event.id = 2;
        event.i1 = code;
        event.i2 = parameter;
        AI_Msg_Send(assassin, &event);
    }

    OBJ_GameObject* spawner = nullptr;
    // A weapon whose damage word (byte 112) is 12.
    OBJ_GameObject* weapon = nullptr;
};

TEST_F(AssassinSceneTest, OnAFlatWallItLeapsAtTheRisingTargetStrikesAndDiesOfOneHit)
{
    MATH_Vector axis{};
    Locate({0.0f, 0.0f, 0.0f});
    // Read after Locate, because the Assassin's facing, and so its X axis, comes from the
    // location.
    AI_Obj_GetWorldAxisX(assassin, &axis);
    // The wall's face 1 unit along minus X.
    const float face = -axis.x;
    // The box needs its low corner first whichever way the axis points. A face at -1 gives x from
    // -1.5 to -1, a face at 1 gives 1 to 1.5; the near side is 1 unit from the origin either way.
    AddWall({face < 0.0f ? face - 0.5f : face, -5.0f, -1.0f}, {face < 0.0f ? face : face + 0.5f, 5.0f, 3.0f});
    // The wall has to exist by now: this frame runs the wall start, which picks the wall or edge
    // behaviour from what it finds.
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::WallWait));
    EXPECT_EQ(AI_Act_GetAction(assassin), 21);
    EXPECT_TRUE(Flags() & A::kFlagMinusX);
    // This route hands over the weapon object itself, so the reference held equals the fixture's
    // weapon.
    Combat_Manager::fn_Reference_AddToActor(manager, me, RefOf(weapon));
    ASSERT_EQ(Get(Block(), A::mo_Weapon), RefOf(weapon));
    const MATH_Vector at = Position();
    // With the face at x = -1 the normal is +1, and -1 + 1 puts the Assassin back at 0.
    EXPECT_NEAR(at.x, 0.0f, 1e-4f) << "the hit point plus the normal minus (0, 0, 1)";
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
    MATH_Vector zoneAt{};
    AI_Obj_GetPosition(Zone(), &zoneAt);
    // The wall zone's box reaches 4 units either way along y, so centred at 14 it covers 10 to 18.
    EXPECT_NEAR(zoneAt.y, 14.0f, 1e-4f);
    EXPECT_EQ(Life(), 10);

    // The target walks into the zone, rises and faces the wall; the jump window opens.
    PuppetPath({{0.0f, 13.0f, 0.0f}, {0.0f, 12.0f, 0.0f}, {0.0f, 11.5f, 0.0f}});
    AI_Obj_SetSight(puppet, {0.0f, -1.0f, 0.0f});
    const MATH_Vector rising{0.0f, 0.0f, 2.0f};
    AI_Dyn_SetSpeed(puppet, &rising);
    // The target's reply is keyed by the question and has to be in place before the frames in
    // which the Assassin may ask it.
    g_puppet.answers[kJumpQuestion] = 1;
    g_puppet.words[kJumpQuestion] = 2;
    Frames(3);
    // The target has been inside the zone for these frames, yet action 21 stays: the reaction
    // waits for the action to end, which the kit does next.
    EXPECT_EQ(AI_Act_GetAction(assassin), 21) << "it sees the target come at the end of its action";
    kit->EndAction();
    Frame();
    EXPECT_EQ(AI_Act_GetAction(assassin), 22) << "a taunt at the target in its zone";
    kit->Play({{0x1, 0}}, 0);
    Frame();
    EXPECT_EQ(AI_Act_GetAction(assassin), 25);
    EXPECT_GT(g_puppet.Asked(kJumpQuestion), 0);

    // The leap lands beside the target: the strike event hurts it with the weapon's damage.
    AI_Obj_SetPosition(assassin, {0.0f, 10.5f, 0.0f});
    // Counted just before the strike so that messages the target received earlier do not matter.
    const std::size_t before = Received().size();
    Event(402, 1);
    Frame();
    EXPECT_EQ(AI_Act_GetAction(assassin), 11);
    Frame();
    ASSERT_EQ(Received().size(), before + 1) << "the target takes it in its next frame";
    const AI_Message hurt = Received().back().message;
    EXPECT_EQ(hurt.id, 1);
    EXPECT_EQ(hurt.i1, 0x101014);
    EXPECT_EQ(hurt.f1, 12.0f);

    // A harmless hit from an ally kills it.
    OBJ_GameObject* ally = Plain();
    // The damage is 0, yet life drops from 10 to 0: the hit itself kills, not its amount.
    Send(assassin, ally, 1, 0.0f);
    Frame();
    EXPECT_EQ(AI_Act_GetAction(assassin), 29);
    EXPECT_EQ(Life(), 0);
    // Taken while the Assassin still holds it, since the last check needs the zone after its owner
    // is destroyed.
    OBJ_GameObject* zone = Zone();
    kit->EndAction();
    Frame();
    Frame();
    EXPECT_EQ(Flags() & (A::kFlagHidden | A::kFlagKilled), A::kFlagHidden | A::kFlagKilled);
    EXPECT_TRUE(Reported(": killed")) << "the spawner is told";
    // Death comes in stages: the hidden and killed flags are set first, and the object is
    // destroyed only some time later, within these frames.
    Frames(640);
    EXPECT_TRUE(AI_Obj_WasDestroyed(assassin));
    // Its removal, as the engine raises it when the object goes, takes its wall zone with it.
    AI_RaiseEvent(assassin, kEventRemoval);
    EXPECT_TRUE(AI_Obj_WasDestroyed(zone));
}

TEST_F(AssassinSceneTest, AtAnEdgeItSlidesOutTowardsTheTargetAndBack)
{
    // With an edge and no wall in the world, the same start leads to the Wall behaviour with the
    // edge flag instead of WallWait.
    AddEdge({0.1f, -10.0f, 0.0f}, {0.1f, 10.0f, 0.0f});
    Locate({0.0f, 0.0f, 0.0f});
    kit->PlayTrack(30, 0.0f);
    AI_Ani_SetSpeed(assassin, 0, 60.0f);
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::Wall));
    EXPECT_TRUE(Flags() & A::kFlagEdge);
    EXPECT_EQ(AI_Act_GetAction(assassin), 4);
    MATH_Vector zoneAt{};
    AI_Obj_GetPosition(Zone(), &zoneAt);
    EXPECT_NEAR(zoneAt.y, 0.0f, 1e-4f) << "the edge zone at the edge point";

    // The target comes along the wall within the edge zone, out of reach.
    AI_Obj_SetPosition(puppet, {0.1f, 3.5f, 0.0f});
    // Zeroed by hand together with ending the action, so that the single frame below already makes
    // the choice to slide.
    Set(Block(), A::mf_StateTime, 0.0f);
    kit->EndAction();
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::SlideOut));
    EXPECT_EQ(AI_Act_GetAction(assassin), 7);
    kit->Play({{0, 0}}, 0);
    Frames(20);
    const float out = Get(Block(), A::mf_WallDistance);
    EXPECT_GT(out, 0.0f);
    // The location is at the origin facing +y, so the distance slid along the wall is the y
    // coordinate itself.
    EXPECT_NEAR(Position().y, out, 1e-4f);
    kit->EndAction();
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::Wall));

    // The target leaves: back along the wall to the edge point.
    AI_Obj_SetPosition(puppet, {0.0f, 60.0f, 0.0f});
    // Sets a known way back of 3 units, independent of how far the slide out got.
    Set(Block(), A::mf_WallDistance, 3.0f);
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::SlideIn));
    EXPECT_EQ(AI_Act_GetAction(assassin), 8);
    kit->Play({{0, 0}}, 0);
    // The cap keeps a distance that never shrinks from hanging the test; the final check on the
    // distance then fails instead.
    for (int i = 0; i < 2000 && Get(Block(), A::mf_WallDistance) > 0.0f; ++i)
    {
        Frame();
    }
    kit->EndAction();
    Frame();
    EXPECT_TRUE(Runs(A::Behaviour::Wall));
    EXPECT_LE(Get(Block(), A::mf_WallDistance), 0.0f);
}

// The weapon, the wall zone, the spawner and the target removed while it watches: it lets go of each and
// the frames go on.
TEST_F(AssassinSceneTest, WhatItHoldsMayBeRemovedWhileItWatches)
{
    MATH_Vector axis{};
    Locate({0.0f, 0.0f, 0.0f});
    AI_Obj_GetWorldAxisX(assassin, &axis);
    // Centred on the face position and 0.25 thick to each side, so the corners are in order for
    // either sign of the axis.
    AddWall({-axis.x - 0.25f, -5.0f, -1.0f}, {-axis.x + 0.25f, 5.0f, 3.0f});
    Frame();
    ASSERT_TRUE(Runs(A::Behaviour::WallWait));
    Combat_Manager::fn_Setup_Actor_Weapon(manager, me, RefOf(weapon));
    // The set-up call makes a weapon of its own from the template, so the one to remove is read
    // back from the Assassin.
    const ObjRef held = Get(Block(), A::mo_Weapon);
    ASSERT_NE(held, kNoObject);
    // The three references are read before the first pass, so clearing one field does not change
    // what later passes remove. Each is let go of first and destroyed after, followed by frames
    // that would expose a use of the lost object.
    for (const ObjRef gone : {held, Get(Block(), A::mo_WallZone), RefOf(spawner)})
    {
        A::fn_Reference_Remove(me, gone);
        AI_Obj_Destroy(ObjectOf(gone));
        Frames(5);
    }
    EXPECT_EQ(Get(Block(), A::mo_Weapon), kNoObject);
    EXPECT_EQ(Get(Block(), A::mo_WallZone), kNoObject);
    EXPECT_EQ(Get(Block(), A::mo_Spawner), kNoObject);
    // The target is only forgotten, not destroyed.
    A::fn_Reference_Remove(me, RefOf(puppet));
    EXPECT_EQ(Get(Block(), A::mo_Target), kNoObject);
    kit->EndAction();
    Frames(5);
    // Death must still run to its end with no weapon, zone, spawner or target left.
    Send(assassin, Plain(), 1, 0.0f);
    kit->EndAction();
    Frames(700);
    EXPECT_TRUE(AI_Obj_WasDestroyed(assassin));
}

// The combat manager reaches the Assassin through its dispatchers: one row per answer and set-up.
TEST_F(AssassinSceneTest, TheCombatManagersDispatchersReachTheAssassinsOwnProcedures)
{
    AI_Instance* self = Block();
    // Shared by two rows: one sets it as the location, a later one removes it.
    const ObjRef location = RefOf(Plain());
    struct Case
    {
        const char* what;
        // Deferred, so each row acts on the state the rows before it left. The order matters: the
        // weapon must be made before it is taken, and the killing hurt comes last.
        std::function<std::int64_t()> call;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"the spawner", [&] { return static_cast<std::int64_t>(Get(self, A::mo_Spawner)); },
         static_cast<std::int64_t>(RefOf(spawner))},
        {"a weapon made from the template",
         [&]
         {
             fn_Setup_Actor_Weapon(manager, me, RefOf(weapon));
             return std::int64_t{Get(self, A::mo_Weapon) != kNoObject};
         },
         1},
        {"location",
         [&]
         {
             fn_Setup_Actor_Location(manager, me, location);
             return static_cast<std::int64_t>(Get(self, A::mo_Location));
         },
         static_cast<std::int64_t>(location)},
        {"set-up flags",
         [&]
         {
             fn_Setup_Actor_Flags(manager, me, 0x31);
             return static_cast<std::int64_t>(Get(self, A::mi_SetupFlags));
         },
         0x31},
        {"allied type",
         [&]
         {
             fn_Setup_Actor_AlliedType(manager, me, 3);
             return static_cast<std::int64_t>(Get(self, A::mi_AlliedType));
         },
         3},
        {"hit points",
         [&]
         {
             std::int32_t out = 0;
             fni_GetActorHP(manager, &out, me);
             return std::int64_t{out};
         },
         10},
        {"actor type",
         [&]
         {
             std::int32_t out = 0;
             fni_GetActorType(manager, &out, me);
             return std::int64_t{out};
         },
         128},
        {"can attack",
         [&]
         {
             std::int32_t out = -1;
             fni_ActorInfo_CanAttack(manager, &out, me);
             return std::int64_t{out};
         },
         1},
        {"can perform",
         [&]
         {
             std::int32_t out = -1;
             fni_ActorInfo_CanPerformAttack(manager, &out, me);
             return std::int64_t{out};
         },
         1},
        {"its weapon taken",
         [&]
         {
             ObjRef out = kNoObject;
             fno_ActorInteraction_TakeWeapon(manager, &out, me, 0);
             // The answer must be a real object and still be the one in the Assassin's field after
             // the call.
             return std::int64_t{out != kNoObject && out == Get(self, A::mo_Weapon)};
         },
         1},
        {"a removed location is forgotten",
         [&]
         {
             fn_Reference_RemoveFromActor(manager, me, location);
             return static_cast<std::int64_t>(Get(self, A::mo_Location));
         },
         0},
        {"a hurt kills",
         [&]
         {
             // Only the sender is filled in; with every other field zero, the hurt is still
             // answered with 1.
             AI_Message hurt{};
             hurt.sender = RefOf(puppet);
             std::int32_t out = -1;
             fni_ActorInteraction_Hurt(manager, &out, me, hurt);
             return std::int64_t{out};
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so a reported line is blamed on the call that caused it.
        m_diagnostics.clear();
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_TRUE(m_diagnostics.empty()) << "every row is the Assassin's";
    }
    EXPECT_EQ(Life(), 0) << "dying";
}

} // namespace assassin_scene_test
