// The player's air contacts, the landing zones it tells the fighters, the falling action's class, the
// death cause and the walling actions' variants.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/fighter_models.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_aircontacts_test
{
// The canned reply and the request log behind the test fighter's answers. A test fills g_reply,
// calls a player function that asks the fighter something, and then checks both the function's
// result and the ids gathered in g_asked. They are globals because Answer is a free function
// reached through a dispatch table and has no fixture to read from. SetUp empties only g_asked, so
// a test that depends on the answer must fill g_reply itself or it gets the one left by an earlier
// test.
AI_Message g_reply{};
std::vector<std::int32_t> g_asked;

void Answer(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_asked.push_back(request->id);
    *answer = g_reply;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{fighter_models::kTestFighter.key, Answer}};

// Builds on the probe room fixture: AddFloor gives the downward probe something to hit, Report
// writes collision reports by hand, and the Answer row lets a fighter reply. Free zones and
// reports last across the cases of a loop, so each loop has to empty whichever of them it uses.
class TalvanAirContactsTest : public TalvanProbeTest
{
protected:
    TalvanAirContactsTest()
    {
        // Set in the constructor because models and flags must be in place before the base SetUp
        // runs.
        m_otherModels = {&fighter_models::kTestFighter};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
    }
    void SetUp() override
    {
        // The base comes first: the lines below need the player and the zone list it provides.
        TalvanProbeTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        // -1 empties the whole list instead of one zone, so the zone counts in the tests start
        // from nothing.
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        g_asked.clear();
        // One frame of a whole second, so that the real time read by Now() has moved on before the
        // test body starts.
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        TalvanProbeTest::TearDown();
    }
    // Appends one report with the player as its object. Tests that loop set reportCount back to 0
    // first, so that the player's functions see just the contact of the current case.
    void Report(std::uint32_t flags, OBJ_GameObject* other, COL_SurfaceMaterial* material,
                const MATH_Vector& point = {})
    {
        WOR_World* world = m_room->world;
        COL_Report& r = world->reports[world->reportCount++];
        // A slot is used again after reportCount goes back to 0, so the fields of the earlier
        // report are wiped before the new ones are written.
        r = {};
        r.object = m_player;
        r.other = other;
        r.point = point;
        // A ground contact points straight up; any other flag gets a wall facing along negative y.
        r.normal = flags == COL_RF_GROUND ? MATH_Vector{0.0f, 0.0f, 1.0f} : MATH_Vector{0.0f, -1.0f, 0.0f};
        r.flags = flags;
        r.material = material;
    }
    // The tests index this list by position: after an announcement into an empty list, zone 10 is
    // at index 0 and zone 11 at index 1.
    std::vector<FreeZoneEntry> Zones() const { return LiveFreeZones(m_freeZones); }
    float Now() const
    {
        float now = 0.0f;
        Talvan::fn_GetRealTime(m_ref, &now);
        return now;
    }

    // Puts the Answer row into the communication table under the test fighter's key. As a member
    // it lives exactly as long as one test's fixture.
    TestRows<DispatchTable<Combat_Manager::CommFn>> m_rows{Combat_Manager::CommunicationTable(), kAnswerRows};
};

// Zone 10 keeps fighters off the landing spot, zone 11 a little longer the higher the fall.
TEST_F(TalvanAirContactsTest, TheLandingZonesLieOnTheGroundBelowWithDelaysByTheHeight)
{
    struct Case
    {
        const char* what;
        float height;
        float holdValue;
    };
    const Case cases[] = {
        {"a fall of 4", 4.0f, (4.0f - 1.5f) * 0.2f},
        {"a fall under 1.5 holds for nothing", 1.0f, 0.0f},
    };
    // The slab's top is at z 0, so the z passed to the announcement is also the height above the
    // ground.
    AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Needed in each round: while a landing zone stands, a new announcement is ignored and the
        // second case would read the first one's values.
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        Talvan::fn_AnnounceLandingZone(m_ref, {1.0f, 2.0f, c.height}, kMainActor);
        const auto zones = Zones();
        ASSERT_EQ(zones.size(), 2u);
        const float lifetime = (c.height + 0.5f) * 0.2f;
        EXPECT_EQ(zones[0].ignored, kMainActor) << "zone 10 lets the other object stand in it";
        EXPECT_EQ(zones[0].source, m_ref);
        EXPECT_EQ(zones[0].id, 10);
        EXPECT_FLOAT_EQ(zones[0].start.x, 1.0f);
        EXPECT_FLOAT_EQ(zones[0].start.z, 0.0f) << "on the ground";
        EXPECT_FLOAT_EQ(zones[0].radius, 1.875f);
        EXPECT_FLOAT_EQ(zones[0].lifetime, lifetime);
        EXPECT_FLOAT_EQ(zones[0].leaveTime, 2.0f);
        EXPECT_EQ(zones[1].ignored, kNoObject);
        EXPECT_EQ(zones[1].id, 11);
        EXPECT_FLOAT_EQ(zones[1].radius, 1.25125f);
        EXPECT_FLOAT_EQ(zones[1].lifetime, lifetime);
        EXPECT_NEAR(zones[1].leaveTime, c.holdValue, 1e-6);
    }
}

// The first call, from a height of 3, gives zone 11 a leave time of 0.3. The second, from 6, would
// give 0.9, so reading 0.3 afterwards proves that the standing zone blocked it.
TEST_F(TalvanAirContactsTest, ASecondAnnouncementChangesNothingUntilTheZoneIsCleared)
{
    AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
    Talvan::fn_AnnounceLandingZone(m_ref, {0.0f, 0.0f, 3.0f}, kNoObject);
    Talvan::fn_AnnounceLandingZone(m_ref, {0.0f, 0.0f, 6.0f}, kNoObject);
    ASSERT_EQ(Zones().size(), 2u);
    EXPECT_NEAR(Zones()[1].leaveTime, (3.0f - 1.5f) * 0.2f, 1e-6) << "zone 11 is not refreshed either";
    // Emptied here so that the comparison below covers only what the clear itself reports.
    m_diagnostics.clear();
    // One call removes zone 11 together with zone 10, which is why the list must be empty and not
    // merely one shorter.
    Talvan::fn_ClearLandingZone(m_ref);
    EXPECT_TRUE(Zones().empty());
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{}) << "the clear takes the zone's index, not its id 10";
    Talvan::fn_AnnounceLandingZone(m_ref, {0.0f, 0.0f, 6.0f}, kNoObject);
    ASSERT_EQ(Zones().size(), 2u);
    EXPECT_NEAR(Zones()[1].leaveTime, (6.0f - 1.5f) * 0.2f, 1e-6);
}

// A wall action under 3.1 that does not end on top reserves the landing zone below its target.
TEST_F(TalvanAirContactsTest, OnlyALowWallActionReservesTheLandingZone)
{
    struct Case
    {
        float height;
        std::int32_t onTop;
        bool reserves;
    };
    AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
    // 3.09 without ending on top meets both conditions. 5.0 fails by its height alone, and 3.1 is
    // already outside the limit, besides ending on top.
    for (const Case& c : {Case{3.09f, 0, true}, Case{3.1f, 1, false}, Case{5.0f, 0, false}})
    {
        SCOPED_TRACE(c.height);
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        Talvan::fn_StartWallAction(m_ref, c.height, 0x1000, {0, 0, 2}, c.onTop, {0, 1, 0}, {0, -1, 0}, 5, 6);
        // Searched by id, because only the presence of zone 10 matters here and not its place in
        // the list.
        EXPECT_EQ(FindFreeZone(Zones(), 10) != nullptr, c.reserves);
    }
}

// No floor is added, so the probe finds no ground to lay the zones on, and neither zone 10 nor
// zone 11 may appear.
TEST_F(TalvanAirContactsTest, NoGroundBelowAnnouncesNothing)
{
    Talvan::fn_AnnounceLandingZone(m_ref, {0.0f, 0.0f, 3.0f}, kNoObject);
    EXPECT_TRUE(Zones().empty());
}

// The zone goes on a floor report, unless a floor of material 32 keeps it.
TEST_F(TalvanAirContactsTest, AFloorReportClearsTheLandingZoneUnlessItsMaterialKeepsIt)
{
    struct Case
    {
        const char* what;
        bool floor;
        std::uint32_t material;
        bool cleared;
    };
    const Case cases[] = {
        {"no floor", false, 0, false},
        {"a floor", true, 0, true},
        {"a floor of material 32", true, 32, false},
    };
    AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Announced anew in each round, so that an empty list afterwards can only come from the
        // clear under test.
        Talvan::fn_AnnounceLandingZone(m_ref, {0.0f, 0.0f, 3.0f}, kNoObject);
        m_room->world->reportCount = 0;
        // The report keeps a pointer to this local, so it may be read only within the same round.
        // Resetting reportCount above drops the old report before the next round.
        COL_SurfaceMaterial material{c.material, {}, 0, 0, 0};
        if (c.floor)
        {
            Report(COL_RF_GROUND, nullptr, &material);
        }
        Talvan::fn_ClearLandingZoneOnFloor(m_ref);
        EXPECT_EQ(Zones().empty(), c.cleared);
        // Two of the cases leave the zone standing, and a standing zone would swallow the next
        // round's announcement.
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
    }
}

// The middle case is the baseline: past the half second and with nothing touched, the result is 1.
// Either a contact 0.4 s ago or the push-off switch turns it into 0, the latter even after 0.6 s.
TEST_F(TalvanAirContactsTest, NothingIsHandledWithinHalfASecondOfTheLastContact)
{
    struct Case
    {
        const char* what;
        float since;
        std::int32_t noPushOff;
        std::int32_t result;
    };
    const Case cases[] = {
        {"0.4 s after a contact", 0.4f, 0, 0},
        {"0.6 s after, nothing touched", 0.6f, 0, 1},
        {"0.6 s after, the push-off switched off", 0.6f, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written relative to the current time, so the cases depend on the elapsed interval and
        // not on where the clock stands.
        Set(m_instance, Talvan::mf_AirContactTime, Now() - c.since);
        Set(m_instance, Talvan::mb_NoAirPushOff, c.noPushOff);
        Set(m_instance, Talvan::mi_HangAction144, 150);
        // -1 is a result no case expects, so a function that returned without writing its output
        // would fail the check.
        std::int32_t out = -1;
        Talvan::fn_HandleAirContacts(m_ref, &out, 1);
        EXPECT_EQ(out, c.result);
    }
}

// An object that throws its riders (extended bit 8) pushes the player off, away from the contact point,
// with a speed of 3 to 5 that falls no faster than 1.
TEST_F(TalvanAirContactsTest, AnObjectThatThrowsItsRidersPushesThePlayerOffIntoTheFall)
{
    OBJ_GameObject* rider = AddFloor({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f});
    std::int32_t done = -1;
    // The contact lies at negative y, so a push away from it must show as a positive y speed.
    Report(COL_RF_GROUND, rider, nullptr, {0.0f, -0.5f, 0.0f});
    Talvan::fn_SlipOffObject(m_ref, &done, 0);
    EXPECT_EQ(done, 0) << "an ordinary floor";
    // The report from above stays in place; this bit on the touched object is the only thing that
    // turns the answer from 0 to 1.
    AI_Obj_ChangeExtendedBits(rider, 8, 0);
    // A fast fall to start from: the push-off has to cut -9 down to -1.
    Talvan::fn_SetSpeed(m_ref, {0.0f, 0.0f, -9.0f});
    Talvan::fn_SlipOffObject(m_ref, &done, 0);
    EXPECT_EQ(done, 1);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(m_player, &speed);
    EXPECT_FLOAT_EQ(speed.z, -1.0f);
    EXPECT_GT(speed.y, 0.0f) << "away from the contact";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042) << "falling";
}

// The actor whose wall the player touched answers interaction 0x100007: 2 drops him, 1 knocks him back, any
// other answer (or none) only sets a zone mask bit (the test player has no zone set to show it).
TEST_F(TalvanAirContactsTest, AnActorsWallAnswerDecidesBetweenAFallAKnockBackAndTheZoneBit)
{
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::int32_t parameter;
        bool fell;
        bool hurt;
    };
    // The parameter counts only in a reply whose id is 1. The last case carries parameter 2, which
    // drops the player under id 1, but under id 3 it does nothing.
    const Case cases[] = {
        {"answer 0", 1, 0, false, false}, {"answer 1", 1, 1, false, true},    {"answer 2", 1, 2, true, false},
        {"answer 7", 1, 7, false, false}, {"another id", 3, 2, false, false},
    };
    OBJ_GameObject* actor = Actor(fighter_models::kTestFighter, false);
    COL_SurfaceMaterial wall{0x20, {}, 0, 0, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_room->world->reportCount = 0;
        Report(COL_RF_WALL, actor, &wall);
        // Sub-state and life are put back in each round, or the fall of one answer and the hurt of
        // another would be read again in the next.
        Set(m_instance, Talvan::mi_SubState, 0);
        g_asked.clear();
        g_reply = {};
        g_reply.id = c.id;
        g_reply.i1 = c.parameter;
        g_reply.f1 = 5.0f;
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_Life, 100);
        std::int32_t handled = -1;
        Talvan::fn_HandleWallMaterialContact(m_ref, &handled);
        // Every answer counts as handled, including those with no visible effect; the result tells
        // that an actor's wall was touched, not what came of it.
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(g_asked, std::vector<std::int32_t>{0x100007});
        if (!c.hurt) // the knock-back's hurt may itself take the player off the ground
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1042, c.fell);
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life) < 100, c.hurt) << "the knock-back's hurt";
    }
    m_room->world->reportCount = 0;
    std::int32_t handled = -1;
    Talvan::fn_HandleWallMaterialContact(m_ref, &handled);
    EXPECT_EQ(handled, 0) << "no actor's wall";
}

// Bit 0x1000 on the next item gives class 1 whatever the action is, as 44 and 7 show. Without it
// the action decides, so 44 with bit 0x0800 keeps its class 2. Actions outside the listed groups,
// such as 45 and -2, give 0.
TEST_F(TalvanAirContactsTest, TheFallClassComesFromTheNextItemFirstThenTheAction)
{
    TestActionKit kit(m_player);
    struct Case
    {
        std::int32_t action;
        std::uint16_t nextBits;
        std::int32_t fallClass;
    };
    const Case cases[] = {
        {44, 0, 2},  {430, 0, 2}, {436, 0, 2},     {422, 0, 4},    {426, 0, 4},
        {429, 0, 4}, {438, 0, 4}, {457, 0, 3},     {458, 0, 3},    {459, 0, 3},
        {45, 0, 0},  {-2, 0, 0},  {44, 0x1000, 1}, {7, 0x1000, 1}, {44, 0x0800, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        // Item 0 is the one playing, so the case's bits sit on item 1, the next in line.
        kit.Play({{0, 0}, {0, c.nextBits}}, 0);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        std::int32_t out = -1;
        Talvan::fn_GetFallActionClass(m_ref, &out);
        EXPECT_EQ(out, c.fallClass);
    }
}

// The cause is read back through fn_IsFatalFall, which hands out the cause's number and not just
// yes or no. The three calls run without a reset in between, so the last one also shows that the 5
// set by the second actor does not survive a call without an actor.
TEST_F(TalvanAirContactsTest, TheDeathCauseNamesTheSecondActorAndHeavyActorsWhichWin)
{
    OBJ_GameObject* second = Actor(fighter_models::kTestFighter, false);
    OBJ_GameObject* other = Actor(fighter_models::kTestFighter, false);
    // Global slot 1 is what makes this actor the second one; both actors share the same model, so
    // nothing else sets them apart.
    AI_Glob_SetObject(second, 1);
    Set(m_instance, Talvan::mi_DeathCause, 2);
    Talvan::fn_SetDeathCauseFromActor(m_ref, RefOf(other));
    std::int32_t cause = -1;
    Talvan::fn_IsFatalFall(m_ref, &cause);
    EXPECT_EQ(cause, 0);
    Talvan::fn_SetDeathCauseFromActor(m_ref, RefOf(second));
    Talvan::fn_IsFatalFall(m_ref, &cause);
    EXPECT_EQ(cause, 5);
    Talvan::fn_SetDeathCauseFromActor(m_ref, kNoObject);
    Talvan::fn_IsFatalFall(m_ref, &cause);
    EXPECT_EQ(cause, 0);
    // The slot is global and would otherwise still point at this test's actor afterwards.
    AI_Glob_SetObject(nullptr, 1);
}

// The variant is the base minus the kind, for bases 82 to 105: kind 2 turns 87 into 85. The limits
// apply to the base and not to the result, so base 82 may give 80. A kind outside 0 to 2 counts as
// 0, so 90 stays 90, and a base out of range gives -2.
TEST_F(TalvanAirContactsTest, WallingActionsComeInThreeVariantsBelowTheirBase)
{
    TestActionKit kit(m_player);
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t base;
        std::int32_t variant;
    };
    const Case cases[] = {
        {"kind 0", 0, 87, 87},
        {"kind 1", 1, 87, 86},
        {"kind 2", 2, 87, 85},
        {"the lowest base", 2, 82, 80},
        {"the highest base", 1, 105, 104},
        {"below the range", 0, 81, -2},
        {"above the range", 2, 106, -2},
        {"a kind from data outside the three", 5, 90, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_WallingKind, c.kind);
        // A marker action outside the walling range, so that it shows whether the calls below
        // played anything.
        Talvan::fn_SetAction(m_ref, 1);
        std::int32_t out = 0;
        // With 1 as the last argument the variant is only worked out; the call below passes 0 and
        // plays it too, unless it is -2.
        Talvan::fn_GetWallingVariantAction(m_ref, &out, c.base, 1);
        EXPECT_EQ(out, c.variant);
        EXPECT_EQ(AI_Act_GetAction(m_player), 1) << "not played";
        Talvan::fn_GetWallingVariantAction(m_ref, &out, c.base, 0);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.variant == -2 ? 1 : c.variant);
        // The way back is checked only from 82 upwards, since a variant such as 80 lies below the
        // range of bases.
        if (c.variant != -2 && c.variant >= 82)
        {
            Talvan::fn_GetWallingBaseAction(m_ref, &out, c.variant);
            EXPECT_EQ(out, c.base) << "and back";
        }
    }
    std::int32_t answer = 0;
    Talvan::fn_GetWallingBaseAction(m_ref, &answer, 106);
    EXPECT_EQ(answer, -2);
    Set(m_instance, Talvan::mi_CurrentAction, 97);
    // The current action 97 matches a base when it lies 0 to 2 below it: 99 and 97 match, while 96
    // is too low and 100 is three away. INT32_MIN is the edge where subtracting from the base
    // would leave the integer range; it must answer 0.
    for (const auto& [base, variant] : {std::pair{99, 1}, {96, 0}, {97, 1}, {100, 0}, {INT32_MIN, 0}})
    {
        Talvan::fn_IsWallingActionVariant(m_ref, &answer, base);
        EXPECT_EQ(answer, variant) << base;
    }
}

// The distance limit includes 3.0 itself. Agreement is any nonzero id in the reply, unlike the
// wall contact, where the answer is in the parameter. With the last argument set, the test fighter
// is turned down although it agreed.
TEST_F(TalvanAirContactsTest, AVaultNeedsTheTargetsAgreementWithinThree)
{
    struct Case
    {
        const char* what;
        float distance;
        std::int32_t answer;
        std::int32_t bruteOnly;
        std::int32_t ok;
    };
    const Case cases[] = {
        {"at 3.0", 3.0f, 1, 0, 1},      {"at 3.01", 3.01f, 1, 0, 0},
        {"refused", 1.0f, 0, 0, 0},     {"any answer agrees", 1.0f, 7, 0, 1},
        {"not a brute", 1.0f, 1, 1, 0},
    };
    OBJ_GameObject* target = Actor(fighter_models::kTestFighter, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(target, {0.0f, c.distance, 0.0f});
        Set(m_instance, Talvan::mo_Target, RefOf(target));
        g_reply = {};
        g_reply.id = c.answer;
        g_asked.clear();
        std::int32_t ok = -1;
        Talvan::fn_CanVaultTarget(m_ref, &ok, c.bruteOnly);
        EXPECT_EQ(ok, c.ok);
        // The target is asked in each case, even at 3.01, so the distance does not save the
        // question.
        EXPECT_EQ(g_asked, std::vector<std::int32_t>{0x01000010});
    }
    Set(m_instance, Talvan::mo_Target, kNoObject);
    std::int32_t ok = -1;
    Talvan::fn_CanVaultTarget(m_ref, &ok, 0);
    EXPECT_EQ(ok, 0) << "no target";
}

// The second landing entry also empties the buffered request and sets the detection zones' mode 5.
TEST_F(TalvanAirContactsTest, TheTwoLandingEntriesDifferInTheBufferAndTheZoneMode)
{
    using Entry = void (*)(ObjRef);
    // Both entries lead to state 18 with their own sub-state and drop the target. The starting
    // values 3 and 0 differ from what 1804 writes, -1 and 5, so an untouched variable can be told
    // from a written one.
    for (const auto& [step, entry] : {std::pair<std::int32_t, Entry>{1803, Talvan::fn_EnterLandingStep1803},
                                      std::pair<std::int32_t, Entry>{1804, Talvan::fn_EnterLandingStep1804}})
    {
        SCOPED_TRACE(step);
        Set(m_instance, Talvan::mo_Target, kMainActor);
        Set(m_instance, VarOf<std::int32_t>(Talvan::kVars, "mi_TimedIndex"), 3);
        Set(m_instance, Talvan::mi_ZdeMode, 0);
        entry(m_ref);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 18);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), step);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        EXPECT_EQ(Get(m_instance, VarOf<std::int32_t>(Talvan::kVars, "mi_TimedIndex")), step == 1804 ? -1 : 3);
        EXPECT_EQ(Get(m_instance, Talvan::mi_ZdeMode), step == 1804 ? 5 : 0);
    }
}

} // namespace talvan_aircontacts_test
