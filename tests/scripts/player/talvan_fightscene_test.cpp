// The fight on the main road: the player entered into the fight stance by its action, with his main weapon
// drawn and a test fighter joined to the combat manager beside him, run frame by frame with the fight
// behaviour on track 2 and the input reading on track 0 (as the upkeep reads it before the behaviour); and
// the fight remarks the player shouts through the dialog manager while the fighter attacks him, and the
// sound a fight that had a crowd ends with.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vecangle.h"
#include "engine/sound/soundglue.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/dialogset.h"
#include "scripts/enemies/horde/horde_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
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
#include "tests/support/music_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace scripts;

namespace talvan_fightscene_test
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

TEST_F(TalvanFightScene, LeavingTheFightWithTheStickBehindTurnsAroundByTheSideOfTheTurn)
{
    Run(20);
    const MATH_Vector sight = Sight();
    const MATH_Vector start = MATH_Vector{sight.x, sight.y, 0.0f};
    const struct Case
    {
        const char* what;
        float angle; // of the stick from the fight's start direction, counter-clockwise seen from above
        std::int32_t action;
    } cases[] = {
        {"behind on the left", 2.6f, 538},
        {"behind on the right", -2.6f, 539},
        {"just inside the turn-around", 2.1f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mv_TurnStart, start);
        const float cs = std::cos(c.angle);
        const float sn = std::sin(c.angle);
        const MATH_Vector stick{start.x * cs - start.y * sn, start.x * sn + start.y * cs, 0.0f};
        // The input reading turns the pad's stick around: the pad gives the opposite of the direction.
        Run(1, {.move = {-stick.x, -stick.y}});
        m_kit->Play({{0, 0}}, 0);
        Talvan::fn_LeaveFightToMovement(m_ref);
        const MATH_Vector target = Get(m_instance, Talvan::mv_TurnTarget);
        EXPECT_NEAR(target.x, stick.x, 1e-3f);
        EXPECT_NEAR(target.y, stick.y, 1e-3f);
        const std::int32_t played = Action() & 0xFFFF;
        if (c.action != 0)
        {
            EXPECT_EQ(played, c.action) << "the turn-around plays before the movement";
        }
        else
        {
            EXPECT_NE(played, 538);
            EXPECT_NE(played, 539);
        }
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        Set(m_instance, Talvan::mo_Target, RefOf(m_fighter));
        Talvan::fn_EnterFightByAction(m_ref, 522);
    }
}

// The fight scene with the dialog manager up and a set giving the player (actor 0) one line of each remark
// kind, no cool-downs, and his lines always admitted.
class TalvanFightRemarks : public TalvanFightScene
{
protected:
    static constexpr std::uint32_t kLine = 0x2F000101;

    TalvanFightRemarks()
    {
        m_otherModels.push_back(&DialogManager::kModel);
        m_otherModels.push_back(&DialogSet::kModel);
        m_archiveItems = {{DialogManager::kObjectKey, std::vector<std::uint8_t>(4, 0)}};
    }
    void SetUp() override
    {
        TalvanFightScene::SetUp();
        m_soundOn = SNDG_SoundOn;
        m_silent = SNDG_SilentMode;
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        OBJ_GameObject* set = Actor(DialogSet::kModel, false);
        AI_Instance* lines = AI_InstanceOfObject(set);
        Set(lines, DialogSet::mi_DialogSetId, 42);
        Set(lines, DialogSet::mi_DialogSetBank, 1);
        for (std::int64_t kind = 0; kind < DialogManager::kTypes; ++kind)
        {
            SetAt(lines, DialogSet::mas_DialogSet, {0, kind, 0}, kLine);
        }
        OBJ_GameObject* dialogs = Actor(DialogManager::kModel, false);
        MapObject(DialogManager::kObjectKey, dialogs);
        AI_RaiseEvent(dialogs, kEventInit);
        AI_RaiseEvent(dialogs, kEventStart);
        m_dialogs = AI_InstanceOfObject(dialogs);
        // The scene has no game state for the set to see the manager ready by: it uploads at once.
        DialogSet::fn_Upload(RefOf(set));
        ASSERT_EQ(GetAt(m_dialogs, DialogManager::mai_DialogCount, {0, 2}), 1) << "the set is uploaded";
        Set(m_dialogs, DialogManager::mi_MainActorChance, 100);
        Ready();
    }
    void TearDown() override
    {
        SNDG_SoundOn = m_soundOn;
        SNDG_SilentMode = m_silent;
        TalvanFightScene::TearDown();
    }
    // No kind of line cools down, and the player's last line is forgotten.
    void Ready()
    {
        for (std::int64_t row = 0; row < DialogManager::kRows; ++row)
        {
            for (std::int64_t kind = 0; kind < DialogManager::kTypes; ++kind)
            {
                SetAt(m_dialogs, DialogManager::maf_Cooldown, {row, kind}, 0.0f);
            }
        }
        Set(m_instance, Talvan::mi_DialogLine, 0);
        m_music.Journal().clear();
    }
    // The fighter holds the first attack slot around the player, as the manager's ring places an attacker.
    void FighterAttacks(bool attacks)
    {
        AI_Instance* combat = InstanceOf(m_combat);
        SetAt(combat, Combat_Manager::mao_Targets, 0, m_ref);
        SetAt(combat, Combat_Manager::mai_TargetSlotCount, 0, 1);
        SetAt(combat, Combat_Manager::mao_SlotOccupant, {0, 0}, attacks ? RefOf(m_fighter) : kNoObject);
    }
    bool Shouted() { return Get(m_instance, Talvan::mi_DialogLine) != 0 && m_music.Journal().size() == 1; }

    AI_Instance* m_dialogs = nullptr;
    MusicRecorderScope m_music;
    std::uint8_t m_soundOn = 0;
    std::uint8_t m_silent = 0;
};

TEST_F(TalvanFightRemarks, TheComboBlowsOfTheRemarkShoutWhileTheFighterAttacks)
{
    const struct Case
    {
        std::int32_t action;
        bool attacks;
        bool shouts;
    } cases[] = {{742, true, true},  {744, true, true},  {751, true, true},  {753, true, true},
                 {745, true, false}, {736, true, false}, {742, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        FighterAttacks(c.attacks);
        Ready();
        Talvan::fn_StartComboAttack(m_ref, 0, 0, c.action);
        EXPECT_EQ(Action() & 0xFFFF, c.action);
        EXPECT_EQ(Shouted(), c.shouts);
        Talvan::fn_ResetCombo(m_ref);
    }
}

TEST_F(TalvanFightRemarks, TheRiposteShoutsAndAPlainRemarkStaysQuietWhileThePlayerCarriesSomething)
{
    FighterAttacks(true);
    Set(m_instance, Talvan::mo_PresetTarget, RefOf(m_fighter));
    Talvan::fn_Riposte(m_ref, 0);
    EXPECT_TRUE(Shouted()) << "the riposte's remark";

    Ready();
    Set(m_instance, Talvan::mo_CarryObject, RefOf(Plain()));
    Talvan::fn_SayGenericLine(m_ref, 0);
    EXPECT_FALSE(Shouted()) << "carrying";
    Talvan::fn_SayGenericLine(m_ref, 2);
    EXPECT_TRUE(Shouted()) << "a remark of another kind is not held back";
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

// The fight's end: the combat manager's ring round the player holds the fighter and perhaps a second attacker
// when the remark's timer runs out; then the ring empties, the fighter goes and the player leaves the fight.
// Only after a crowd (two attackers counted, a Horde never counting) does the leave ask for the rate-limited
// sound of kind 1 (its timer 30 then runs).
enum class Second
{
    None,
    Fighter,
    Horde
};
struct EndCase
{
    Second second;
    bool sounds;
};

std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& info)
{
    constexpr const char* kNames[] = {"OneFighter", "TwoFighters", "AFighterAndAHorde"};
    return kNames[static_cast<int>(info.param.second)];
}

class TalvanFightEnd : public TalvanFightScene, public ::testing::WithParamInterface<EndCase>
{
protected:
    TalvanFightEnd() { m_otherModels.push_back(&Horde::kModel); }
};

TEST_P(TalvanFightEnd, OnlyAFightThatHadACrowdEndsWithItsSound)
{
    OBJ_GameObject* second = nullptr;
    if (GetParam().second == Second::Fighter)
    {
        second = Actor(fighter_models::kTestFighter, false);
    }
    if (GetParam().second == Second::Horde)
    {
        second = QuietActor(Horde::kModel);
    }
    std::int32_t index = -1;
    Combat_Manager::fni_ActorArray_FindOrAdd(m_combat, &index, m_ref);
    AI_Instance* combat = InstanceOf(m_combat);
    SetAt(combat, Combat_Manager::mai_TargetSlotCount, index, 4);
    SetAt(combat, Combat_Manager::mao_SlotOccupant, {0, index}, RefOf(m_fighter));
    SetAt(combat, Combat_Manager::mao_SlotOccupant, {1, index}, RefOf(second));
    AI_Time_StopTimer(29);
    AI_Time_StopTimer(30);
    Run(1);

    SetAt(combat, Combat_Manager::mao_SlotOccupant, {0, index}, kNoObject);
    SetAt(combat, Combat_Manager::mao_SlotOccupant, {1, index}, kNoObject);
    const ObjRef foe = RefOf(m_fighter);
    Actor_Manager::fn_RemoveActor(m_actors, 1, foe);
    Combat_Manager::fn_Release(m_combat, Combat_Manager::kAlliedEnemy, foe);
    AI_Obj_Destroy(m_fighter);
    AI_Obj_ClearDestroyedList();
    for (int frames = 0; Get(m_instance, Talvan::mi_State) == 10 && frames < 40; ++frames)
    {
        Run(1);
    }
    ASSERT_EQ(Get(m_instance, Talvan::mi_State), 3) << "the fight never left";
    EXPECT_EQ(AI_Time_GetTimerLeft(30) > 0.0f, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(Crowds, TalvanFightEnd,
                         ::testing::Values(EndCase{Second::None, false}, EndCase{Second::Fighter, true},
                                           EndCase{Second::Horde, false}),
                         EndCaseName);

} // namespace talvan_fightscene_test
