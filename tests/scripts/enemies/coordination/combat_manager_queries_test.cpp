/*
 * Asks the Combat_Manager dispatchers about actors of several models and checks what each answers
 * and reports. A dispatcher looks for a row that matches the actor's model key; an actor it does
 * not serve gets a default answer, in some calls with a diagnostic and in others without. The
 * tests add rows of their own through TestRows guards, whose procedures give fixed answers or
 * record their argument in a global list. A final sweep opens no scene and walks the tables
 * themselves, checking that their rows are complete and do not overlap.
 */
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/gridprobe.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace scripts;

namespace combat_manager_queries_test
{
using namespace scripts::Combat_Manager;
// The test fighter's answers: its type, life, maximum life and allied type.
void TestInfo(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector == kInfoType ? 77 : selector == kInfoHitPoints ? 5 : selector == kInfoMaxHitPoints ? 9 : 1;
}
// Answers 1 where an actor without a row gets 0, so a 1 for the test fighter shows that its row
// was used.
void TestCanAttack(ObjRef, std::int32_t* out)
{
    *out = 1;
}
// Filled by TestToggle, which sits in a row as a plain function and so has no fixture to write to.
// Being global, it keeps its contents between tests until SetUp empties it.
std::vector<std::int32_t> g_toggles;
void TestToggle(ObjRef, std::int32_t value)
{
    g_toggles.push_back(value);
}
constexpr DispatchRow<InfoFn> kTestInfoRows[] = {{fighter_models::kTestFighter.key, TestInfo}};
constexpr DispatchRow<AskFn> kTestAskRows[] = {{fighter_models::kTestFighter.key, TestCanAttack}};
constexpr DispatchRow<OrderFn> kTestOrderRows[] = {{fighter_models::kTestFighter.key, TestToggle}};

// Case tables name actors by these values and look them up in the fixture's map when a case runs.
// None and EmptySlot2 are references without an object, which several dispatchers treat
// differently from an unknown model.
enum class Who
{
    Stranger,
    None,
    EmptySlot2,
    Talvan,
    HordeBoss,
    ActorManager,
    Projectile,
    TestFighter,
    Pouncer,
    Assassin,
};

class CombatQueriesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Talvan::kModel, &fighter_models::kHordeBossBody, &fighter_models::kCrow, &fighter_models::kStranger,
                   &fighter_models::kTestFighter, &Actor_Manager::kModel, &Enemies_Projectile::kModel,
                   &fighter_models::kPouncer, &fighter_models::kAssassin});
        // A plain object serves as the manager: the scene does not list the manager's model, and
        // kEventInit is not raised here.
        manager = RefOf(Plain());
        actors[Who::Stranger] = RefOf(Actor(fighter_models::kStranger, false));
        actors[Who::None] = kNoObject;
        // The fixture puts nothing in the second object slot, so this reference leads to no actor.
        actors[Who::EmptySlot2] = kSecondSlot;
        OBJ_GameObject* player = Actor(Talvan::kModel, false);
        // Life and maximum differ, 40 and 60, so an answer taken from the wrong field cannot pass.
        setVar<std::int32_t>(player, "mi_Life", 40);
        setVar<std::int32_t>(player, "mi_LifeMax", 60);
        actors[Who::Talvan] = RefOf(player);
        actors[Who::HordeBoss] = RefOf(Actor(fighter_models::kHordeBossBody, false));
        actors[Who::ActorManager] = RefOf(Actor(Actor_Manager::kModel, false));
        actors[Who::Projectile] = RefOf(Actor(Enemies_Projectile::kModel, false));
        actors[Who::TestFighter] = RefOf(Actor(fighter_models::kTestFighter, false));
        actors[Who::Pouncer] = RefOf(Actor(fighter_models::kPouncer, false));
        actors[Who::Assassin] = RefOf(Actor(fighter_models::kAssassin, false));
        for (Who who : {Who::Talvan, Who::TestFighter})
        {
            ObjectOf(actors[who])->identityFlags |= 32;
        }
        g_toggles.clear();
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    std::map<Who, ObjRef> actors;
    ObjRef manager = kNoObject;
};

// Puts one question per case and checks both the answer and the exact report. The default differs
// by question: -1 for the type, 1 for life and maximum life, 0 for the attack questions.
TEST_F(CombatQueriesTest, EachDispatcherAnswersForItsRowsAndGivesItsDefaultOtherwise)
{
    TestRows info(InfoTable(), kTestInfoRows);
    TestRows canAttack(CanAttackTable(), kTestAskRows);
    TestRows toggle(ToggleAttackTable(), kTestOrderRows);
    using Ask = std::function<std::int32_t(ObjRef manager, ObjRef actor)>;
    // Turns a dispatcher of the common shape into an Ask that returns its answer. The start value
    // of -99 is no case's answer, so a dispatcher that writes nothing fails.
    const auto asking = [](void (*f)(ObjRef, std::int32_t*, ObjRef))
    {
        return Ask(
            [f](ObjRef m, ObjRef a)
            {
                std::int32_t out = -99;
                f(m, &out, a);
                return out;
            });
    };
    // fni_ActorInfo_IsOtherAlliedType takes the allied type before the actor and does not fit the
    // shape above, so the type is bound here.
    const auto otherThan = [](std::int32_t value)
    {
        return Ask(
            [value](ObjRef m, ObjRef a)
            {
                std::int32_t out = -99;
                fni_ActorInfo_IsOtherAlliedType(m, &out, value, a);
                return out;
            });
    };
    // Reports are compared as whole strings, so spacing and punctuation have to match, including
    // the two spaces after the colon in kMaxText.
    const char* kTypeText = "Combat_Manager::fni_GetActorType : Actor Type NOT Supported";
    const char* kHpText = "Combat_Manager::fni_GetActorHP : The actor does NOT support this function call";
    const char* kMaxText = "Combat_Manager::fni_GetActorMaxHP :  The actor does NOT support this function call";
    const char* kCanText = "Combat_Manager::fni_ActorInfo_CanAttack: The actor does NOT support this function call";
    const char* kPerformText =
        "Combat_Manager::fni_ActorInfo_CanPerformAttack: The actor does NOT support this function call";
    const char* kComboText =
        "Combat_Manager::fni_ActorInfo_CanPerformComboAttack: The actor does NOT support this function call";
    struct Case
    {
        const char* name;
        Ask ask;
        Who who;
        std::int32_t answer;
        const char* text; // null: nothing reported
    };
    // Whether a default is reported depends on the question as well as the actor: 0 is silent for
    // life but reported for maximum life, and silent for CanAttack but reported for
    // CanPerformAttack. The player's type is -1, the same number as the default, so the absent
    // report tells the two apart. The player gives 1 against allied type 1 and 0 against 2, so it
    // counts as type 2; the test fighter's row answers 1, so against 1 it gives 0.
    const Case cases[] = {
        {"type of a stranger", asking(fni_GetActorType), Who::Stranger, -1, kTypeText},
        {"type of 0", asking(fni_GetActorType), Who::None, -1, kTypeText},
        {"type of an empty slot 2", asking(fni_GetActorType), Who::EmptySlot2, -1, kTypeText},
        {"type of the player", asking(fni_GetActorType), Who::Talvan, -1, nullptr},
        {"type of the projectile", asking(fni_GetActorType), Who::Projectile, -1, nullptr},
        {"type of the actor manager", asking(fni_GetActorType), Who::ActorManager, -1, kTypeText},
        {"type of the test fighter", asking(fni_GetActorType), Who::TestFighter, 77, nullptr},
        {"life of a stranger", asking(fni_GetActorHP), Who::Stranger, 1, kHpText},
        {"life of 0", asking(fni_GetActorHP), Who::None, 1, nullptr},
        {"life of an empty slot 2", asking(fni_GetActorHP), Who::EmptySlot2, 1, nullptr},
        {"maximum life of 0", asking(fni_GetActorMaxHP), Who::None, 1, kMaxText},
        {"life of the projectile", asking(fni_GetActorHP), Who::Projectile, 1, kHpText},
        {"life of the player", asking(fni_GetActorHP), Who::Talvan, 40, nullptr},
        {"life of the test fighter", asking(fni_GetActorHP), Who::TestFighter, 5, nullptr},
        {"maximum life of a stranger", asking(fni_GetActorMaxHP), Who::Stranger, 1, kMaxText},
        {"maximum life of the player", asking(fni_GetActorMaxHP), Who::Talvan, 60, nullptr},
        {"the player against allied type 1", otherThan(1), Who::Talvan, 1, nullptr},
        {"the player against allied type 2", otherThan(2), Who::Talvan, 0, nullptr},
        {"the test fighter against its own type", otherThan(1), Who::TestFighter, 0, nullptr},
        {"a stranger's allied type", otherThan(1), Who::Stranger, 0, nullptr},
        {"allied type of 0", otherThan(1), Who::None, 0, nullptr},
        {"a stranger can attack", asking(fni_ActorInfo_CanAttack), Who::Stranger, 0, kCanText},
        {"0 can attack", asking(fni_ActorInfo_CanAttack), Who::None, 0, nullptr},
        {"0 can perform", asking(fni_ActorInfo_CanPerformAttack), Who::None, 0, kPerformText},
        {"the boss body can attack", asking(fni_ActorInfo_CanAttack), Who::HordeBoss, 1, nullptr},
        {"the boss body can perform", asking(fni_ActorInfo_CanPerformAttack), Who::HordeBoss, 1, nullptr},
        {"the test fighter can attack", asking(fni_ActorInfo_CanAttack), Who::TestFighter, 1, nullptr},
        {"the boss body's combo", asking(fni_ActorInfo_CanPerformComboAttack), Who::HordeBoss, 0, nullptr},
        {"a stranger's combo", asking(fni_ActorInfo_CanPerformComboAttack), Who::Stranger, 0, kComboText},
        {"the boss body's combo with value", asking(fni_ActorInfo_CanPerformComboAttack_WithValue), Who::HordeBoss, 0,
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_diagnostics.clear();
        EXPECT_EQ(c.ask(manager, actors[c.who]), c.answer);
        if (c.text)
        {
            EXPECT_EQ(m_diagnostics, std::vector<std::string>{c.text});
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
    }

    m_diagnostics.clear();
    g_toggles.clear();
    // Both calls are silent, but only the test fighter has a row that records its value, so two
    // calls leave one entry.
    fn_ActorInfo_ToggleAttack(manager, actors[Who::TestFighter], 1);
    fn_ActorInfo_ToggleAttack(manager, actors[Who::HordeBoss], 1);
    EXPECT_EQ(g_toggles, std::vector<std::int32_t>{1});
    EXPECT_TRUE(m_diagnostics.empty()) << "the boss body is left alone";
    fn_ActorInfo_ToggleAttack(manager, actors[Who::Stranger], 1);
    EXPECT_EQ(m_diagnostics,
              std::vector<std::string>{
                  "Combat_Manager::fn_ActorInfo_ToggleAttack: The actor does NOT support this function call"});
}

// Ignores the selector and answers 55, which differs from the outer row's 77 and the default -1,
// so each answer below shows where it came from.
void StrangerInfo(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = 55;
}
constexpr DispatchRow<InfoFn> kStrangerInfoRows[] = {{fighter_models::kStranger.key, StrangerInfo}};

// A guard adds its rows after those already there and takes only its own away.
TEST_F(CombatQueriesTest, TheTestRowsLeaveWithTheirGuard)
{
    const auto typeOf = [this](Who who)
    {
        std::int32_t type = 0;
        fni_GetActorType(manager, &type, actors[who]);
        return type;
    };
    {
        // The scopes nest, so the guards leave in the reverse order of their coming. With both in
        // place the table serves both models; once the inner one goes, the stranger falls back to
        // -1 while the test fighter keeps 77.
        TestRows outer(InfoTable(), kTestInfoRows);
        {
            TestRows inner(InfoTable(), kStrangerInfoRows);
            EXPECT_EQ(typeOf(Who::TestFighter), 77) << "the outer guard's row stays beside the inner one's";
            EXPECT_EQ(typeOf(Who::Stranger), 55);
        }
        EXPECT_EQ(typeOf(Who::TestFighter), 77) << "the inner guard's leaving keeps the outer guard's row";
        EXPECT_EQ(typeOf(Who::Stranger), -1);
    }
    // With the outer guard gone the fighter is back to the default. A row left behind would change
    // the answers of later tests, since the table is shared.
    EXPECT_EQ(typeOf(Who::TestFighter), -1);
}

TEST_F(CombatQueriesTest, PointsComeFromThePlayerOrThePositionAndOneMetreUp)
{
    OBJ_GameObject* stranger = ObjectOf(actors[Who::Stranger]);
    OBJ_GameObject* player = ObjectOf(actors[Who::Talvan]);
    const MATH_Vector at{3.0f, -2.0f, 0.5f};
    const MATH_Vector head{1.0f, 1.0f, 1.0f};
    // The stranger at z 0.5 is aimed at 1.5, and its info vector is the bare position. The player
    // stands at (1, 1, 1), so an aim point that sums to 0 is neither its position, which would
    // give 3, nor the raised one, which would give 4.
    AI_Obj_SetPosition(stranger, at);
    AI_Obj_SetPosition(player, head);
    MATH_Vector out{};
    fnv_GetActorAimPoint(manager, &out, actors[Who::Stranger]);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 1.5f);
    fnv_GetActorInfoVector(manager, &out, actors[Who::Stranger]);
    EXPECT_EQ(out.z, 0.5f);
    fnv_GetActorAimPoint(manager, &out, actors[Who::Talvan]);
    EXPECT_EQ(out.x + out.y + out.z, 0.0f) << "the player is aimed at its origin";
    fnv_GetActorInfoVector(manager, &out, actors[Who::Talvan]);
    EXPECT_EQ(out.z, 1.0f) << "the player's head position";
    m_diagnostics.clear();
    fnv_GetActorInfoVector(manager, &out, kNoObject);
    fnv_GetActorAimPoint(manager, &out, kNoObject);
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"Invalid Actor", "Invalid Actor"}));
}

TEST_F(CombatQueriesTest, WeaponsHurtAndReferences)
{
    // No puppetModel is chosen beforehand, so the main actor is not a player, which the first
    // weapon request depends on.
    Puppet();
    ObjRef out = RefOf(Plain());
    // The main actor answers for any player: a main actor that is no player has no weapon.
    fno_ActorInteraction_TakeWeapon(manager, &out, actors[Who::Talvan], 0);
    EXPECT_EQ(out, kNoObject);

    m_diagnostics.clear();
    // Having no weapon is a valid answer for the boss body and stays silent. The stranger has no
    // row to answer from, which is reported.
    fno_ActorInteraction_TakeWeapon(manager, &out, actors[Who::HordeBoss], 4);
    EXPECT_EQ(out, kNoObject);
    EXPECT_TRUE(m_diagnostics.empty());
    fno_ActorInteraction_TakeWeapon(manager, &out, actors[Who::Stranger], 4);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{
                                 "Combat_Manager - Interaction {fno_GetActorWeapon_FromWeaponID}  - NOT Supported"});
    m_diagnostics.clear();
    fno_ActorInteraction_TakeWeapon(manager, &out, kNoObject, 4);
    fno_ActorInteraction_GiveWeapon(manager, &out, kNoObject);
    EXPECT_EQ(out, kNoObject);
    EXPECT_TRUE(m_diagnostics.empty()) << "no actor: 0 without a word";
    fno_ActorInteraction_GiveWeapon(manager, &out, actors[Who::Stranger]);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Combat_Manager::fno_ActorInteraction_GiveWeapon: The actor "
                                                      "does NOT support this function call"});

    AI_Message hurt{};
    hurt.id = 1;
    hurt.i1 = 26855;
    std::int32_t taken = -1;
    OBJ_GameObject* receiver = Receiver();
    // The hurt goes out as a message, so a frame has to run before the receiver can show it.
    fni_ActorInteraction_Hurt(manager, &taken, RefOf(receiver), hurt);
    Frame();
    EXPECT_EQ(taken, 1) << "an active actor of no row is sent the message";
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].message.i1, 26855);
    OBJ_GameObject* absent = Plain();
    // Without OBJ_SF_PRESENT the actor counts as having no active AI. The variable still holds 1
    // from the receiver, so the 0 must come from this call.
    absent->secondFlags &= ~OBJ_SF_PRESENT;
    fni_ActorInteraction_Hurt(manager, &taken, RefOf(absent), hurt);
    EXPECT_EQ(taken, 0) << "an actor without an active AI is left alone";

    const ObjRef object = RefOf(Plain());
    OBJ_GameObject* player = ObjectOf(actors[Who::Talvan]);
    setVar<std::uint32_t>(player, "mo_Target", object);
    fn_Reference_RemoveFromActor(manager, actors[Who::Talvan], object);
    EXPECT_EQ(var<std::uint32_t>(player, "mo_Target"), kNoObject) << "the player forgets it";
    m_diagnostics.clear();
    // Two silent cases: the boss body is a known model that is left alone, and a reference of 0 is
    // ignored even for a stranger. The stranger with a live reference is the one reported.
    fn_Reference_RemoveFromActor(manager, actors[Who::HordeBoss], object);
    fn_Reference_RemoveFromActor(manager, actors[Who::Stranger], kNoObject);
    EXPECT_TRUE(m_diagnostics.empty());
    fn_Reference_RemoveFromActor(manager, actors[Who::Stranger], object);
    EXPECT_EQ(m_diagnostics.size(), 1u);

    // The actor manager forgets an actor it lists.
    const ObjRef listed = RefOf(Receiver());
    // The count is asserted to be 1 before the removal; otherwise the later 0 would also hold for
    // an actor that had never been listed.
    Actor_Manager::fn_AddActor(actors[Who::ActorManager], 1, listed);
    std::int32_t count = 0;
    Actor_Manager::fn_GetActiveCount(actors[Who::ActorManager], &count, 1);
    ASSERT_EQ(count, 1);
    m_diagnostics.clear();
    fn_Reference_RemoveFromActor(manager, actors[Who::ActorManager], listed);
    Actor_Manager::fn_GetActiveCount(actors[Who::ActorManager], &count, 1);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(m_diagnostics.empty());
}

// Records what TestSetup is handed, so a test can see that the row was called and with which
// object. The test that uses it clears it first, since the fixture does not.
std::vector<ObjRef> g_setups;
void TestSetup(ObjRef, ObjRef value)
{
    g_setups.push_back(value);
}
constexpr DispatchRow<SetupObjectFn> kTestSetupRows[] = {{fighter_models::kTestFighter.key, TestSetup}};

TEST_F(CombatQueriesTest, SetUpCallsReachTheirModelOrAreLeftAloneOrReported)
{
    TestRows weapon(SetupWeaponTable(), kTestSetupRows);
    g_setups.clear();
    const ObjRef value = RefOf(Plain());
    using Call = void (*)(ObjRef, ObjRef, ObjRef);
    // The four procedures share one signature of manager, actor and object, which lets a single
    // case table hold them.
    const Call spawner = fn_Setup_Actor_Spawner;
    const Call setWeapon = fn_Setup_Actor_Weapon;
    const Call location = fn_Setup_Actor_Location;
    const Call reference = fn_Reference_AddToActor;
    struct Case
    {
        const char* name;
        Call call;
        Who who;
        bool reported;
    };
    // An actor of 0, an empty slot and the boss body are passed over in silence. A stranger is
    // reported by each procedure it is tried with, and so is the player when given a location, so
    // being a known model is not enough. No case names the test fighter, which is why g_setups is
    // still empty after the loop.
    const Case cases[] = {
        {"spawner of 0", spawner, Who::None, false},
        {"spawner of a stranger", spawner, Who::Stranger, true},
        {"spawner of the boss body", spawner, Who::HordeBoss, false},
        {"weapon of the boss body", setWeapon, Who::HordeBoss, false},
        {"weapon of a stranger", setWeapon, Who::Stranger, true},
        {"location of an empty slot 2", location, Who::EmptySlot2, false},
        {"location of the player", location, Who::Talvan, true},
        {"reference of the boss body", reference, Who::HordeBoss, false},
        {"reference of a stranger", reference, Who::Stranger, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_diagnostics.clear();
        c.call(manager, actors[c.who], value);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 1u : 0u);
    }
    EXPECT_TRUE(g_setups.empty());
    fn_Setup_Actor_Weapon(manager, actors[Who::TestFighter], value);
    EXPECT_EQ(g_setups, std::vector<ObjRef>{value});

    m_diagnostics.clear();
    fn_Setup_Actor_Flags(manager, actors[Who::HordeBoss], 3);
    fn_Setup_Actor_AlliedType(manager, actors[Who::HordeBoss], 1);
    // An object of 0 keeps even the stranger silent, whereas the same call with a live object is
    // reported in the cases above.
    fn_Reference_AddToActor(manager, actors[Who::Stranger], kNoObject);
    EXPECT_TRUE(m_diagnostics.empty());
    fn_Setup_Actor_Flags(manager, actors[Who::Stranger], 3);
    fn_Setup_Actor_AlliedType(manager, actors[Who::Stranger], 1);
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{
                  "Combat_Manager::fn_Setup_Actor_Flags: The actor does NOT support this function call",
                  "Combat_Manager::fn_Setup_Actor_AlliedType: The actor does NOT support this function call"}));
}

// The Pouncer's and the Assassin's location and allied type go to their own procedures, which leave a
// block that is not one of their described models alone (the described ones are their own tests').
TEST_F(CombatQueriesTest, ThePouncerLocationAndTheAssassinAlliedTypeLandAtByte44)
{
    OBJ_GameObject* pouncer = ObjectOf(actors[Who::Pouncer]);
    OBJ_GameObject* assassin = ObjectOf(actors[Who::Assassin]);
    const ObjRef location = RefOf(Plain());
    struct Case
    {
        const char* name;
        // The location is an object and the allied type a number, so each call is wrapped in a
        // function without arguments. The lambdas capture locals by reference and must run before
        // this test returns.
        std::function<void()> call;
        OBJ_GameObject* fighter;
        std::int32_t stored;
        bool reported;
    };
    // All four cases expect the same outcome: mi_SetupValue still 0 and no report. The silence
    // sets these models apart from the stranger's allied type and the player's location, which are
    // reported in the test before.
    const Case cases[] = {
        {"the Pouncer's location", [&] { fn_Setup_Actor_Location(manager, actors[Who::Pouncer], location); }, pouncer,
         0, false},
        {"the Assassin's allied type", [&] { fn_Setup_Actor_AlliedType(manager, actors[Who::Assassin], 2); }, assassin,
         0, false},
        {"the Pouncer's allied type", [&] { fn_Setup_Actor_AlliedType(manager, actors[Who::Pouncer], 1); }, pouncer, 0,
         false},
        {"the Assassin's location", [&] { fn_Setup_Actor_Location(manager, actors[Who::Assassin], location); },
         assassin, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both fighters are reset in each round, so a value written in one case cannot be read as
        // the result of the next.
        setVar<std::int32_t>(pouncer, "mi_SetupValue", 0);
        setVar<std::int32_t>(assassin, "mi_SetupValue", 0);
        m_diagnostics.clear();
        c.call();
        EXPECT_EQ(var<std::int32_t>(c.fighter, "mi_SetupValue"), c.stored);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(var<std::int32_t>(c.fighter, "mai_Before"), 0) << "nothing before byte 44 is written";
    }
}

// Every row of every table names a model and a procedure; a model's rows in one table serve selectors
// apart, so that no selector of a model has two rows.
TEST(DispatchSweep, EveryRowOfEveryTableNamesOneModelAndAProcedure)
{
    const auto check = [](auto& table)
    {
        SCOPED_TRACE(table.name());
        // Gathers, for each model key, the selector bits its rows have served so far. The map
        // creates a missing entry as 0, so a model's first row cannot clash.
        std::map<std::uint32_t, std::uint32_t> served;
        for (const auto& row : table.rows())
        {
            EXPECT_NE(row.modelKey, 0u);
            EXPECT_NE(row.call, nullptr);
            EXPECT_NE(row.serves, 0u);
            std::uint32_t& bits = served[row.modelKey];
            // Two rows of one model may serve bits 1 and 2, since 1 & 2 is 0. A row serving 3
            // after one serving 2 fails, since 2 & 3 is 2 and both would claim that selector.
            EXPECT_EQ(bits & row.serves, 0u) << "model 0x" << std::hex << row.modelKey << " served twice";
            bits |= row.serves;
        }
    };
    // The tables are listed by hand, so a new dispatch table is covered only once it is added
    // here.
    check(InfoTable());
    check(CanAttackTable());
    check(CanPerformAttackTable());
    check(ToggleAttackTable());
    check(ToggleComboAttackTable());
    check(ToggleComboAttackWithValueTable());
    check(CanPerformComboAttackTable());
    check(CanPerformComboAttackWithValueTable());
    check(InfoVectorTable());
    check(AimPointTable());
    check(TakeWeaponTable());
    check(GiveWeaponTable());
    check(HurtTable());
    check(ReferenceRemovalTable());
    check(SetupSpawnerTable());
    check(SetupWeaponTable());
    check(SetupLocationTable());
    check(SetupFlagsTable());
    check(SetupAlliedTypeTable());
    check(ReferenceAddTable());
    check(GridStatusTable());
    check(CommunicationTable());
    check(Actor_Manager::SlideTable());
    check(camera::GridProbeTable());

    // The family rows are keyed by kind rather than by model, so they get a check of their own.
    // The second member of insert's result is false when the kind is already in the set, which
    // marks a duplicate.
    std::set<std::int32_t> kinds;
    for (const Enemies_FightManager::FamilyRow& row : Enemies_FightManager::Families().rows())
    {
        EXPECT_NE(row.kind, 0);
        EXPECT_NE(row.attack, nullptr);
        EXPECT_TRUE(kinds.insert(row.kind).second) << "kind 0x" << std::hex << row.kind << " twice";
    }
}

} // namespace combat_manager_queries_test
