// The boss model's fixture: the combat, fight and actor managers with every switch of the universe on,
// difficulty 1, a floor with a navigation grid, the main actor at the origin, and bosses made on demand 6
// units from it with the scene's instance values. The models whose objects the boss keeps (weapons,
// spawners, effect carriers, tornadoes, a head and an arena of test models) are in the scene.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_model.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_manager_model.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_test_models.h"

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sivrena_fixture
{
using namespace combat_manager_fixture;
namespace S = scripts::Sivrena;

inline constexpr VarRow kOneWord[] = {{"word", type::Int, 0}};
inline constexpr ModelDescription kHeadModel = {.name = "TestBossHead",
                                                .key = 0x1301911F,
                                                .variablesKey = kOwnVariablesFirst + 0xA89,
                                                .blockSize = 16,
                                                .vars = kOneWord,
                                                .keys = {},
                                                .data = {}};
inline constexpr ModelDescription kArenaModel = {.name = "TestBossArena",
                                                 .key = 0x13018A47,
                                                 .variablesKey = kOwnVariablesFirst + 0xA8A,
                                                 .blockSize = 16,
                                                 .vars = kOneWord,
                                                 .keys = {},
                                                 .data = {}};

// The identity flag of the actors the combat manager knows by their allied type.
inline constexpr std::uint32_t kIdentityFighter = 32;

// An object the instance data names by key (a fight's walk target or interactive object).
inline constexpr std::uint32_t kSceneObjectKey = 0x0E002C01;

// The main actor's answers to the boss's questions: yes to the requests listed (id, that is the question's
// class and code, and parameter), no to the others.
struct Question
{
    std::int32_t id;
    std::int32_t parameter;
    bool operator==(const Question&) const = default;
};
inline std::vector<Question> g_mainActorYes;
// The reaction the main actor gives a hurt it sent (0: it does not answer the question).
inline float g_mainActorHurtReaction = 0.0f;
inline void MainActorAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    const Question asked{request->id, request->i1};
    answer->id = std::find(g_mainActorYes.begin(), g_mainActorYes.end(), asked) != g_mainActorYes.end() ? 1 : 0;
    if (request->id == 0x10012E && g_mainActorHurtReaction != 0.0f)
    {
        answer->id = 301;
        answer->i1 = std::bit_cast<std::int32_t>(g_mainActorHurtReaction);
    }
}
inline constexpr DispatchRow<CommFn> kMainActorRows[] = {{scene_models::kReceiver.key, MainActorAnswers}};
// The main actor's allied type, by which the combat manager knows it as the boss's attacker.
inline void MainActorInfo(ObjRef, std::int32_t, std::int32_t* out)
{
    *out = 2;
}
inline constexpr DispatchRow<InfoFn> kMainActorInfoRows[] = {
    {scene_models::kReceiver.key, MainActorInfo, kInfoAlliedType}};

class SivrenaTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        for (const ModelDescription* model : {&S::kModel, &scripts::Weapon::kModel, &Enemies_Spawner::kModel,
                                              &scripts::Enemies_FXCarrier::kModel, &scripts::Enemies_Projectile::kModel,
                                              &kHeadModel, &kArenaModel, &scene_models::kReceiver, &IO_Manager::kModel})
        {
            extraModels.push_back(model);
        }
        extraKeys.push_back(kSceneObjectKey);
        extraKeys.push_back(IO_Manager::kObjectKey);
        puppetModel = &scene_models::kReceiver;
        g_mainActorYes.clear();
        g_mainActorHurtReaction = 0.0f;
        CombatManagerTest::SetUp();
        Puppet()->identityFlags |= kIdentityFighter;
        fightObject = StartFightScene();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent", 29), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent", 31), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady", 6), 1);
        Set(universe, Universe::kDifficulty, 1);
        Floor();
        relay = QuietActor(IO_Manager::kModel);
        MapObject(IO_Manager::kObjectKey, relay);
    }
    void TearDown() override
    {
        g_mainActorYes.clear();
        g_mainActorHurtReaction = 0.0f;
        kits.clear();
        CombatManagerTest::TearDown();
    }
    // A boss of the kind and fight with the scene's instance values, not yet set up.
    OBJ_GameObject* Boss(std::int32_t kind = S::kKindSivrena, std::int32_t fight = 0)
    {
        OBJ_GameObject* object = Actor(S::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        AI_Obj_SetPosition(object, {6.0f, 0.0f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(object);
        Set(b, S::mi_HP_Max, 100);
        Set(b, S::mi_BossKind, kind);
        Set(b, S::mi_Fight, fight);
        Set(b, S::mi_AlliedType, 1);
        Set(b, S::mi_RandomSeed_Limit, 5);
        Set(b, S::mf_SlowMotion_DelayLimit, 20.0f);
        Set(b, S::mf_Duel_FX_Period, 0.5f);
        Set(b, S::mb_Grid_Active, 1);
        kits[object] = std::make_unique<TestActionKit>(object);
        kits[object]->Play({{0, 0}}, 0);
        return object;
    }
    // The boss plays the action, ended or not, at a progress of its frames (a track of 100 frames).
    void Playing(OBJ_GameObject* boss, std::int32_t action, bool ended, float progress = 0.0f)
    {
        AI_Act_SetAction(boss, action);
        TestActionKit& kit = *kits.at(boss);
        if (ended)
        {
            kit.EndAction();
        }
        else
        {
            kit.Play({{0, 0}}, 0);
        }
        kit.PlayTrack(100, progress * 100.0f);
    }
    // The set-up and start as the engine raises them on a new boss.
    static void Start(OBJ_GameObject* boss)
    {
        AI_RaiseEvent(boss, kEventInit);
        AI_RaiseEvent(boss, kEventStart);
    }
    // A boss set up, started and put online.
    OBJ_GameObject* OnlineBoss(std::int32_t kind = S::kKindSivrena, std::int32_t fight = 0)
    {
        OBJ_GameObject* boss = Boss(kind, fight);
        Start(boss);
        S::fn_Mode_Set(RefOf(boss), S::kModeOnline);
        return boss;
    }
    static bool Runs(OBJ_GameObject* boss, int track, int (*function)())
    {
        const AI_Function* f = AI_InstanceOfObject(boss)->tracks[track].function;
        return f && f->compiled == function;
    }
    // The boss's message track run once, its queue as the test filled it.
    static void RunMessages(OBJ_GameObject* boss)
    {
        scripts::Procedure frame(RefOf(boss));
        S::bhv_Messages();
    }
    static void Message(OBJ_GameObject* boss, std::int32_t id, std::int32_t sub = 0, std::int32_t parameter = 0,
                        float f1 = 0.0f)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = sub;
        m.i2 = parameter;
        m.f1 = f1;
        AI_Msg_Send(boss, &m);
        RunMessages(boss);
    }
    // The action the boss plays now when it is not the one it played before, else -100.
    static std::int32_t ChangedTo(OBJ_GameObject* boss, std::int32_t before)
    {
        const std::int32_t now = AI_Act_GetAction(boss);
        return now == before ? -100 : now;
    }
    bool ListedByTheCombatManager(ObjRef boss)
    {
        for (std::int64_t i = 0; i < mao_Enemies.count; ++i)
        {
            if (GetAt(Self(), mao_Enemies, i) == boss)
            {
                return true;
            }
        }
        return false;
    }
    bool RegisteredByTheFightManager(ObjRef boss)
    {
        const auto actors = scripts::ArrayOf<ObjRef>(Enemies_FightManager::kVars, "mao_Actors", 24);
        for (std::int64_t i = 0; i < actors.count; ++i)
        {
            if (GetAt(AI_InstanceOfObject(fightObject), actors, i) == boss)
            {
                return true;
            }
        }
        return false;
    }

    // The main actor answers the question (class | code, parameter) yes from now on, or no again.
    static void MainActorSays(std::int32_t id, std::int32_t parameter, bool yes)
    {
        const Question q{id, parameter};
        std::erase(g_mainActorYes, q);
        if (yes)
        {
            g_mainActorYes.push_back(q);
        }
    }

    std::map<OBJ_GameObject*, std::unique_ptr<TestActionKit>> kits;
    TestRows<DispatchTable<CommFn>> mainActorAnswers{CommunicationTable(), kMainActorRows};
    TestRows<DispatchTable<InfoFn>> mainActorInfo{InfoTable(), kMainActorInfoRows};
    // The relay object that forwards the scripted events, the interactive-object manager: its tracks
    // stopped, what it is sent stays in its queue.
    OBJ_GameObject* relay = nullptr;
    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* actorManager = nullptr;
};

} // namespace sivrena_fixture
