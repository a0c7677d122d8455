// The fight on the main road: the player entered into the fight stance by its action, with his main weapon
// drawn and a test fighter joined to the combat manager beside him, run frame by frame with the fight
// behaviour on track 2 and the input reading on track 0 (as the upkeep reads it before the behaviour).
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vecangle.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace scripts;

namespace
{
constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint32_t kFightKey = 0x057CCB4D;
constexpr std::int32_t kAgreedMove = 0x10000001;
constexpr std::uint32_t kButton2 = 1u << 2;
constexpr std::uint32_t kButton5 = 1u << 5;
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

// The fighter's answers by request id (1 unless listed): it consents to the player's blows but agrees to
// no joint move, so that a press of the attack button walks the combo.
std::map<std::int32_t, std::int32_t> g_answers;
void Answer(ObjRef, AI_Message* answer, AI_Message* request)
{
    const auto found = g_answers.find(request->id);
    answer->id = found != g_answers.end() ? found->second : 1;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{fighter_models::kTestFighter.key, Answer}};

int Idle()
{
    return 1000;
}
int ReadInput()
{
    Talvan::fn_ReadInput(kMainActor);
    return 1000;
}

class TalvanFightScene : public TalvanTest
{
protected:
    TalvanFightScene()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Actor_Manager::kModel, &Combat_Manager::kModel, &fighter_models::kTestFighter};
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Actor_Manager::kObjectKey, Combat_Manager::kObjectKey});
        UseTestWorld();
        AI_Time_Reset();
        g_answers = {{kAgreedMove, 0}};
        m_kit = std::make_unique<TestActionKit>(m_player);
        // The fighter's model is loaded before anything resolves the dispatch's keys, as a world's load has it.
        OBJ_GameObject* source = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(source, {0.0f, 0.0f, -100.0f});
        OBJ_GameObject* actors = Actor(Actor_Manager::kModel, false);
        MapObject(Actor_Manager::kObjectKey, actors);
        m_actors = RefOf(actors);
        OBJ_GameObject* combat = Actor(Combat_Manager::kModel, false);
        MapObject(Combat_Manager::kObjectKey, combat);
        AI_RaiseEvent(combat, kEventInit);
        m_combat = RefOf(combat);
        AI_Glob_SetObject(m_player, 0);
        CameraAlongWorld();
        RealFrame(4.0f);

        m_instance->tracks[0].function = Compiled(ReadInput);
        m_instance->tracks[0].cursor = AI_Flow_StartCursor(m_instance->tracks[0].function);
        m_instance->tracks[2].function = Compiled(Idle);
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_instance->tracks[2].function);
        Set(m_instance, Talvan::mb_InputOn, 1);
        Talvan::fn_InitComboTables(m_ref);
        Talvan::fn_InitFightMoveTables(m_ref);
        Talvan::RecordStandIns(true);

        // The fighter, 2.0 away on the player's left.
        m_fighter = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(m_fighter, FighterPlace());
        ASSERT_NE(m_fighter, nullptr);
        AI_Obj_ChangeControlFlags(m_fighter, Actor_Manager::kControlActive, 0);
        Actor_Manager::fn_AddActor(m_actors, 0, m_ref);
        Actor_Manager::fn_AddActor(m_actors, 1, RefOf(m_fighter));
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(m_combat, &joined, Combat_Manager::kAlliedEnemy, RefOf(m_fighter));
        Set(m_instance, Talvan::mo_Target, RefOf(m_fighter));
        DrawWeapon(1.0f);
        Talvan::fn_EnterFightByAction(m_ref, 522);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        Actor_Manager::fn_RemoveActor(m_actors, 0, m_ref);
        AI_Obj_ClearDestroyedList();
        AI_Glob_ClearObject(0);
        m_kit.reset();
        g_answers.clear();
        AI_Time_Reset();
        TalvanTest::TearDown();
    }

    MATH_Vector FighterPlace() const
    {
        // About 57 degrees off the sight, counter-clockwise seen from above.
        const MATH_Vector at = Position();
        const MATH_Vector s = Sight();
        const float c = std::cos(1.0f);
        const float n = std::sin(1.0f);
        return {at.x + 2.0f * (s.x * c - s.y * n), at.y + 2.0f * (s.x * n + s.y * c), at.z};
    }
    // The main weapon held in the hand, drawn the seconds ago.
    void DrawWeapon(float secondsAgo)
    {
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        Set(m_instance, Talvan::mf_MainWeaponDrawTime, TIM_Clock.realTimeSeconds - secondsAgo);
    }
    void Run(int frames, InputFrame input = {})
    {
        PlayInput(std::vector<InputFrame>(static_cast<std::size_t>(frames), input));
        for (int i = 0; i < frames; ++i)
        {
            RealFrame(kFrame);
        }
    }
    std::int32_t SubState() const { return Get(m_instance, Talvan::mi_SubState); }
    std::int32_t Action() const { return AI_Act_GetAction(m_player); }
    float AngleToFighter() const
    {
        const MATH_Vector at = Position();
        MATH_Vector fighter{};
        AI_Obj_GetPosition(m_fighter, &fighter);
        const MATH_Vector toward{fighter.x - at.x, fighter.y - at.y, 0.0f};
        const MATH_Vector sight = Sight();
        const MATH_Vector flat{sight.x, sight.y, 0.0f};
        return std::fabs(AI_Vec_SignedAngle(&flat, &toward, &kUp));
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    static AI_Function* Fight()
    {
        KeyCache<1> keys({{type::Function, kFightKey}});
        keys.Refresh();
        return keys.Function(0);
    }

    std::unique_ptr<TestActionKit> m_kit;
    TestRows<DispatchTable<Combat_Manager::CommFn>> m_rows{Combat_Manager::CommunicationTable(), kAnswerRows};
    ObjRef m_actors = kNoObject;
    ObjRef m_combat = kNoObject;
    OBJ_GameObject* m_fighter = nullptr;
};

TEST_F(TalvanFightScene, TheStanceFacesTheFighterAndTellsTheFightersWhereThePlayerStands)
{
    ASSERT_NE(Fight(), nullptr);
    EXPECT_EQ(Track2(), Fight());
    EXPECT_GT(AngleToFighter(), 0.5f);
    Run(20);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 10);
    EXPECT_EQ(SubState(), 1123);
    EXPECT_EQ(Action(), 522);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommMode), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 3);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 9);
    EXPECT_LT(AngleToFighter(), 0.035f);
}

TEST_F(TalvanFightScene, HoldingTheBlockButtonBlocksAndReleasingItReturnsToTheStance)
{
    Run(20);
    Run(5, {.buttons = kButton5});
    EXPECT_EQ(Action(), 523);
    EXPECT_EQ(SubState(), 1124);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 10);
    EXPECT_GT(var<float>(m_player, "mf_CommPositionTime"), 0.0f);
    Run(3);
    EXPECT_EQ(SubState(), 1123);
    EXPECT_EQ(Action(), 522);
    EXPECT_EQ(var<float>(m_player, "mf_CommPositionTime"), 0.0f);
}

TEST_F(TalvanFightScene, AWeaponDrawnTooRecentlyDoesNotBlock)
{
    Run(20);
    DrawWeapon(0.4f);
    Run(1, {.buttons = kButton5});
    EXPECT_EQ(SubState(), 1123);
    EXPECT_EQ(Action(), 522);
}

// The first press at the combo's root with the fighter in reach is the strike, which starts the combo from
// its first step; a press while the strike's held item plays is queued and walks the combo on once the
// item lets go.
TEST_F(TalvanFightScene, TheAttackButtonWithTheStickAtRestStepsIntoTheCombo)
{
    Run(20);
    Run(1, {.buttons = kButton2});
    EXPECT_EQ(SubState(), 1117);
    const std::int32_t strike = Action();
    EXPECT_NE(strike, 522);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboNode), 1);
    m_kit->Play({{1, 0}}, 0);
    Run(1);
    Run(1, {.buttons = kButton2});
    EXPECT_EQ(SubState(), 1117) << "held by the strike";
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_AttackQueue, 0), 2);
    m_kit->EndAction();
    Run(1);
    EXPECT_EQ(SubState(), 1113);
    EXPECT_NE(Action(), strike);
    EXPECT_GT(Get(m_instance, Talvan::mi_ComboNode), 1);
}

TEST_F(TalvanFightScene, TheStickPushedAwayFromTheFighterMovesInTheStance)
{
    Run(20);
    MATH_Vector fighter{};
    AI_Obj_GetPosition(m_fighter, &fighter);
    const MATH_Vector at = Position();
    MATH_Vector away{at.x - fighter.x, at.y - fighter.y, 0.0f};
    const float length = std::hypot(away.x, away.y);
    // The input reading turns the pad's stick around: the pad gives the opposite of the direction.
    Run(2, {.move = {-away.x / length, -away.y / length}});
    EXPECT_EQ(SubState(), 1125);
    const MATH_Vector move = var<MATH_Vector>(m_player, "mv_FightMove");
    EXPECT_GT(std::hypot(move.x, move.y), 0.0f);
}

TEST_F(TalvanFightScene, WithTheFighterRemovedThePlayerLeavesTheFightForMovement)
{
    Run(20);
    const ObjRef foe = RefOf(m_fighter);
    Actor_Manager::fn_RemoveActor(m_actors, 1, foe);
    Combat_Manager::fn_Release(m_combat, Combat_Manager::kAlliedEnemy, foe);
    AI_Obj_Destroy(m_fighter);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
    // Timer 12 holds the player in the fight for 0.1 s; then the stance hands him to movement (state 3),
    // whose ground behaviour takes track 2.
    int frames = 0;
    while (Get(m_instance, Talvan::mi_State) == 10 && frames < 40)
    {
        Run(1);
        ++frames;
    }
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031);
    EXPECT_NE(Track2(), Fight());
}

// The remark of a player in good health: at least half his maximum life, halved in whole numbers, so 49 of
// 99 still counts. The fighter stands in the player's ring, an attacker for the remark to be said.
TEST_F(TalvanFightScene, AtHalfItsMaximumLifeInWholeNumbersThePlayerRemarks)
{
    std::int32_t index = -1;
    Combat_Manager::fni_ActorArray_FindOrAdd(m_combat, &index, m_ref);
    AI_Instance* combat = InstanceOf(m_combat);
    SetAt(combat, Combat_Manager::mai_TargetSlotCount, index, 4);
    SetAt(combat, Combat_Manager::mao_SlotOccupant, {0, index}, RefOf(m_fighter));
    constexpr std::int32_t kUnsaid = 5;
    for (const auto& [life, said] : {std::pair{49, true}, {48, false}})
    {
        SCOPED_TRACE(life);
        Set(m_instance, Talvan::mi_Life, life);
        Set(m_instance, Talvan::mi_LifeMax, 99);
        Set(m_instance, Talvan::mi_DialogLine, kUnsaid);
        AI_Time_StopTimer(29);
        Run(1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DialogLine) != kUnsaid, said);
    }
}

} // namespace
