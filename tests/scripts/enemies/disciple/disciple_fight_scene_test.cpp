// The fight as a player meets it: a Disciple set up as its spawner sets it up (allied type, location,
// slot-0 weapon template, spawner and the flags that make it attack the main actor) becomes active, is
// called by its spawner, pursues the main actor with its attack approach, takes a slot round him and
// strafes or steps to it, is given its attack turn by the fight manager, plays an attack whose weapon,
// readied in the attack's first frame, hurts him once through the hurt dispatch, and gives the turn back.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/world.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace disciple_fight_scene_test
{
using namespace disciple_fixture;
constexpr std::int32_t kCanIDo = 0x1000000;
constexpr int kActionFrames = 30;
// The main actor's yes: the Disciple may attack him (kind 14) and he may be attacked (0xE); no to the
// position and action questions.
void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    answer->id = request->id == (kCanIDo | 14) || request->id == (kCanIDo | 0xE) ? 1 : 0;
}
// The main actor's information: allied type 2, some life.
void MainActorInfo(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector & kInfoAlliedType ? 2 : 100;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};
constexpr DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {{scene_models::kReceiver.key, MainActorInfo}};

class DiscipleFightScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels = {&scene_models::kReceiver, &Weapon::kModel, &Enemies_Spawner::kModel};
        puppetModel = &scene_models::kReceiver;
        DiscipleTest::SetUp();
        UseManagers(1);
        // Its copies run copies of its AI.
        weaponTemplate = Actor(Weapon::kModel, false, OBJ_ID_AI);
        spawner = Actor(Enemies_Spawner::kModel, false);
        // Its used word set: it calls its Disciples to the main actor at once.
        Set(AI_InstanceOfObject(spawner), Enemies_Spawner::mi_Used, 1);
        AI_Obj_SetPosition(Puppet(), {10.0f, 0.5f, 0.0f});
        AI_Obj_SetSight(Puppet(), {-1.0f, 0.0f, 0.0f});
        location = Plain();
        AI_Obj_SetPosition(location, {2.0f, 0.5f, 0.0f});
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        Init();
        AI_Instance* b = Block();
        Set(b, D::f_Attack_Distance, 10.0f);
        Set(b, D::f_Attack_Reach, 4.0f);
        Set(b, D::f_Attack_ComboReach, 6.25f);
        Set(b, D::f_Attack_ReachBonus, 1.0f);
        Set(b, D::mi_Attack_ValueFactor, 1);
        for (std::int64_t i = 0; i < 10; ++i)
        {
            SetAt(b, D::f_TurnSpeeds, i, 6.0f);
        }
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        // The action changes hand the kit's track to the other players: they let go of it with the kit.
        ANI_AnimData* animation = ANI_Get(discipleObject);
        const EVE_TrackList* list = animation->players[0]->controller.layers[0].set.list;
        for (ANI_Player* player : animation->players)
        {
            if (player && player != animation->players[0] && player->controller.layers &&
                player->controller.layers[0].set.list == list)
            {
                player->controller.layers[0].set = {};
            }
        }
        DiscipleTest::TearDown();
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    // The ground under the Disciple, the only report of the room.
    void Ground()
    {
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.normal = {0.0f, 0.0f, 1.0f};
        r.flags = COL_RF_GROUND;
    }
    // What the kit's animations would do: the approaches and the forward step carry the Disciple forward
    // at 2 units a second, the strafes sideways at 1; every action but the loops (1, 2, 26, 27) ends after
    // half a second; an attack readies the slot-0 weapon in its first frame, as its event track would.
    void Drive()
    {
        // Every action plays one item of flag 1, in which the sight may turn, as the game's do, over a
        // track of half a second.
        const std::int32_t a = Action();
        age = a == driven ? age + 1 : 0;
        driven = a;
        kit->Play({{1, 0}}, 0);
        kit->PlayTrack(kActionFrames, static_cast<float>(std::min(age, kActionFrames)));
        if (age == 0 && a >= 37 && a <= 47)
        {
            AI_Message ready;
            AI_Msg_Reset(&ready);
            ready.id = 2;
            ready.i1 = 213;
            AI_Msg_Send(discipleObject, &ready);
        }
        MATH_Vector sight{};
        AI_Obj_GetSight(discipleObject, &sight);
        const MATH_Vector left{-sight.y, sight.x, 0.0f};
        const float dt = 1.0f / 60.0f;
        MATH_Vector step{};
        if (a == 3 || a == 5 || a == 11 || a == 12 || a == 53)
        {
            step = {sight.x * 2.0f * dt, sight.y * 2.0f * dt, 0.0f};
        }
        else if (a == 54 || a == 57 || a == 55 || a == 58)
        {
            const float side = a == 54 || a == 57 ? dt : -dt;
            step = {left.x * side, left.y * side, 0.0f};
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(discipleObject, &at);
        at = {at.x + step.x, at.y + step.y, at.z};
        AI_Obj_SetPosition(discipleObject, at);
        // The pose: the slot weapon's hand, and the weapon in it, at the Disciple's side.
        AI_Obj_SetPosition(channelObjects->Of(10), at);
        if (OBJ_GameObject* weapon = ObjectOf(GetAt(Block(), D::o_WeaponSlot, 0)))
        {
            AI_Obj_SetPosition(weapon, at);
        }
        if (age < kActionFrames || a == 1 || a == 2 || a == 26 || a == 27)
        {
            return;
        }
        ANI_AnimData* animation = ANI_Get(discipleObject);
        if (animation->transition.action != ACT_NONE)
        {
            // A transition played to its end hands over to the action it leads to, as the animation step does.
            const std::int32_t next = animation->transition.action;
            animation->transition.action = ACT_NONE;
            AI_Act_SetAction(discipleObject, next);
            return;
        }
        kit->EndAction();
    }
    std::size_t HurtsOfTheMainActor()
    {
        return static_cast<std::size_t>(std::count_if(Received().begin(), Received().end(),
                                                      [&](const ReceivedMessage& r)
                                                      { return r.receiver == Puppet() && r.message.id == 1; }));
    }

    // The set-up rows, called as the spawner calls them on its new copy; then its activation, its slot-0 weapon
    // and the blade that meets the main actor's body (a sphere of 3 units round him) whenever the Disciple
    // strikes from within reach.
    void Spawn()
    {
        Combat_Manager::fn_Setup_Actor_AlliedType(manager, disciple, 1);
        Combat_Manager::fn_Setup_Actor_Location(manager, disciple, RefOf(location));
        Combat_Manager::fn_Setup_Actor_Weapon(manager, disciple, RefOf(weaponTemplate));
        Combat_Manager::fn_Setup_Actor_Spawner(manager, disciple, RefOf(spawner));
        Combat_Manager::fn_Setup_Actor_Flags(manager, disciple, 0x91);
        AI_Instance* b = Block();
        EXPECT_EQ(Get(b, D::o_Spawner), RefOf(spawner));
        EXPECT_EQ(GetAt(b, D::o_WeaponSlot_Template, 0), RefOf(weaponTemplate));
        EXPECT_EQ(Get(b, D::o_Location), RefOf(location));
        EXPECT_EQ(Get(b, D::mi_Disciple_Options), 0x91);
        EXPECT_EQ(Get(b, D::mi_AlliedType), 1);
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(manager, &joined, Combat_Manager::kAlliedPlayer, kMainActor);
        ASSERT_EQ(joined, 1) << "the main actor on the player's side";

        D::fn_ActorMode_Set(disciple, 4);
        EXPECT_EQ(Membership(), 1 | 2 | 4 | 8) << "listed by the actor, combat and fight managers";
        OBJ_GameObject* weapon = ObjectOf(GetAt(b, D::o_WeaponSlot, 0));
        ASSERT_NE(weapon, nullptr) << "the slot-0 weapon made from its template";
        AddQueryableZones(weapon, World(), 0.05f, 4, 0);
        MakeZoneBox(weapon, 3, {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f});
        AddQueryableZones(Puppet(), World(), 3.0f, 3, 1);
        Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 2, 0.0f);
    }
    // One frame of the room: the kit's animation, the ground, the frame; gives the action then played.
    std::int32_t Step()
    {
        Drive();
        Ground();
        Frame();
        return Action();
    }
    float DistanceToTheMainActor()
    {
        MATH_Vector here{}, there{};
        AI_Obj_GetPosition(discipleObject, &here);
        AI_Obj_GetPosition(Puppet(), &there);
        return std::hypot(there.x - here.x, there.y - here.y);
    }
    static bool IsAttack(std::int32_t a) { return a >= 37 && a <= 47; }

    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kAnswerRows};
    TestRows<DispatchTable<Combat_Manager::InfoFn>> info{Combat_Manager::InfoTable(), kInfoRows};
    OBJ_GameObject* weaponTemplate = nullptr;
    OBJ_GameObject* spawner = nullptr;
    OBJ_GameObject* location = nullptr;
    std::int32_t driven = -1;
    int age = 0;
};

TEST_F(DiscipleFightScene, TheSpawnedDisciplePursuesTakesItsSlotAttacksAndHurtsTheMainActorOnce)
{
    Spawn();
    AI_Instance* b = Block();

    std::set<std::int32_t> seen;
    bool pursued = false, slotted = false, granted = false;
    std::int32_t attack = -1;
    std::size_t hurtsAtTheAttack = 0;
    bool givenBack = false;
    for (int i = 0; i < 2400 && !givenBack; ++i)
    {
        const std::int32_t a = Step();
        seen.insert(a);
        pursued |= State() == 16 && (a == 5 || a == 12 || a == 3 || a == 11);
        slotted |= Get(b, D::mi_LayoutSlot) != -1;
        granted |= Get(b, D::mi_AttackFlag) != 0;
        if (attack == -1 && slotted && (a == 43 || a == 44 || a == 45))
        {
            attack = a;
        }
        if (attack != -1 && a != attack && hurtsAtTheAttack == 0)
        {
            hurtsAtTheAttack = HurtsOfTheMainActor();
        }
        givenBack = hurtsAtTheAttack != 0 && Get(b, D::mi_AttackFlag) == 0;
    }
    EXPECT_TRUE(pursued) << "the approach of the pursuit";
    EXPECT_TRUE(slotted) << "a slot on the ring round the main actor";
    EXPECT_TRUE(seen.count(53) + seen.count(54) + seen.count(55) + seen.count(57) + seen.count(58) > 0)
        << "a step or strafe to the slot";
    EXPECT_TRUE(granted) << "the fight manager's turn";
    std::string actions;
    for (const std::int32_t a : seen)
    {
        actions += " " + std::to_string(a);
    }
    ASSERT_NE(attack, -1) << "an attack from the slot; actions" << actions << ", state " << State();
    EXPECT_EQ(hurtsAtTheAttack, 1u) << "the attack hurts the main actor once";
    const auto hurt =
        std::find_if(Received().begin(), Received().end(),
                     [&](const ReceivedMessage& r) { return r.receiver == Puppet() && r.message.id == 1; });
    ASSERT_NE(hurt, Received().end());
    EXPECT_EQ(hurt->message.sender, disciple);
    const auto word = static_cast<std::uint32_t>(hurt->message.i2);
    EXPECT_EQ(word & 0x1FFFFFu, 0u) << "nothing but the rank";
    EXPECT_GE(word >> 21, 1u) << "the rank at bit 21";
    EXPECT_TRUE(givenBack) << "the turn given back";
}

// A blow that knocks the main actor back leaves him just beyond the Disciple's reach: it steps in again and
// strikes him a second time, rather than standing its guard at that distance.
TEST_F(DiscipleFightScene, AMainActorKnockedJustBeyondItsReachIsApproachedAndStruckAgain)
{
    Spawn();
    AI_Instance* b = Block();
    int frame = 0;
    for (; frame < 2400 && HurtsOfTheMainActor() == 0; ++frame)
    {
        Step();
    }
    ASSERT_EQ(HurtsOfTheMainActor(), 1u) << "the first blow";
    // Knocked back along the blow, to 0.4 beyond the farthest reach the Disciple strikes from (its reach with
    // the bonus), once the attack has ended.
    for (; frame < 2400 && IsAttack(Action()); ++frame)
    {
        Step();
    }
    MATH_Vector here{}, there{};
    AI_Obj_GetPosition(discipleObject, &here);
    AI_Obj_GetPosition(Puppet(), &there);
    const float reach = std::sqrt(Get(b, D::f_Attack_Reach) + Get(b, D::f_Attack_ReachBonus));
    const float away = std::hypot(there.x - here.x, there.y - here.y);
    ASSERT_GT(away, 0.1f);
    const float to = reach + 0.4f;
    AI_Obj_SetPosition(Puppet(),
                       {here.x + (there.x - here.x) * to / away, here.y + (there.y - here.y) * to / away, there.z});
    std::set<std::int32_t> seen;
    float nearest = to;
    for (int i = 0; i < 1200 && HurtsOfTheMainActor() < 2; ++i)
    {
        seen.insert(Step());
        nearest = std::min(nearest, DistanceToTheMainActor());
    }
    std::string actions;
    for (const std::int32_t a : seen)
    {
        actions += " " + std::to_string(a);
    }
    EXPECT_LT(nearest, reach) << "it never came back within its reach; actions" << actions << ", state " << State();
    EXPECT_EQ(HurtsOfTheMainActor(), 2u) << "no second blow; actions" << actions << ", state " << State();
}

} // namespace disciple_fight_scene_test
