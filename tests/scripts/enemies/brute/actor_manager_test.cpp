#include "scripts/enemies/brute/actor_manager.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_standins.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;
using namespace scripts::Actor_Manager;

namespace
{
// Actors of the player's model key: the manager tells such entries of every removal.
constexpr const ModelDescription& kPlayerStandIn = fighter_models::kTalvan;

class ActorManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &kPlayerStandIn, &fighter_models::kTestFighter, &fighter_models::kStranger});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        manager = RefOf(Actor(kModel));
        m_diagnostics.clear(); // the test's manager is not the object of the manager's key
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    std::int32_t Count(std::int32_t type)
    {
        std::int32_t count = -1;
        fn_GetActiveCount(manager, &count, type);
        return count;
    }
    std::vector<ObjRef> Listed(std::int32_t type)
    {
        std::vector<ObjRef> entries;
        for (std::int32_t s = 0; s < Count(type); ++s)
        {
            entries.push_back(fno_GetActiveActor(manager, type, s));
        }
        return entries;
    }
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    AI_Instance* Self() const { return InstanceOf(manager); }

    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
};

TEST_F(ActorManagerTest, StartingRaisesTheReadyFlagAndRemovalLowersIt)
{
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
    EXPECT_EQ(Count(0), 0);
}

TEST_F(ActorManagerTest, TheLastEntryFillsTheHoleWithItsRayValues)
{
    const ObjRef a = RefOf(Plain()), b = RefOf(Plain()), c = RefOf(Plain());
    for (ObjRef actor : {a, b, c})
    {
        fn_AddActor(manager, 1, actor);
    }
    SetAt(Self(), maf_RayCheck_Time, 2, 7.5f);
    SetAt(Self(), mai_RayCheck_Clear, 2, 1);
    fn_RemoveActor(manager, 1, a);
    EXPECT_EQ(Listed(1), (std::vector<ObjRef>{c, b}));
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 0), 7.5f);
    EXPECT_EQ(GetAt(Self(), mai_RayCheck_Clear, 0), 1);
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 2), 0.0f);
    EXPECT_EQ(GetAt(Self(), mao_ActiveActors, {2, 1}), kNoObject);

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
    SetAt(Self(), maf_RayCheck_Time, 1, 3.0f);
    fn_RemoveActor(manager, 2, a);
    EXPECT_EQ(Listed(2), std::vector<ObjRef>{b});
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 1), 3.0f);
}

TEST_F(ActorManagerTest, AnActorIsListedOnceAndComparedResolved)
{
    OBJ_GameObject* puppet = Puppet();
    fn_AddActor(manager, 0, kMainActor);
    fn_AddActor(manager, 0, RefOf(puppet));
    EXPECT_TRUE(Reported("The Actor is already in the Actor_Manager"));
    EXPECT_EQ(Listed(0), std::vector<ObjRef>{kMainActor}) << "stored as given";
    fn_RemoveActor(manager, 0, RefOf(puppet));
    EXPECT_EQ(Count(0), 0);
}

TEST_F(ActorManagerTest, InactiveActorsAreRefusedAndTakenOut)
{
    const ObjRef idle = RefOf(Plain());
    SetAt(Self(), mao_InactiveActors, {0, 1}, idle);
    SetAt(Self(), mai_InactiveCount, 1, 1);
    fn_AddActor(manager, 1, idle);
    EXPECT_TRUE(Reported("The Actor is already in the Actor_Manager with the inactive actors"));
    EXPECT_EQ(Count(1), 0);
    fn_RemoveActor(manager, 1, idle);
    EXPECT_EQ(GetAt(Self(), mai_InactiveCount, 1), 0);
    EXPECT_EQ(GetAt(Self(), mao_InactiveActors, {0, 1}), kNoObject);
}

TEST_F(ActorManagerTest, ATypeOutsideTheListsTouchesNothing)
{
    const ObjRef actor = RefOf(Plain());
    fn_AddActor(manager, 1, actor);
    for (std::int32_t type : {-1, 3, 1000})
    {
        SCOPED_TRACE(type);
        m_diagnostics.clear();
        fn_AddActor(manager, type, actor);
        fn_RemoveActor(manager, type, actor);
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Type Out of Bound"), 2);
        EXPECT_EQ(Count(type), 0);
        EXPECT_EQ(fno_GetActiveActor(manager, type, 0), kNoObject);
    }
    EXPECT_EQ(Listed(1), std::vector<ObjRef>{actor});
    EXPECT_EQ(Count(0) + Count(2), 0);
}

TEST_F(ActorManagerTest, EveryRemovalTellsEachListedPlayer)
{
    const ObjRef player = RefOf(Actor(kPlayerStandIn, false));
    const ObjRef enemy = RefOf(Plain()), idle = RefOf(Plain());
    fn_AddActor(manager, 0, player);
    fn_AddActor(manager, 1, enemy);
    SetAt(Self(), mao_InactiveActors, {0, 2}, idle);
    SetAt(Self(), mai_InactiveCount, 2, 1);
    fn_RemoveActor(manager, 1, enemy);
    fn_RemoveActor(manager, 2, idle);
    fn_RemoveActor(manager, 1, RefOf(Plain()));
    const std::vector<Talvan::StandInCall>& log = Talvan::StandInLog();
    ASSERT_EQ(log.size(), 2u) << "an actor on neither list tells no one";
    EXPECT_EQ(log[0].name, "fn_ForgetObject");
    EXPECT_EQ(log[0].actor, player);
    EXPECT_EQ(log[0].values, std::vector<double>{static_cast<double>(enemy)});
    EXPECT_EQ(log[1].values, std::vector<double>{static_cast<double>(idle)});
}

TEST_F(ActorManagerTest, AReferenceLeavesEveryList)
{
    const ObjRef actor = RefOf(Plain());
    fn_AddActor(manager, 0, actor);
    fn_AddActor(manager, 2, actor);
    fn_Reference_RemoveFromActor(manager, actor);
    EXPECT_EQ(Count(0) + Count(1) + Count(2), 0);
}

TEST_F(ActorManagerTest, TheSavedValueOutlivesTheInstanceThroughItsRecord)
{
    Set(Self(), mi_SavedValue_Key, 0x5C00F777);
    Set(Self(), mi_SavedValue, 42);
    AI_Message store{};
    store.id = 7;
    store.i1 = 1;
    AI_Msg_Send(ObjectOf(manager), &store);
    Frame();
    OBJ_GameObject* next = Actor(kModel, false);
    Set(InstanceOf(RefOf(next)), mi_SavedValue_Key, 0x5C00F777);
    fn_SavedValue_Restore(RefOf(next));
    EXPECT_EQ(Get(InstanceOf(RefOf(next)), mi_SavedValue), 42);

    OBJ_GameObject* unkept = Actor(kModel, false);
    fn_SavedValue_Restore(RefOf(unkept));
    EXPECT_EQ(Get(InstanceOf(RefOf(unkept)), mi_SavedValue), 0) << "no key, no record";
}

std::vector<ObjRef> g_slid;
void TestSlide(ObjRef actor, const MATH_Vector& direction, float distance, float limit)
{
    g_slid.push_back(actor);
    EXPECT_NEAR(direction.x * direction.x + direction.y * direction.y, 1.0f, 1e-5f);
    EXPECT_EQ(direction.z, 0.0f);
    EXPECT_EQ(distance, 0.1f);
    EXPECT_EQ(limit, 100.0f);
}
constexpr DispatchRow<SlideFn> kSlideRows[] = {{fighter_models::kTestFighter.key, TestSlide}};

TEST_F(ActorManagerTest, RepulsionBoundsAreStrictAndOtherModelsAreReported)
{
    TestRows slide(SlideTable(), kSlideRows);
    g_slid.clear();
    struct Case
    {
        const char* name;
        MATH_Vector at;
        bool slides;
    };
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
    const ObjRef excluded = RefOf(Actor(fighter_models::kTestFighter, false));
    fn_AddActor(manager, 1, excluded);
    m_diagnostics.clear();
    fn_Repulse_At(manager, excluded, MATH_Vector{}, 1.3f, 0.1f, 100.0f, -3.0f, 3.0f);
    EXPECT_EQ(g_slid, expected);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: {fn_Repulse_At} Unsupported Actor. "});
}

void AnswerQuery(ObjRef, AI_Message* answer, AI_Message*)
{
    answer->id = 1;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{fighter_models::kTestFighter.key, AnswerQuery}};

class ActorQueryTest : public ActorManagerTest
{
protected:
    ObjRef Listed(MATH_Vector at)
    {
        OBJ_GameObject* fighter = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(fighter, at);
        fn_AddActor(manager, 1, RefOf(fighter));
        return RefOf(fighter);
    }
    ObjRef Query(ObjRef viewer, bool noCache, bool noDirection = false)
    {
        AI_Message query{};
        query.id = 0x1000000;
        ObjRef out = 99;
        fn_QueryAroundPosition(manager, &out, 1, viewer, MATH_Vector{}, kNoObject, MATH_Vector{1.0f, 0.0f, 0.0f},
                               1.0f, 10.0f, query, noCache ? 1 : 0, noDirection ? 1 : 0);
        return out;
    }
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kAnswerRows};
};

TEST_F(ActorQueryTest, TheLowerSlotWinsBetweenTheNearerAndTheBetterAligned)
{
    const ObjRef nearer = Listed({2.0f, 1.5f, 0.0f});
    const ObjRef aligned = Listed({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(Query(kNoObject, true), nearer);
    fn_RemoveActor(manager, 1, nearer);
    fn_AddActor(manager, 1, nearer);
    EXPECT_EQ(Query(kNoObject, true), aligned) << "now in slot 0";
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 0), 0.0f) << "no ray without the cache";
}

TEST_F(ActorQueryTest, OnlyAnsweringActorsWithinTheLimitsCount)
{
    OBJ_GameObject* silent = Actor(fighter_models::kStranger, false);
    AI_Obj_SetPosition(silent, MATH_Vector{1.0f, 0.0f, 0.0f});
    fn_AddActor(manager, 1, RefOf(silent));
    Listed({0.1f, 0.0f, 3.0f}); // steeper than the limit above
    Listed({0.0f, -5.0f, 0.0f}); // off the direction
    Listed({20.0f, 0.0f, 0.0f}); // too far
    EXPECT_EQ(Query(kNoObject, true), kNoObject);
}

TEST_F(ActorQueryTest, AKeptRayResultDecidesForAQuarterOfASecond)
{
    OBJ_GameObject* viewer = Plain();
    const ObjRef first = Listed({2.0f, 0.0f, 0.0f});
    const ObjRef second = Listed({2.0f, 0.0f, 0.0f});
    const float now = AI_Time_GetCurrent();
    for (int slot : {0, 1})
    {
        SetAt(Self(), maf_RayCheck_Time, slot, now);
    }
    SetAt(Self(), mai_RayCheck_Clear, 0, 1);
    SetAt(Self(), mai_RayCheck_Clear, 1, 0); // as a blocked ray leaves it
    EXPECT_EQ(Query(RefOf(viewer), false), first) << "the blocked entry is passed over without a ray";
    SetAt(Self(), mai_RayCheck_Clear, 1, 1);
    EXPECT_EQ(Query(RefOf(viewer), false), second) << "of equal measures the later slot is kept";
    EXPECT_EQ(GetAt(Self(), maf_RayCheck_Time, 1), now) << "a kept result casts no ray";
    EXPECT_EQ(Query(kNoObject, true), second);
}

} // namespace
