// The Brute's answers through the combat manager: the finishing moves on a downed Brute, the direction it
// falls dead in, its state and query answers, its parts' foot-side answer and its information.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// Sends requests to a Brute through Combat_Manager::fnm_ActorComm in the main actor's name and
// reads the result from the answer's id. Each test first writes mode, state or HP straight into
// the Brute's variable block, so the answer depends on known values and not on how a fight got
// there. After the call the same block shows what an accepted or refused request changed. Reports
// gather in m_diagnostics, so a test that checks them clears the list just before the step it is
// interested in.
constexpr std::int32_t kInteraction = 0x100000;

class BruteCommTest : public BruteTest
{
protected:
    // Place and sight are set before Start so that the set-up already runs with them. The
    // diagnostics are cleared last, which keeps reports of the start out of the tests.
    void SetUp() override
    {
        BruteTest::SetUp();
        // Standing at (0.5, 0.5) puts the walls in line with the Brute: (0.5, 3.4) is 2.9 units
        // ahead, (3.4, 0.5) and (-2.4, 0.5) are 2.9 units to either side.
        AI_Obj_SetPosition(bruteObject, {0.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        Frames(2);
        b = Block();
        // Looking along y again: the directions of a fall are the sight, x, minus x and behind.
        AI_Obj_SetSightAndUp(bruteObject, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_diagnostics.clear();
    }
    // The answer of the receiver to the request of the id (and first int), asked by the main actor.
    AI_Message Ask(ObjRef receiver, std::int32_t id, std::int32_t i1 = 0)
    {
        // Zero-initialised, so the fields a test does not set reach the receiver as 0.
        AI_Message request{};
        request.id = id;
        request.i1 = i1;
        request.sender = kMainActor;
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, receiver, &request);
        return answer;
    }
    // The sub-number sits in the low bits of the request id: 50 becomes 0x100032.
    std::int32_t Interact(std::int32_t sub) { return Ask(brute, kInteraction | sub).id; }
    // The Brute down after its feet gave way: the foot-broken behaviour on track 2 in the state.
    void Down(std::int32_t state)
    {
        // The state is written after the switch, so the value the test asked for is the one in
        // place when the request arrives. No frame runs here.
        RunOnTrack2(B::mfn_FootBroken);
        Set(b, B::mi_State, state);
    }
    void Wall(float x, float y)
    {
        // Marks the grid cell that contains the point, which the search for a fall direction then
        // takes as blocked.
        const MATH_Vector at{x, y, 0.0f};
        AI_Grid_SetCellAtPoint(&at, 0x20);
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteCommTest, AnOfflineBruteRefusesEveryFinishingMove)
{
    Down(130);
    // State 130 would accept the climb, as the next test shows, so the refusals here come from the
    // mode alone.
    Set(b, B::mi_Mode, 2);
    for (const std::int32_t sub : {50, 150, 151, 153, 154})
    {
        SCOPED_TRACE(sub);
        const AI_Message answer = Ask(brute, kInteraction | sub);
        EXPECT_EQ(answer.id, 0);
        // The sender is filled in on a refusal too, which shows that the Brute itself answered.
        EXPECT_EQ(answer.sender, brute);
    }
    EXPECT_EQ(Get(b, B::mi_State), 130);
}

// The steps build on each other: each request is judged by the state the previous one left, so
// their order matters.
TEST_F(BruteCommTest, TheFinishingMovesWalkTheDownedBruteToItsFall)
{
    // Down in state 130: the window is open, a climb and an eject follow their rules.
    Down(130);
    EXPECT_EQ(Interact(50), 1);
    EXPECT_EQ(Get(b, B::mb_Rodeo_Hold), 1);
    EXPECT_EQ(Get(b, B::mo_Interaction_Sender), kMainActor);
    // Armed first, so that the zone state read after the eject shows the eject's own work.
    B::fn_AttackZone_Arm(brute, -1);
    EXPECT_EQ(Interact(151), 1);
    EXPECT_EQ(Get(b, B::mi_State), 132) << "an eject from state 130";
    EXPECT_EQ(Get(b, B::mb_Rodeo_Hold), 0);
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, 0), 2) << "every zone disarmed";
    // 60 lies inside the refused range 46 to 74, while 133 below lies outside it and moves on to
    // 134.
    Set(b, B::mi_State, 60);
    EXPECT_EQ(Interact(151), 0) << "states 46 to 74 refuse the eject";
    Set(b, B::mi_State, 133);
    EXPECT_EQ(Interact(151), 1);
    EXPECT_EQ(Get(b, B::mi_State), 134);
    EXPECT_EQ(Interact(50), 0) << "out of the window";
    EXPECT_EQ(Interact(150), 1);
    EXPECT_EQ(Get(b, B::mi_State), 131);
    // The first climb left state 131, from which the same request is refused.
    EXPECT_EQ(Interact(150), 0) << "already climbed";
    EXPECT_EQ(Interact(4), 0);
    EXPECT_EQ(Interact(0), 0);
    // Checked before the HP is raised, because the next request does report. The refusals so far,
    // those of subs 4 and 0 included, were silent.
    EXPECT_TRUE(m_diagnostics.empty());

    // Part A with HP left: reported, and the final blow starts all the same.
    Set(b, B::mi_HP, 2);
    EXPECT_EQ(Interact(153), 1);
    EXPECT_TRUE(Reported("fni_Interact::C_ActorInteraction_Brute_FinalBlow Part A : Brute HP is supposed to be <= 0 "
                         "for the Final Blow"));
    EXPECT_EQ(Get(b, B::mi_State), 170);
    EXPECT_EQ(Get(b, B::mb_Rodeo_Hold), 1);
    // The behaviour is compared as the function now set on track 2, so the switch shows without
    // running a frame.
    EXPECT_EQ(TrackFunction(2), Behaviour(B::mfn_Offline));

    // Now only parts of the final blow are accepted; part B answers the fall's direction.
    EXPECT_EQ(Interact(50), 0);
    EXPECT_EQ(Interact(151), 0);
    // Drops the HP report, so the empty list checked at the end speaks for the fall alone.
    m_diagnostics.clear();
    for (const float y : {3.4f, 5.4f, 7.4f, 9.4f})
    {
        Wall(0.5f, y);
    }
    Wall(3.4f, 0.5f);
    Wall(-2.4f, 0.5f);
    // Part B gives the direction twice, as the answer's id and in mi_Death_Direction, and releases
    // the hold that part A had set.
    const AI_Message fall = Ask(brute, kInteraction | 154);
    EXPECT_EQ(fall.id, 3) << "only behind is free";
    EXPECT_EQ(Get(b, B::mi_Death_Direction), 3);
    EXPECT_EQ(Get(b, B::mb_Rodeo_Hold), 0);
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(BruteCommTest, TheFallGoesToAFreeDirectionOrTheOneBlockedLatest)
{
    const MATH_Vector home{0.5f, 0.5f, 0.0f};
    // Read before the search, to compare with the cell once the searches are done.
    const std::int32_t ownCell = AI_Grid_GetCellAtPoint(&home);
    // Only behind free, whatever the random start.
    Wall(0.5f, 3.4f);
    Wall(3.4f, 0.5f);
    Wall(-2.4f, 0.5f);
    // The search starts at a random direction, so one call could find 3 by luck; eight calls make
    // that unlikely.
    for (int i = 0; i < 8; ++i)
    {
        std::int32_t direction = -1;
        B::fni_Action_GetBest_DieDirection(brute, &direction);
        EXPECT_EQ(direction, 3);
    }
    // Behind blocked further out: the latest block of the four.
    Wall(0.5f, -6.4f);
    // All four directions are blocked now: three at 2.9 units and behind at 0.5 + 6.4 = 6.9. The
    // farthest block wins, so the answer is still 3, this time with a report.
    std::int32_t direction = -1;
    B::fni_Action_GetBest_DieDirection(brute, &direction);
    EXPECT_EQ(direction, 3);
    EXPECT_TRUE(Reported("fni_Action_GetBest_DieDirection() : Could not find a valid direction to fall"));
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&home), ownCell) << "the Brute's own cell as it was";
}

TEST_F(BruteCommTest, TheStateAndQueryAnswers)
{
    constexpr std::int32_t kAction = static_cast<std::int32_t>(0x20000000u);
    constexpr std::int32_t kPosition = 0x10000000;
    constexpr std::int32_t kLife = 0x40000000;
    // 0x80000000 is too big for a signed 32-bit literal, hence the cast from unsigned.
    constexpr std::int32_t kMode = static_cast<std::int32_t>(0x80000000u);
    constexpr std::int32_t kCanIDo = 0x01000000;
    constexpr std::int32_t kAreYou = 0x02000000;
    struct Case
    {
        const char* what;
        std::int32_t id, i1, mode, hp, hurtKind;
        bool inWindow, enemy;
        std::int32_t yes;
    };
    // Each row pairs a request with the state it is asked in. An id is a category bit joined with
    // a number or with condition bits: 0x11 asks 0x1 and 0x10 together, and one failing condition
    // is enough for a no.
    const Case cases[] = {
        {"action, always no", kAction | 3, 0, 1, 100, 1, false, false, 0},
        {"position 3 online", kPosition | 3, 0, 1, 100, 1, false, false, 1},
        {"position 3 at 1 HP", kPosition | 3, 0, 1, 1, 1, false, false, 0},
        {"position 3 fighting", kPosition | 3, 0, 4, 100, 1, false, false, 0},
        {"position 1", kPosition | 1, 0, 1, 100, 1, false, false, 0},
        {"life 1 at 1 HP", kLife | 1, 0, 4, 1, 1, false, false, 1},
        {"life 1 at 0 HP", kLife | 1, 0, 4, 0, 1, false, false, 0},
        {"life 1 strict, no hurt kind", kLife | 1, 1, 4, 100, 0, false, false, 0},
        {"life 2 at 0 HP", kLife | 2, 0, 4, 0, 1, false, false, 1},
        {"life 2 alive", kLife | 2, 1, 4, 5, 1, false, false, 0},
        {"mode 1 outside the approach", kMode | 1, 0, 4, 100, 1, false, false, 1},
        {"mode 2 outside the navigation", kMode | 2, 0, 4, 100, 1, false, false, 0},
        {"CanIDO without conditions", kCanIDo, 0, 4, 100, 1, false, false, 1},
        {"CanIDO 0x1 at 1 HP in the window", kCanIDo | 0x11, 0, 4, 1, 1, true, false, 1},
        {"CanIDO 0x1 at 2 HP", kCanIDo | 0x11, 0, 4, 2, 1, true, false, 0},
        {"CanIDO 0x10 out of the window", kCanIDo | 0x11, 0, 4, 1, 1, false, false, 0},
        {"CanIDO 0x20", kCanIDo | 0x20, 0, 4, 100, 1, false, false, 0},
        {"CanIDO 0x200 unread", kCanIDo | 0x200, 0, 4, 100, 1, false, false, 1},
        {"AreYou without bits", kAreYou, 0, 4, 100, 1, false, false, 1},
        {"AreYou 0x1", kAreYou | 0x1, 0, 4, 100, 1, false, true, 0},
        {"AreYou 0x2 engaged", kAreYou | 0x2, 0, 4, 100, 1, false, true, 1},
        {"AreYou 0x2 alone", kAreYou | 0x2, 0, 4, 100, 1, false, false, 0},
    };
    // With the fight behaviour running, the Brute is in neither the approach nor the navigation,
    // which the two mode rows rely on.
    RunOnTrack2(B::mfn_Fight);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every variable is written again for each row, so no row inherits from the one before and
        // rows can be added or moved freely.
        Set(b, B::mi_Mode, c.mode);
        Set(b, B::mi_HP, c.hp);
        Set(b, B::mi_Hurt_Kind, c.hurtKind);
        Set(b, B::mi_State, c.inWindow ? 130 : 61);
        Set(b, B::mo_Enemy, c.enemy ? kMainActor : kNoObject);
        // The target stays empty, leaving mo_Enemy as the only difference between the engaged and
        // the alone row.
        Set(b, B::mo_Target, kNoObject);
        EXPECT_EQ(Ask(brute, c.id, c.i1).id, c.yes);
    }
    m_diagnostics.clear();
    EXPECT_EQ(Ask(brute, 5).id, 0) << "no category";
    EXPECT_TRUE(Reported("Communication {fnm_ActorComm}  - NOT Supported"));
}

TEST_F(BruteCommTest, APartAnswersTheFootSideInTheWindowAndPassesTheRestOn)
{
    const ObjRef right = Get(b, B::mo_RightFoot);
    const ObjRef left = Get(b, B::mo_LeftFoot);
    ASSERT_NE(right, kNoObject);
    // The same bit 0x200 that the Brute itself leaves unread, in the CanIDO category.
    constexpr std::int32_t kFootSide = 0x01000000 | 0x200;
    // Side 0 makes the left foot the leading one, so the right foot answers yes and the left no.
    Set(b, B::mi_Foot_Side, 0);
    Set(b, B::mi_State, 130);
    EXPECT_EQ(Ask(right, kFootSide).id, 1) << "the Brute leads with its left foot";
    EXPECT_EQ(Ask(left, kFootSide).id, 0);
    // Out of the window the owner answers: it never reads bit 0x200.
    Set(b, B::mi_State, 61);
    // The left foot said no to this request inside the window; the yes now can only be the owner's
    // answer.
    EXPECT_EQ(Ask(left, kFootSide).id, 1);
    Set(b, B::mi_HP, 0);
    EXPECT_EQ(Ask(left, 0x40000000 | 2).id, 1) << "the owner's life";
    // A part whose Brute is gone reports and answers no.
    scripts::Set(AI_InstanceOfObject(ObjectOf(left)), BF::o_Owner, kNoObject);
    m_diagnostics.clear();
    // The same question got a yes just above, so the no comes from the missing owner.
    EXPECT_EQ(Ask(left, 0x40000000 | 2).id, 0);
    EXPECT_TRUE(Reported("Enemies_Brute_Foot::fni_ActorContext_Validate: invalid owner"));
}

TEST_F(BruteCommTest, TheInformationCountsTheFeetsLifeWithTheBodys)
{
    // Two different amounts, so the sum 300 + 120 = 420 cannot be mistaken for either one.
    Set(b, B::mi_HP, 300);
    Set(b, B::mi_FootHP, 120);
    std::int32_t hp = 0;
    Combat_Manager::fni_GetActorHP(manager, &hp, brute);
    EXPECT_EQ(hp, 420);
    std::int32_t partHp = 0;
    Combat_Manager::fni_GetActorHP(manager, &partHp, Get(b, B::mo_LeftFoot));
    EXPECT_EQ(partHp, 420) << "a part answers for its Brute";
    struct Case
    {
        std::int32_t code, expected;
    };
    Set(b, B::mi_Mode, 4);
    Set(b, B::mi_State, 61);
    const Case cases[] = {{0x1, 512}, {0x4, 1200}, {0x10, 1},   {0x80, 4}, {0x400, 1},
                          {0x200, 1}, {0x1000, 1}, {0x8000, 0}, {0x20, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Starts at -1, so the codes expected to give 0 also prove that the output was written.
        std::int32_t out = -1;
        B::fni_GetActorInfo(brute, &out, c.code);
        EXPECT_EQ(out, c.expected);
    }
}

} // namespace
