// The Silhouette in the running world: set up as a spawner would, it joins the fight at its first behaviour
// frame, makes its weapons, loses them and its duplicate while the frames go on, is taken out of the fight
// and destroyed after its death wait; hurt through the combat manager it reacts by side and direction,
// stops at its hit-point floor and, finished with the blood option off, plays its kill with a duplicate.
// In the fight it leaps along its network of leap nodes, turns in place, strikes, throws its weapons and
// hurts an actor its leap goes through once.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/colvec.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/link_network.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace silhouette_scenes_test
{
using namespace silhouette_fixture;

TEST_F(SilhouetteTest, ASceneFromTheSetUpToTheDestructionWithObjectsRemovedMidRun)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    const ObjRef location = RefOf(Plain());
    fn_Setup_Actor_Location(RefOf(managerObject), me, location);
    Set(Block(), S::mo_WeaponTemplate, RefOf(Plain()));
    Frame();
    AI_Instance* s = Block();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting) << "joined at its first behaviour frame";
    EXPECT_TRUE(InCombat());

    // Its two weapons, made in its hand channels.
    for (const std::int32_t slot : {0, 1})
    {
        AI_Message make{};
        make.id = 2;
        make.i1 = 286;
        make.i2 = slot;
        AI_Msg_Send(object, &make);
    }
    Frames(2);
    const ObjRef weapon0 = GetAt(s, S::mao_Attachment, 0);
    const ObjRef weapon1 = GetAt(s, S::mao_Attachment, 1);
    EXPECT_NE(weapon0, kNoObject);
    EXPECT_NE(weapon1, kNoObject);

    // A weapon, the duplicate and the location removed while the frames go on.
    OBJ_GameObject* duplicate = Plain();
    Set(s, S::mo_Duplicate, RefOf(duplicate));
    for (const ObjRef gone : {weapon0, RefOf(duplicate), location})
    {
        fn_Reference_RemoveFromActor(RefOf(managerObject), me, gone);
        AI_Obj_Destroy(ObjectOf(gone));
        Frames(3);
    }
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), weapon1);
    EXPECT_EQ(Get(s, S::mo_Duplicate), kNoObject);
    EXPECT_EQ(Get(s, S::mo_Location), kNoObject);
    // So are the other objects its block may hold, one at a time.
    for (const auto variable : {S::mo_Weapon_Held, S::mo_DuplicateBody, S::mo_FX_Impact, S::mo_FX_BloodlessDouble,
                                S::mo_Spawner, S::mo_Engaged, S::mo_Held})
    {
        OBJ_GameObject* gone = Plain();
        Set(s, variable, RefOf(gone));
        fn_Reference_RemoveFromActor(RefOf(managerObject), me, RefOf(gone));
        AI_Obj_Destroy(gone);
        Frames(3);
        EXPECT_EQ(Get(s, variable), kNoObject);
    }
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);

    // Out of the fight: offline, its weapons dropped, destroyed once the death wait has run out.
    AI_Message out{};
    out.id = 111;
    AI_Msg_Send(object, &out);
    Frame();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOffline);
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), kNoObject);
    EXPECT_FALSE(InCombat());
    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(object))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    EXPECT_NEAR(frames, 106, 2) << "10.6 s after the death wait started";
}

// The main actor is the player's model, whose allied type the combat manager knows: his hurts count.
class SilhouetteSceneTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Talvan::kModel);
        puppetModel = &scripts::Talvan::kModel;
        SilhouetteTest::SetUp();
        Puppet()->identityFlags |= OBJ_ID_AI;
    }
};

// Hurts of 30 through the combat manager's hurt dispatch, from behind and from the front, then a finishing
// hurt with the blood option off: the light reactions, the hit points stopped at the floor with the death
// announced, the kill with a duplicate at the actor, the death action and the destruction 10.6 s later.
TEST_F(SilhouetteSceneTest, ASceneOfHurtsAndAKillWithItsDuplicateEndsInTheDeath)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    AI_Instance* s = Block();
    Set(s, S::mo_DuplicateTemplate, RefOf(Plain()));
    Set(s, S::mo_WeaponTemplate, RefOf(Plain()));
    Frame();
    ASSERT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
    ASSERT_EQ(Get(s, S::mo_Target), kMainActor);
    const auto hurt = [&](std::int32_t direction, std::int32_t options)
    {
        AI_Message m{};
        m.sender = kMainActor;
        m.id = 1;
        m.i1 = 4 | (direction << 11);
        m.i2 = options;
        m.f1 = 30.0f;
        std::int32_t answer = -1;
        fni_ActorInteraction_Hurt(RefOf(managerObject), &answer, me, m);
        return answer;
    };
    // Facing the main actor, the sight against the direction from it: the light reaction counts the hit as
    // from behind. Turned aside, the main actor to one side, the hit counts as from the front; facing away
    // it would be a hit in the back, which takes the actor straight to its floor while it watches.
    struct Hit
    {
        MATH_Vector sight;
        std::int32_t direction;
        std::int32_t reaction;
        std::int32_t hp;
    };
    const Hit hits[] = {{{-1.0f, 0.0f, 0.0f}, 1, 24, 70}, {{0.0f, 1.0f, 0.0f}, 3, 21, 40}};
    for (const Hit& h : hits)
    {
        SCOPED_TRACE(h.reaction);
        Sight(h.sight);
        EXPECT_EQ(hurt(h.direction, 0), 1);
        EXPECT_EQ(Action(), h.reaction);
        EXPECT_EQ(Get(s, S::mi_HP), h.hp);
        kit->EndAction();
        Frames(2);
        EXPECT_EQ(Action(), 41) << "back to its watch";
    }
    const auto dying = scripts::VarOf<std::int32_t>(S::kStatedRows, "mi_Dying");
    Sight({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(hurt(1, 0), 1);
    EXPECT_EQ(Get(s, S::mi_HP), 10) << "stopped at the floor";
    EXPECT_EQ(Get(s, dying), 1) << "the death announced";
    kit->EndAction();
    Frames(2);

    // The finishing hurt: the attack may finish the actor.
    const std::int32_t blood = AI_Game_IsBloodOn();
    AI_Game_SetBloodOn(0);
    EXPECT_EQ(hurt(1, 0x1), 1);
    const std::int32_t kill = Action();
    EXPECT_GE(kill, 57);
    EXPECT_LE(kill, 60);
    EXPECT_EQ(Get(s, S::mi_HP), 0);
    Frame();
    const ObjRef duplicate = Get(s, S::mo_Duplicate);
    EXPECT_NE(duplicate, kNoObject) << "a duplicate of its body at the actor";
    EXPECT_EQ(Get(s, S::mi_State), 167);
    kit->EndAction();
    Frames(2);
    EXPECT_EQ(Action(), 55) << "the death action";
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOffline);
    AI_Game_SetBloodOn(blood);

    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(object))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    EXPECT_NEAR(frames, 106, 2) << "10.6 s after the death action";
    Frames(3);
}

// A leap network of four nodes around the main actor, its first node the network's holder.
class SilhouetteFightTest : public SilhouetteSceneTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::NetManager::kModel);
        SilhouetteSceneTest::SetUp();
        OBJ_GameObject* holder = Actor(scripts::NetManager::kModel, false);
        AI_Obj_SetPosition(holder, {4.0f, 6.0f, 0.0f});
        nodes = {holder, NetNode(-4.0f, 6.0f, 0.0f), NetNode(-4.0f, -6.0f, 0.0f), NetNode(4.0f, -6.0f, 0.0f)};
        network = NetNewNetwork(holder);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            NetSetLinks(nodes[i], {{network, {{nodes[(i + 1) % 4], 8.0f}, {nodes[(i + 3) % 4], 8.0f}}}});
        }
        AI_RaiseEvent(holder, kEventInit);
    }
    void TearDown() override
    {
        for (std::size_t i = 1; i < nodes.size(); ++i)
        {
            OBJ_GameObject_Remove(nodes[i], 0);
        }
        MEM_Free(network);
        SilhouetteSceneTest::TearDown();
    }
    // One frame in which each action plays to its end and the actor moves as its dynamics' speed says.
    void Step()
    {
        kit->PlayTrack(100, 100.0f);
        kit->EndAction();
        Frame();
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(object, &speed);
        const MATH_Vector at = PositionOf(me);
        const float t = 1.0f / 60.0f;
        AI_Obj_SetPosition(object, {at.x + speed.x * t, at.y + speed.y * t, at.z + speed.z * t});
    }
    // Steps until the condition holds after a frame, at most the frames given.
    template <class Condition> bool RunUntil(Condition condition, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Step();
            if (condition())
            {
                return true;
            }
        }
        return false;
    }
    // An animation or script event with its value, as the actor's actions raise them.
    void Event(std::int32_t code, std::int32_t value)
    {
        AI_Message m{};
        m.id = 2;
        m.i1 = code;
        m.i2 = value;
        AI_Msg_Send(object, &m);
    }

    std::vector<OBJ_GameObject*> nodes;
    LST_Pair* network = nullptr;
};

// The fight: joined at its first behaviour frame, the Silhouette watches the far main actor and leaps to
// its location (take-off, flight through geometry, landing); with the main actor 3 units away
// it turns in place and strikes; the throw event throws both weapons at the main actor's aim point, the
// closing event reports the attack done and the watch takes over again; a thrown weapon can go.
TEST_F(SilhouetteFightTest, ItWatchesLeapsTurnsStrikesAndThrowsItsWeaponsAtTheMainActor)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    fn_Setup_Actor_Location(RefOf(managerObject), me, RefOf(nodes[0]));
    AI_Instance* s = Block();
    ASSERT_EQ(Get(s, S::mb_NoLocationPath), 0) << "the location is a network of leap nodes";
    Frame();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
    EXPECT_EQ(Action(), 20);
    EXPECT_TRUE(InCombat());
    // Its two weapons in its hands.
    for (const std::int32_t slot : {0, 1})
    {
        OBJ_GameObject* hand = AI_Ani_GetChannelObject(object, slot + 10);
        S::fn_Weapon_Set(me, slot, RefOf(hand), RefOf(Actor(scripts::Weapon::kModel, false)), 1);
    }

    // Far from the main actor: the leap to the location, through geometry.
    std::vector<std::int32_t> actions;
    bool sawPlan = false;
    bool passedThrough = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            sawPlan |= Get(s, S::mi_State) == 15 && Runs(2, S::bhv_Leap);
            passedThrough |= Get(s, S::mi_State) == 12 && AI_Col_GetGeometryFlags(object) == 0;
            if (actions.empty() || actions.back() != Action())
            {
                actions.push_back(Action());
            }
            return Action() == 6;
        },
        900));
    EXPECT_TRUE(sawPlan);
    EXPECT_TRUE(passedThrough);
    const auto at = [&](std::int32_t action) { return std::find(actions.begin(), actions.end(), action); };
    EXPECT_TRUE(at(4) < at(5) && at(5) < at(6)) << "take-off, flight and landing in turn";
    EXPECT_LT(COL_Length(COL_Sub(PositionOf(me), PositionOf(RefOf(nodes[0])))), 1.0f);

    // The main actor 3 units away: a turn in place, then one of the two attacks.
    const MATH_Vector here = PositionOf(me);
    AI_Obj_SetPosition(Puppet(), {here.x - 3.0f, here.y, 0.0f});
    bool turned = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            turned |= Runs(2, S::bhv_TurnInPlace) && Action() >= 11 && Action() <= 19;
            return Action() == 51 || Action() == 52;
        },
        900));
    EXPECT_TRUE(turned);
    EXPECT_EQ(Get(s, S::mi_State), 67);
    EXPECT_TRUE(Runs(2, S::bhv_Attack));

    // The throw event: both weapons at the main actor's aim point.
    MATH_Vector aim{};
    Combat_Manager::fnv_GetActorInfoVector(RefOf(managerObject), &aim, kMainActor);
    const ObjRef weapons[] = {GetAt(s, S::mao_Attachment, 0), GetAt(s, S::mao_Attachment, 1)};
    Event(281, 5);
    Frame();
    for (const ObjRef weapon : weapons)
    {
        AI_Instance* w = AI_InstanceOfObject(ObjectOf(weapon));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Get(w, scripts::Weapon::mi_Thrown), 1);
        const MATH_Vector toAim = scripts::Unit(COL_Sub(aim, PositionOf(weapon)));
        EXPECT_GT(COL_Dot(scripts::Unit(Get(w, scripts::Weapon::mv_ThrowDirection)), toAim), 0.9f);
    }
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), kNoObject);

    // The closing event: the attack done, then the watch.
    Event(281, 4);
    Frame();
    EXPECT_EQ(Get(s, S::mi_State), 68);
    EXPECT_EQ(Get(s, S::mb_AttackFlag), 0);
    ASSERT_TRUE(RunUntil([&] { return Runs(2, S::bhv_Watch); }, 10));

    // A thrown weapon removed while the frames go on.
    fn_Reference_RemoveFromActor(RefOf(managerObject), me, weapons[0]);
    AI_Obj_Destroy(ObjectOf(weapons[0]));
    Frames(30);
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
}

// A leap through an actor: it is hurt once through the combat manager with the leap's damage, however
// many frames the two bodies touch.
TEST_F(SilhouetteFightTest, ALeapThroughAnActorHurtsItOnce)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    Frame();
    AI_Instance* s = Block();
    ASSERT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
    OBJ_GameObject* victim = Receiver();
    AI_Obj_ChangeControlFlags(victim, kControlActive, 0);
    AI_Obj_ChangeMiscFlags(victim, 0x1, 0);
    AI_Obj_SetPosition(victim, {7.0f, 0.5f, 0.0f});
    AddQueryableZones(victim, World(), 0.5f, 3, 0);
    AddQueryableZones(object, World(), 0.5f, 3, 0);
    Sight({-1.0f, 0.0f, 0.0f});
    Set(s, S::mv_LeapDirection, MATH_Vector{-1.0f, 0.0f, 0.0f});
    Set(s, S::mv_LeapDestination, MATH_Vector{4.0f, 0.5f, 0.0f});
    Set(s, S::mi_State, 12);
    RunOnTrack2(Behaviour(S::mfn_Bhv_Leap));
    Set(s, S::mf_LeapStartTime, AI_Time_GetCurrent());
    int touching = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            touching += AI_Col_TestZones(object, victim, 2, 2);
            return Get(s, S::mi_State) != 12;
        },
        120));
    EXPECT_GT(touching, 1) << "the bodies touch for several frames";
    std::vector<AI_Message> hurts;
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == victim && r.message.id == 1)
        {
            hurts.push_back(r.message);
        }
    }
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].i1, 1436436);
    EXPECT_EQ(hurts[0].i2, 0x200000);
    EXPECT_FLOAT_EQ(hurts[0].f1, Get(s, S::mf_LeapDamage));
    EXPECT_EQ(ObjectOf(hurts[0].sender), object);
    EXPECT_EQ(ObjectOf(GetAt(s, S::mao_HitList, 0)), victim);
}

// At its location the next leap goes along the network: near its target, to the linked node farthest from
// it (the first link on a tie); far from it, to a node linked to the location, with that link's value.
TEST_F(SilhouetteFightTest, AtItsLocationTheNextLeapFollowsTheNetwork)
{
    Start();
    fn_Setup_Actor_Location(RefOf(managerObject), me, RefOf(nodes[0]));
    AI_Obj_SetPosition(object, PositionOf(RefOf(nodes[0])));
    struct Case
    {
        const char* what;
        MATH_Vector target;
        OBJ_GameObject* node; // null: either linked node
    };
    const Case cases[] = {
        {"near: the farthest", {4.0f, 9.0f, 0.0f}, nodes[3]},
        {"near, a tie: the first link", {3.0f, 2.0f, 0.0f}, nodes[1]},
        {"far", {-12.0f, 12.0f, 0.0f}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(Block(), S::mo_Location, RefOf(nodes[0]));
        AI_Obj_SetPosition(Puppet(), c.target);
        const MATH_Vector here = PositionOf(me);
        Sight(scripts::Unit(COL_Sub(c.target, here)));
        Set(Block(), S::mv_Nav_Position, here);
        S::fn_SetTarget(me, kMainActor);
        ObjRef node = kNoObject;
        S::fno_Leap_NextNode(me, &node);
        if (c.node)
        {
            EXPECT_EQ(ObjectOf(node), c.node);
        }
        else
        {
            EXPECT_TRUE(ObjectOf(node) == nodes[1] || ObjectOf(node) == nodes[3]);
        }
        const MATH_Vector to = PositionOf(node);
        EXPECT_FLOAT_EQ(Get(Block(), S::mv_LeapDestination).x, to.x);
        EXPECT_FLOAT_EQ(Get(Block(), S::mv_LeapDestination).y, to.y);
        EXPECT_NEAR(Get(Block(), S::mf_LeapRemaining), COL_Length(COL_Sub(to, here)), 1e-4f);
    }
}

} // namespace silhouette_scenes_test
