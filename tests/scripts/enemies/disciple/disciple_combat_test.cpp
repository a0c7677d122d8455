// A Disciple fighting the main actor: its fight track's states frame by frame with the stand-ins answering
// as each row sets them, its update track's timers, and its removal while it fights.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/animation.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/freezones.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

namespace disciple_combat_test
{
using namespace disciple_fixture;

// The main actor's answers: yes to the questions the row lists (kind | flags), no to the others.
std::vector<std::int32_t> g_yes;
void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    answer->id = std::find(g_yes.begin(), g_yes.end(), request->id) != g_yes.end() ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kMainActorRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};

class DiscipleCombatScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels = {&scene_models::kReceiver};
        puppetModel = &scene_models::kReceiver;
        DiscipleTest::SetUp();
        g_yes.clear();
        Init();
        slot = Register();
        D::fn_ActorMode_Set(disciple, 4);
        D::fn_Target_Set(disciple, kMainActor);
        RunOnTrack2(D::af_Bhv_Combat);
        Set(Block(), D::mi_State, 51);
        Set(Block(), D::f_GuardStance_Timer, 10.0f);
        Set(Block(), D::f_IdleTimer, 10.0f);
        AI_Act_SetAction(discipleObject, 26);
    }
    void TearDown() override
    {
        g_yes.clear();
        DiscipleTest::TearDown();
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    TestRows<DispatchTable<Combat_Manager::CommFn>> mainActorAnswers{Combat_Manager::CommunicationTable(),
                                                                     kMainActorRows};
    std::int32_t slot = -1;
};

TEST_F(DiscipleCombatScene, TheEntryStateStartsTheGuardOrTheAttackWithTheFlag)
{
    Set(Block(), D::mi_State, 13);
    Frame();
    EXPECT_EQ(Action(), 26);
    EXPECT_EQ(State(), 51);
    EXPECT_EQ(ModeBits(slot), 0x200000);

    Set(Block(), D::mi_State, 5);
    Set(Block(), D::mi_AttackFlag, 1);
    Set(Block(), D::mi_Disciple_Kind, 1);
    Frame();
    EXPECT_EQ(State(), 63)
        << "a state outside 40 to 100 enters at 13; the attack flag goes to 60, whose attack enters 63";
    EXPECT_EQ(Action(), 43) << "chosen from the walk by the squared distance 4.25 to the target";
    EXPECT_EQ(Get(Block(), D::mi_Attack_Chosen), 1);
}

TEST_F(DiscipleCombatScene, TheEntryStateWaitsForTheAnimationNearItsStartOrEndBeforeTheGuard)
{
    struct Case
    {
        float frame; // of 100
        bool starts;
    };
    for (const Case& c : {Case{5.0f, true}, Case{18.0f, true}, Case{22.0f, false}, Case{50.0f, false},
                          Case{87.0f, false}, Case{92.0f, true}})
    {
        AI_Act_SetAction(discipleObject, 5);
        kit->PlayTrack(100, c.frame);
        Set(Block(), D::mi_State, 13);
        Frame();
        EXPECT_EQ(State(), c.starts ? 51 : 13) << "at frame " << c.frame;
        EXPECT_EQ(Action(), c.starts ? 26 : 5) << "at frame " << c.frame;
    }
}

TEST_F(DiscipleCombatScene, AWantedStrafeStartsItsBestMoveAndTheEntryGivesState80)
{
    // Facing the main actor 2 units off with a wall in the cell ahead (no forward step), its slot a quarter
    // turn round to the left, and no slot query due this frame.
    AI_Obj_SetPosition(discipleObject, {2.0f, 0.0f, 0.0f});
    AI_Obj_SetSight(discipleObject, {-1.0f, 0.0f, 0.0f});
    const MATH_Vector wall{1.0f, 0.0f, 0.0f};
    AI_Grid_SetCellAtPoint(&wall, 2);
    Set(Block(), D::mi_LayoutSlot, 0);
    Set(Block(), D::v_LayoutSlotCentre, MATH_Vector{0.0f, -2.0f, 0.0f});
    Set(Block(), D::f_SlotQuery_Timer, -1.0f);
    Frame();
    EXPECT_EQ(Action(), 54);
    EXPECT_EQ(State(), 80);

    Set(Block(), D::mi_State, 51);
    Set(Block(), D::mi_Guard_Stance, 27);
    AI_Act_SetAction(discipleObject, 27);
    Set(Block(), D::f_SlotQuery_Timer, -1.0f);
    Frame();
    EXPECT_EQ(Action(), 57);
    EXPECT_EQ(State(), 80);
}

TEST_F(DiscipleCombatScene, WithTheAttackFlagAndTheTargetsYesTheAttackIsChosen)
{
    // Facing the main actor it has seen, 2 units off within a reach of 4.
    AI_Instance* b = Block();
    AI_Obj_SetSight(discipleObject, {-1.0f, 0.0f, 0.0f});
    Set(b, D::mi_AttackFlag, 1);
    Set(b, D::mi_Disciple_Kind, 1);
    Set(b, D::f_Attack_Reach, 16.0f);
    Set(b, D::mi_Target_Seen, 1);
    Set(b, D::f_TargetSeen_Hold, 2.0f);
    Frame();
    EXPECT_EQ(State(), 51) << "the target says no";
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 1) << "in reach: the turn is kept";
    g_yes = {0x1000000 | 14};
    Frame();
    EXPECT_EQ(State(), 60);
    Frame();
    EXPECT_EQ(Action(), 43) << "the attack chosen from the walk";

    Set(b, D::mi_State, 51);
    AI_Act_SetAction(discipleObject, 26);
    Set(b, D::f_Attack_Reach, 1.0f);
    Frame();
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 0) << "out of reach the turn is given back";
}

TEST_F(DiscipleCombatScene, ATargetFarAwayHandsTheDiscipleToThePursuit)
{
    AI_Obj_SetPosition(Puppet(), {-5.0f, 0.5f, 0.0f});
    Frame();
    EXPECT_EQ(State(), 16);
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Pursuit));
    EXPECT_EQ(Get(Block(), D::af_Bhv_Previous), Get(Block(), D::af_Bhv_Combat));
    EXPECT_EQ(ModeBits(slot), 0x100000);
}

TEST_F(DiscipleCombatScene, AFarTargetEndsTheFightOnlyBelowAction76OrOnceTheActionHasEnded)
{
    AI_Obj_SetPosition(Puppet(), {-5.0f, 0.5f, 0.0f});
    Set(Block(), D::mi_State, 77);
    AI_Act_SetAction(discipleObject, 80);
    Frame();
    EXPECT_EQ(State(), 77);
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Combat));
    // With a slot and no query due this frame, so that the prologue does not fall back to the guard once
    // the action has ended.
    Set(Block(), D::mi_LayoutSlot, 0);
    Set(Block(), D::f_SlotQuery_Timer, -1.0f);
    kit->EndAction();
    Frame();
    EXPECT_EQ(State(), 16);
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Pursuit));
}

TEST_F(DiscipleCombatScene, ABlockedLineStartsTheWatchAndTheGuardsCountdownsStandStillIn29)
{
    // The main actor far off behind a wall, the path search having given up (status 2).
    AI_Obj_SetPosition(Puppet(), {-8.0f, 0.5f, 0.0f});
    for (float y = -4.0f; y <= 4.0f; y += 0.5f)
    {
        const MATH_Vector wall{-3.0f, y, 0.0f};
        AI_Grid_SetCellAtPoint(&wall, 2);
    }
    Set(Block(), D::mi_Nav_Mode, 2);
    Set(Block(), D::mi_Path_Status, 2);
    Frame();
    EXPECT_EQ(State(), 54) << "the watch";
    EXPECT_EQ(Get(Block(), D::o_Watched), kMainActor);
    EXPECT_EQ(Get(Block(), D::mi_Nav_Mode), 3);
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Set(Block(), D::mi_State, 51);
    Set(Block(), D::o_Watched, kNoObject);
    D::fn_Target_Set(disciple, kMainActor);

    AI_Act_SetAction(discipleObject, 29);
    Set(Block(), D::f_GuardStance_Timer, 5.0f);
    Set(Block(), D::f_IdleTimer, 5.0f);
    Frame();
    EXPECT_FLOAT_EQ(Get(Block(), D::f_GuardStance_Timer), 5.0f);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_IdleTimer), 5.0f);
    EXPECT_EQ(Action(), 29) << "29 plays on";
}

TEST_F(DiscipleCombatScene, TheRaisedGuardRestartsAnUnknownGuardActionOnceItsCounterIsDone)
{
    Set(Block(), D::mi_State, 91);
    Set(Block(), D::f_GuardCounter, 0.5f);
    AI_Act_SetAction(discipleObject, 40);
    ANI_Get(discipleObject)->restartMark = 0;
    Frame();
    EXPECT_EQ(ANI_Get(discipleObject)->restartMark, 0) << "the counter runs";
    Set(Block(), D::f_GuardCounter, 0.0f);
    Frame();
    EXPECT_EQ(ANI_Get(discipleObject)->restartMark, 1);
    EXPECT_EQ(Action(), 40);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_Guard_Cooldown), 1.0f);
}

TEST_F(DiscipleCombatScene, TheUpdateTrackCountsItsTimersAndSkipsNavigationInTheLateReactions)
{
    AI_Instance* b = Block();
    SetCinematicRunning(true);
    Set(b, D::f_WaitTimer, 1.0f);
    Set(b, D::f_PauseTimer, 1.0f);
    Set(b, D::f_SlotQuery_Timer, -0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Get(b, D::f_WaitTimer), 1.0f) << "the second group stands still during a cinematic";
    EXPECT_FLOAT_EQ(Get(b, D::f_PauseTimer), 0.75f);
    EXPECT_FLOAT_EQ(Get(b, D::f_SlotQuery_Timer), -0.75f) << "it falls without bound";
    SetCinematicRunning(false);
    RunOnTrack2(D::af_Bhv_Offline);
    Set(b, D::mi_State, 170);
    // A push along a direction, which the motion update counts down.
    Set(b, D::mi_Slide_Kind, 2);
    Set(b, D::f_Slide_Amount, 1.0f);
    // An empty slow-motion stack, which the update makes idle.
    Set(b, D::mi_SlowMotion_Count, 0);
    // A ready slot without its weapon, which the weapon hit test reports.
    SetAt(b, D::mi_WeaponSlot_State, 0, 1);
    SetAt(b, D::o_WeaponSlot, 0, scripts::kNoObject);
    // A lasting zone of id 4 round a living Disciple of kind 2, which the free-zone steering would push out.
    Set(b, D::mi_HP, 50);
    Set(b, D::mi_Disciple_Kind, 2);
    MATH_Vector at{};
    AI_Obj_GetPosition(discipleObject, &at);
    Enemies_FightManager::fn_FreeZone_Insert(RefOf(fightObject), kNoObject, kNoObject,
                                             Enemies_FightManager::kZoneSphere, 4, at, 2.0f, {}, 0.0f,
                                             Enemies_FightManager::kZonePermanent, 0.0f);
    m_diagnostics.clear();
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Get(b, D::f_WaitTimer), 0.75f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_Amount), 1.0f) << "no motion update";
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0) << "no free-zone steering";
    Enemies_FightManager::fn_FreeZone_Clear(RefOf(fightObject), -1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "DISCIPLE:: {Weapon} : NO Weapon Available. BAD BAD BAD BAD BAD BAD BAD "),
              1)
        << "the weapons' hit test";
    EXPECT_EQ(Get(b, D::mi_SlowMotion_Count), -2) << "the slow motion runs";
    Set(b, D::mi_State, 51);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_Amount), 0.75f) << "the motion update ran";
}

TEST_F(DiscipleCombatScene, AGuardBitKeepsTheOtherBitsOfTheWord)
{
    AI_Instance* b = Block();
    // The reading runs every other frame by the object's address and the frame counter: the explicit call
    // below is made on its frame, whatever the tests before left.
    if (AI_Flow_EveryOtherFrame(discipleObject) == 0)
    {
        Frame();
    }
    Set(b, D::mi_GuardFlags, 0x40 | 0x4);
    // A window still open, so that the frame the question skips (its turn comes every other frame, by
    // the object) does not clear the word.
    Set(b, D::f_GuardTimer, 10.0f);
    g_yes = {0x20000000 | 1};
    for (int i = 0; i < 2; ++i)
    {
        D::fn_GuardFlags_ReadOpponent(disciple, kMainActor);
        Frame();
    }
    const std::int32_t flags = Get(b, D::mi_GuardFlags);
    EXPECT_EQ(flags & 0x1E0, 0x100) << "only the new guard bit of the four";
    EXPECT_NE(flags & 0x4, 0);
    EXPECT_NE(flags & static_cast<std::int32_t>(0x80000000u), 0);
    EXPECT_NEAR(Get(b, D::f_GuardTimer), 3.0f - 1.0f / 60.0f, 1.01f / 60.0f) << "3.0 s, two frames counted at most";
}

TEST_F(DiscipleCombatScene, AnAttackTheCombatManagerAnnouncesGivesGuardBit0x80AndTheRoundedReply)
{
    AI_Instance* b = Block();
    AI_Message stored{};
    stored.id = 0x100000 | 301;
    stored.vec1 = {1.5f, 2.5f, -0.6f};
    Combat_Manager::fn_CommunicationStorage_Set(manager, 0, stored);
    for (int i = 0; i < 2; ++i)
    {
        D::fn_GuardFlags_ReadOpponent(disciple, kMainActor);
        Frame();
    }
    EXPECT_EQ(Get(b, D::mi_GuardFlags) & 0x1E0, 0x80);
    EXPECT_EQ(Get(b, D::mi_Hurt_PlayerValueA), 2);
    EXPECT_EQ(Get(b, D::mi_Hurt_PlayerValueB), 2) << "halves to the even number";
    EXPECT_EQ(Get(b, D::mi_Hurt_PlayerValueC), -1);
}

TEST_F(DiscipleCombatScene, AirTimeCountsFromTheLastFreePosition)
{
    AI_Instance* b = Block();
    const MATH_Vector down{0.0f, 0.0f, -25.0f};
    AI_Dyn_SetGravity(discipleObject, &down);
    Frame(0.25f);
    const MATH_Vector takeOff = Get(b, D::v_TakeOffPoint);
    EXPECT_FLOAT_EQ(Get(b, D::f_AirTime), 0.25f);
    EXPECT_FLOAT_EQ(takeOff.x, Get(b, D::v_LastFreePosition).x);
    EXPECT_FLOAT_EQ(takeOff.x, 2.0f);
    AI_Obj_SetPosition(discipleObject, {6.0f, 0.5f, 0.0f});
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Get(b, D::f_AirTime), 0.5f);
    EXPECT_FLOAT_EQ(Get(b, D::v_TakeOffPoint).x, 2.0f) << "kept while airborne";
}

TEST_F(DiscipleCombatScene, ADiscipleRemovedWhileItFightsLeavesNothingBehind)
{
    AI_Instance* b = Block();
    const MATH_Vector here = Get(b, D::v_Position);
    Frames(3);
    ASSERT_EQ(GetAt(AI_InstanceOfObject(fightObject), Enemies_FightManager::mao_ActorTarget, slot), kMainActor);
    OBJ_GameObject* slotItem = Plain();
    SetAt(b, D::o_WeaponSlot, 2, RefOf(slotItem));
    OBJ_GameObject* gore = Plain();
    Set(b, D::o_GorePiece, RefOf(gore));
    AI_RaiseEvent(discipleObject, kEventRemoval);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(fightObject), Enemies_FightManager::mao_ActorTarget, slot), kNoObject);
    EXPECT_EQ(Get(b, D::o_Target), kNoObject);
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 2), kNoObject);
    EXPECT_EQ(Get(b, D::o_GorePiece), kNoObject);
    EXPECT_EQ(Cell(here), 0) << "the cell holds its previous value";
    channelObjects.reset();
    kit.reset();
    AI_Obj_Destroy(discipleObject);
    Frames(3);
    // The membership's leave is a stand-in still: the registration this fixture made is taken back here.
    Enemies_FightManager::fn_UnregisterActor(RefOf(fightObject), disciple);
}

} // namespace disciple_combat_test

namespace disciple_combat_test
{

TEST_F(DiscipleCombatScene, TheBestStrafeTakesTheOnlyFreeSideAndMatchesTheStance)
{
    struct Case
    {
        std::int32_t left;
        std::int32_t ahead;
        std::int32_t right;
        std::int32_t stance;
        std::int32_t best;
    };
    const Case cases[] = {
        {2, 2, 0, 26, 55}, {2, 2, 0, 27, 58}, {0, 2, 2, 26, 54}, {0, 2, 2, 27, 57}, {2, 0, 2, 26, 53},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left * 100 + c.ahead * 10 + c.right);
        Set(Block(), D::mi_Grid_CellLeft, c.left);
        Set(Block(), D::mi_Grid_CellAhead, c.ahead);
        Set(Block(), D::mi_Grid_CellRight, c.right);
        Set(Block(), D::mi_Guard_Stance, c.stance);
        AI_Act_SetAction(discipleObject, c.stance);
        std::int32_t best = 0;
        D::fni_Strafe_GetBest(disciple, &best);
        EXPECT_EQ(best, c.best);
    }
}

TEST_F(DiscipleCombatScene, NoStrafeIsWantedWithoutASlotOrWithinOneAndAHalfUnits)
{
    const auto needed = [&]
    {
        std::int32_t out = -1;
        D::fnb_Strafe_IsNeeded(disciple, &out, Action(), 0, 0);
        return out;
    };
    Set(Block(), D::v_LayoutSlotCentre, MATH_Vector{0.0f, -2.0f, 0.0f});
    Set(Block(), D::v_SlotCross, MATH_Vector{0.0f, 0.0f, 1.0f});
    Set(Block(), D::mi_LayoutSlot, -1);
    EXPECT_EQ(needed(), 0) << "no slot";
    Set(Block(), D::mi_LayoutSlot, 0);
    EXPECT_EQ(needed(), 1) << "a quarter turn from the slot, 2 units off";
    AI_Obj_SetPosition(discipleObject, {1.2f, 0.0f, 0.0f});
    Set(Block(), D::v_Position, MATH_Vector{1.2f, 0.0f, 0.0f});
    EXPECT_EQ(needed(), 0) << "within 1.5 units";
    Set(Block(), D::mi_PushRequest, 1);
    EXPECT_EQ(needed(), 1) << "unless a request waits";
}

TEST_F(DiscipleCombatScene, PastHalfWayTheStrafesAreJudgedByTheSideOfTheSlotAsTheRuleHasThem)
{
    // 2 units off the target with a slot 29 degrees away, on the side given by S. Past half way through
    // its action the left strafe is not wanted while S is above 0 and the slot more than 5 degrees away,
    // where the right strafe with S below 0 goes on to the angle test: so the demo's Disciple, on its
    // left strafe, breaks off half way, stands one frame and starts it again.
    Set(Block(), D::v_LayoutSlotCentre, MATH_Vector{0.0f, -2.0f, 0.0f});
    Set(Block(), D::mi_LayoutSlot, 0);
    struct Case
    {
        std::int32_t action;
        float s;
        float frame; // of 10
        std::int32_t needed;
    };
    const Case cases[] = {
        {57, 0.5f, 6.0f, 0},  {54, 0.5f, 6.0f, 0},  {57, 0.5f, 4.0f, 1},
        {58, -0.5f, 6.0f, 1}, {55, -0.5f, 6.0f, 1}, {57, -0.5f, 6.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action * 100 + static_cast<int>(c.s * 10) * 10 + static_cast<int>(c.frame));
        AI_Act_SetAction(discipleObject, c.action);
        kit->Play({{0, 0}}, 0);
        kit->PlayTrack(10, c.frame);
        Set(Block(), D::v_SlotCross, MATH_Vector{0.0f, 0.0f, c.s});
        std::int32_t out = -1;
        D::fnb_Strafe_IsNeeded(disciple, &out, c.action, 0, 1);
        EXPECT_EQ(out, c.needed);
    }
}

} // namespace disciple_combat_test
