/*
 * Checks the lists of active and inactive actors that a manager keeps by type, 0 to 2, and the
 * queries, pushes and hits that walk them. The fixture opens a scene, publishes a universe
 * instance and creates the manager, whose reference the tests pass to the script functions.
 * Results are read back from the manager's arrays, from out parameters and from the collected
 * diagnostics. Inactive actors and ray results are written straight into the arrays. The order of
 * adding matters, because it gives the slots and these settle several results; sent messages can
 * be looked at only after a Frame().
 */
#include "scripts/enemies/brute/actor_manager.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

using namespace scripts;
using namespace scripts::Actor_Manager;

namespace
{
// Base of all the tests here: a scene with one manager and the universe instance that holds its
// ready flag.
class ActorManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Talvan::kModel, &fighter_models::kTestFighter, &fighter_models::kStranger});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        // The universe must be in place before the manager is created, because the manager raises
        // its ready flag there as it starts.
        ENG_UniverseInstance = universe;
        manager = RefOf(Actor(kModel));
        // The complaint raised while the manager was created would otherwise be found by the tests
        // that expect no diagnostics.
        m_diagnostics.clear(); // the test's manager is not the object of the manager's key
    }
    void TearDown() override
    {
        // The global pointer is dropped before the base class tears the scene down, so it doesn't
        // go on pointing at an instance of a finished test.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    std::int32_t Count(std::int32_t type)
    {
        // Starts at a value that is no count, so a call that writes nothing can't pass for an
        // empty list.
        std::int32_t count = -1;
        fn_GetActiveCount(manager, &count, type);
        return count;
    }
    std::vector<ObjRef> Listed(std::int32_t type)
    {
        std::vector<ObjRef> entries;
        // The entries are read through the script's own getter in slot order, so comparing the
        // result also checks which slot each actor holds.
        for (std::int32_t s = 0; s < Count(type); ++s)
        {
            entries.push_back(fno_GetActiveActor(manager, type, s));
        }
        return entries;
    }
    bool Reported(const std::string& text) const
    {
        // The whole line has to be equal; a part of the text is not enough.
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    AI_Instance* Self() const { return InstanceOf(manager); }

    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
};

TEST_F(ActorManagerTest, WithoutAManagerAddingAndRemovingAnActorChangeNothingAndSayNothing)
{
    const ObjRef actor = RefOf(Plain());
    fn_AddActor(kNoObject, 1, actor);
    fn_RemoveActor(kNoObject, 1, actor);
    EXPECT_TRUE(m_diagnostics.empty());
    // Read through the fixture's manager, which shows that a null reference does not fall back on
    // the one in the scene.
    EXPECT_EQ(Count(1), 0) << "the scene's own manager is untouched";
}

// A scene without the manager (the main menu's world, whose camera walks the fight list every frame) or a
// reference to an object of another model reads empty lists, and says nothing about it.
TEST_F(ActorManagerTest, WithoutAManagerItsListsReadEmptyAndSayNothing)
{
    OBJ_GameObject* actor = Plain();
    fn_AddActor(manager, 1, RefOf(actor));
    ASSERT_EQ(Count(1), 1);
    // One actor is listed with the real manager first, so an empty answer for these three can't
    // come from empty lists.
    const struct
    {
        const char* name;
        ObjRef manager;
    } absent[] = {{"no manager", kNoObject},
                  {"an object without AI", RefOf(Plain())},
                  {"an actor of another model", RefOf(Actor(fighter_models::kStranger))}};
    for (const auto& a : absent)
    {
        SCOPED_TRACE(a.name);
        m_diagnostics.clear();
        // The out values start at -1 and 99, so the 0 and kNoObject expected below must have been
        // written by the calls.
        std::int32_t count = -1;
        fn_GetActiveCount(a.manager, &count, 1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(fno_GetActiveActor(a.manager, 1, 0), kNoObject);
        ObjRef copied[kSlots];
        EXPECT_EQ(fn_CopyActiveActors(a.manager, 1, copied), 0);
        ObjRef touching = 99;
        fn_FindTouchingActor(a.manager, &touching, 1, RefOf(actor), kNoObject, 0);
        EXPECT_EQ(touching, kNoObject);
        std::int32_t hits = -1;
        fn_SendHitToActorsInVolume(a.manager, &hits, RefOf(actor), 0);
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(m_diagnostics, std::vector<std::string>{});
    }
}

TEST_F(ActorManagerTest, StartingRaisesTheReadyFlagAndRemovalLowersIt)
{
    // Nothing is started here: creating the manager in SetUp has already raised the flag and set
    // both angles.
    EXPECT_EQ(Get(universe, kUniverseReady), 1);
    EXPECT_EQ(Get(Self(), mf_Query_MaxAngleUp), 0.7f);
    EXPECT_EQ(Get(Self(), mf_Query_MaxAngleDown), 0.7f);
    bhv_OnRemove();
    EXPECT_EQ(Get(universe, kUniverseReady), 0);
}

TEST_F(ActorManagerTest, FiftyActorsFillATypeAndTheFiftyFirstIsRefused)
{
    std::vector<ObjRef> actors;
    for (int i = 0; i < 51; ++i)
    {
        // All 51 are created before the first is added, so the refused one differs from the others
        // only in coming last.
        actors.push_back(RefOf(Plain()));
    }
    for (int i = 0; i < 50; ++i)
    {
        fn_AddActor(manager, 1, actors[i]);
    }
    EXPECT_EQ(Count(1), 50);
    EXPECT_TRUE(m_diagnostics.empty());
    fn_AddActor(manager, 1, actors[50]);
    EXPECT_TRUE(Reported("The {Actor_Manager} is FULL. No more actor can be added"));
    EXPECT_EQ(Count(1), 50) << "the list and its count stay as they were";
    EXPECT_EQ(Listed(1), std::vector<ObjRef>(actors.begin(), actors.begin() + 50));
    // Each type has its own count: type 1 being full leaves type 0 empty.
    EXPECT_EQ(Count(0), 0);
}

TEST_F(ActorManagerTest, TheLastEntryFillsTheHoleWithItsRayValues)
{
    const ObjRef a = RefOf(Plain()), b = RefOf(Plain()), c = RefOf(Plain());
    for (ObjRef actor : {a, b, c})
    {
        fn_AddActor(manager, 1, actor);
    }
    // The actors hold slots 0, 1 and 2 in the order a, b, c, so these ray values belong to c.
    SetAt(Self(), maf_RayCheck_Time, 2, 7.5f);
    SetAt(Self(), mai_RayCheck_Clear, 2, 1);
    // Removing slot 0 moves the last entry, c, into it instead of shifting the rest, which gives
    // c, b. The ray time 7.5 and the clear flag move with c, and slot 2 is emptied.
    fn_RemoveActor(manager, 1, a);
    EXPECT_EQ(Listed(1), (std::vector<ObjRef>{c, b}));
    // The nines show which places the copy writes: two entries leave the third 9 alone.
    ObjRef copied[3] = {9, 9, 9};
    EXPECT_EQ(fn_CopyActiveActors(manager, 1, copied), 2);
    EXPECT_EQ(std::vector<ObjRef>(copied, copied + 3), (std::vector<ObjRef>{c, b, 9})) << "the list only";
    EXPECT_EQ(fn_CopyActiveActors(manager, 1, std::span<ObjRef>(copied, 1)), 1) << "as many as the copy holds";
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 0), 7.5f);
    EXPECT_EQ(GetAt(Self(), mai_RayCheck_Clear, 0), 1);
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 2), 0.0f);
    // The list is indexed by slot first and type second.
    EXPECT_EQ(GetAt(Self(), mao_ActiveActors, {2, 1}), kNoObject);

    // Now b moves from slot 1 to slot 0. The next removal takes the only entry left, with none to
    // move in, and must still clear the slot and its ray time.
    fn_RemoveActor(manager, 1, c);
    fn_RemoveActor(manager, 1, b);
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(GetAt(Self(), mao_ActiveActors, {0, 1}), kNoObject);
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 0), 0.0f);
}

TEST_F(ActorManagerTest, OtherTypesMoveNoRayValues)
{
    const ObjRef a = RefOf(Plain()), b = RefOf(Plain());
    fn_AddActor(manager, 2, a);
    fn_AddActor(manager, 2, b);
    // The ray arrays are indexed by slot alone, without a type, and follow the list of type 1. If
    // removing from type 2 moved them too, the 3.0 in slot 1 would be lost to an actor of type 1.
    SetAt(Self(), maf_RayCheck_Time, 1, 3.0f);
    fn_RemoveActor(manager, 2, a);
    EXPECT_EQ(Listed(2), std::vector<ObjRef>{b});
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 1), 3.0f);
}

TEST_F(ActorManagerTest, AnActorIsListedOnceAndComparedResolved)
{
    OBJ_GameObject* puppet = Puppet();
    fn_AddActor(manager, 0, kMainActor);
    // The puppet and kMainActor are two references to the same actor, so the second is refused as
    // already listed. The entry keeps the reference first given, and the removal below finds it by
    // the other one.
    fn_AddActor(manager, 0, RefOf(puppet));
    EXPECT_TRUE(Reported("The Actor is already in the Actor_Manager"));
    EXPECT_EQ(Listed(0), std::vector<ObjRef>{kMainActor}) << "stored as given";
    fn_RemoveActor(manager, 0, RefOf(puppet));
    EXPECT_EQ(Count(0), 0);
}

TEST_F(ActorManagerTest, InactiveActorsAreRefusedAndTakenOut)
{
    const ObjRef idle = RefOf(Plain());
    // The inactive list is filled by hand, and its count has to be set along with the entry.
    SetAt(Self(), mao_InactiveActors, {0, 1}, idle);
    SetAt(Self(), mai_InactiveCount, 1, 1);
    fn_AddActor(manager, 1, idle);
    EXPECT_TRUE(Reported("The Actor is already in the Actor_Manager with the inactive actors"));
    EXPECT_EQ(Count(1), 0);
    // The same call serves both lists: the actor is not among the active ones and is taken from
    // the inactive ones, entry and count alike.
    fn_RemoveActor(manager, 1, idle);
    EXPECT_EQ(GetAt(Self(), mai_InactiveCount, 1), 0);
    EXPECT_EQ(GetAt(Self(), mao_InactiveActors, {0, 1}), kNoObject);
}

TEST_F(ActorManagerTest, ATypeOutsideTheListsTouchesNothing)
{
    const ObjRef actor = RefOf(Plain());
    fn_AddActor(manager, 1, actor);
    // The values just below and just above the valid types 0 to 2, and one far outside.
    for (std::int32_t type : {-1, 3, 1000})
    {
        SCOPED_TRACE(type);
        m_diagnostics.clear();
        fn_AddActor(manager, type, actor);
        fn_RemoveActor(manager, type, actor);
        // One report from the add and one from the removal. It is counted before the reading calls
        // below, so these don't enter into it.
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Type Out of Bound"), 2);
        EXPECT_EQ(Count(type), 0);
        EXPECT_EQ(fno_GetActiveActor(manager, type, 0), kNoObject);
        ObjRef copied[1] = {};
        EXPECT_EQ(fn_CopyActiveActors(manager, type, copied), 0);
    }
    EXPECT_EQ(Listed(1), std::vector<ObjRef>{actor});
    // Both counts are 0 or more, so a sum of 0 means that neither neighbouring list took the
    // actor.
    EXPECT_EQ(Count(0) + Count(2), 0);
}

TEST_F(ActorManagerTest, EveryRemovalTellsEachListedPlayer)
{
    OBJ_GameObject* player = Actor(Talvan::kModel, false);
    const ObjRef enemy = RefOf(Plain()), idle = RefOf(Plain()), unlisted = RefOf(Plain());
    fn_AddActor(manager, 0, RefOf(player));
    fn_AddActor(manager, 1, enemy);
    SetAt(Self(), mao_InactiveActors, {0, 2}, idle);
    SetAt(Self(), mai_InactiveCount, 2, 1);
    // Three references to three different actors, one in each field, so every removal below shows
    // its effect in a field of its own.
    setVar<std::uint32_t>(player, "mo_Target", enemy);
    setVar<std::uint32_t>(player, "mo_AttackTarget", idle);
    setVar<std::uint32_t>(player, "mo_GrabTarget", unlisted);
    fn_RemoveActor(manager, 1, enemy);
    fn_RemoveActor(manager, 2, idle);
    // This actor is on no list, so its removal finds nothing and the player keeps the reference.
    fn_RemoveActor(manager, 1, unlisted);
    EXPECT_EQ(var<std::uint32_t>(player, "mo_Target"), kNoObject) << "the player forgets the active actor";
    EXPECT_EQ(var<std::uint32_t>(player, "mo_AttackTarget"), kNoObject) << "and the inactive one";
    EXPECT_EQ(var<std::uint32_t>(player, "mo_GrabTarget"), unlisted) << "an actor on neither list tells no one";
}

TEST_F(ActorManagerTest, TheSavedValueOutlivesTheInstanceThroughItsRecord)
{
    Set(Self(), mi_SavedValue_Key, 0x5C00F777);
    Set(Self(), mi_SavedValue, 42);
    AI_Message store{};
    // On this message the manager writes its value to the record under the key. The Frame() that
    // follows delivers it; without that the next instance would find nothing to restore.
    store.id = 7;
    store.i1 = 1;
    AI_Msg_Send(ObjectOf(manager), &store);
    Frame();
    OBJ_GameObject* next = Actor(kModel, false);
    // The second instance gets the value only through the same key; nothing is handed from one
    // instance to the other.
    Set(InstanceOf(RefOf(next)), mi_SavedValue_Key, 0x5C00F777);
    fn_SavedValue_Restore(RefOf(next));
    EXPECT_EQ(Get(InstanceOf(RefOf(next)), mi_SavedValue), 42);

    OBJ_GameObject* unkept = Actor(kModel, false);
    fn_SavedValue_Restore(RefOf(unkept));
    EXPECT_EQ(Get(InstanceOf(RefOf(unkept)), mi_SavedValue), 0) << "no key, no record";
}

// The slide is called through a plain function pointer, which can't carry a capture, so the actors
// it gets are noted in a global.
std::vector<ObjRef> g_slid;
// Checks on each call that the direction is a unit vector in the plane with no height, and that
// distance and limit arrive as they were given to fn_Repulse_At.
void TestSlide(ObjRef actor, const MATH_Vector& direction, float distance, float limit)
{
    g_slid.push_back(actor);
    EXPECT_NEAR(direction.x * direction.x + direction.y * direction.y, 1.0f, 1e-5f);
    EXPECT_EQ(direction.z, 0.0f);
    EXPECT_EQ(distance, 0.1f);
    EXPECT_EQ(limit, 100.0f);
}
// Dispatch goes by the key of the model: the test fighter's slide leads to TestSlide, while the
// stranger has no row here and must end in the report.
constexpr DispatchRow<SlideFn> kSlideRows[] = {{fighter_models::kTestFighter.key, TestSlide}};

TEST_F(ActorManagerTest, RepulsionBoundsAreStrictAndOtherModelsAreReported)
{
    TestRows slide(SlideTable(), kSlideRows);
    // The global outlives a test, so it is emptied before use.
    g_slid.clear();
    struct Case
    {
        const char* name;
        MATH_Vector at;
        bool slides;
    };
    // Radius 1.3 and heights -3 to 3, all exclusive. The points at the height limits are only 0.5
    // away in the plane, so height alone rules them out. The point at height 2.9 is about 2.94
    // from the origin in space and still slides, so the radius is measured in the plane only.
    const Case cases[] = {
        {"inside", {1.0f, 0.0f, 0.0f}, true},
        {"exactly at the radius", {1.3f, 0.0f, 0.0f}, false},
        {"exactly at the highest height", {0.5f, 0.0f, 3.0f}, false},
        {"exactly at the lowest height", {0.5f, 0.0f, -3.0f}, false},
        {"just inside the heights", {0.0f, 0.5f, 2.9f}, true},
        {"outside", {2.0f, 0.0f, 0.0f}, false},
    };
    std::vector<ObjRef> expected;
    for (const Case& c : cases)
    {
        OBJ_GameObject* fighter = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(fighter, c.at);
        fn_AddActor(manager, 1, RefOf(fighter));
        if (c.slides)
        {
            expected.push_back(RefOf(fighter));
        }
    }
    OBJ_GameObject* other = Actor(fighter_models::kStranger, false);
    fn_AddActor(manager, 1, RefOf(other));
    // Listed like the others, so it is the excluded argument that keeps it out of the result.
    const ObjRef excluded = RefOf(Actor(fighter_models::kTestFighter, false));
    fn_AddActor(manager, 1, excluded);
    m_diagnostics.clear();
    fn_Repulse_At(manager, excluded, MATH_Vector{}, 1.3f, 0.1f, 100.0f, -3.0f, 3.0f);
    EXPECT_EQ(g_slid, expected);
    // Exactly one report, for the stranger; fighters that are out of bounds or excluded cause
    // none.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: {fn_Repulse_At} Unsupported Actor. "});
}

// The id of 1 is what makes the reply count as an answer. A model without a row gives none, and
// the query passes over its actor.
void AnswerQuery(ObjRef, AI_Message* answer, AI_Message*)
{
    answer->id = 1;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{fighter_models::kTestFighter.key, AnswerQuery}};

class ActorQueryTest : public ActorManagerTest
{
protected:
    // Hides the base class's Listed(type): in this fixture the name adds a fighter to type 1 at a
    // point, and slots follow the order of the calls.
    ObjRef Listed(MATH_Vector at)
    {
        OBJ_GameObject* fighter = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(fighter, at);
        fn_AddActor(manager, 1, RefOf(fighter));
        return RefOf(fighter);
    }
    // Queries type 1 from the origin along the x axis. The result starts at 99, so an expected
    // kNoObject must have been written by the call.
    ObjRef Query(ObjRef viewer, bool noCache, bool noDirection = false)
    {
        AI_Message query{};
        query.id = 0x1000000;
        ObjRef out = 99;
        fn_QueryAroundPosition(manager, &out, 1, viewer, MATH_Vector{}, kNoObject, MATH_Vector{1.0f, 0.0f, 0.0f}, 1.0f,
                               10.0f, query, noCache ? 1 : 0, noDirection ? 1 : 0);
        return out;
    }
    // Kept as a member, so the answering row is in place before a test adds its first fighter.
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kAnswerRows};
};

TEST_F(ActorQueryTest, TheLowerSlotWinsBetweenTheNearerAndTheBetterAligned)
{
    // This one is 2.5 away but some 37 degrees off the direction; the next is 4.0 away and exactly
    // on it. Each wins one measure, so the slot decides.
    const ObjRef nearer = Listed({2.0f, 1.5f, 0.0f});
    const ObjRef aligned = Listed({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(Query(kNoObject, true), nearer);
    // Removing slot 0 moves the aligned actor into it, and adding the nearer one again puts it
    // into slot 1. The positions are unchanged but the winner is the other.
    fn_RemoveActor(manager, 1, nearer);
    fn_AddActor(manager, 1, nearer);
    EXPECT_EQ(Query(kNoObject, true), aligned) << "now in slot 0";
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 0), 0.0f) << "no ray without the cache";
}

TEST_F(ActorQueryTest, OnlyAnsweringActorsWithinTheLimitsCount)
{
    // Placed best of all, 1.0 away and on the direction, yet it gives no answer. The three after
    // it do answer, and each breaks one limit.
    OBJ_GameObject* silent = Actor(fighter_models::kStranger, false);
    AI_Obj_SetPosition(silent, MATH_Vector{1.0f, 0.0f, 0.0f});
    fn_AddActor(manager, 1, RefOf(silent));
    Listed({0.1f, 0.0f, 3.0f});  // steeper than the limit above
    Listed({0.0f, -5.0f, 0.0f}); // off the direction
    Listed({20.0f, 0.0f, 0.0f}); // too far
    EXPECT_EQ(Query(kNoObject, true), kNoObject);
}

TEST_F(ActorQueryTest, AKeptRayResultDecidesForAQuarterOfASecond)
{
    OBJ_GameObject* viewer = Plain();
    // Both fighters are at the same point, so distance and direction can't decide between them and
    // only the kept ray results and the slots remain.
    const ObjRef first = Listed({2.0f, 0.0f, 0.0f});
    const ObjRef second = Listed({2.0f, 0.0f, 0.0f});
    const float now = AI_Time_GetCurrent();
    for (int slot : {0, 1})
    {
        // A time of now keeps both results within the quarter of a second in which they are used
        // again.
        SetAt(Self(), maf_RayCheck_Time, slot, now);
    }
    SetAt(Self(), mai_RayCheck_Clear, 0, 1);
    SetAt(Self(), mai_RayCheck_Clear, 1, 0); // as a blocked ray leaves it
    EXPECT_EQ(Query(RefOf(viewer), false), first) << "the blocked entry is passed over without a ray";
    SetAt(Self(), mai_RayCheck_Clear, 1, 1);
    // With both clear the later slot wins, as an exact tie replaces the earlier choice. This is
    // unlike two actors that each win one measure, where the lower slot stays.
    EXPECT_EQ(Query(RefOf(viewer), false), second) << "of equal measures the later slot is kept";
    // A new ray would have written its own time, so the unchanged value shows that the kept result
    // was used.
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 1), now) << "a kept result casts no ray";
    EXPECT_EQ(Query(kNoObject, true), second);
}

} // namespace

namespace
{
// The two misc flags the calls look at: the push takes only actors with 0x2, and the hurt filter
// can leave out those with 0x2 or those with 0x1.
constexpr std::int32_t kMiscPushable = 0x2;
constexpr std::int32_t kMiscOne = 0x1;

// A box volume round the origin and actors in and out of it, listed by the manager.
class ActorVolumeTest : public ActorManagerTest
{
protected:
    void SetUp() override
    {
        ActorManagerTest::SetUp();
        // The volume is not added to the manager, so the walks over the lists don't meet it as one
        // of its own targets.
        volume = Actor(fighter_models::kTestFighter, false);
        volume->secondFlags |= OBJ_SF_ACTIVE;
        // Reaches 1.0 from the origin on every axis, so actors at 0.5 are inside and those at 3.0
        // outside.
        volume->volume->min = {-1.0f, -1.0f, -1.0f};
        volume->volume->max = {1.0f, 1.0f, 1.0f};
    }
    // A receiving actor at the point, listed as the type, with the misc flags; active unless told.
    OBJ_GameObject* Listed(std::int32_t type, MATH_Vector at, std::int32_t misc = 0, bool accepts = true)
    {
        OBJ_GameObject* actor = Receiver();
        actor->secondFlags |= OBJ_SF_ACTIVE;
        if (!accepts)
        {
            // The actor remains listed and inside the box, so it tests the refusal of messages
            // alone.
            actor->secondFlags &= ~OBJ_SF_PRESENT;
        }
        AI_Obj_SetPosition(actor, at);
        AI_Obj_ChangeMiscFlags(actor, misc, 0);
        fn_AddActor(manager, type, RefOf(actor));
        return actor;
    }
    OBJ_GameObject* volume = nullptr;
};

TEST_F(ActorVolumeTest, TheHurtGoesToTheActorsInsideThatTheFilterKeeps)
{
    OBJ_GameObject* main = Puppet();
    main->secondFlags |= OBJ_SF_ACTIVE;
    fn_AddActor(manager, 0, kMainActor);
    OBJ_GameObject* plain = Listed(1, {0.5f, 0.0f, 0.0f});
    OBJ_GameObject* pushable = Listed(2, {0.0f, 0.5f, 0.0f}, kMiscPushable);
    OBJ_GameObject* marked = Listed(1, {0.0f, 0.0f, 0.5f}, kMiscOne);
    Listed(1, {3.0f, 0.0f, 0.0f});           // outside
    Listed(1, {0.2f, 0.0f, 0.0f}, 0, false); // accepts no messages
    struct Case
    {
        std::int32_t filter;
        std::vector<OBJ_GameObject*> hurt; // the main actor, as a puppet, keeps no messages
        std::int32_t count;
    };
    // The filter is a sum of bits: 1 leaves out the main actor, 2 the pushable ones and 4 the
    // marked ones. With 0 all four actors inside are hurt; with 7, which is 1 + 2 + 4, only the
    // plain one is. The count includes the main actor, so with filter 2 it is 3 though two
    // messages are received.
    const Case cases[] = {
        {0, {plain, marked, pushable}, 4},
        {1, {plain, marked, pushable}, 3},
        {2, {plain, marked}, 3},
        {4, {plain, pushable}, 3},
        {7, {plain}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        // Received messages pile up over the cases, so each case looks only at those after this
        // point.
        const std::size_t before = Received().size();
        std::int32_t count = -1;
        fn_SendHitToActorsInVolume(manager, &count, RefOf(volume), c.filter);
        EXPECT_EQ(count, c.count) << "one hurt message each";
        Frame();
        std::vector<OBJ_GameObject*> hurt;
        for (std::size_t i = before; i < Received().size(); ++i)
        {
            hurt.push_back(Received()[i].receiver);
            EXPECT_EQ(Received()[i].message.id, 1);
            EXPECT_EQ(Received()[i].message.sender, RefOf(volume));
        }
        // Both lists are sorted by address, since the order in which the messages arrive is not
        // part of this test.
        std::sort(hurt.begin(), hurt.end());
        std::vector<OBJ_GameObject*> expected = c.hurt;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(hurt, expected);
    }
}

TEST_F(ActorVolumeTest, PushesAndTrapHitsComeFromTheVolumeWithTheirStrength)
{
    AI_Obj_SetPosition(volume, MATH_Vector{0.0f, 0.0f, 0.0f});
    OBJ_GameObject* pushable = Listed(1, {0.0f, 0.5f, 0.0f}, kMiscPushable);
    OBJ_GameObject* plain = Listed(2, {0.5f, 0.0f, 0.0f});
    Listed(1, {0.0f, 3.0f, 0.0f}, kMiscPushable); // outside
    std::int32_t out = -1;
    fn_PushActorsInVolume(manager, &out, RefOf(volume));
    // The plain actor is inside too but lacks the pushable flag, so one message goes out.
    EXPECT_EQ(out, 1);
    Frame();
    ASSERT_EQ(Received().size(), 1u);
    const AI_Message& push = Received()[0].message;
    EXPECT_EQ(Received()[0].receiver, pushable);
    // A push names the manager as its sender, unlike the hurt message, which names the volume.
    EXPECT_EQ(push.sender, manager);
    EXPECT_EQ(push.id, 1);
    EXPECT_EQ(push.i1, 26855);
    EXPECT_EQ(push.f1, 9999.0f);
    EXPECT_NEAR(push.vec2.y, 1.0f, 1e-6f) << "the unit direction from the volume to the actor";
    EXPECT_NEAR(push.vec2.x * push.vec2.x + push.vec2.z * push.vec2.z, 0.0f, 1e-9f);

    // The trap's strength is the float it keeps in its first variable.
    setVar<std::int32_t>(volume, "unused", std::bit_cast<std::int32_t>(2.5f));
    fn_SendTrapHitToActorsInVolume(manager, &out, RefOf(volume));
    // Two actors are hit, yet the result is 1: it tells that somebody was hit, not how many,
    // unlike the count of fn_SendHitToActorsInVolume.
    EXPECT_EQ(out, 1);
    Frame();
    // The push from before plus one trap hit for each of the two actors inside. The trap hit
    // ignores the pushable flag.
    ASSERT_EQ(Received().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(Received()[i].message.f1, 2.5f);
        EXPECT_EQ(Received()[i].message.i1, 26855);
    }
    EXPECT_TRUE(Received()[1].receiver == plain || Received()[2].receiver == plain);

    // The result still holds 1 from the trap hit, so the 0 expected next must have been written by
    // this call.
    fn_PushActorsInVolume(manager, &out, RefOf(Plain()));
    EXPECT_EQ(out, 0) << "a volume of nothing";
}

TEST_F(ActorVolumeTest, TheFirstTouchingActorOfTheTypeButTheExcludedOne)
{
    OBJ_GameObject* toucher = Listed(0, {0.0f, 0.0f, 0.0f});
    toucher->volume->min = {-0.5f, -0.5f, -0.5f};
    toucher->volume->max = {0.5f, 0.5f, 0.5f};
    // Added first, so it holds slot 0 of type 1 without touching; the search has to go past it to
    // reach the actor in slot 1.
    OBJ_GameObject* far = Listed(1, {5.0f, 0.0f, 0.0f});
    OBJ_GameObject* near = Listed(1, {0.5f, 0.0f, 0.0f});
    OBJ_GameObject* second = Listed(1, {0.0f, 0.5f, 0.0f});
    for (OBJ_GameObject* o : {far, near, second})
    {
        // With half a unit on each side, the actors at 0.5 reach from 0 to 1.0 and overlap the
        // toucher's -0.5 to 0.5. The far one begins at 4.5.
        o->volume->min = {-0.5f, -0.5f, -0.5f};
        o->volume->max = {0.5f, 0.5f, 0.5f};
    }
    struct Case
    {
        const char* name;
        std::int32_t type;
        ObjRef actor;
        ObjRef excluded;
        ObjRef found;
        bool reported;
    };
    // An empty list of a valid type yields no actor and no report. A type outside 0 to 2 is
    // answered like a null actor, with the same text.
    const Case cases[] = {
        {"the first in slot order", 1, RefOf(toucher), kNoObject, RefOf(near), false},
        {"the excluded one is passed", 1, RefOf(toucher), RefOf(near), RefOf(second), false},
        {"no touching actor of the type", 2, RefOf(toucher), kNoObject, kNoObject, false},
        {"a null actor", 1, kNoObject, kNoObject, kNoObject, true},
        {"a type above 2", 3, RefOf(toucher), kNoObject, kNoObject, true},
        {"a negative type", -1, RefOf(toucher), kNoObject, kNoObject, true},
    };
    for (const Case& c : cases)
    {
        // Both kinds of test must agree on these boxes, in the actor found as well as in the
        // report.
        for (std::int32_t fullTest : {0, 1})
        {
            SCOPED_TRACE(std::string(c.name) + (fullTest ? ", full test" : ""));
            m_diagnostics.clear();
            ObjRef out = 99;
            fn_FindTouchingActor(manager, &out, c.type, c.actor, c.excluded, fullTest);
            EXPECT_EQ(out, c.found);
            EXPECT_EQ(m_diagnostics, c.reported ? std::vector<std::string>{"Cannot check for a NULL actor"}
                                                : std::vector<std::string>{});
        }
    }
}
} // namespace
