// The hang edges and the let-go in the probe room: the hands' edge data from the edges under their IK
// targets, the corner kinds, the edge that goes on past an edge's end, the hang idle; the let-go's drop
// action from the wall below, its fall-start record and the swing pole's release; the free-space probes.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_hangedges_test
{
// The normal given to each Edge in this file. It points along -y, which is why the hand test
// expects a normal y of -1 unflipped and +1 flipped.
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};

// Unit vector in the xy plane, angle in radians from +x, positive toward +y. Its length of 1 lets
// it serve both as a direction and as the far end of an edge that starts at the origin.
MATH_Vector Turned(float angle)
{
    return {std::cos(angle), std::sin(angle), 0.0f};
}

MATH_Vector Plus(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Fixture on top of the probe room: it adds the modifier types and an action kit for the player,
// and helpers to query the edges, pick a hit by position and build a hand effector with a known IK
// target.
class TalvanHangEdgesTest : public TalvanProbeTest
{
protected:
    // Set in the constructor, which gtest runs before SetUp, so both values stand when the base's
    // SetUp is called.
    TalvanHangEdgesTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&SwingPole::kModel};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        MDF_RegisterModifierTypes();
        // Built after the base's SetUp because it takes m_player, and dropped in TearDown before
        // the base's own.
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // Every edge of the room within 5 of the point in query slot 0.
    void Query(const MATH_Vector& around = {}) { ASSERT_TRUE(AI_Col_QuerySphere(m_player, 0, around, 5.0f)); }
    // The index belongs to slot 0 as the last query filled it, so a Query must come first and an
    // index must be looked up again after a new one.
    static std::int32_t HitNear(const MATH_Vector& point) { return AI_Col_FindNearestQueryHit(0, point, 1, 0x4ff40f); }
    // A hand effector whose two-bone modifier keeps the animated target.
    OBJ_GameObject* Hand(const MATH_Vector& target)
    {
        OBJ_GameObject* hand = Plain();
        MDF_Modifier* ik = MDF_CreateModifier(hand, MDF_TYPE_TWO_BONE_IK, nullptr);
        EXPECT_NE(ik, nullptr);
        if (ik)
        {
            // Linked in at the head of the list, with whatever the object already carries kept
            // behind it.
            ik->next = hand->extended->modifiers;
            hand->extended->modifiers = ik;
        }
        if (MDF_IKData* data = MDF_IK_Find(hand))
        {
            // Row 3 of the matrix is the translation, so only the target's position is set and the
            // rotation stays as created.
            data->savedEnd.m[3][0] = target.x;
            data->savedEnd.m[3][1] = target.y;
            data->savedEnd.m[3][2] = target.z;
        }
        return hand;
    }
    MATH_Vector V(const char* name) { return var<MATH_Vector>(m_player, name); }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanHangEdgesTest, TheHandsTakeTheEdgeUnderTheirTargetsAndFlipTurnsOnlyTheNormals)
{
    // The edge is 4 long at y 1 and z 2.8. Its length comes back in the hands' edge direction,
    // which is checked as 4 and not 1.
    AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, kTowardPlayer, 0x2)});
    AI_Obj_SetPosition(m_player, {0.0f, 0.4f, 1.3f});
    // Both targets lie 0.1 off the edge in y and z. The edge point keeps only their x: (-0.2, 0.9,
    // 2.7) becomes (-0.2, 1, 2.8), and (0.3, 1.1, 2.9) becomes (0.3, 1, 2.8).
    Set(m_instance, Talvan::mo_Hand1Effector, RefOf(Hand({-0.2f, 0.9f, 2.7f})));
    Set(m_instance, Talvan::mo_Hand2Effector, RefOf(Hand({0.3f, 1.1f, 2.9f})));
    Query({0.0f, 1.0f, 2.8f});
    const MATH_Vector hang{0.05f, 1.0f, 2.8f};
    for (std::int32_t flip : {0, 1})
    {
        SCOPED_TRACE(flip);
        Talvan::fn_UpdateHandEdgeData(m_ref, flip, hang, 0x2);
        // The marker is the hang point's height over the player's position: 2.8 - 1.3 = 1.5.
        EXPECT_NEAR(Get(m_instance, Talvan::mf_HangMarker), 1.5f, 1e-5f);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_HangPoint).x, 0.05f);
        EXPECT_NEAR(V("mv_Hand1EdgePoint").x, -0.2f, 1e-5f);
        EXPECT_NEAR(V("mv_Hand1EdgePoint").y, 1.0f, 1e-5f);
        EXPECT_NEAR(V("mv_Hand2EdgePoint").x, 0.3f, 1e-5f);
        EXPECT_NEAR(V("mv_Hand2EdgePoint").z, 2.8f, 1e-5f);
        // Taken without its sign, so the check does not depend on which end of the edge comes
        // first.
        EXPECT_NEAR(std::fabs(V("mv_Hand1EdgeDir").x), 4.0f, 1e-5f) << "not normalised";
        EXPECT_NEAR(V("mv_Hand1EdgeNormal").y, flip ? 1.0f : -1.0f, 1e-5f);
        EXPECT_NEAR(V("mv_Hand2EdgeNormal").y, flip ? 1.0f : -1.0f, 1e-5f);
    }

    // No edge of the flags: both hands' data zero, the marker says so, the hang point stays.
    Talvan::fn_UpdateHandEdgeData(m_ref, 0, {7.0f, 7.0f, 7.0f}, 0x1000);
    // The edge carries 0x2 and the call asks for 0x1000, so nothing matches. The point (7, 7, 7)
    // passed in must not be stored: x stays 0.05 from the calls before.
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_HangMarker), Talvan::kNoHangPoint);
    EXPECT_FLOAT_EQ(V("mv_Hand1EdgeDir").x, 0.0f);
    EXPECT_FLOAT_EQ(V("mv_Hand2EdgeNormal").y, 0.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_HangPoint).x, 0.05f);

    // A hand without an effector reads the origin as its target, still on the edge's line here.
    Set(m_instance, Talvan::mo_Hand2Effector, kNoObject);
    Talvan::fn_UpdateHandEdgeData(m_ref, 0, hang, 0x2);
    EXPECT_NEAR(V("mv_Hand2EdgePoint").x, 0.0f, 1e-5f);
}

// Kind 1 is reported with a turn of 0, even where the heading does swing round; kinds 2 and 3
// carry the signed turn in f1 and its size in f2. The cases place the change from 3 to 2 between
// 0.5 and 1.0 rad, and from 2 to 1 between 1.0 and 1.6.
TEST_F(TalvanHangEdgesTest, TheCornerKindFollowsTheJoiningEdgesSlopeAndTurn)
{
    struct Case
    {
        const char* what;
        MATH_Vector direction;
        std::int32_t kind;
        float turn;
    };
    const float rise = 31.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        {"a climb of 31 degrees", {0.0f, std::cos(rise), std::sin(rise)}, 1, 0.0f},
        {"a turn of 1.6 rad", Turned(1.6f), 1, 0.0f},
        {"a turn of 1.0 rad", Turned(1.0f), 2, 1.0f},
        {"a turn of -1.0 rad", Turned(-1.0f), 2, -1.0f},
        {"a turn of 0.5 rad", Turned(0.5f), 3, 0.5f},
        {"a climb of 25 degrees straight on", {std::cos(0.436f), 0.0f, std::sin(0.436f)}, 3, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        const MATH_Vector joint{1.0f, 0.0f, 0.0f};
        AddEdges({Edge({-1.0f, 0.0f, 0.0f}, joint, kTowardPlayer, 0x2),
                  Edge(joint, Plus(joint, c.direction), kTowardPlayer, 0x2)});
        Query();
        // Both edges are equally near at the joint, so each is picked by a point well along it:
        // the middle of the held one, and 0.8 of the way out on the joining one.
        const std::int32_t held = HitNear({-0.5f, 0.0f, 0.0f});
        const std::int32_t joining =
            HitNear(Plus(joint, {c.direction.x * 0.8f, c.direction.y * 0.8f, c.direction.z * 0.8f}));
        ASSERT_NE(held, joining);
        AI_Message corner{};
        Talvan::fn_GetCornerInfo(m_ref, &corner, 0, held, joining);
        EXPECT_EQ(corner.i1, c.kind);
        EXPECT_NEAR(corner.f1, c.turn, 1e-4f);
        EXPECT_NEAR(corner.f2, std::fabs(c.turn), 1e-4f);

        // Stale values, so that the zeros below can only come from the call itself.
        corner.i1 = 9;
        corner.f1 = 9.0f;
        Talvan::fn_GetCornerInfo(m_ref, &corner, 0, held, -1);
        EXPECT_EQ(corner.i1, 0) << "no joining hit";
        EXPECT_FLOAT_EQ(corner.f1, 0.0f);
    }
}

TEST_F(TalvanHangEdgesTest, TheNextEdgeIsTheLeastTurnMeasuredTowardThePlayersBack)
{
    // The player faces +y, his back -y; the held edge runs along +x to the origin.
    AI_Obj_SetPosition(m_player, {0.0f, 3.0f, 0.0f});
    // The sight goes in first and the up vector second, the reverse of the order in the function's
    // name.
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // Two edges leave the joint at the origin, one bent 0.2 rad toward +y and one 0.3 toward -y.
    // The smaller bend alone would pick the first; counted toward the back at -y, it is a turn of
    // about 6.08.
    AddEdges({Edge({-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2),
              Edge({0.0f, 0.0f, 0.0f}, Turned(0.2f), kTowardPlayer, 0x2),
              Edge({0.0f, 0.0f, 0.0f}, Turned(-0.3f), kTowardPlayer, 0x2)});
    Query();
    const std::int32_t held = HitNear({-0.5f, 0.0f, 0.0f});
    const std::int32_t away = HitNear(Turned(0.2f));
    const std::int32_t toward = HitNear(Turned(-0.3f));
    // Neither a hit index nor the -1 for no edge, so a call that writes nothing shows up.
    std::int32_t next = -9;
    Talvan::fn_FindNextHangEdge(m_ref, &next, 0, held);
    EXPECT_EQ(next, toward) << "0.3 toward the back beats 2 pi - 0.2";
    EXPECT_NE(next, away);

    // Facing the other way, the other side is the back.
    AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // With the back at +y the count reverses: 0.2 for the one edge against 2 pi - 0.3, about 5.98,
    // for the other.
    Talvan::fn_FindNextHangEdge(m_ref, &next, 0, held);
    EXPECT_EQ(next, away);

    // The way an edge is stored does not matter: the turn is the one taken on from the joint.
    NewRoom();
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AddEdges({Edge({0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2),
              Edge(Turned(0.2f), {0.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2),
              Edge(Turned(-0.3f), {0.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2)});
    Query();
    const std::int32_t reversed = HitNear({-0.5f, 0.0f, 0.0f});
    // The held edge is stored from the origin outward. Orienting the hit along +x makes it end at
    // the origin again, which is the end the search goes on from.
    AI_Col_OrientQueryHit(0, reversed, {1.0f, 0.0f, 0.0f});
    Talvan::fn_FindNextHangEdge(m_ref, &next, 0, reversed);
    EXPECT_EQ(next, HitNear(Turned(-0.3f)));

    // An edge straight on turns to neither side: it is taken whichever side the player's back lies on.
    for (float sight : {1.0f, -1.0f})
    {
        SCOPED_TRACE(sight);
        NewRoom();
        AI_Obj_SetUpAndSight(m_player, {0.0f, sight, 0.0f}, {0.0f, 0.0f, 1.0f});
        AddEdges({Edge({-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2),
                  Edge({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2)});
        Query();
        Talvan::fn_FindNextHangEdge(m_ref, &next, 0, HitNear({-0.5f, 0.0f, 0.0f}));
        EXPECT_EQ(next, HitNear({0.5f, 0.0f, 0.0f}));
    }

    // An end that no other edge reaches within 0.2.
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    NewRoom();
    // The gap is 0.25, just over the reach of 0.2.
    AddEdges({Edge({-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2),
              Edge({0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kTowardPlayer, 0x2)});
    Query();
    Talvan::fn_FindNextHangEdge(m_ref, &next, 0, HitNear({-0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(next, -1);
}

TEST_F(TalvanHangEdgesTest, TheHangIdleFollowsTheDrawnWeaponAndTheLedgeKindTheType)
{
    // The type is set once and read back as the ledge kind at the end, after the weapon position
    // has changed the idle from 184 to 165.
    Talvan::fn_SetupHangType(m_ref, 2);
    std::int32_t idle = 0;
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
    Talvan::fn_GetHangIdleAction(m_ref, &idle);
    EXPECT_EQ(idle, 184);
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 0);
    Talvan::fn_GetHangIdleAction(m_ref, &idle);
    EXPECT_EQ(idle, 165);
    std::int32_t kind = 0;
    Talvan::fn_GetLedgeKind(m_ref, &kind);
    EXPECT_EQ(kind, 2);
}

TEST_F(TalvanHangEdgesTest, TheDropActionComesFromTheWallBelowAndTheHangFamily)
{
    struct Case
    {
        // With type 1 both wall flags tried give the same drop, and only a missing wall changes
        // it. Type 2 tells 0x2 apart from 0x1 and 0x8000.
        std::int32_t type; // the hang type: 1 the first family, 2 the second
        std::int32_t wall; // the flags of the edge below the feet, 0 for none
        std::int32_t action;
    };
    const Case cases[] = {
        {1, 0x2, 144}, {1, 0x8000, 144}, {1, 0, 143}, {2, 0x8000, 173}, {2, 0x2, 174}, {2, 0x1, 173}, {2, 0, 172},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", wall " << c.wall);
        NewRoom();
        if (c.wall)
        {
            // One unit below the player's origin and 0.2 ahead of him, as he faces +y.
            AddEdges(
                {Edge({-1.0f, 0.2f, -1.0f}, {1.0f, 0.2f, -1.0f}, kTowardPlayer, static_cast<std::uint32_t>(c.wall))});
        }
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Talvan::fn_SetupHangType(m_ref, c.type);
        // With -2 the let-go picks the action itself from the hang type and the wall; a real
        // action number such as 430 is played as given when no swing pole is held.
        Talvan::fn_LetGoOfHang(m_ref, -2);
        // The action number is in the low 16 bits; the mask drops whatever is set above them.
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action);
    }
}

TEST_F(TalvanHangEdgesTest, LettingGoRecordsTheFallStartAndASwingPoleIsReleased)
{
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(m_instance, Talvan::mv_HangOffset, MATH_Vector{0.0f, -0.5f, 2.0f});
    // A plain object and not a pole, so the requested 430 goes through.
    Set(m_instance, Talvan::mo_HangObject, RefOf(Plain()));
    Talvan::fn_LetGoOfHang(m_ref, 430);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 430);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mb_WallingWallFound), 1);
    const MATH_Vector start = Get(m_instance, Talvan::mv_WallingEntryPos);
    // The start is measured from where the player stands after the step back: y is 1.99 - 0.5 =
    // 1.49 and z is 3 + 2 = 5.
    const MATH_Vector now = Position();
    EXPECT_NEAR(now.y, 1.99f, 1e-5f) << "0.01 back along the sight";
    EXPECT_NEAR(start.x, now.x, 1e-5f);
    EXPECT_NEAR(start.y, now.y - 0.5f, 1e-5f);
    EXPECT_NEAR(start.z, now.z + 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_WallingEntryZ), start.z);

    // Held on a swing pole, the body turns to the pelvis whatever was asked, and the pole settles.
    OBJ_GameObject* pole = Actor(SwingPole::kModel, false);
    EXPECT_TRUE(IsOfModelKey(AI_InstanceOfObject(pole), 0x33000F88)) << "the swing model the game's data names";
    // Set again because the first let-go cleared the reference.
    Set(m_instance, Talvan::mo_HangObject, RefOf(pole));
    Talvan::fn_LetGoOfHang(m_ref, 430);
    const std::int32_t turn = AI_Act_GetAction(m_player) & 0xFFFF;
    // Any of the three turn actions passes; the test does not fix which one the pose leads to.
    EXPECT_GE(turn, 388);
    EXPECT_LE(turn, 390);
    EXPECT_NE(AI_InstanceOfObject(pole)->tracks[2].function, nullptr) << "the pole's settle";
}

// Each case puts one box near the origin and runs all three probes, so a block must stop its own
// probe and leave the other two free. The pairs of cases bracket the room needed: between 0.35 and
// 0.45 beside the head, and between 1.0 and 1.3 above it.
TEST_F(TalvanHangEdgesTest, TheProbesFindTheBodysRoomAroundThePoint)
{
    struct Case
    {
        const char* what;
        MATH_Vector min, max;
        // Expected answers, 1 for free and 0 for blocked. The points ahead and behind lie 0.7 from
        // the origin: a block whose face is at 1.05 is 0.35 past them.
        std::int32_t above, ahead, behind;
    };
    // The point is the origin, the direction +y; the body's head is at (0, 0, 0.6).
    const Case cases[] = {
        {"nothing", {50.0f, 50.0f, 50.0f}, {51.0f, 51.0f, 51.0f}, 1, 1, 1},
        {"a block 0.35 beside the head", {0.35f, -0.2f, 0.4f}, {1.0f, 0.2f, 0.8f}, 0, 1, 1},
        {"a block 0.45 beside the head", {0.45f, -0.2f, 0.4f}, {1.0f, 0.2f, 0.8f}, 1, 1, 1},
        {"a ceiling 1.0 above the head", {-1.0f, -0.1f, 1.6f}, {1.0f, 0.1f, 1.7f}, 0, 1, 1},
        {"a ceiling 1.3 above the head", {-1.0f, -0.1f, 1.9f}, {1.0f, 0.1f, 2.0f}, 1, 1, 1},
        {"a block 0.35 past the point ahead", {-0.2f, 1.05f, -0.2f}, {0.2f, 1.5f, 0.2f}, 1, 0, 1},
        {"a block 0.35 past the point behind", {-0.2f, -1.5f, -0.2f}, {0.2f, -1.05f, 0.2f}, 1, 1, 0},
    };
    // The player stands far from the blocks, so the answers must come from the point passed in and
    // not from his own position.
    AI_Obj_SetPosition(m_player, {20.0f, 20.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        // AddFloor takes the two corners of a box, so it also serves for the side blocks and the
        // ceilings.
        AddFloor(c.min, c.max);
        std::int32_t out = -1;
        Talvan::fn_IsSpaceFreeAbove(m_ref, &out, {}, {0.0f, 0.0f, 1.0f});
        EXPECT_EQ(out, c.above);
        Talvan::fn_IsSpaceFreeAhead(m_ref, &out, {}, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(out, c.ahead);
        // Given the same +y as the probe ahead; the probe itself looks the opposite way.
        Talvan::fn_IsSpaceFreeBehind(m_ref, &out, {}, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(out, c.behind);
    }
}

} // namespace talvan_hangedges_test
