// The pole and rope catch on the probe room's poles and on a hanging rope: where on the pole the step
// goes, which rope action the approach gives, and what refuses.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/objparts.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "tests/engine/ai/rope_rig.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_polecatch_test
{
// Pole or rope edges are built in front of the player, gathered by a sphere query and offered to
// the catch, whose result is read from his state, blend slot, father and strand variables.
// TalvanPoleCatchTest supplies the room, the gathering and the call; TalvanRopeCatchTest adds a
// rope rig whose owner the rope's edge hangs from. The order is fixed: new room, edges, query,
// then the catch. A caught pole becomes the player's father, whereas a rope leaves him without one
// and is recorded as its owner and the segment met.
constexpr std::uint32_t kPoleKey = 0xBB000024;
constexpr std::uint32_t kRopeKey = 0x1E00000F;
constexpr std::int32_t kPoleFlag = 0x20;
constexpr std::int32_t kRopeFlag = 0x1000000;
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};

// Bound to both behaviour keys in m_testRows, so the catch can find a pole and a rope behaviour
// that do nothing themselves.
int Recorded()
{
    return 1000;
}
// The holder model exists to declare these two keys; an actor of it is made in SetUp so that they
// belong to a live model.
constexpr KeyRow kBehaviourRows[] = {{kPoleKey, "pole"}, {kRopeKey, "rope"}};
constexpr ModelDescription kBehaviourHolder =
    OneWordModel("PoleAndRopeHolder", kOwnKeyFirst + 0x81, kOwnVariablesFirst + 0x82, kBehaviourRows);

class TalvanPoleCatchTest : public TalvanProbeTest
{
protected:
    TalvanPoleCatchTest()
    {
        m_otherModels = {&kBehaviourHolder};
        m_testRows = {{kAnyPosition, kPoleKey, Recorded}, {kAnyPosition, kRopeKey, Recorded}};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        Actor(kBehaviourHolder, false);
        // Moves the clock past 0, where a time stamp would count as never made.
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        // Timers are not tied to the room, so one started by a test is cleared here.
        AI_Time_Reset();
        TalvanProbeTest::TearDown();
    }
    // Pole edges 1 ahead of the player, gathered into slot 0; the first edge's object.
    OBJ_GameObject* Poles(const std::vector<std::pair<float, float>>& spans)
    {
        // A catch in the case before has made the old pole his father, so he must be free of it
        // before the room is replaced.
        AI_Obj_DetachFromFather(m_player); // the room's objects go with it
        NewRoom();
        std::vector<tvm_tools::LineEventDesc> edges;
        for (const auto& [bottom, top] : spans)
        {
            // The spans give bottom then top, but the edge runs from top to bottom, with its
            // normal toward the player.
            edges.push_back(Edge({0.0f, 1.0f, top}, {0.0f, 1.0f, bottom}, kTowardPlayer, kPoleFlag));
        }
        // All spans go into one object, so a second element continues the same pole.
        OBJ_GameObject* pole = AddEdges(edges);
        Gather();
        return pole;
    }
    // The sphere is centred 0.8 above the player's origin. A pole 1 ahead is met between about
    // -0.9 and 2.5 in height, as half the chord is the root of 4 - 1, about 1.73.
    void Gather() { AI_Col_QuerySphereLocal(m_player, 0, {0.0f, 0.0f, 0.8f}, 2.0f); }
    std::int32_t Catch(const MATH_Vector& direction = kAhead)
    {
        // -7 is neither answer, so a catch that wrote nothing would show.
        std::int32_t out = -7;
        Talvan::fn_TryCatchPoleOrRope(m_ref, &out, 0, direction);
        return out;
    }
};

TEST_F(TalvanPoleCatchTest, ThePoleStepGoesWhereTheApproachAndThePolesEndsSay)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, float>> spans; // bottom, top; the first is the one caught
        std::int32_t mode;
        std::int32_t action;
        float targetZ;
    };
    // In the air he keeps his height of 0 unless an end is near: a bottom at -0.3 gives -0.3, and
    // a top at 1 gives -1, two below it. A second element from 1 to 3 means that top is no end,
    // and the target stays 0. On foot the target is 0.5 even near the top.
    const Case cases[] = {
        {"in the air beside its middle", {{-1.0f, 5.0f}}, 4, 264, 0.0f},
        {"in the air near its bottom", {{-0.3f, 5.0f}}, 4, 264, -0.3f},
        {"in the air near its top", {{-4.0f, 1.0f}}, 4, 264, -1.0f},
        {"in the air near a top that another pole element continues", {{-4.0f, 1.0f}, {1.0f, 3.0f}}, 4, 264, 0.0f},
        {"on foot facing it", {{-1.0f, 5.0f}}, 3, 242, 0.5f},
        {"on foot near its top", {{-4.0f, 1.0f}}, 3, 242, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* pole = Poles(c.spans);
        // The expected distance is taken from the radius the query reports: a radius of 0.25 would
        // put the target at y = 1 - 0.25 - 0.5 = 0.25.
        const float radius = AI_Col_GetQueryHitValue(0, 0);
        Set(m_instance, Talvan::mi_State, c.mode);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        ASSERT_EQ(Catch(), 1);
        // No frame follows the catch, so the step is checked as it was set up in blend slot 0: its
        // action, the behaviour that takes over and the target. The player himself has not moved
        // there yet.
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), c.action);
        EXPECT_NE(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), 0u) << "ends in the pole behaviour";
        const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
        EXPECT_NEAR(target.z, c.targetZ, 1e-4f);
        EXPECT_NEAR(target.y, 1.0f - radius - 0.5f, 1e-4f) << "backed off the pole by its radius and a half";
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 9);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1091);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(pole));
        EXPECT_EQ(AI_Obj_GetFather(m_player), pole);
        EXPECT_NEAR(Get(m_instance, Talvan::mv_StrandAxis).y, 1.0f, 1e-5f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponSet), 32) << "the pole's action set";
        // Only a catch out of the air shakes the pad; stepping on from the ground does not.
        EXPECT_EQ(TakeRumbleRequests() > 0, c.mode == 4);
    }
}

TEST_F(TalvanPoleCatchTest, ARefusedPoleKeepsAllButItsLength)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        MATH_Vector direction;
        bool released; // the pole is the support released last
        bool timer;    // keyed timer 0 runs
        std::int32_t out;
    };
    // The direction (0.6, 0.6) is exactly 45 degrees off the pole and is refused, so the limit
    // itself counts as outside; (0.5, 0.8) is about 32 degrees off and is accepted.
    const Case cases[] = {
        {"met on foot outside 45 degrees", 3, {0.6f, 0.6f, 0.0f}, false, false, 0},
        {"met on foot within 45 degrees", 3, {0.5f, 0.8f, 0.0f}, false, false, 1},
        {"released last while the timer runs", 4, kAhead, true, true, 0},
        {"released last once the timer stopped", 4, kAhead, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* pole = Poles({{-1.0f, 5.0f}});
        Set(m_instance, Talvan::mi_State, c.mode);
        Set(m_instance, Talvan::mi_SubState, 1031);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        Set(m_instance, Talvan::mo_PrevFather, c.released ? RefOf(pole) : 0u);
        // 99 is a marker for a length never written; the pole from -1 to 5 would give 6.
        Set(m_instance, Talvan::mf_HangObjectLength, 99.0f);
        AI_Time_Reset();
        if (c.timer)
        {
            // The clock does not move before the catch, so the one-second timer is sure to be
            // running then.
            AI_Time_StartTimer(0, 1.0f);
        }
        EXPECT_EQ(Catch(c.direction), c.out);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.out ? 1091 : 1031);
        // This pins the order of the checks. The pole released last is turned away before its
        // length is stored, while an approach at too wide an angle is refused only afterwards,
        // with 6 already written.
        EXPECT_EQ(Get(m_instance, Talvan::mf_HangObjectLength), c.released && c.timer ? 99.0f : 6.0f);
    }
}

// A rope of eight half-unit segments hanging from its owner, whose one edge the player's sphere meets.
class TalvanRopeCatchTest : public TalvanPoleCatchTest
{
protected:
    TalvanRopeCatchTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanPoleCatchTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_rig = std::make_unique<RopeRig>();
    }
    void TearDown() override
    {
        m_kit.reset();
        m_room.reset(); // the edge object hangs from the rig's owner
        m_rig.reset();
        TalvanPoleCatchTest::TearDown();
    }
    // The owner at the height of its top, 0.6 ahead of the player; the rope's edge object hangs from it.
    OBJ_GameObject* Rope(float top)
    {
        // Unlike Poles, this needs no detaching first, because a rope never becomes the player's
        // father.
        NewRoom();
        // The owner is placed by writing its matrix's translation row directly: y, then z.
        m_rig->owner->matrices[0].m[3][1] = 0.6f;
        m_rig->owner->matrices[0].m[3][2] = top;
        // The edge is 4 long, the length of the rig's eight half-unit segments, so a top at 3 puts
        // the free end at -1.
        OBJ_GameObject* segment =
            AddEdges({Edge({0.0f, 0.6f, top}, {0.0f, 0.6f, top - 4.0f}, kTowardPlayer, kRopeFlag)}, 1.0f,
                     OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
        // The query meets only the edge object, yet the catch must report the rig's owner as the
        // contact; this link ties the two together.
        segment->base->hierarchy->initialFather = m_rig->owner;
        Gather();
        return segment;
    }

    std::unique_ptr<TestActionKit> m_kit;
    std::unique_ptr<RopeRig> m_rig;
};

TEST_F(TalvanRopeCatchTest, TheApproachChoosesTheRopeActionAndAFrontCatchHoldsItLower)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        float turn; // of the player's sight from the owner's, about Z
        std::int32_t action;
        float handZ;
    };
    // Facing along the owner's sight or straight against it gives the same front catch, 894, with
    // the hand half a unit lower. A quarter turn gives 891 or 892 by its side, and a wall run
    // chooses like a fall.
    const Case cases[] = {
        {"falling, facing the owner's way", 1042, 0.0f, 894, -0.5f},
        {"falling, facing back", 1042, 3.14159f, 894, -0.5f},
        {"falling, turned a quarter one way", 1042, 1.5708f, 891, 0.0f},
        {"falling, turned a quarter the other way", 1042, -1.5708f, 892, 0.0f},
        {"on a wall run, turned a quarter one way", 1056, 1.5708f, 891, 0.0f},
        {"on a wall run, turned a quarter the other way", 1056, -1.5708f, 892, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* segment = Rope(3.0f);
        MATH_Vector ownerSight{};
        AI_Obj_GetSight(m_rig->owner, &ownerSight);
        // The owner's sight is read and then turned about Z, so the cases hold whichever way the
        // rig faces. A sight of (0, 1) turned by +1.5708 becomes (-1, 0).
        const float cs = std::cos(c.turn);
        const float sn = std::sin(c.turn);
        // The sight goes first and the up vector second, the reverse of the order in the
        // function's name.
        AI_Obj_SetUpAndSight(m_player,
                             {ownerSight.x * cs - ownerSight.y * sn, ownerSight.x * sn + ownerSight.y * cs, 0.0f},
                             {0.0f, 0.0f, 1.0f});
        Set(m_instance, Talvan::mi_SubState, c.state);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        ASSERT_EQ(Catch(), 1);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1096);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 9);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(m_rig->owner));
        EXPECT_EQ(Get(m_instance, Talvan::mo_StrandSegment), RefOf(segment));
        EXPECT_NEAR(Get(m_instance, Talvan::mv_StrandCatchTo).z, c.handZ, 1e-4f);
        EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr) << "a rope is not a father";
    }
}

// The strand catch from below (out of a wall run): a strand segment within a unit of the point 3 above him is
// taken with the object its entry records (the rope's owner), he plays the catch (897) in the strand state and
// aims under that object, 0.3 along its sight, the strand's length (eight half-unit segments) below it; a
// strand out of that reach is not taken.
TEST_F(TalvanRopeCatchTest, TheStrandCatchTakesTheSegmentAboveAndAimsTheStrandsLengthBelowItsHangObject)
{
    // With its top at 3 the strand passes 0.6 from the point 3 above him, within the unit. With
    // its top at 8 it ends at 4, which is the root of 0.36 + 1, about 1.17, away and too far.
    const struct Case
    {
        float top;
        bool caught;
    } cases[] = {{3.0f, true}, {8.0f, false}};
    MDF_RopeSegment& fourth = static_cast<MDF_RopeData*>(m_rig->modifier->data)->segments[3];
    // The rig's own segment object is kept, because the room's edge object takes its place only
    // for the duration of the call.
    OBJ_GameObject* const ownFourth = fourth.object;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.top);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        // Action 1, state 5 and sub-state 1056 are set afresh for each case, since a catch changes
        // all three and the refused case must find action and sub-state untouched.
        Talvan::fn_SetAction(m_ref, 1);
        Talvan::fn_SetState(m_ref, 5);
        Set(m_instance, Talvan::mi_SubState, 1056);
        Set(m_instance, Talvan::mb_StrandCaught, 0);
        Set(m_instance, Talvan::mo_StrandSegment, 0u);
        OBJ_GameObject* segment = Rope(c.top);
        fourth.object = segment; // the edge object is the rope's fourth segment
        std::int32_t caught = -1;
        Talvan::fn_CatchStrand(m_ref, &caught);
        // Put back before any check, so the rig is never left pointing at an object that goes with
        // the room.
        fourth.object = ownFourth;
        EXPECT_EQ(caught, c.caught ? 1 : 0);
        EXPECT_EQ(Get(m_instance, Talvan::mb_StrandCaught), c.caught ? 1 : 0);
        if (!c.caught)
        {
            EXPECT_EQ(AI_Act_GetAction(m_player), 1);
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1056);
            EXPECT_EQ(Get(m_instance, Talvan::mo_StrandSegment), 0u);
            continue;
        }
        EXPECT_EQ(Get(m_instance, Talvan::mo_StrandSegment), RefOf(segment));
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(m_rig->owner));
        EXPECT_EQ(AI_Act_GetAction(m_player), 897);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 9);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1096);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_StrandCatchProgress), 0.0f);
        MATH_Vector sight{};
        AI_Obj_GetSight(m_rig->owner, &sight);
        const MATH_Vector to = Get(m_instance, Talvan::mv_StrandCatchTo);
        EXPECT_NEAR(to.x, 0.3f * sight.x, 1e-4f);
        EXPECT_NEAR(to.y, 0.6f + 0.3f * sight.y, 1e-4f);
        // For the top at 3 this is 3 - 8 * 0.5 = -1, the height of the strand's free end.
        EXPECT_NEAR(to.z, c.top - RopeRig::kSegments * RopeRig::kLength, 1e-4f);
        const MATH_Vector from = Get(m_instance, Talvan::mv_StrandCatchFrom);
        EXPECT_NEAR(from.z, 0.0f, 1e-5f) << "from where he caught it";
    }
}

TEST_F(TalvanRopeCatchTest, ARopeOutOfTheHandsReachOrOutsideAFlightIsNotTaken)
{
    struct Case
    {
        const char* what;
        float top;
        std::int32_t state;
    };
    // A top at 6 leaves the free end at 2, still inside the gathering sphere, so it is the catch
    // that refuses and not the query that misses. The last rope hangs at 3, a height taken in
    // flight above, which leaves the sub-state 1031 as the only reason to refuse.
    const Case cases[] = {
        {"its top too low for the hands", 2.2f, 1042},
        {"its free end above the hands", 6.0f, 1042},
        {"on foot", 3.0f, 1031},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rope(c.top);
        Set(m_instance, Talvan::mi_SubState, c.state);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        EXPECT_EQ(Catch(), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.state);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), 0u);
    }
}

// The room holds pole edges and nothing else, so the search finds no column and has to go on to
// the pole catch. It must end as a direct catch does, with sub-state 1091 and the pole as the
// contact object.
TEST_F(TalvanPoleCatchTest, TheRoomSearchCatchesAPoleWhenThereIsNoColumn)
{
    OBJ_GameObject* pole = Poles({{-1.0f, 5.0f}});
    Set(m_instance, Talvan::mi_State, 4);
    std::int32_t out = -7;
    Talvan::fnb_TryRoomSearchFar(m_ref, &out, -2, kAhead);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(pole));
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1091);
}

} // namespace talvan_polecatch_test
